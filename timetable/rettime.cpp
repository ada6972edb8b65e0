/*
 * Builds the lesson dialog in code and fills room and teacher from the lesson catalogue. Editing
 * the subject runs a catalogue lookup in the main window's Memo4. Each key release in the subject
 * box passes its text through the shared character rule. Labels and edits come from two small
 * lambdas, so their placement differs only by their top.
 */
#include "timetable/rettime.h"

#include "platform/widgets/msgbox.h"
#include "timetable/dialogparts.h"
#include "timetable/hovedform.h"
#include "timetable/model/catalogue.h"
#include "timetable/nytskema.h"

namespace plandor {

TForm11* Form11 = nullptr;

TForm11::TForm11(TComponent* Owner) : TForm(Owner)
{
    SetName(QStringLiteral("Form11"));
    SetCaption(QStringLiteral("Form11"));
    SetBorderStyle(bsSizeToolWin);
    SetHelpContext(100);
    SetPosition(poScreenCenter);
    SetClientWidth(193);
    SetClientHeight(169);

    auto label = [this](const char* name, int top) {
        auto* l = new TLabel(this);
        l->SetName(QString::fromLatin1(name));
        l->SetParent(this);
        l->SetBounds(8, top, 60, 13);
        // Each label's caption starts as its own name.
        l->SetCaption(l->Name());
        return l;
    };
    auto edit = [this](const char* name, int top) {
        auto* e = new TEdit(this);
        e->SetName(QString::fromLatin1(name));
        e->SetParent(this);
        e->SetBounds(8, top, 177, 21);
        return e;
    };

    // Created in tab order: subject, room, teacher, OK, Cancel.
    Label1 = label("Label1", 4);
    ComboBox1 = new TComboBox(this);
    ComboBox1->SetName(QStringLiteral("ComboBox1"));
    ComboBox1->SetParent(this);
    ComboBox1->SetBounds(8, 20, 177, 21);
    ComboBox1->SetStyle(csDropDown);
    ComboBox1->OnChange = [this](TObject* s) { ComboBox1Change(s); };
    ComboBox1->OnKeyUp = [this](TObject* s, WORD& k, TShiftState sh) { ComboBox1KeyUp(s, k, sh); };
    Label2 = label("Label2", 46);
    Edit2 = edit("Edit2", 62);
    Label3 = label("Label3", 88);
    Edit3 = edit("Edit3", 104);

    MakeOkCancelButtons(this, Button1, 8, Button2, 110, 136);
    Label1->SetFocusControl(ComboBox1);
    Label2->SetFocusControl(Edit2);
    Label3->SetFocusControl(Edit3);

    SetActiveControl(ComboBox1);
}

void TForm11::ComboBox1Change(TObject*)
{
    // Without the main window there is no catalogue to read, so the fields stay as they are.
    if (!Form1)
        return;
    // The last record of the subject counts; with none, room and teacher stay as typed.
    QString room;
    QString teacher;
    if (catalogue::LookupCatalogue(Form1->Memo4, ComboBox1->Text(), room, teacher)) {
        Edit2->SetText(room);
        Edit3->SetText(teacher);
    }
}

void TForm11::ComboBox1KeyUp(TObject*, WORD&, TShiftState)
{
    const QString before = ComboBox1->Text();
    // A leading dot is let through here, and refused characters are reported in a message box.
    const QString after = ApplyCharacterRule(before, false, [](const QString& message) { ShowMessage(message); });
    // The box is written back only when the rule removed something.
    if (after != before)
        ComboBox1->SetText(after);
}

}  // namespace plandor
