/*
 * Edits the classmates held in Form1->Memo2 as records of cards::CardLineCount lines each, where
 * record i matches name i in ListBox1. Adding, editing by double click and deleting all go through
 * Form7: its Field(f) edits line f of a record, and its Edit1 gives the name shown in the list.
 * Each action changes the list and the memo together, so the two stay in step. Delete is enabled
 * only after a list click and is disabled again after a deletion.
 */
#include "timetable/elev.h"

#include "timetable/dialogparts.h"
#include "timetable/hovedform.h"
#include "timetable/laere.h"
#include "timetable/model/cards.h"

namespace plandor {

TForm8* Form8 = nullptr;

TForm8::TForm8(TComponent* Owner) : TForm(Owner)
{
    SetName(QStringLiteral("Form8"));
    SetCaption(QStringLiteral("Form8"));
    SetBorderStyle(bsSizeable);
    SetBorderIcons(TBorderIcons{biSystemMenu});
    SetHelpContext(400);
    SetPosition(poScreenCenter);
    SetWidth(435);
    SetHeight(300);

    Panel1 = MakeTopPanel(this, this, "Panel1", 209);
    ListBox1 = MakeListBox(
        this, Panel1, [this](TObject* s) { ListBox1Click(s); }, [this](TObject* s) { ListBox1DblClick(s); });

    Panel2 = new TPanel(this);
    Panel2->SetName(QStringLiteral("Panel2"));
    Panel2->SetParent(this);
    Panel2->SetAlign(alClient);
    Panel2->SetCaption(QString());

    auto button = [this](const char* name, int left) {
        auto* b = new TButton(this);
        b->SetName(QString::fromLatin1(name));
        b->SetParent(Panel2);
        b->SetBounds(left, 16, 75, 25);
        b->SetCaption(b->Name());
        b->SetTabStop(true);
        return b;
    };
    // Created in tab order.
    Button1 = button("Button1", 328);
    Button1->SetCaption(QStringLiteral("OK"));
    Button1->SetModalResult(mrYes);
    Button2 = button("Button2", 24);
    Button2->OnClick = [this](TObject* s) { Button2Click(s); };
    Button3 = button("Button3", 120);
    Button3->SetEnabled(false);
    Button3->OnClick = [this](TObject* s) { Button3Click(s); };
}

void TForm8::Button2Click(TObject*)
{
    // Clears every field so the add dialog opens empty.
    for (int i = 0; i < cards::CardLineCount; ++i)
        Form7->Field(i)->SetText(QString());
    if (Form7->ShowModal() != mrYes)
        return;
    ListBox1->Items().Add(Form7->Edit1->Text());
    // The new record goes right after the complete ones: lines of an incomplete record at
    // the end stay there, and list line i keeps to record i.
    TStrings& memo = Form1->Memo2;
    // With three complete records, the new lines go in at 3 * CardLineCount, before any incomplete
    // tail.
    const int at = cards::CardLineCount * cards::ClassmateCount(memo);
    for (int i = 0; i < cards::CardLineCount; ++i)
        memo.Insert(at + i, Form7->Field(i)->Text());
}

void TForm8::ListBox1DblClick(TObject*)
{
    const int i = ListBox1->ItemIndex();
    TStrings& memo = Form1->Memo2;
    // Record i starts at line CardLineCount * i. If no entry is selected, or the record does not
    // lie wholly inside the memo, nothing opens.
    const int first = cards::CardLineCount * i;
    if (i < 0 || first + cards::CardLineCount > memo.Count())
        return;
    // The name comes from the list and the other lines from the memo. On OK every field, field 0
    // included, is written back.
    Form7->Edit1->SetText(ListBox1->Items()[i]);
    for (int f = 1; f < cards::CardLineCount; ++f)
        Form7->Field(f)->SetText(memo[first + f]);
    if (Form7->ShowModal() != mrYes)
        return;
    for (int f = 0; f < cards::CardLineCount; ++f)
        memo.Put(first + f, Form7->Field(f)->Text());
    ListBox1->Items().Put(i, Form7->Edit1->Text());
}

void TForm8::Button3Click(TObject*)
{
    const int i = ListBox1->ItemIndex();
    TStrings& memo = Form1->Memo2;
    const int first = cards::CardLineCount * i;
    if (i < 0 || first + cards::CardLineCount > memo.Count())
        return;
    // Deletes at the same index each time, because each deletion moves the record's next line up
    // into that place.
    for (int f = 0; f < cards::CardLineCount; ++f)
        memo.Delete(first);
    ListBox1->Items().Delete(i);
    // Deleting leaves nothing selected, so Delete waits for the next list click.
    Button3->SetEnabled(false);
}

void TForm8::ListBox1Click(TObject*)
{
    Button3->SetEnabled(true);
}

}  // namespace plandor
