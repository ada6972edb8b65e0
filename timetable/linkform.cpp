#include "timetable/linkform.h"

#include "platform/core/shell.h"
#include "platform/widgets/msgbox.h"
#include "timetable/dialogparts.h"
#include "timetable/hovedform.h"
#include "timetable/model/cards.h"

namespace plandor {

TForm6* Form6 = nullptr;

namespace {

const QString NewLinkText = QStringLiteral("http://");

}  // namespace

TForm6::TForm6(TComponent* Owner) : TForm(Owner)
{
    SetName(QStringLiteral("Form6"));
    SetCaption(QStringLiteral("Form6"));
    SetBorderStyle(bsSizeable);
    SetBorderIcons(TBorderIcons{biSystemMenu});
    SetHelpContext(700);
    SetPosition(poScreenCenter);
    SetWidth(409);
    SetHeight(285);

    // The lambda reads Panel3 only when it is called, so every button must be made after Panel3
    // has been created.
    auto button = [this](const char* name, int left) {
        auto* b = new TButton(this);
        b->SetName(QString::fromLatin1(name));
        b->SetParent(Panel3);
        b->SetBounds(left, 48, 75, 25);
        b->SetCaption(b->Name());
        b->SetTabStop(true);
        return b;
    };

    Panel1 = MakeTopPanel(this, this, "Panel1", 169);
    ListBox1 = MakeListBox(
        this, Panel1, [this](TObject* s) { ListBox1Click(s); }, [this](TObject* s) { ListBox1DblClick(s); });

    Panel3 = MakeTopPanel(this, this, "Panel3", 88);
    // Created in tab order.
    Button1 = button("Button1", 16);
    Button1->SetEnabled(false);
    Button1->OnClick = [this](TObject* s) { Button1Click(s); };
    Button2 = button("Button2", 120);
    Button2->SetEnabled(false);
    Button2->OnClick = [this](TObject* s) { Button2Click(s); };

    Edit1 = new TEdit(this);
    Edit1->SetName(QStringLiteral("Edit1"));
    Edit1->SetParent(Panel3);
    Edit1->SetBounds(0, 16, 401, 21);
    Edit1->SetTabStop(true);
    // The preset is set before OnChange is attached, so it fires no change; Add stays disabled
    // from its own SetEnabled(false).
    Edit1->SetText(NewLinkText);
    Edit1->OnChange = [this](TObject* s) { Edit1Change(s); };

    Button3 = button("Button3", 304);
    Button3->SetCaption(QStringLiteral("OK"));
    Button3->SetModalResult(mrYes);
}

void TForm6::Edit1Change(TObject*)
{
    const QString text = Edit1->Text();
    Button1->SetEnabled(!text.isEmpty() && text != NewLinkText);
}

void TForm6::Button1Click(TObject*)
{
    const QString text = Edit1->Text();
    if (text != NewLinkText)
        ListBox1->Items().Add(text);
    // After each add the field goes back to the prefix and Add is disabled again until the next
    // edit.
    Edit1->SetText(NewLinkText);
    Button1->SetEnabled(false);
}

void TForm6::ListBox1Click(TObject*)
{
    Button2->SetEnabled(true);
}

void TForm6::Button2Click(TObject*)
{
    const int i = SelectedEntry(ListBox1);
    if (i >= 0)
        ListBox1->Items().Delete(i);
    Button2->SetEnabled(false);
}

void TForm6::ListBox1DblClick(TObject*)
{
    const int i = SelectedEntry(ListBox1);
    if (i < 0)
        return;
    const QString link = ListBox1->Items()[i];
    const QString folder = Form1 ? Form1->ProgramFolder : QString();
    // A web address goes to the desktop as an address, never looked for as a file; anything
    // else is opened as a document only, so a link never starts a program.
    const auto failed = [link] { ShowMessage(QStringLiteral("The link ") + link + QStringLiteral(" could not be opened.")); };
    if (cards::IsWebAddress(link))
        ShellExecute(Form1, QString(), link, QStringLiteral(" "), folder, SW_SHOW, failed);
    else
        ShellOpenDocument(Form1, cards::LinkDocument(link), folder, SW_SHOW, failed);
}

}  // namespace plandor
