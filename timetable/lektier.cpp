/*
 * Runs a lesson's homework dialog: a memo holds the homework text and a list holds file shortcuts.
 * Shortcuts can be added through an open dialog, created as new empty files, removed, or opened
 * with their program. The Unchanged flag is reset at each show and cleared by every text edit, add
 * or delete. The close query reads it together with the modal result to decide whether to ask,
 * through Form4, about the changes. Paths holding a line break are refused before they reach the
 * list.
 */
#include "timetable/lektier.h"

#include "platform/core/filesys.h"
#include "platform/core/shell.h"
#include "platform/widgets/msgbox.h"
#include "timetable/dialogparts.h"
#include "timetable/gemdialog.h"
#include "timetable/model/document.h"

#include <QFileInfo>

namespace plandor {

TForm5* Form5 = nullptr;

namespace {

// The week file and the reminder list hold a document's path on one line: a path with a
// line break would split its record and shift every record after it.
bool AttachablePath(const QString& path)
{
    if (!path.contains(QLatin1Char('\n')) && !path.contains(QLatin1Char('\r')))
        return true;
    ShowMessage(QStringLiteral("This file can't be attached: its name holds a line break. Rename it first."));
    return false;
}

}  // namespace

TForm5::TForm5(TComponent* Owner) : TForm(Owner)
{
    SetName(QStringLiteral("Form5"));
    SetCaption(QStringLiteral("Form5"));
    SetBorderStyle(bsSizeable);
    SetBorderIcons(TBorderIcons{biSystemMenu});
    SetHelpContext(200);
    SetPosition(poScreenCenter);
    SetClientWidth(329);
    SetClientHeight(255);

    auto button = [this](const char* name, int left) {
        auto* b = new TButton(this);
        b->SetName(QString::fromLatin1(name));
        b->SetParent(this);
        b->SetBounds(left, 224, 75, 25);
        b->SetCaption(b->Name());
        return b;
    };

    Panel1 = MakeTopPanel(this, this, "Panel1", 17);
    Panel2 = MakeTopPanel(this, this, "Panel2", 120);
    Memo1 = new TMemo(this);
    Memo1->SetName(QStringLiteral("Memo1"));
    Memo1->SetParent(Panel2);
    Memo1->SetAlign(alClient);
    Memo1->SetScrollBars(ssVertical);
    Memo1->OnChange = [this](TObject* s) { Memo1Change(s); };
    Panel3 = MakeTopPanel(this, this, "Panel3", 16);
    Panel4 = MakeTopPanel(this, this, "Panel4", 65);
    ListBox1 = MakeListBox(
        this, Panel4, [this](TObject* s) { ListBox1Click(s); }, [this](TObject* s) { ListBox1DblClick(s); });

    Button1 = button("Button1", 4);
    Button1->OnClick = [this](TObject* s) { Button1Click(s); };
    Button4 = button("Button4", 85);
    Button4->OnClick = [this](TObject* s) { Button4Click(s); };
    Button2 = button("Button2", 166);
    // Delete starts disabled and only a list click enables it; each delete disables it again, so
    // it never acts without a fresh choice.
    Button2->SetEnabled(false);
    Button2->OnClick = [this](TObject* s) { Button2Click(s); };
    Button3 = button("Button3", 250);
    Button3->SetCaption(QStringLiteral("OK"));
    Button3->SetModalResult(mrYes);
    Button3->OnClick = [this](TObject* s) { Button3Click(s); };

    // The headings name the fields below them.
    SetFieldCaption(Memo1, Panel1);
    SetFieldCaption(ListBox1, Panel3);

    // Memo2 stays hidden and empty; its lines are what Button4 writes into each new file, so every
    // created file starts as an empty document.
    Memo2 = new TMemo(this);
    Memo2->SetName(QStringLiteral("Memo2"));
    Memo2->SetParent(this);
    Memo2->SetVisible(false);
    Memo2->Clear();

    OpenDialog1 = new TOpenDialog(this);
    OpenDialog1->SetName(QStringLiteral("OpenDialog1"));
    OpenDialog1->Filter = QStringLiteral("*.doc|*.doc|*.txt|*.txt|*.*|*.*");
    SaveDialog1 = new TSaveDialog(this);
    SaveDialog1->SetName(QStringLiteral("SaveDialog1"));
    SaveDialog1->Filter =
        QStringLiteral("Word *.doc|*.doc|Notebook *.txt|*.txt|Works *.wks|*.wks|Paint *.bmp|*.bmp|*.*|*.*");

    OnShow = [this](TObject* s) { FormShow(s); };
    OnCloseQuery = [this](TObject* s, bool& c) { FormCloseQuery(s, c); };
    SetActiveControl(Memo1);
}

void TForm5::FormShow(TObject*)
{
    // Because the flag is reset at each show, the close question only covers edits made since the
    // dialog was last shown.
    Unchanged = true;
}

void TForm5::Memo1Change(TObject*)
{
    Unchanged = false;
}

void TForm5::Button1Click(TObject*)
{
    // Cancelling the open dialog, or choosing a path with a line break, adds nothing and leaves
    // Unchanged as it was.
    if (!OpenDialog1->Execute() || !AttachablePath(OpenDialog1->FileName))
        return;
    ListBox1->Items().Add(OpenDialog1->FileName);
    Unchanged = false;
}

void TForm5::Button2Click(TObject*)
{
    // A negative index means no entry is selected, and then nothing is removed.
    const int index = SelectedEntry(ListBox1);
    if (index >= 0)
        ListBox1->Items().Delete(index);
    Unchanged = false;
    Button2->SetEnabled(false);
}

void TForm5::ListBox1Click(TObject*)
{
    Button2->SetEnabled(true);
}

void TForm5::Button4Click(TObject*)
{
    // The loop shows the save dialog again only when the chosen name has no extension; every other
    // outcome, cancel included, returns.
    for (;;) {
        // The warning title survives into the retry after a name like "wordfile"; after the dialog
        // is answered it goes back to NewFileTitle, so the warning doesn't carry over to the next
        // Create file.
        if (SaveDialog1->Title != MissingExtTitle)
            SaveDialog1->Title = NewFileTitle;
        if (!SaveDialog1->Execute())
            return;
        SaveDialog1->Title = NewFileTitle;
        const QString path = SaveDialog1->FileName;
        if (!AttachablePath(path))
            return;
        // Anything already there, hidden files and folders too, is left as it is.
        if (FilePresent(path) || QFileInfo::exists(path)) {
            ShowMessage(FileExistsText);
            return;
        }
        // Only the file name part is checked, so a dot in a folder name, as in
        // "c:/my.docs/wordfile", does not count as an extension.
        if (ExtractFileExt(ExtractFileName(path)).isEmpty()) {
            SaveDialog1->Title = MissingExtTitle;
            continue;
        }
        // The file is written before it is listed and opened, so the new shortcut names a file
        // that exists at that moment.
        Memo2->Lines().SaveToFile(path);
        ListBox1->Items().Add(path);
        Unchanged = false;
        OpenShortcut(path);
        return;
    }
}

void TForm5::ListBox1DblClick(TObject*)
{
    const int index = SelectedEntry(ListBox1);
    if (index >= 0)
        OpenShortcut(ListBox1->Items().Get(index));
}

void TForm5::OpenShortcut(const QString& path)
{
    // Always a document, opened with its program: a shortcut that no longer exists is no
    // address ("mailto:x.txt"), and one with the execute bit is not started. When the
    // desktop has no program for it, the pupil is told.
    ShellOpenDocument(Application, ExtractFileName(path), ExtractFilePath(path), SW_SHOW, [path] {
        ShowMessage(QStringLiteral("The document ") + path + QStringLiteral(" could not be opened."));
    });
}

void TForm5::Button3Click(TObject*)
{
    // Setting mrYes here before the close means FormCloseQuery lets the dialog close without
    // asking.
    SetModalResult(mrYes);
}

void TForm5::FormCloseQuery(TObject*, bool& CanClose)
{
    // An OK close, or a close with nothing changed since the last show, passes without a question.
    if (ModalResult() == mrYes || Unchanged)
        return;
    Form4->SetCaption(CloseQuestionText);
    Form4->Label1->SetCaption(CloseQuestionText);
    // Yes turns the close into an OK close with mrYes, No closes with the result left as it was,
    // and any other answer, such as cancelling Form4, keeps the dialog open.
    switch (Form4->ShowModal()) {
    case mrYes:
        SetModalResult(mrYes);
        break;
    case mrNo:
        break;
    default:
        CanClose = false;
        break;
    }
}

bool TForm5::FilePresent(const QString& path)
{
    return document::FileIsPresent(path);
}

}  // namespace plandor
