#include "setup/Unit1.h"

#include "platform/core/filesys.h"
#include "platform/core/shell.h"
#include "platform/core/shelllink.h"
#include "platform/widgets/msgbox.h"
#include "setup/regunit2.h"
#include "setup/setupimages.h"
#include "setup/vlgdir.h"

#include <QDir>
#include <QFileInfo>

#include <limits>

namespace setup {

TForm1* Form1 = nullptr;

QString ProgramDir;
QString LinkDir;
QString SourceDir;
QString ProgramLinkName;
QString ReadmeLinkName;
QString HelpLinkName;
int PageIndex = 0;
int InstalledVersion = 0;
int ThisVersion = 121;
bool ProgramEnding = false;
bool SetupFailed = false;

const char* const ProductWebAddress = "www.quorvel.example";

namespace {

const char* const TrayProgram = "notivo";
const char* const TimetableProgram = "/plandor";
const char* const Uninstaller = "/unvexa";
const char* const TrayFile = "/notivo";
const char* const LinkSuffix = ".desktop";
const char* const HelpFile = "/TIMETABLE1.html";
const char* const NamesFile = "/sp06.txt";
const char* const ReadmeFile = "/readme.txt";

const char* const MissingSourceText = "Can't locate source files, program terminates now!";
// The version write had no message of its own; it is reported like the other writes.
const char* const VersionFailureText = "Error 20E";
// After the codes of the writes the settings refused: what that meant for the installation.
const char* const NotRecordedText = "Can't record the installation in the settings, installation failed and was undone!";

struct CopyStep {
    const char* file;
    bool program;             // started, not opened; installed executable
    const QString* linkName;  // none: no shortcut after the copy
    const char* description;
};

// Everything an installation copies, in order, with the shortcut made after each copy.
const CopyStep InstallSteps[] = {
    {TrayFile, true, nullptr, nullptr},
    {TimetableProgram, true, &ProgramLinkName, "School Time Table"},
    {HelpFile, false, &HelpLinkName, "Help for Quorvel"},
    {NamesFile, false, nullptr, nullptr},
    {ReadmeFile, false, &ReadmeLinkName, "Last minute info"},
    {Uninstaller, true, nullptr, nullptr},
};

// What an update replaces: the timetable program, its help, the readme and the uninstaller.
const CopyStep UpdateSteps[] = {
    {TimetableProgram, true, nullptr, nullptr},
    {HelpFile, false, &HelpLinkName, "Help for Quorvel"},
    {ReadmeFile, false, &ReadmeLinkName, "Last minute info"},
    {Uninstaller, true, nullptr, nullptr},
};

// clang-format off
const char* const DisclaimerLines[] = {
    "THIS SOFTWARE IS SUPPLIED AS IS, WITHOUT ANY WARRANTY OF ANY KIND,",
    "EXPRESSED OR IMPLIED, INCLUDING THE WARRANTIES OF MERCHANTABILITY",
    "AND FITNESS FOR A PARTICULAR PURPOSE. NO LIABILITY IS ACCEPTED FOR",
    "ANY DAMAGES, DIRECT OR INDIRECT, THAT RESULT FROM THE USE OF THIS",
    "SOFTWARE. YOU USE IT ENTIRELY AT YOUR OWN RISK.",
    "",
};
// clang-format on

// A copied file is writable for the user (the archive flag has no counterpart here);
// programs are executable and nothing else is, whatever the medium's mode bits were.
// What stood in the way of a failed copy is not touched.
void SetInstalledMode(const QString& path, bool program)
{
    FileSetMode(path, program ? 0755 : 0644);
}

// Copies a file of the installation over what is there. A read-only file of an older
// installation does not stop it: its read-only flag is cleared, as after every copy, and
// the copy is made again over it. The flag stays cleared when that copy fails too, so a
// later run finds the file writable.
bool InstallFile(const QString& source, const QString& target)
{
    if (CopyFile(source, target, false))
        return true;
    const int attr = FileGetAttr(target);
    if (attr < 0 || (attr & faDirectory) || !(attr & faReadOnly))
        return false;
    return FileSetAttr(target, attr & ~faReadOnly) == 0 && CopyFile(source, target, false);
}

ShortcutTarget TargetKind(const CopyStep& step)
{
    return step.program ? ShortcutTarget::Program : ShortcutTarget::Document;
}

// The reader's text for "nothing stored" is no folder.
bool IsNoFolder(const QString& folder)
{
    return folder == QLatin1String("0") || folder.isEmpty();
}

// What the install run has made so far, so that a failed run takes it all away again:
// a failed installation leaves neither files nor a record a later run would trust.
struct MadeByRun {
    QStringList folders;  // made by this run, parents before their children
    QStringList files;    // copied files and written shortcuts
    bool linkDirectory = false, uninstallEntry = false, runEntry = false, version = false;
};
MadeByRun Made;

// Makes folder with its missing parents and remembers the ones it made.
void MakeFolder(const QString& folder)
{
    QStringList missing;
    for (QString f = QDir::cleanPath(folder); !f.isEmpty() && !QFileInfo::exists(f);) {
        missing.prepend(f);
        const QString parent = QFileInfo(f).path();
        if (parent == f)
            break;
        f = parent;
    }
    ForceDirectories(folder);
    for (const QString& f : missing)
        if (DirectoryExists(f))
            Made.folders << f;
}

void UndoInstall()
{
    for (const QString& file : Made.files)
        DeleteFile(file);
    {
        TRegistry reg;
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        try {
            if (Made.runEntry && reg.OpenKey(QStringLiteral("\\") + RunKey, false))
                reg.DeleteValue(LogonStartValue);
            reg.CloseKey();
            if (Made.uninstallEntry)
                reg.DeleteKey(QStringLiteral("\\") + UninstallKey);
            if ((Made.linkDirectory || Made.version) && reg.OpenKey(ProductKey, false)) {
                if (Made.linkDirectory)
                    reg.DeleteValue("LinkDirectory");
                if (Made.version)
                    reg.DeleteValue("Version");
            }
        } catch (const ERegistryException&) {
            // A store that refused the writes holds nothing of this run.
        }
    }
    for (int i = int(Made.folders.size()) - 1; i >= 0; --i)
        QDir().rmdir(Made.folders[i]);
    Made = MadeByRun();
}

// A failed run: what it made goes, the installer ends with a failure status.
void FailInstall()
{
    UndoInstall();
    SetupFailed = true;
    EndProgram();
}

}  // namespace

void EndProgram()
{
    ProgramEnding = true;
    Application->Terminate();
}

int LeadingNumber(const QString& text)
{
    int i = 0;
    while (i < text.size() && text[i] == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    qint64 value = 0;
    for (; i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i) {
        value = value * 10 + (text[i].unicode() - '0');
        if (value > std::numeric_limits<int>::max())
            value = std::numeric_limits<int>::max();
    }
    return int(negative ? -value : value);
}

bool CreateShortcut(const QString& target, const QString& linkPath, const QString& description,
                    ShortcutTarget kind)
{
    return ::CreateShortcut(target, linkPath, description, ProgramDir, kind);
}

TForm1::TForm1(TComponent* Owner) : TForm(Owner)
{
    SetName("Form1");
    SetCaption("Form1");
    SetBorderStyle(bsNone);
    SetBorderIcons(TBorderIcons());
    SetBounds(200, 108, 489, 305);
    SetClientWidth(489);
    SetClientHeight(305);
    Font().SetName("MS Sans Serif");
    Font().SetSize(8);

    Panel1 = new TPanel(this);
    Panel1->SetName("Panel1");
    Panel1->SetParent(this);
    Panel1->SetAlign(alClient);
    Panel1->SetBevelInner(bvLowered);
    Panel1->SetCaption("");

    Image1 = new TImage(this);
    Image1->SetName("Image1");
    Image1->SetParent(Panel1);
    Image1->SetBounds(2, 2, 485, 301);
    Image1->SetPicture(WizardBackground(485, 301));

    Label1 = new TLabel(this);
    Label1->SetName("Label1");
    Label1->SetParent(Panel1);
    Label1->SetBounds(24, 216, 88, 13);
    Label1->SetTransparent(true);
    Label1->SetCaption("Program placering:");

    Edit1 = new TEdit(this);
    Edit1->SetName("Edit1");
    Edit1->SetParent(Panel1);
    Edit1->SetBounds(24, 232, 433, 21);
    Edit1->SetReadOnly(true);
    Label1->SetFocusControl(Edit1);

    // The wizard's buttons along the bottom of the page.
    auto pageButton = [this](const char* name, int left, const char* caption, void (TForm1::*click)(TObject*)) {
        auto* b = new TButton(this);
        b->SetName(name);
        b->SetParent(Panel1);
        b->SetBounds(left, 264, 75, 25);
        b->SetCaption(caption);
        b->OnClick = [this, click](TObject* Sender) { (this->*click)(Sender); };
        return b;
    };

    Button1 = pageButton("Button1", 24, ">>> Next", &TForm1::Button1Click);
    Button1->SetHint("Fortsæt");
    Button1->SetShowHint(true);

    Button2 = pageButton("Button2", 216, "Cancel", &TForm1::Button2Click);

    BitBtn1 = new TBitBtn(this);
    BitBtn1->SetName("BitBtn1");
    BitBtn1->SetParent(Panel1);
    BitBtn1->SetBounds(456, 232, 25, 20);
    BitBtn1->SetCaption("....");
    BitBtn1->SetHint("Søg");
    BitBtn1->SetShowHint(true);
    BitBtn1->OnClick = [this](TObject* Sender) { BitBtn1Click(Sender); };

    Button3 = pageButton("Button3", 120, "<<< Back", &TForm1::Button3Click);
    Button3->SetHint("Gå tilbage til Programsti");
    Button3->SetShowHint(true);
    Button3->SetEnabled(false);

    Memo1 = new TMemo(this);
    Memo1->SetName("Memo1");
    Memo1->SetParent(Panel1);
    Memo1->SetBounds(8, 56, 473, 89);
    for (const char* line : DisclaimerLines)
        Memo1->Lines().Add(line);
    Memo1->SetEnabled(false);

    Button4 = pageButton("Button4", 64, "OK", &TForm1::Button4Click);
    Button4->SetVisible(false);

    OnShow = [this](TObject* Sender) { FormShow(Sender); };
}

void TForm1::FormShow(TObject*)
{
    InstalledVersion = 0;
    ThisVersion = 121;
    ProgramLinkName = QStringLiteral("/Quorvel") + LinkSuffix;
    ReadmeLinkName = QStringLiteral("/readme") + LinkSuffix;
    HelpLinkName = QStringLiteral("/Help") + LinkSuffix;
    SourceDir = ProgramFolder();

    findsti->ReadDirectory();
    const QString directory = findsti->Label1->Caption();
    if (directory != QLatin1String("0")) {
        InstalledVersion = 10;
        ProgramDir = directory;
        findsti->ReadVersion();
        const QString version = findsti->Label1->Caption();
        if (version != QLatin1String("0"))
            InstalledVersion = LeadingNumber(version);
        if (InstalledVersion < ThisVersion) {
            ShowUpdatePage();
        } else {
            ShowMessage(QStringLiteral("Installed version is higher than this version. Check new version on ")
                        + ProductWebAddress);
            EndProgram();
        }
        return;
    }

    PageIndex = 0;
    // Should the system folders be unreadable, the user's home is offered instead;
    // the folder can still be chosen with the browse button.
    findsti->Label1->SetCaption(QDir::homePath());
    findsti->ReadProgramFilesDir();
    ProgramDir = PathJoin(findsti->Label1->Caption(), "Quorvel");
    findsti->ReadProgramsFolder();
    LinkDir = PathJoin(findsti->Label1->Caption(), "Quorvel");
    ShowPage(PageIndex);
}

void TForm1::ShowPage(int page)
{
    switch (page) {
    case 0:
        Label1->SetCaption("The Program will be placed here:");
        Edit1->SetText(ProgramDir);
        Button3->SetEnabled(false);
        break;
    case 1:
        Label1->SetCaption("Create shortcut to the program here:");
        Edit1->SetText(LinkDir);
        Button3->SetEnabled(true);
        break;
    case 2:
        Label1->SetCaption("This will only take a few seconds....");
        Edit1->Hide();
        BitBtn1->Hide();
        Button1->Hide();
        Button2->Hide();
        Button3->Hide();
        RunInstall();
        EndProgram();
        break;
    default:
        break;
    }
}

void TForm1::ShowUpdatePage()
{
    Label1->SetCaption("Update to version 1.2");
    Edit1->Hide();
    BitBtn1->Hide();
    Button1->Hide();
    Button3->Hide();
    Button4->Show();
}

void TForm1::Button1Click(TObject*)
{
    if (PageIndex == 1) {
        LinkDir = Edit1->Text();
        PageIndex = 2;
        ShowPage(2);
    } else if (PageIndex == 0) {
        ProgramDir = Edit1->Text();
        PageIndex = 1;
        ShowPage(1);
    }
}

void TForm1::Button3Click(TObject*)
{
    PageIndex = PageIndex - 1;
    LinkDir = Edit1->Text();
    ShowPage(PageIndex);
}

void TForm1::Button2Click(TObject*)
{
    EndProgram();
}

void TForm1::BitBtn1Click(TObject*)
{
    if (Dirbox->ShowModal() == mrOk)
        Edit1->SetText(PathJoin(Dirbox->StatusBar1->SimpleText(), "Quorvel"));
}

bool TForm1::AnyFileMatches(const QString& pattern)
{
    for (const TSearchRec& entry : FindFiles(pattern, 0))
        if (!(entry.Attr & (faDirectory | faHidden | faSysFile | faVolumeID)))
            return true;
    return false;
}

void TForm1::RunInstall()
{
    Made = MadeByRun();
    if (!AnyFileMatches(PathJoin(SourceDir, "*.*"))) {
        ShowMessage(MissingSourceText);
        SetupFailed = true;
        EndProgram();
        return;
    }
    // The desktop's standard folders may not exist yet on a fresh account. The shortcut
    // folder is made only once the program folder stands.
    MakeFolder(ProgramDir);
    if (!DirectoryExists(ProgramDir)) {
        ShowMessage("Can't create the folder " + ProgramDir + ", installation failed!");
        FailInstall();
        return;
    }
    MakeFolder(LinkDir);
    CopyFilesAndRegister();
    if (ProgramEnding)
        return;
    Made = MadeByRun();
    ShowMessage("Program is installed!");
    StartTrayProgram();
    EndProgram();
}

void TForm1::CopyFilesAndRegister()
{
    bool linksMade = true;
    for (const CopyStep& step : InstallSteps) {
        const QString source = PathJoin(SourceDir, step.file);
        const QString target = PathJoin(ProgramDir, step.file);
        if (!AnyFileMatches(source)) {
            ShowMessage(MissingSourceText);
            FailInstall();
            return;
        }
        // An installation without all its files is neither registered nor reported done.
        if (!InstallFile(source, target)) {
            ShowMessage("Can't copy " + source + " to " + ProgramDir + ", installation failed!");
            FailInstall();
            return;
        }
        Made.files << target;
        SetInstalledMode(target, step.program);
        if (step.linkName) {
            const QString link = PathJoin(LinkDir, *step.linkName);
            if (CreateShortcut(target, link, step.description, TargetKind(step)))
                Made.files << ShortcutFileName(link);
            else
                linksMade = false;
        }
    }
    if (!linksMade) {
        ShowMessage("Can't make the shortcuts in " + LinkDir + "!");
        FailInstall();
        return;
    }

    // "Directory" is what a later run looks for first, so it is written last: until it
    // stands, a later run installs anew, whole.
    struct Write {
        QString text;
        void (Tfindsti::*operation)();
        const char* failure;
        bool* made;
    };
    const Write writes[] = {
        {LinkDir, &Tfindsti::WriteLinkDirectory, "Error 20B", &Made.linkDirectory},
        {ProgramDir, &Tfindsti::WriteUninstallEntry, "Error 20C", &Made.uninstallEntry},
        {PathJoin(ProgramDir, TrayFile), &Tfindsti::WriteRunEntry, "Error 20D", &Made.runEntry},
        {QString::number(ThisVersion), &Tfindsti::WriteVersion, VersionFailureText, &Made.version},
    };
    bool recorded = true;
    for (const Write& w : writes) {
        findsti->Label1->SetCaption(w.text);
        (findsti->*w.operation)();
        if (findsti->Label1->Caption() == QLatin1String("f")) {
            ShowMessage(w.failure);
            recorded = false;
        } else {
            *w.made = true;
        }
    }
    if (recorded) {
        findsti->Label1->SetCaption(ProgramDir);
        findsti->WriteDirectory();
        if (findsti->Label1->Caption() == QLatin1String("f")) {
            ShowMessage("Error 20A");
            recorded = false;
        }
    }
    if (!recorded) {
        ShowMessage(NotRecordedText);
        FailInstall();
    }
}

void TForm1::StartTrayProgram()
{
    ShellExecute(this, QString(), TrayProgram, " ", ProgramDir, SW_SHOW);
}

void TForm1::Button4Click(TObject*)
{
    findsti->ReadLinkDirectory();
    LinkDir = findsti->Label1->Caption();
    const QString helpTarget = PathJoin(ProgramDir, HelpFile);

    const bool linkFolderFound = !IsNoFolder(LinkDir) && AnyFileMatches(PathJoin(LinkDir, "*.*"));
    if (linkFolderFound && !AnyFileMatches(PathJoin(LinkDir, HelpLinkName)))
        CreateShortcut(helpTarget, PathJoin(LinkDir, HelpLinkName), "Help for Quorvel", ShortcutTarget::Document);

    const bool programFolderFound = AnyFileMatches(PathJoin(ProgramDir, "*.*"));
    if (programFolderFound) {
        for (const CopyStep& step : UpdateSteps) {
            const QString source = PathJoin(SourceDir, step.file);
            const QString target = PathJoin(ProgramDir, step.file);
            if (!AnyFileMatches(source)) {
                ShowMessage(MissingSourceText);
                SetupFailed = true;
                EndProgram();
                return;
            }
            // The old version stays recorded, so the update can be run again.
            if (!InstallFile(source, target)) {
                ShowMessage("Can't replace " + target + ", update failed!");
                SetupFailed = true;
                return;
            }
            SetInstalledMode(target, step.program);
            // No shortcut goes to where no shortcut folder was recorded.
            if (step.linkName && !IsNoFolder(LinkDir))
                CreateShortcut(target, PathJoin(LinkDir, *step.linkName), step.description, TargetKind(step));
        }
    }

    if (!linkFolderFound || !programFolderFound) {
        ShowMessage("Can't locate target files Update failed!");
        SetupFailed = true;
        return;
    }
    findsti->Label1->SetCaption(QString::number(ThisVersion));
    findsti->WriteVersion();
    // An update whose version is not recorded is offered again.
    if (findsti->Label1->Caption() == QLatin1String("f")) {
        ShowMessage(VersionFailureText);
        SetupFailed = true;
        return;
    }
    SetupFailed = false;
    ShowMessage("Quorvel updated to version 1.2");
    EndProgram();
}

}  // namespace setup
