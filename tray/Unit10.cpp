/*
 * Builds and runs the tray popup. The constructor creates the panels, the logo and a fixed set of
 * labels, and each showing refills them from the program folder. FormShow finds the folder and
 * lists up to MaxTimetables timetable files into TimetableLabels. It then reads each timetable's
 * reminder list into the HomeworkLabels below it, sizes the form to fit and places it under the
 * work area, where Timer1 moves it up and then hands the watch to PopupHost. The unit globals
 * carry state between these steps, and clicks start the timetable program or open a reminder's
 * document through the shell.
 */
#include "tray/Unit10.h"

#include "platform/core/colors.h"
#include "platform/core/filesys.h"
#include "platform/core/shell.h"
#include "platform/core/sysutils.h"
#include "platform/widgets/desktop.h"
#include "platform/widgets/msgbox.h"
#include "timetable/model/usernames.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace notivo {

TForm10* Form10 = nullptr;
// Set by the hidden main form's constructor and cleared by its destructor; the slide, the Close
// label and both shell calls go through it.
TPopupHost* PopupHost = nullptr;

const char* const PlandorProgram = "plandor";

QString ProgramDir;
// ListTimetables clamps it to 0..5, the number of timetable labels.
int MaxTimetables = 5;
int TimetableCount = 0;
int LayoutTop = 0;
int HomeworkCount = 0;
int SlideBase = 0;
// One name per timetable label, in the order of TimetableLabels; filled by ListTimetables.
QString TimetableNames[5];
// Twenty slots: five timetables with at most four reminders each; slot k belongs to
// HomeworkLabels[k].
QString HomeworkPaths[20];

namespace {

// The logo, 85 x 27; its two pictures differ only in their colours.
// clang-format off
const char* const LogoRows[] = {
".....................................................................................",
".###################################################################################.",
".###################################################################################.",
".###################################################################################.",
".###################################################################################.",
".###################################################################################.",
".###################################################################################.",
".###################################################################################.",
".################aaaaaa############aa#############################aa################.",
".###############a#####a############aa#############################aa################.",
".##############aa##################aa#############################aa################.",
".##############aaa##########aaaa###aa#aaaa#####aaaa#######aaaa####aa################.",
".##############aaaaaaa#####aa###a##aaa###aa###aa##aa#####aa##aa###aa################.",
".################aaaaaa###aa#######aa####aa##aa####aa###aa####aa##aa################.",
".####################aaa##aa#######aa####aa##aa####aa###aa####aa##aa################.",
".#####################aa##aa#######aa####aa##aa####aa###aa####aa##aa################.",
".#####################aa##aa#######aa####aa##aa####aa###aa####aa##aa################.",
".##############a######a####aa###a##aa####aa###aa##aa#####aa##aa###aa################.",
".##############aaaaaaa######aaaa###aa####aa####aaaa#######aaaa####aa################.",
".###################################################################################.",
".###################################################################################.",
".###################################################################################.",
".###################################################################################.",
".###################################################################################.",
".###################################################################################.",
".###################################################################################.",
"....................................................................................."};
// clang-format on

// The logo in the colours of the border ('.'), the ground ('#') and the letters ('a').
QPixmap LogoPicture(const char* border, const char* ground, const char* letters)
{
    // XPM header: 85 wide, 27 high, three colours, one character per pixel; the three colour lines
    // follow, then the 27 rows.
    std::vector<const char*> xpm = {"85 27 3 1", border, ground, letters};
    xpm.insert(xpm.end(), std::begin(LogoRows), std::end(LogoRows));
    return QPixmap(xpm.data());
}

}  // namespace

