/*
 * An application-wide Qt event filter that turns Qt's key, shortcut, mouse, tooltip, context-menu,
 * focus, activation, close and resize events into the handlers of the platform's controls and
 * forms, running each handler through Application->CallHandler. ensure() installs a single hub on
 * qApp, and eventFilter then sends each event by type to a private method. Key handling spans two
 * events: ShortcutOverride runs the key-down handlers first and stores the outcome in pending_,
 * and the matching KeyPress reuses it so the handlers fire once per key. lastKey_ and lastMouse_
 * let copies of one event passed on to parent widgets be skipped. pressed_ and doubled_ carry
 * left-button state from press to release, which decides whether a Click fires.
 */
#pragma once
// Inside the platform: the event filter that turns Qt's events into the controls' events.
#include "platform/widgets/application.h"
#include "platform/widgets/buttons.h"
#include "platform/widgets/control.h"
#include "platform/widgets/edits.h"
#include "platform/widgets/form.h"
#include "platform/widgets/formsupport.h"
#include "platform/widgets/guiutil.h"
#include "platform/widgets/menus.h"
#include "platform/widgets/types.h"
#include "platform/widgets/wincontrol.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QPointer>
#include <QResizeEvent>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QToolTip>
#include <QWidget>

// One application-wide event filter turns Qt's events into the controls' events.
class EventHub : public QObject {
public:
    static void ensure()
    {
        // A QPointer goes null when the hub is destroyed along with its parent qApp, so a later
        // call with a new QApplication installs a fresh hub; before any QApplication exists the
        // call does nothing.
        static QPointer<EventHub> hub;
        if (!hub && qApp) {
            hub = new EventHub(qApp);
            qApp->installEventFilter(hub);
            // Closing the last window does not by itself quit the Qt event loop, since close
            // events of forms are swallowed below.
            QApplication::setQuitOnLastWindowClosed(false);
        }
    }

    // Returning true stops Qt's delivery. Only consumed keys, button mnemonics, tooltips, context
    // menus of controls with a popup menu, and close events of forms return true.
    bool eventFilter(QObject* obj, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            return key(obj, static_cast<QKeyEvent*>(e));
        case QEvent::Shortcut:
            return shortcut(obj);
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
            return mouse(obj, static_cast<QMouseEvent*>(e));
        case QEvent::ToolTip:
            return toolTip(obj, static_cast<QHelpEvent*>(e));
        case QEvent::ContextMenu: {
            // Controls with a popup menu show it on the release of the right button.
            TControl* c = ControlOfWidget(obj);
            // This only suppresses Qt's own context menu; mouse() shows the control's popup on the
            // right-button release.
            return c && c->PopupMenu();
        }
        case QEvent::FocusIn:
            focusIn(obj);
            return false;
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
            activation(obj, e->type() == QEvent::WindowActivate);
            return false;
        case QEvent::Close:
            if (TForm* f = formOfWindow(obj)) {
                // Our own code never closes a window: this is the close box or the system.
                e->ignore();
                f->closeRequested();
                return true;
            }
            return false;
        case QEvent::Resize:
            if (TForm* f = formOfWindow(obj)) {
                const QSize s = static_cast<QResizeEvent*>(e)->size();
                f->windowResized(s.width(), s.height());
            }
            return false;
        default:
            return false;
        }
    }

