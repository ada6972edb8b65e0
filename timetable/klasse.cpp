/*
 * Builds the class-name dialog in code: a label, one edit field for the name and an OK button that
 * closes the dialog with mrYes, so a caller reads Edit1 after a modal show.
 */
#include "timetable/klasse.h"

namespace plandor {

TForm12* Form12 = nullptr;

TForm12::TForm12(TComponent* Owner) : TForm(Owner)
{
    SetName(QStringLiteral("Form12"));
    SetCaption(QStringLiteral("Form12"));
    SetBorderStyle(bsSizeToolWin);
    SetBorderIcons(TBorderIcons{biSystemMenu});
    SetHelpContext(600);
    SetPosition(poScreenCenter);
    SetWidth(246);
    SetHeight(123);

    Label1 = new TLabel(this);
    Label1->SetName(QStringLiteral("Label1"));
    Label1->SetParent(this);
    Label1->SetLeft(32);
    Label1->SetTop(8);
    Label1->SetCaption(QStringLiteral("Label1"));

    // Created in tab order.
    Edit1 = new TEdit(this);
    Edit1->SetName(QStringLiteral("Edit1"));
    Edit1->SetParent(this);
    Edit1->SetBounds(48, 32, 121, 21);
    Edit1->SetTabStop(true);

    Button1 = new TButton(this);
    Button1->SetName(QStringLiteral("Button1"));
    Button1->SetParent(this);
    Button1->SetBounds(24, 64, 75, 25);
    Button1->SetCaption(QStringLiteral("OK"));
    Button1->SetModalResult(mrYes);
    Button1->SetTabStop(true);
    // The label's accelerator key moves focus to Edit1, so Edit1 must already exist when the label
    // is pointed at it; that is why this call comes after the field is created.
    Label1->SetFocusControl(Edit1);
}

}  // namespace plandor
