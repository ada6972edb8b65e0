#pragma once
// Inside the platform: helpers the control families share.
#include "platform/core/classes.h"
#include "platform/widgets/application.h"
#include "platform/widgets/control.h"
#include "platform/widgets/guiutil.h"
#include "platform/widgets/types.h"

#include <QObject>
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
            Application->CallHandler([control] { control->Click(); });
    });
}

// A mnemonic clicks a control that can be seen and used.
bool clickByMnemonic(TControl* control);

Qt::Alignment horizontal(TAlignment a);

// Runs an event of a control unless it is being freed.
void fire(TControl* control, const TNotifyEvent& event);
