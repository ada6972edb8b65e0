/*
 * Shared helpers for the widget layer: two function-local static lists that other files fill and
 * read (the open forms and the running modal loops), a test of ancestry along Qt's object parents,
 * a walk up to the nearest windowed control, and the mapping from the platform's cursor values to
 * Qt cursor shapes.
 */
#include "platform/widgets/private/formsupport.h"

#include "platform/widgets/control.h"
#include "platform/widgets/form.h"
#include "platform/widgets/types.h"
#include "platform/widgets/wincontrol.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QObject>

std::vector<TForm*>& allForms()
{
    static std::vector<TForm*> forms;
    return forms;
}

std::vector<QEventLoop*>& modalLoops()
{
    static std::vector<QEventLoop*> loops;
    return loops;
}

bool isAncestor(const QObject* a, const QObject* b)
{
    // An object is not its own ancestor, and a null argument on either side gives false.
    if (!a || !b || a == b)
        return false;
    for (const QObject* p = b->parent(); p; p = p->parent())
        if (p == a)
            return true;
    return false;
}

TWinControl* winControlOf(TControl* c)
{
    // Starts at c itself, so a windowed control returns itself; nullptr when no control up the
    // chain is windowed.
    while (c) {
        if (auto* w = dynamic_cast<TWinControl*>(c))
            return w;
        c = c->Parent();
    }
    return nullptr;
}

Qt::CursorShape cursorShape(TCursor cursor)
{
    switch (cursor) {
    case crNone:
        return Qt::BlankCursor;
    case crCross:
        return Qt::CrossCursor;
    case crIBeam:
        return Qt::IBeamCursor;
    case crHourGlass:
        return Qt::WaitCursor;
    case crHandPoint:
        return Qt::PointingHandCursor;
    // Any value without a case here, crDefault included, falls back to the arrow.
    default:
        return Qt::ArrowCursor;
    }
}