TForm10::TForm10(TComponent* Owner) : TForm(Owner)
{
    SetName(QStringLiteral("Form10"));
    SetBorderStyle(bsNone);
    SetBorderIcons(TBorderIcons());
    SetShowInTaskbar(false);
    SetCaption(QStringLiteral("Form10"));
    Font().SetName(QStringLiteral("MS Sans Serif"));
    Font().SetHeight(-11);
    SetClientWidth(106);
    SetClientHeight(400);
    // The handlers are bound as lambdas on this, so they stay valid for the form's lifetime.
    OnShow = [this](TObject* Sender) { FormShow(Sender); };
    OnClose = [this](TObject* Sender, TCloseAction& Action) { FormClose(Sender, Action); };

    Image1 = new TImage(this);
    Image1->SetName(QStringLiteral("Image1"));
    Image1->SetParent(this);
    Image1->SetAutoSize(true);
    Image1->SetPicture(LogoPicture(". c #0b206b", "# c #ffffff", "a c #1030a0"));

    Image2 = new TImage(this);
    Image2->SetName(QStringLiteral("Image2"));
    Image2->SetParent(this);
    Image2->SetAutoSize(true);
    Image2->SetPicture(LogoPicture(". c #aaaaaa", "# c #2040b0", "a c #ffffff"));

    Memo1 = new TMemo(this);
    Memo1->SetName(QStringLiteral("Memo1"));
    Memo1->SetParent(this);
    Memo1->SetVisible(false);
    Memo1->SetWordWrap(false);

    Timer1 = new TTimer(this);
    Timer1->SetName(QStringLiteral("Timer1"));
    Timer1->SetEnabled(false);
    // A 2 ms tick drives the slide-up; FormShow enables the timer, and Timer1Timer disables it
    // once the form is in place.
    Timer1->SetInterval(2);
    Timer1->OnTimer = [this](TObject* Sender) { Timer1Timer(Sender); };

    OuterPanel = new TPanel(this);
    OuterPanel->SetParent(this);
    OuterPanel->SetAlign(alClient);
    OuterPanel->SetBevelInner(bvRaised);
    OuterPanel->SetBevelOuter(bvRaised);

    LogoImage = new TImage(this);
    LogoImage->SetParent(OuterPanel);
    // The popup shows the second colouring of the logo.
    LogoImage->SetPicture(Image2->Picture());
    LogoImage->SetAutoSize(true);

    InnerPanel = new TPanel(this);
    InnerPanel->SetParent(OuterPanel);
    InnerPanel->SetAlign(alNone);
    InnerPanel->SetColor(clWhite);
    InnerPanel->SetBevelInner(bvRaised);
    InnerPanel->SetBevelOuter(bvLowered);
    // Sized from the outer panel as it is now; FormShow sizes it again after the form has been
    // resized to its content.
    InnerPanel->SetBounds(5, 32, OuterPanel->Width() - 10, OuterPanel->Height() - 30);

    // Start and Close begin at the same spot; FormShow moves Close below the last row of the list.
    StartLabel = NewLabel(4, 5, QStringLiteral(" Start "), true, &TForm10::StartLabelClick);
    CloseLabel = NewLabel(4, 5, QStringLiteral(" Close "), true, &TForm10::CloseLabelClick);
    // Timetable names and subjects are the pupils' own text: shown as typed.
    for (TLabel*& L : TimetableLabels) {
        // Top 0 is a placeholder: FormShow gives each visible timetable label its row.
        L = NewLabel(16, 0, QString(), false, &TForm10::TimetableLabelClick);
        L->SetShowAccelChar(false);
    }
    for (TLabel*& L : HomeworkLabels) {
        L = NewLabel(28, 0, QString(), false, &TForm10::HomeworkLabelClick);
        L->SetShowAccelChar(false);
    }

    // Reset here and again at every showing, so the first showing starts from the first reminder
    // slot.
    MaxTimetables = 5;
    HomeworkCount = 0;
}

// Every label shares the hover handler; the click handler is a pointer to member, called on this
// form.
TLabel* TForm10::NewLabel(int Left, int Top, const QString& Caption, bool Visible,
                          void (TForm10::*Click)(TObject*))
{
    auto* L = new TLabel(this);
    L->SetParent(InnerPanel);
    L->SetLeft(Left);
    L->SetTop(Top);
    L->SetCaption(Caption);
    L->SetVisible(Visible);
    L->OnMouseMove = [this](TObject* Sender, TShiftState Shift, int X, int Y) {
        LabelMouseMove(Sender, Shift, X, Y);
    };
    L->OnClick = [this, Click](TObject* Sender) { (this->*Click)(Sender); };
    return L;
}

