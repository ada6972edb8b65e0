#pragma once
// Inside the platform: which control a Qt widget belongs to, and whether it takes events.
class QObject;
class QWidget;
class TControl;

// Widgets inside a control (viewports, the edit of a combo box) whose events belong to it.
void RegisterInnerWidget(QWidget* inner, TControl* control);
// The control a widget belongs to, looking upwards; nullptr if none.
TControl* ControlOfWidget(const QObject* widget);

// True when events may reach the control: neither it nor anything it lies on or belongs to
// is being freed.
bool AcceptsEvents(const TControl* control);
