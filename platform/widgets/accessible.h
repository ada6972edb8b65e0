#pragma once
// What a screen reader is told of the controls: each control's role, its name (caption,
// hint or the caption beside a field) and its state, through Qt's accessibility
// interfaces and so the desktop's accessibility bus.
#include "platform/widgets/control.h"
#include "platform/widgets/wincontrol.h"

#include <QString>

// What a reader is told of a control. The platform fills it from the control; the
// control's OnAccessible handler, where it has one, adds what the program knows. It is
// worked out only when a reader asks, never on a redraw.
struct TAccessibleState {
    QString Name;             // what the control shows, as shown
    QString Description;      // in words what colour alone shows ("homework"), or the hint
    bool Selectable = false;  // a cell the user selects
    bool Selected = false;
};

// The caption that stands beside a field names it: a reader reads the caption's text as the
// field's name, and follows it when the caption changes. A caption may name several fields.
void SetFieldCaption(TWinControl* field, TControl* caption);

// A name for a control that shows no words (a picture, an arrow) and has no hint to name it.
void SetAccessibleName(TControl* control, const QString& name);

// The control became selected or stopped being selected (a cell of a grid).
void AccessibleSelectionChanged(TControl* control);

// ---- Inside the platform ------------------------------------------------------------------

// Registers the platform's accessible interfaces with Qt once.
void EnsureAccessibility();

// The control's caption or hint changed: the names of what it names follow.
void AccessibleTextsChanged(TControl* control);
