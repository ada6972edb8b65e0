/*
 * Creates a form's OK and Cancel buttons and hands them back through the reference parameters. OK
 * closes a modal dialog with mrYes and is the default button, and Cancel closes it with mrCancel
 * and answers Escape.
 */
#include "timetable/dialogbuttons.h"

void MakeOkCancelButtons(TForm* form, TButton*& ok, int okLeft, TButton*& cancel, int cancelLeft, int top)
{
    ok = new TButton(form);
    ok->SetName(QStringLiteral("Button1"));
    ok->SetParent(form);
    ok->SetBounds(okLeft, top, 75, 25);
    ok->SetCaption(QStringLiteral("OK"));
    ok->SetModalResult(mrYes);
    ok->SetDefault(true);

    cancel = new TButton(form);
    cancel->SetName(QStringLiteral("Button2"));
    cancel->SetParent(form);
    cancel->SetBounds(cancelLeft, top, 75, 25);
    cancel->SetCaption(QStringLiteral("Cancel"));
    cancel->SetModalResult(mrCancel);
    cancel->SetCancel(true);
}
