/*
 * Provides helpers shared by the control families: deferred repaint checks, a test for whole
 * paints, list index checks, the sorted insert place, mnemonic clicks, alignment mapping and event
 * firing. RepaintIfChanged queues a PaintedState widget in a single RepaintChecks object, which
 * posts one user event per batch. When that event arrives, each widget still alive is asked
 * whether it shows other than what it last painted, and only those widgets are updated.
 * PaintsWhole supplies the painted-whole half of that test from inside a widget's paintEvent.
 */
#include "platform/widgets/private/controlsupport.h"

#include "platform/core/classes.h"
#include "platform/core/sysutils.h"
#include "platform/widgets/application.h"
#include "platform/widgets/control.h"
#include "platform/widgets/private/handlers.h"
#include "platform/widgets/private/widgetmap.h"
#include "platform/widgets/types.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QScrollBar>
#include <QString>
#include <QWidget>
#include <utility>
#include <vector>

namespace {

// The widgets whose repaint waits for a check. The check comes as a posted event, which
// goes before the window's paint request: Qt posts that one at low priority.
class RepaintChecks : public QObject {
public:
    static RepaintChecks& get()
    {
        // Created on first use and never deleted, so it exists for every widget that asks.
        static auto* checks = new RepaintChecks;
        return *checks;
    }

    void add(QWidget* widget, PaintedState* state)
    {
        // A widget already queued is not queued twice; its one check sees every change made by
        // then.
        if (state->checkWaiting)
            return;
        state->checkWaiting = true;
        waiting_.emplace_back(widget);
        // One posted event serves the whole batch.
        if (!posted_) {
            posted_ = true;
            QCoreApplication::postEvent(this, new QEvent(QEvent::User));
        }
    }

    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        // The flag is cleared and the list taken out first, so a widget queued again during the
        // checks goes into a new batch with its own posted event.
        posted_ = false;
        const std::vector<QPointer<QWidget>> waiting = std::exchange(waiting_, {});
        for (const QPointer<QWidget>& widget : waiting) {
            // A widget freed since it was queued is skipped through its QPointer.
            if (!widget)
                continue;
            auto* state = dynamic_cast<PaintedState*>(widget.data());
            // Cleared before the check, so a later change queues the widget again.
            state->checkWaiting = false;
            if (state->ShowsOtherThanPainted())
                widget->update();
        }
        return true;
    }

private:
    std::vector<QPointer<QWidget>> waiting_;
    bool posted_ = false;
};

}  // namespace

bool PaintsWhole(const QWidget* widget, const QRegion& region)
{
    // A paint of a part (a child's place, say) is told by its bounds alone.
    if (!region.boundingRect().contains(widget->rect()))
        return false;
    // A single rectangle that contains the widget covers all of it.
    if (region.rectCount() == 1)
        return true;
    // With several rectangles, any uncovered parts may be where visible opaque children sit, which
    // Qt leaves out of the paint. For example, a 100 by 50 widget whose region is its rect minus
    // an opaque child at (10, 10, 20, 20) has nothing missing once the child's geometry is
    // removed, so it counts as painted whole.
    QRegion missing = QRegion(widget->rect()) - region;
    for (QObject* child : widget->children()) {
        if (missing.isEmpty())
            break;
        if (!child->isWidgetType())
            continue;
        const auto* w = static_cast<const QWidget*>(child);
        if (w->isVisible() && !w->isWindow() && (w->testAttribute(Qt::WA_OpaquePaintEvent) || w->autoFillBackground()))
            missing -= w->geometry();
    }
    return missing.isEmpty();
}

void RepaintIfChanged(QWidget* widget)
{
    // A widget that is not a PaintedState is updated at once, and a null widget is ignored.
    if (auto* state = dynamic_cast<PaintedState*>(widget))
        RepaintChecks::get().add(widget, state);
    else if (widget)
        widget->update();
}

void checkIndex(int index, int count)
{
    if (index < 0 || index >= count)
        throw Exception(QStringLiteral("List index out of bounds (%1)").arg(index));
}

void checkInsertIndex(int index, int count)
{
    // The count itself is allowed: with 3 entries, index 3 appends, where checkIndex would throw.
    if (index < 0 || index > count)
        throw Exception(QStringLiteral("List index out of bounds (%1)").arg(index));
}

int sortedPlace(const TStrings& items, const QString& s)
{
    int index = 0;
    // A linear scan that stops at the first entry above s, ignoring case. For example, in "a",
    // "B", "c" the string "b" goes to index 2, after the equal "B".
    while (index < items.Count() && items.Get(index).compare(s, Qt::CaseInsensitive) <= 0)
        ++index;
    return index;
}

bool clickByMnemonic(TControl* control)
{
    QWidget* w = control->Widget();
    // A disabled or hidden control is not clicked, and false tells the caller so.
    if (!w || !w->isEnabled() || !w->isVisible())
        return false;
    handlers::Run([control] { control->Click(); });
    return true;
}

Qt::Alignment horizontal(TAlignment a)
{
    switch (a) {
    case taRightJustify:
        return Qt::AlignRight;
    case taCenter:
        return Qt::AlignHCenter;
    // Left alignment covers taLeftJustify and any other value.
    default:
        return Qt::AlignLeft;
    }
}

void fire(TControl* control, const TNotifyEvent& event)
{
    if (!event || !AcceptsEvents(control))
        return;
    // Works on a copy, so a handler that reassigns its own event does not free the function that
    // is running.
    TNotifyEvent handler = event;
    handlers::Run([&] { handler(control); });
}
