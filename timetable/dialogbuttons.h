#pragma once
// The OK and Cancel buttons the small edit dialogs share.
#include "platform/controls.h"
#include "platform/forms.h"

// Button1 "OK" (answers mrYes, the default) and Button2 "Cancel" (answers mrCancel, taken
// by Escape), 75 x 25 on the form at the given top.
void MakeOkCancelButtons(TForm* form, TButton*& ok, int okLeft, TButton*& cancel, int cancelLeft, int top);
