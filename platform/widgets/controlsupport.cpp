/*
 * Shared checks and helpers for the control families: index checks that throw Exception with the
 * bad index, the insertion point for a sorted string list, mnemonic clicks, alignment mapping and
 * event firing. Clicks and events are not called directly but go through Application->CallHandler.
 */
#include "platform/widgets/controlsupport.h"

#include "platform/core/classes.h"
#include "platform/core/sysutils.h"
#include "platform/widgets/application.h"
#include "platform/widgets/control.h"
#include "platform/widgets/guiutil.h"
#include "platform/widgets/types.h"

#include <QScrollBar>
#include <QString>
#include <QWidget>

void checkIndex(int index, int count)
{
    // Valid indexes run from 0 to count - 1, so with count 0 every index throws.
    if (index < 0 || index >= count)
        throw Exception(QStringLiteral("List index out of bounds (%1)").arg(index));
}

void checkInsertIndex(int index, int count)
{
    if (index < 0 || index > count)
        throw Exception(QStringLiteral("List index out of bounds (%1)").arg(index));
}

int sortedPlace(const TStrings& items, const QString& s)
{
    int index = 0;
    // A linear scan that puts s after entries equal to it ignoring case: with "apple" and
    // "Banana", "banana" goes to 2.
    while (index < items.Count() && items.Get(index).compare(s, Qt::CaseInsensitive) <= 0)
        ++index;
    return index;
}

bool clickByMnemonic(TControl* control)
{
    QWidget* w = control->Widget();
    // A null widget also refuses the mnemonic.
    if (!w || !w->isEnabled() || !w->isVisible())
        return false;
    Application->CallHandler([control] { control->Click(); });
    return true;
}

Qt::Alignment horizontal(TAlignment a)
{
    switch (a) {
    case taRightJustify:
        return Qt::AlignRight;
    case taCenter:
        return Qt::AlignHCenter;
    // taLeftJustify and any other value give left alignment.
    default:
        return Qt::AlignLeft;
    }
}

void fire(TControl* control, const TNotifyEvent& event)
{
    if (!event || !AcceptsEvents(control))
        return;
    // The handler is copied first, so the call does not run through the control's event member.
    TNotifyEvent handler = event;
    Application->CallHandler([&] { handler(control); });
}
