/*
 * The new-user dialog: a name field and a class field above OK and Cancel. Each key release in the
 * name field runs ApplyCharacterRule on its text, which shows a message for every refused
 * character and shortens the text; the field takes the result only when it changed.
 */
#include "timetable/nytskema.h"

#include "platform/widgets/msgbox.h"
#include "timetable/dialogparts.h"

namespace plandor {

Tnewtime* newtime = nullptr;

QString IllegalCharacterText()
{
    return QStringLiteral("Illigal character: ");
}

QString ApplyCharacterRule(const QString& text, bool refuseLeadingDot,
                           const std::function<void(const QString& message)>& show)
{
    QString message = IllegalCharacterText();
    QString copy = text;
    QString field = text;
    // field.size() is read anew on each pass, so the loop ends sooner as the text shrinks.
    // Example: "a:" finds ':' at i 1, shows "Illigal character: :", cuts to "a" and stops.
    for (int i = 0; i < field.size(); ++i) {
        const QChar c = copy.at(i);
        if (IsRefusedCharacter(c) || (refuseLeadingDot && i == 0 && c == QLatin1Char('.'))) {
            // The message keeps every refused character found in this call, so a second one is
            // shown together with the first.
            message += c;
            show(message);
            // The last character goes, not necessarily the refused one.
            copy.truncate(field.size() - 1);
            field = copy;
        }
    }
    return field;
}

Tnewtime::Tnewtime(TComponent* Owner) : TForm(Owner)
{
    SetName(QStringLiteral("newtime"));
    SetCaption(QStringLiteral("newtime"));
    SetBorderStyle(bsDialog);
    SetBorderIcons(TBorderIcons{biSystemMenu});
    SetPosition(poScreenCenter);
    SetClientWidth(249);
    SetClientHeight(137);

    Label1 = new TLabel(this);
    Label1->SetName(QStringLiteral("Label1"));
    Label1->SetParent(this);
    Label1->SetBounds(8, 8, 60, 13);
    Label1->SetCaption(QStringLiteral("Your name:"));

    Edit1 = new TEdit(this);
    Edit1->SetName(QStringLiteral("Edit1"));
    Edit1->SetParent(this);
    Edit1->SetBounds(8, 24, 233, 21);
    Edit1->SetHint(QStringLiteral("The name of the new user"));
    Edit1->SetShowHint(true);
    Edit1->OnKeyUp = [this](TObject* s, WORD& k, TShiftState sh) { Edit1KeyUp(s, k, sh); };

    Label2 = new TLabel(this);
    Label2->SetName(QStringLiteral("Label2"));
    Label2->SetParent(this);
    Label2->SetBounds(8, 52, 60, 13);
    Label2->SetCaption(QStringLiteral("Class name"));

    Edit2 = new TEdit(this);
    Edit2->SetName(QStringLiteral("Edit2"));
    Edit2->SetParent(this);
    Edit2->SetBounds(8, 68, 233, 21);
    Edit2->SetHint(QStringLiteral("The name of users class"));
    Edit2->SetShowHint(true);

    MakeOkCancelButtons(this, Button1, 8, Button2, 166, 104);
    Label1->SetFocusControl(Edit1);
    Label2->SetFocusControl(Edit2);

    // The name field has the focus when the dialog opens.
    SetActiveControl(Edit1);
}

void Tnewtime::Edit1KeyUp(TObject*, WORD&, TShiftState)
{
    const QString before = Edit1->Text();
    // true: a dot is refused only as the name's first character.
    const QString after = ApplyCharacterRule(before, true, [](const QString& message) {
        MessageDlg(message, mtInformation, TMsgDlgButtons{mbOK}, 0);
    });
    if (after != before)
        Edit1->SetText(after);
}

}  // namespace plandor