void TForm10::FormShow(TObject*)
{
    RECT area;
    SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0);
    // The popup starts 20 pixels below the work area, e.g. bottom 1040 gives SlideBase 1060, so it
    // is hidden until the timer lifts it.
    SlideBase = area.bottom + 20;
    // Reminder slots are refilled from 0 at each showing; labels left over from the last one were
    // hidden by ListTimetables.
    HomeworkCount = 0;
    FindProgramFolder();
    ListTimetables(ProgramDir + QStringLiteral("*.dfd"));
    // Rows are 14 apart below Start. Two timetables with one and two reminders: 20, 34, 48, 62,
    // 76, and Close at 92.
    LayoutTop = 6;
    for (int k = 0; k < TimetableCount; ++k) {
        TLabel* L = TimetableLabels[k];
        const QString name = TimetableNames[k];
        LayoutTop += 14;
        L->SetTop(LayoutTop);
        // Each timetable has a folder of its own name holding its reminder list; its rows follow
        // its label because they share LayoutTop.
        LoadHomeworkList(PathJoin(ProgramDir + name, QStringLiteral("lek.flk")));
    }
    // The memo gets only the last timetable's list; with no timetable it keeps whatever it had.
    if (TimetableCount > 0)
        Memo1->Lines().SetLines(HomeworkLines.Lines());
    LayoutTop += 16;
    CloseLabel->SetTop(LayoutTop);
    // 80 pixels below the Close row leave room for the logo and the panel borders; Close at 92
    // gives a height of 172.
    SetHeight(LayoutTop + 80);
    SetWidth(ContentWidth() + 15);
    InnerPanel->SetHeight(OuterPanel->Height() - 30);
    InnerPanel->SetWidth(OuterPanel->Width() - 10);
    // Placed at SlideBase before the timer starts, so each showing slides up from the same point.
    SetTop(SlideBase);
    CenterLogo();
    Timer1->SetEnabled(true);
}

void TForm10::FormClose(TObject*, TCloseAction&)
{
    // The default action hides the popup.
}

void TForm10::Timer1Timer(TObject*)
{
    // Moves 22 pixels a tick while Top is above the target. SlideBase 1060 and height 172 give the
    // target 888; Top runs 1060, 1038, … and stops after eight ticks at 884.
    if (Top() > SlideBase - Height()) {
        SetTop(Top() - 22);
        return;
    }
    Timer1->SetEnabled(false);
    // Focus comes before the hand-over, so the host's check for lost activation starts with the
    // popup active.
    SetFocus();
    PopupHost->PopupSlidUp();
}

void TForm10::LabelMouseMove(TObject* Sender, TShiftState, int, int)
{
    // Repeated moves over the same label change nothing.
    if (Sender == HotLabel)
        return;
    // Every label is set back to the panel colour with black text before the hovered one is
    // marked, so at most one stays highlighted.
    auto plain = [this](TLabel* L) {
        L->SetColor(InnerPanel->Color());
        L->Font().SetColor(clBlack);
    };
    plain(StartLabel);
    plain(CloseLabel);
    for (TLabel* L : TimetableLabels)
        plain(L);
    for (TLabel* L : HomeworkLabels)
        plain(L);
    // A sender that is not a label leaves all labels plain and HotLabel unchanged.
    auto* hot = dynamic_cast<TLabel*>(Sender);
    if (!hot)
        return;
    hot->SetColor(clBlue);
    hot->Font().SetColor(clWhite);
    HotLabel = hot;
}

void TForm10::StartLabelClick(TObject*)
{
    OpenWithShell(QString::fromLatin1(PlandorProgram), ProgramDir, QStringLiteral(" "));
}

void TForm10::TimetableLabelClick(TObject* Sender)
{
    auto* L = dynamic_cast<TLabel*>(Sender);
    if (!L)
        return;
    const QString caption = L->Caption();
    // Drops the padding blank on each side of the caption, e.g. " 7b " gives "7b".
    const QString name = caption.mid(1, caption.size() - 2);
    // The name is the timetable program's one argument, blanks and quotes included.
    OpenWithShell(QString::fromLatin1(PlandorProgram), ProgramDir, QuoteCommandLineArgument(name));
}

void TForm10::HomeworkLabelClick(TObject* Sender)
{
    int slot = 0;
    // Finds the reminder slot by identity; a sender that is not a reminder label reaches 20 and
    // opens nothing.
    while (slot < 20 && HomeworkLabels[slot] != Sender)
        ++slot;
    if (slot == 20)
        return;
    const QString path = HomeworkPaths[slot];
    // The stored path is split into the document's name and its folder for the shell.
    OpenDocumentWithShell(ExtractFileName(path), ExtractFilePath(path));
}

void TForm10::CloseLabelClick(TObject*)
{
    PopupHost->RemoveTrayIconAndQuit();
}

