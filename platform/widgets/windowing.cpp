/*
 * Chooses the Qt platform before the application object exists, installs one fixed palette for the
 * application and for the widget classes a theme colours on their own, and ties a window about to
 * show to an owner. OwnerWindowFor picks that owner; BelongTo then makes the window transient for
 * it and, on X11 when it has no taskbar button, marks it to skip the taskbar and pager.
 */
#include "platform/widgets/windowing.h"

#include "platform/core/colors.h"
#include "platform/widgets/application.h"
#include "platform/widgets/convert.h"
#include "platform/widgets/form.h"

#include <QApplication>
#include <QByteArray>
#include <QPalette>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <vector>

void ChooseWindowSystem(int argc, char** argv)
{
    // A platform already named in the environment wins, and without DISPLAY no X server is
    // reachable, so Qt's own choice stands.
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || qEnvironmentVariableIsEmpty("DISPLAY"))
        return;
    // Scanning starts after the program name and stops at a null entry.
    for (int i = 1; i < argc && argv[i]; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return;
    // Qt reads this variable when the application object loads its platform, so it only has an
    // effect before that.
    qputenv("QT_QPA_PLATFORM", "xcb");
}

void ApplySystemPalette()
{
    QPalette pal;
    const auto set = [&pal](QPalette::ColorRole role, TColor color) { pal.setColor(role, ToQColor(color)); };
    set(QPalette::Window, clBtnFace);
    set(QPalette::WindowText, clWindowText);
    set(QPalette::Base, clWindow);
    set(QPalette::AlternateBase, clBtnFace);
    set(QPalette::Text, clWindowText);
    set(QPalette::PlaceholderText, clGrayText);
    set(QPalette::Button, clBtnFace);
    set(QPalette::ButtonText, clBtnText);
    set(QPalette::BrightText, clWhite);
    set(QPalette::Light, clBtnHighlight);
    set(QPalette::Midlight, cl3DLight);
    set(QPalette::Mid, clBtnShadow);
    set(QPalette::Dark, clBtnShadow);
    set(QPalette::Shadow, cl3DDkShadow);
    set(QPalette::Highlight, clHighlight);
    set(QPalette::HighlightedText, clHighlightText);
    set(QPalette::ToolTipBase, clInfoBk);
    set(QPalette::ToolTipText, clInfoText);
    set(QPalette::Link, clHotLight);
    set(QPalette::LinkVisited, clPurple);
    // Only the Disabled group changes here; the active and inactive groups keep the colours set
    // above.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        pal.setColor(QPalette::Disabled, role, ToQColor(clGrayText));
    pal.setColor(QPalette::Disabled, QPalette::Base, ToQColor(clBtnFace));
    QApplication::setPalette(pal);
    // A platform theme gives these classes palettes of their own, which win over the
    // application's.
    for (const char* cls : {"QAbstractButton", "QToolButton", "QCheckBox", "QRadioButton", "QHeaderView",
                            "QAbstractItemView", "QMessageBoxLabel", "QTabBar", "QLabel", "QGroupBox", "QMenu",
                            "QMenuBar", "QTextEdit", "QTextControl", "QLineEdit", "QComboBox"})
        QApplication::setPalette(pal, cls);
}

namespace {

// True when window is other or reaches it through a chain of transient parents; a window without a
// native handle never matches.
bool standsOver(const QWidget* window, const QWidget* other)
{
    const QWindow* target = other->windowHandle();
    for (const QWindow* w = window->windowHandle(); w; w = w->transientParent())
        if (w == target)
            return true;
    return false;
}

// Keeps an X window off the taskbar and the pager; Qt merges its own states into these
// when it maps the window.
void skipTaskbar(QWidget* window)
{
    // Off X11, or without a connection, nothing is changed.
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    xcb_connection_t* c = x11->connection();
    const auto atom = [c](const char* name) {
        xcb_intern_atom_reply_t* reply =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
        // A name that could not be interned becomes XCB_ATOM_NONE; freeing a null reply does
        // nothing.
        const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return a;
    };
    const xcb_atom_t states[] = {atom("_NET_WM_STATE_SKIP_TASKBAR"), atom("_NET_WM_STATE_SKIP_PAGER")};
    // Replaces the whole state property with exactly these two 32-bit atoms.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, xcb_window_t(window->winId()), atom("_NET_WM_STATE"),
                        XCB_ATOM_ATOM, 32, 2, states);
    xcb_flush(c);
}

}  // namespace

QWidget* OwnerWindowFor(const QWidget* window)
{
    // A candidate must be visible and, for a given window, be neither that window nor one standing
    // over it, so no loop of transient parents can form.
    const auto usable = [window](QWidget* w) {
        return w && w->isVisible() && (!window || (w != window && !standsOver(w, window)));
    };
    if (QWidget* active = QApplication::activeWindow(); usable(active))
        return active->window();
    // Without an application object there is no main form to fall back on.
    if (TForm* main = Application ? Application->MainForm() : nullptr) {
        QWidget* w = main->Widget()->window();
        if (usable(w))
            return w;
    }
    return nullptr;
}

void BelongTo(QWidget* window, QWidget* owner, bool taskbarButton)
{
    // Forces the native window to exist, so windowHandle returns one and winId names a real X
    // window.
    window->winId();
    if (QWindow* handle = window->windowHandle())
        handle->setTransientParent(owner ? owner->windowHandle() : nullptr);
    if (!taskbarButton)
        skipTaskbar(window);
}
