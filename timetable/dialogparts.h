#pragma once
// Parts the small dialogs share: their OK and Cancel buttons, the panels stacked from the
// top, and the list box of the list dialogs.
#include "platform/widgets/controls.h"
#include "platform/widgets/forms.h"

namespace plandor {

// Button1 "OK" (answers mrYes, the default) and Button2 "Cancel" (answers mrCancel, taken
// by Escape), 75 x 25 on the form at the given top.
void MakeOkCancelButtons(TForm* form, TButton*& ok, int okLeft, TButton*& cancel, int cancelLeft, int top);

// An empty panel of the form, aligned to the top of its parent.
TPanel* MakeTopPanel(TForm* form, TWinControl* parent, const char* name, int height);

// ListBox1 filling its parent, in the tab order, with the form's click and double click.
TListBox* MakeListBox(TForm* form, TWinControl* parent, TNotifyEvent onClick, TNotifyEvent onDblClick);

// The index of the list's selected entry, or -1 when none is selected.
int SelectedEntry(const TListBox* list);

}  // namespace plandor