void TForm10::FindProgramFolder()
{
    // ProgramDir then serves as the prefix for both the file pattern and each timetable's folder.
    ProgramDir = ProgramFolder();
}

void TForm10::ListTimetables(const QString& Pattern)
{
    // All labels are hidden first, so no row left from a former showing stays visible.
    for (TLabel* L : TimetableLabels)
        L->SetVisible(false);
    for (TLabel* L : HomeworkLabels)
        L->SetVisible(false);
    int listed = 0;
    // Ordinary files only, in the order the folder lists them; no sorting. A file whose
    // name the timetable program would not open is no timetable and takes no place; the
    // listing ends at the last place.
    auto timetableName = [](const QString& file) { return file.left(file.size() - 4); };
    // MaxTimetables is clamped to 0..5: 7 gives 5 and -1 gives 0, so listed never passes the label
    // array.
    const int places = std::min(std::max(0, MaxTimetables), int(std::size(TimetableLabels)));
    const std::vector<TSearchRec> files = FindFiles(Pattern, 0, size_t(places),
                                                    [&](const QString& file) { return IsUserName(timetableName(file)); });
    for (const TSearchRec& found : files) {
        const QString name = timetableName(found.Name);
        // The caption as the popup shows it; the name itself is kept beside it.
        TLabel* L = TimetableLabels[listed];
        TimetableNames[listed] = name;
        L->SetCaption(QStringLiteral(" ") + name + QStringLiteral(" "));
        L->SetVisible(true);
        ++listed;
    }
    TimetableCount = listed;
}

void TForm10::LoadHomeworkList(const QString& Path)
{
    // Read into a plain list: laying out a hidden memo for each timetable is most of the
    // cost of a showing.
    HomeworkLines.Clear();
    if (AnyFileMatches(Path)) {
        try {
            HomeworkLines.LoadFromFile(Path);
        } catch (const Exception&) {
            // An unreadable list shows no reminders; the popup still opens.
            HomeworkLines.Clear();
        }
    }
    // Each reminder takes three lines, of which the second is its subject and the third its
    // document path. Ten lines give three reminders, and a last incomplete group is ignored.
    const int n = HomeworkLines.Count() / 3;
    // At most four per timetable: five timetables with four each fill the twenty slots exactly.
    for (int i = 0; i < std::min(n, 4); ++i) {
        const int s = HomeworkCount;
        TLabel* H = HomeworkLabels[s];
        H->SetCaption(QStringLiteral(" ") + HomeworkLines[3 * i + 1] + QStringLiteral(" "));
        HomeworkPaths[s] = HomeworkLines[3 * i + 2];
        H->SetVisible(true);
        LayoutTop += 14;
        H->SetTop(LayoutTop);
        HomeworkCount += 1;
    }
}

int TForm10::ContentWidth()
{
    // The popup is never narrower than 100 pixels; hidden labels still count with their last size.
    int width = 100;
    auto take = [&width](const TLabel* L) { width = std::max(width, L->Left() + L->Width()); };
    take(StartLabel);
    for (const TLabel* L : TimetableLabels)
        take(L);
    for (const TLabel* L : HomeworkLabels)
        take(L);
    take(CloseLabel);
    return width;
}

void TForm10::CenterLogo()
{
    // Centred on the form, e.g. width 121 and logo width 85 give Left 18.
    LogoImage->SetLeft((Width() - LogoImage->Width()) / 2);
    LogoImage->SetTop(4);
}

bool TForm10::AnyFileMatches(const QString& Path)
{
    // True when at least one file matches, so a missing reminder list is skipped before any read.
    return !FindFiles(Path, 0).empty();
}

void TForm10::OpenWithShell(const QString& File, const QString& Folder, const QString& Parameters)
{
    // Texts of any length are handed over whole.
    ShellExecute(PopupHost ? PopupHost->ShellOwner() : nullptr, QString(), File, Parameters, Folder, SW_SHOW);
}

void TForm10::OpenDocumentWithShell(const QString& File, const QString& Folder)
{
    // A document the desktop has no program for is not left without a word.
    const QString path = Folder + File;
    // The callback runs when the shell finds no program for the document, and the message names
    // the full path.
    ShellOpenDocument(PopupHost ? PopupHost->ShellOwner() : nullptr, File, Folder, SW_SHOW, [path] {
        ShowMessage(QStringLiteral("The document ") + path + QStringLiteral(" could not be opened."));
    });
}

}  // namespace notivo
