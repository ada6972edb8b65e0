/*
 * Desktop queries with test overrides. The work area, cursor and foreground window are each held
 * in a function-local static override. Each query checks its override first and falls back to Qt's
 * screen, cursor or active window only when none is set. A reset registered during static
 * initialisation clears all three together.
 */
#include "platform/widgets/desktop.h"

#include "platform/core/seams.h"
#include "platform/widgets/control.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QWidget>

namespace {

std::optional<RECT>& workAreaOverride()
{
    // Empty means no override; a set RECT is returned as it is.
    static std::optional<RECT> area;
    return area;
}

std::optional<POINT>& cursorOverride()
{
    static std::optional<POINT> pos;
    return pos;
}

struct ForegroundOverride {
    bool on = false;
    // A guarded pointer, so a window destroyed while recorded reads back as null.
    QPointer<QWidget> window;
};

ForegroundOverride& foregroundOverride()
{
    static ForegroundOverride state;
    return state;
}

// The lambda runs once during static initialisation and only registers the reset; the flag itself
// is never read.
const bool seamResetRegistered = [] {
    RegisterSeamReset([] {
        workAreaOverride().reset();
        cursorOverride().reset();
        foregroundOverride() = ForegroundOverride();
    });
    return true;
}();

}  // namespace

void SetWorkAreaOverride(std::optional<RECT> area)
{
    workAreaOverride() = area;
}

void SetCursorPosOverride(std::optional<POINT> pos)
{
    cursorOverride() = pos;
}

void SetForegroundOverride(bool on, QWidget* window)
{
    foregroundOverride().on = on;
    foregroundOverride().window = window;
}

RECT GetWorkArea()
{
    if (workAreaOverride())
        return *workAreaOverride();
    RECT r;
    // Without a primary screen the RECT stays all zeros.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect g = screen->availableGeometry();
        r.left = g.x();
        r.top = g.y();
        // Right and bottom are one past the last pixel: a 1920 x 1040 area at 0,0 gives right 1920
        // and bottom 1040.
        r.right = g.x() + g.width();
        r.bottom = g.y() + g.height();
    }
    return r;
}

bool SystemParametersInfo(unsigned action, unsigned, void* rect, unsigned)
{
    // The param and winIni arguments are ignored.
    if (action != SPI_GETWORKAREA || !rect)
        return false;
    *static_cast<RECT*>(rect) = GetWorkArea();
    return true;
}

bool GetCursorPos(POINT* point)
{
    if (!point)
        return false;
    if (cursorOverride()) {
        *point = *cursorOverride();
        return true;
    }
    const QPoint p = QCursor::pos();
    point->x = p.x();
    point->y = p.y();
    return true;
}

QWidget* GetForegroundWindow()
{
    if (foregroundOverride().on)
        return foregroundOverride().window;
    return QApplication::activeWindow();
}

bool SetForegroundWindow(TControl* control)
{
    return control && SetForegroundWindow(control->Widget());
}

bool SetForegroundWindow(QWidget* window)
{
    if (!window)
        return false;
    // With the override on, the window is only recorded, so a test can check which window would
    // have come to the front.
    if (foregroundOverride().on) {
        foregroundOverride().window = window;
        return true;
    }
    // The widget's top-level window is raised and activated, not the widget itself.
    QWidget* top = window->window();
    top->raise();
    top->activateWindow();
    return true;
}
