#pragma once
// Inside the platform: helpers the control families share.
#include "platform/core/classes.h"
#include "platform/widgets/application.h"
#include "platform/widgets/control.h"
#include "platform/widgets/private/handlers.h"
#include "platform/widgets/private/widgetmap.h"
#include "platform/widgets/types.h"

#include <QObject>
#include <QRegion>
#include <QScrollBar>
#include <QString>

void checkIndex(int index, int count);

// An insert may also go after the last line.
void checkInsertIndex(int index, int count);

// Where a sorted list takes s: after every entry that is not above it, case-blind.
int sortedPlace(const TStrings& items, const QString& s);

// The widget's signal is the control's click, run as a handler while the control takes events.
template <class Widget, class Signal>
void clickOn(TControl* control, Widget* widget, Signal signal)
{
    QObject::connect(widget, signal, widget, [control] {
        if (AcceptsEvents(control))
            handlers::Run([control] { control->Click(); });
    });
}

// A mnemonic clicks a control that can be seen and used.
bool clickByMnemonic(TControl* control);

Qt::Alignment horizontal(TAlignment a);

// A widget that paints from its control's state and remembers what it last painted whole.
class PaintedState {
public:
    virtual ~PaintedState() = default;
    // True unless the widget was last painted whole with what it would show now.
    virtual bool ShowsOtherThanPainted() const = 0;
    bool checkWaiting = false;  // for RepaintIfChanged
};

// True when a paint of that region, with the opaque children that Qt leaves out of it,
// painted all of the widget.
bool PaintsWhole(const QWidget* widget, const QRegion& region);

// Asks for the widget's repaint once the handlers of this pass of the message loop have
// run, and only if by then it shows other than it last painted: a cell set blank and then
// back to its text paints nothing. The widget must be a PaintedState.
void RepaintIfChanged(QWidget* widget);

// Runs an event of a control unless it is being freed.
void fire(TControl* control, const TNotifyEvent& event);