private:
    explicit EventHub(QObject* parent) : QObject(parent) {}

    // Only a form's top-level window matches, so a child widget of a form yields null.
    static TForm* formOfWindow(QObject* obj)
    {
        for (TForm* f : allForms())
            if (f->window_ == obj)
                return f;
        return nullptr;
    }

    // The signature of the last event seen, used to recognise the same event delivered again to a
    // parent.
    struct Seen {
        QEvent::Type type = QEvent::None;
        int code = 0;
        int mods = 0;
        quint64 timestamp = 0;
        QPointF global;
        QPointer<QObject> receiver;
    };

    // Qt hands an unaccepted input event on to the parents; those copies are not new events.
    static bool propagatedCopy(Seen& last, QObject* obj, QEvent::Type type, int code, int mods,
                               quint64 ts, QPointF global = {})
    {
        // A repeat must match type, code, modifiers, timestamp and global position, and must be
        // related to the earlier receiver by isAncestor. For example, a KeyPress left unaccepted
        // by a QLineEdit reaches its parent with the same key and timestamp and is skipped, so its
        // handlers run only once.
        if (last.type == type && last.code == code && last.mods == mods && last.timestamp == ts
            && last.global == global && last.receiver && isAncestor(obj, last.receiver))
            return true;
        last.type = type;
        last.code = code;
        last.mods = mods;
        last.timestamp = ts;
        last.global = global;
        last.receiver = obj;
        return false;
    }

    // The form's preview, then the focused control's own handler; true when consumed.
    static bool keyDownHandlers(TForm* form, TWinControl* target, WORD vk, TShiftState shift,
                                bool up)
    {
        // key is a mutable copy, and a handler consumes the key by setting it to 0. alive notices
        // whether the preview handler destroyed the target's widget.
        WORD key = vk;
        QPointer<QWidget> alive = target->Widget();
        if (form->KeyPreview() && target != form) {
            const TKeyEvent& h = up ? form->OnKeyUp : form->OnKeyDown;
            if (h) {
                // The handler is copied first because it may reassign the form's OnKeyDown or
                // OnKeyUp while it runs.
                TKeyEvent handler = h;
                Application->CallHandler([&] { handler(form, key, shift); });
                if (key == 0)
                    return true;
            }
        }
        // If the preview freed or disabled the target, the key counts as consumed so Qt does not
        // deliver it to a dead or disabled widget.
        if (!alive || !AcceptsEvents(target))
            return true;
        const TKeyEvent& own = up ? target->OnKeyUp : target->OnKeyDown;
        if (own) {
            TKeyEvent handler = own;
            Application->CallHandler([&] { handler(target, key, shift); });
            if (key == 0)
                return true;
        }
        return false;
    }

    static bool keyPressHandlers(TForm* form, TWinControl* target, QChar ch)
    {
        QPointer<QWidget> alive = target->Widget();
        if (form->KeyPreview() && target != form && form->OnKeyPress) {
            TKeyPressEvent handler = form->OnKeyPress;
            Application->CallHandler([&] { handler(form, ch); });
            // A handler that sets ch to the null character consumes the keypress.
            if (ch.isNull())
                return true;
        }
        if (!alive || !AcceptsEvents(target))
            return true;
        if (target->OnKeyPress) {
            TKeyPressEvent handler = target->OnKeyPress;
            Application->CallHandler([&] { handler(target, ch); });
            if (ch.isNull())
                return true;
        }
        return false;
    }

    bool key(QObject* obj, QKeyEvent* ke)
    {
        if (propagatedCopy(lastKey_, obj, ke->type(), ke->key(), int(ke->modifiers()),
                           ke->timestamp()))
            return false;
        // The event goes to the nearest windowed control of the receiving widget. Without such a
        // control, or when it or its form takes no events, Qt handles the key normally.
        TWinControl* target = winControlOf(ControlOfWidget(obj));
        if (!target || !AcceptsEvents(target))
            return false;
        TForm* form = target->ParentForm();
        if (!form || !AcceptsEvents(form))
            return false;
        // A vk of 0 means the Qt key has no virtual-key code; the down and up handlers are then
        // skipped, but the key's text still reaches OnKeyPress.
        const WORD vk = QtKeyToVK(ke->key());
        const TShiftState shift = ShiftFromQt(ke->modifiers());

        switch (ke->type()) {
        case QEvent::ShortcutOverride: {
            // Handlers run before shortcuts and mnemonics, so a consumed key fires neither.
            pending_ = {true, ke->key(), int(ke->modifiers()), ke->timestamp(), false};
            if (vk == 0)
                return false;
            pending_.consumed = keyDownHandlers(form, target, vk, shift, false);
            if (pending_.consumed) {
                // Accepting the override keeps Qt from firing a shortcut or mnemonic. The KeyPress
                // that follows then finds consumed true in pending_ and is swallowed.
                ke->accept();
                return true;
            }
            return false;
        }
        case QEvent::KeyPress: {
            bool consumed;
            // The KeyPress is paired with its override by key, modifiers and timestamp. A key that
            // arrived without an override runs the down handlers here instead.
            if (pending_.valid && pending_.key == ke->key() && pending_.mods == int(ke->modifiers())
                && pending_.timestamp == ke->timestamp()) {
                consumed = pending_.consumed;
            } else {
                consumed = vk != 0 && keyDownHandlers(form, target, vk, shift, false);
            }
            // Cleared so that a later key, such as an auto-repeat with a new timestamp, cannot
            // reuse the stored outcome.
            pending_.valid = false;
            if (consumed)
                return true;
            const QString text = ke->text();
            // Only the first character of the key's text goes to OnKeyPress.
            if (!text.isEmpty() && keyPressHandlers(form, target, text.at(0)))
                return true;
            // The keypad modifier is masked out, so keypad Enter counts as Enter, while
            // Shift+Enter or Ctrl+Escape are left to the widget.
            if ((vk == VK_RETURN || vk == VK_ESCAPE) && (ke->modifiers() & ~Qt::KeypadModifier) == 0)
                return dialogKey(form, target, vk);
            return false;
        }
        case QEvent::KeyRelease:
            if (vk == 0)
                return false;
            // A key release goes to OnKeyUp, and a consumed release is swallowed.
            return keyDownHandlers(form, target, vk, shift, true);
        default:
            return false;
        }
    }

    // The search is depth-first in control order and the first match wins. A hidden or disabled
    // container is skipped together with all its children.
    static TButton* findButton(TWinControl* parent, bool wantDefault)
    {
        for (int i = 0; i < parent->ControlCount(); ++i) {
            TControl* c = parent->Controls(i);
            if (!c->Visible() || !c->Enabled())
                continue;
            if (auto* b = dynamic_cast<TButton*>(c))
                if (wantDefault ? b->Default() : b->Cancel())
                    return b;
            if (auto* w = dynamic_cast<TWinControl*>(c))
                if (TButton* b = findButton(w, wantDefault))
                    return b;
        }
        return nullptr;
    }

    // Enter clicks the focused button or else the default button, Escape the cancel
    // button, unless a memo takes the Enter itself.
    static bool dialogKey(TForm* form, TWinControl* target, WORD vk)
    {
        TButton* button = nullptr;
        if (vk == VK_RETURN) {
            // A memo that wants returns keeps Enter for a new line.
            if (auto* memo = dynamic_cast<TMemo*>(target); memo && memo->WantReturns())
                return false;
            // A focused button is clicked itself, even when another button is the default.
            button = dynamic_cast<TButton*>(target);
            if (!button)
                button = findButton(form, true);
        } else {
            button = findButton(form, false);
        }
        if (!button)
            return false;
        Application->CallHandler([&] { button->Click(); });
        return true;
    }

    bool shortcut(QObject* obj)
    {
        // Shortcut events are handled only for buttons whose own widget is the receiver, not for a
        // child widget inside a control.
        auto* button = qobject_cast<QAbstractButton*>(obj);
        if (!button)
            return false;
        TControl* c = ControlOfWidget(obj);
        if (!c || c->Widget() != button || !AcceptsEvents(c))
            return false;
        return c->MnemonicPressed();
    }

    bool mouse(QObject* obj, QMouseEvent* me)
    {
        // The global position is part of the repeat signature, so each new move counts as a new
        // event.
        const QPointF global = me->globalPosition();
        if (propagatedCopy(lastMouse_, obj, me->type(), int(me->button()), int(me->buttons()),
                           me->timestamp(), global))
            return false;
        TControl* c = ControlOfWidget(obj);
        // Disabled widgets get no mouse handlers.
        if (!c || !c->Widget() || !c->Widget()->isEnabled() || !AcceptsEvents(c))
            return false;
        // Coordinates are relative to the control's MouseOrigin widget, which need not be its
        // Widget.
        const QPoint p = c->MouseOrigin()->mapFromGlobal(global.toPoint());
        TShiftState shift = ShiftFromQt(me->modifiers(), me->buttons());
        TMouseButton button = mbLeft;
        if (me->button() == Qt::RightButton)
            button = mbRight;
        else if (me->button() == Qt::MiddleButton)
            button = mbMiddle;
        // Handlers may free the control, so later steps check alive before touching it again.
        QPointer<QWidget> alive = c->Widget();

        switch (me->type()) {
        case QEvent::MouseButtonPress:
            if (me->button() == Qt::LeftButton) {
                // Only a left press arms a click, which fires on release if the release comes on
                // the same widget and inside it.
                pressed_ = c->Widget();
                doubled_ = false;
            }
            if (c->OnMouseDown) {
                TMouseEvent h = c->OnMouseDown;
                Application->CallHandler([&] { h(c, button, shift, p.x(), p.y()); });
            }
            return false;
        case QEvent::MouseButtonDblClick:
            if (me->button() == Qt::LeftButton) {
                // After a double-click, doubled_ stops the following release from also firing
                // Click. Press then release gives one Click; the double-click then release gives
                // DblClick and no second Click.
                pressed_ = c->Widget();
                doubled_ = true;
                Application->CallHandler([&] { c->DblClick(); });
            }
            if (alive && c->OnMouseDown) {
                TMouseEvent h = c->OnMouseDown;
                shift << ssDouble;
                Application->CallHandler([&] { h(c, button, shift, p.x(), p.y()); });
            }
            return false;
        case QEvent::MouseButtonRelease: {
            if (c->OnMouseUp) {
                TMouseEvent h = c->OnMouseUp;
                Application->CallHandler([&] { h(c, button, shift, p.x(), p.y()); });
            }
            // OnMouseUp may have freed or disabled the control, so click and popup handling stop
            // here in that case.
            if (!alive || !AcceptsEvents(c))
                return false;
            const bool inside = c->MouseOrigin()->rect().contains(p);
            if (me->button() == Qt::LeftButton) {
                const bool click = pressed_ == c->Widget() && !doubled_ && inside;
                pressed_ = nullptr;
                doubled_ = false;
                // Controls that report ClicksFromWidget get no Click from this path.
                if (click && !c->ClicksFromWidget())
                    Application->CallHandler([&] { c->Click(); });
            } else if (me->button() == Qt::RightButton) {
                // The popup belongs to the nearest ancestor with a menu, but PopupComponent is set
                // to the control actually clicked.
                for (TControl* m = c; m; m = m->Parent()) {
                    if (TPopupMenu* menu = m->PopupMenu()) {
                        menu->SetPopupComponent(c);
                        menu->Popup(int(global.x()), int(global.y()));
                        break;
                    }
                }
            }
            // Mouse events are never swallowed, so Qt's widgets still see every press, release and
            // move.
            return false;
        }
        case QEvent::MouseMove:
            if (c->OnMouseMove) {
                TMouseMoveEvent h = c->OnMouseMove;
                Application->CallHandler([&] { h(c, shift, p.x(), p.y()); });
            }
            return false;
        default:
            return false;
        }
    }

    bool toolTip(QObject* obj, QHelpEvent* he)
    {
        TControl* c = ControlOfWidget(obj);
        if (!c)
            return false;
        // With ShowHint off, or with an empty hint, any shown tooltip is hidden. The event is
        // still reported as handled, so Qt shows no tooltip of its own.
        const QString hint = Application->ShowHint() ? c->EffectiveHint() : QString();
        if (hint.isEmpty()) {
            QToolTip::hideText();
            he->ignore();
        } else {
            QToolTip::showText(he->globalPos(), hint, c->Widget());
        }
        return true;
    }

    void focusIn(QObject* obj)
    {
        TWinControl* c = winControlOf(ControlOfWidget(obj));
        if (!c || !AcceptsEvents(c))
            return;
        // The form is told which windowed control now has focus.
        if (TForm* f = c->ParentForm())
            f->focusChanged(c);
    }

    void activation(QObject* obj, bool active)
    {
        TForm* f = formOfWindow(obj);
        if (!f || !AcceptsEvents(f))
            return;
        const TNotifyEvent& h = active ? f->OnActivate : f->OnDeactivate;
        if (h) {
            TNotifyEvent handler = h;
            Application->CallHandler([&] { handler(f); });
        }
    }

    // The outcome of a ShortcutOverride, kept until the KeyPress with the same key, modifiers and
    // timestamp arrives.
    struct Pending {
        bool valid = false;
        int key = 0;
        int mods = 0;
        quint64 timestamp = 0;
        bool consumed = false;
    };
    Pending pending_;
    Seen lastKey_;
    Seen lastMouse_;
    // A QPointer, so a press on a widget destroyed before the release cannot match the released
    // widget.
    QPointer<QWidget> pressed_;
    bool doubled_ = false;
};
