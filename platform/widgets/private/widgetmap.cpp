/*
 * Keeps a static hash from registered inner widgets to their controls. Registration turns on mouse
 * tracking and removes the entry when the widget is destroyed, and a lookup climbs Qt's parent
 * chain to the first registered object. AcceptsEvents walks a control's parents and, for each one,
 * its chain of owners, looking for anything being destroyed.
 */
#include "platform/widgets/private/widgetmap.h"

#include "platform/widgets/control.h"
#include "platform/widgets/wincontrol.h"

#include <QHash>
#include <QObject>
#include <QWidget>

namespace {

QHash<const QObject*, TControl*>& widgetMap()
{
    static QHash<const QObject*, TControl*> map;
    return map;
}

}  // namespace

void RegisterInnerWidget(QWidget* inner, TControl* control)
{
    if (!inner)
        return;
    // A null control unregisters the widget; registering it again replaces its control, because
    // insert overwrites the entry for the same key.
    if (control) {
        widgetMap().insert(inner, control);
        inner->setMouseTracking(true);
        QObject::connect(inner, &QObject::destroyed, [inner] { widgetMap().remove(inner); });
    } else {
        widgetMap().remove(inner);
    }
}

TControl* ControlOfWidget(const QObject* object)
{
    const auto& map = widgetMap();
    // The nearest registered object wins, so a registered viewport inside another registered
    // widget resolves to its own control.
    while (object) {
        auto it = map.constFind(object);
        if (it != map.constEnd())
            return it.value();
        object = object->parent();
    }
    return nullptr;
}

// True when events may reach the control: neither it nor anything it lies on is being freed.
bool AcceptsEvents(const TControl* c)
{
    for (const TControl* p = c; p; p = p->Parent()) {
        if (p->Destroying())
            return false;
        for (const TComponent* o = p->Owner(); o; o = o->Owner())
            if (o->Destroying())
                return false;
    }
    // Reached only when no parent or owner was destroying; a null control gives false.
    return c != nullptr;
}
