/*
 * Turns Qt's input and window events into the events of controls and forms, through one filter
 * installed on the whole application. A key event passes through a chain: copies handed on to
 * parents are dropped, releases and repeats are kept to the window of their press, the form's
 * preview and then the focused control's handlers run, and Enter or Escape may click a dialog
 * button. Qt sends ShortcutOverride before KeyPress for the same key, so the override's outcome is
 * kept in pending_ and reused, and the handlers run once. Nested message loops save and restore
 * that key state through enterNestedLoop and leaveNestedLoop, which must be called in pairs. Mouse
 * events drive the OnMouse handlers, click and double-click tracking, and popup menus.
 */
#include "platform/widgets/private/eventhub.h"

#include "platform/widgets/application.h"
#include "platform/widgets/control.h"
#include "platform/widgets/convert.h"
#include "platform/widgets/form.h"
#include "platform/widgets/menus.h"
#include "platform/widgets/private/formsupport.h"
#include "platform/widgets/private/handlers.h"
#include "platform/widgets/private/widgetmap.h"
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
#include <functional>
#include <map>
#include <vector>

// One application-wide event filter turns Qt's events into the controls' events.
class EventHub::Filter : public QObject {
public:
    static void ensure()
    {
        // Uses a QPointer, so if the application deletes the filter with itself, the next call
        // makes a new one; before a QApplication exists nothing is installed.
        QPointer<Filter>& hub = instance();
        if (!hub && qApp) {
            hub = new Filter(qApp);
            qApp->installEventFilter(hub);
            // Closing the last window does not by itself end the event loop.
            QApplication::setQuitOnLastWindowClosed(false);
        }
    }

    // A nested message loop (a modal form, a message box, a file dialog, ProcessMessages)
    // begins: the key being handled outside stays the outer loop's, whatever the nested
    // loop sees, and comes back as it was when the loop ends.
    static void enterNestedLoop()
    {
        if (Filter* hub = instance()) {
            // One push per nested loop and one pop when it ends; a leave with nothing saved is
            // ignored.
            hub->outerKeys_.push_back({hub->pending_, hub->lastKey_});
            hub->pending_ = Pending{};
            hub->lastKey_ = Seen{};
        }
    }
    static void leaveNestedLoop()
    {
        if (Filter* hub = instance(); hub && !hub->outerKeys_.empty()) {
            hub->pending_ = hub->outerKeys_.back().pending;
            hub->lastKey_ = hub->outerKeys_.back().last;
            hub->outerKeys_.pop_back();
        }
    }

    bool eventFilter(QObject* obj, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            // The key, shortcut, mouse and tooltip paths return true to eat an event. Focus,
            // activation and resize are only observed and go on to Qt.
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
            // Returning true suppresses Qt's context menu event, because mouse() shows the menu on
            // the right-button release.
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
    explicit Filter(QObject* parent) : QObject(parent) {}

    static QPointer<Filter>& instance()
    {
        static QPointer<Filter> hub;
        return hub;
    }

    static TForm* formOfWindow(QObject* obj)
    {
        // A linear search of all forms by their top-level window.
        for (TForm* f : allForms())
            if (f->window_ == obj)
                return f;
        return nullptr;
    }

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
        // A copy has the same type, code, modifiers, timestamp and position, and isAncestor holds
        // for the new object and the earlier receiver. For example, a key a line edit leaves
        // unaccepted reaches its parent with the same timestamp and is skipped, so handlers run
        // once.
        if (last.type == type && last.code == code && last.mods == mods && last.timestamp == ts
            && last.global == global && last.receiver && isAncestor(obj, last.receiver))
            return true;
        // Not a copy, so it becomes the event that later ones are compared with.
        last.type = type;
        last.code = code;
        last.mods = mods;
        last.timestamp = ts;
        last.global = global;
        last.receiver = obj;
        return false;
    }

    // Runs a key handler; true when it raised. A key whose handler raised was handled: it
    // goes no further, so one press does one step whatever the step shows.
    static bool raisedIn(const std::function<void()>& handler)
    {
        bool raised = false;
        handlers::Run([&] {
            try {
                handler();
            } catch (...) {
                // The flag is set before rethrowing, so handlers::Run still sees the exception as
                // it would from any handler.
                raised = true;
                throw;
            }
        });
        return raised;
    }

    // The form's preview, then the focused control's own handler; true when consumed.
    static bool keyDownHandlers(TForm* form, TWinControl* target, WORD vk, TShiftState shift,
                                bool up)
    {
        // A handler that sets the key to 0 consumes it, and a key changed by the preview is what
        // the control's handler gets.
        WORD key = vk;
        // The preview may free the target; the QPointer shows this, and a freed target counts as
        // consumed.
        QPointer<QWidget> alive = target->Widget();
        // When the form itself is the target, its handler runs once below rather than also as a
        // preview.
        if (form->KeyPreview() && target != form) {
            const TKeyEvent& h = up ? form->OnKeyUp : form->OnKeyDown;
            if (h) {
                TKeyEvent handler = h;
                if (raisedIn([&] { handler(form, key, shift); }) || key == 0)
                    return true;
            }
        }
        if (!alive || !AcceptsEvents(target))
            return true;
        const TKeyEvent& own = up ? target->OnKeyUp : target->OnKeyDown;
        if (own) {
            TKeyEvent handler = own;
            if (raisedIn([&] { handler(target, key, shift); }) || key == 0)
                return true;
        }
        return false;
    }

    static bool keyPressHandlers(TForm* form, TWinControl* target, QChar ch)
    {
        QPointer<QWidget> alive = target->Widget();
        if (form->KeyPreview() && target != form && form->OnKeyPress) {
            TKeyPressEvent handler = form->OnKeyPress;
            // A null character left by a handler consumes the key, as key 0 does for key-down.
            if (raisedIn([&] { handler(form, ch); }) || ch.isNull())
                return true;
        }
        if (!alive || !AcceptsEvents(target))
            return true;
        if (target->OnKeyPress) {
            TKeyPressEvent handler = target->OnKeyPress;
            if (raisedIn([&] { handler(target, ch); }) || ch.isNull())
                return true;
        }
        return false;
    }

    // The window a key's receiver lies in; a popup (a menu, a list dropping down) lies in
    // the window it drops from.
    static QWidget* keyWindow(QWidget* w)
    {
        QWidget* window = w->window();
        // A popup is replaced by its parent's window, repeatedly, so a combo box's dropped list
        // belongs to the form that holds the combo.
        while (window->windowType() == Qt::Popup && window->parentWidget())
            window = window->parentWidget()->window();
        return window;
    }

    // The control a key's receiver belongs to. A window that no form made (a message box,
    // a file dialog) keeps its keys to itself, even when it stands over a form.
    static TControl* keyControl(QObject* obj)
    {
        TControl* c = ControlOfWidget(obj);
        auto* w = qobject_cast<QWidget*>(obj);
        if (!c || !w || !c->Widget())
            return c;
        // Different windows mean the receiver lies outside the control's window, and the key stays
        // with that window.
        return keyWindow(c->Widget()) == keyWindow(w) ? c : nullptr;
    }

    // A key press, its character and its release belong to the window that had the focus
    // at the press: false for a release, or a repeat, that reaches another window (a box
    // that the press opened or closed, the window beneath it), or one whose press this
    // program never saw.
    bool belongsHere(QWidget* receiver, QKeyEvent* ke)
    {
        // Identifies the physical key by its scan code when there is one, with bit 32 set so it
        // cannot equal the plain Qt key code used when there is none.
        const quint64 id = ke->nativeScanCode() != 0 ? (quint64(1) << 32) | ke->nativeScanCode()
                                                     : quint64(uint(ke->key()));
        QWidget* window = keyWindow(receiver);
        const bool press = ke->type() != QEvent::KeyRelease;
        // A first press, including a ShortcutOverride, which counts as a press here, records its
        // window.
        if (press && !ke->isAutoRepeat()) {
            held_[id] = window;
            return true;
        }
        auto it = held_.find(id);
        // A repeat or release counts only when its key was pressed in this same window. For
        // example, Enter pressed in a form that opens a message box is released in the box, and
        // that release is eaten.
        const bool here = it != held_.end() && it->second && it->second == window;
        // A release ends its key's record whether or not it belonged here; repeats keep the
        // record.
        if (!press && !ke->isAutoRepeat() && it != held_.end())
            held_.erase(it);
        return here;
    }

    bool key(QObject* obj, QKeyEvent* ke)
    {
        // A propagated copy goes back to Qt untouched, so its parent widget can still use it.
        if (propagatedCopy(lastKey_, obj, ke->type(), ke->key(), int(ke->modifiers()),
                           ke->timestamp()))
            return false;
        if (auto* w = qobject_cast<QWidget*>(obj); w && !belongsHere(w, ke)) {
            // A release or repeat from another window is accepted and eaten, so no widget there
            // acts on it.
            ke->accept();
            return true;
        }
        TWinControl* target = winControlOf(keyControl(obj));
        if (!target || !AcceptsEvents(target))
            return false;
        TForm* form = target->ParentForm();
        if (!form || !AcceptsEvents(form))
            return false;
        // vk is 0 for a key with no virtual-key code; such a key skips the key-down handlers but
        // can still give a character.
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
                ke->accept();
                return true;
            }
            return false;
        }
        case QEvent::KeyPress: {
            bool consumed;
            // A press matching the stored override by key, modifiers and timestamp reuses its
            // outcome; a press with no override before it runs the handlers itself.
            if (pending_.valid && pending_.key == ke->key() && pending_.mods == int(ke->modifiers())
                && pending_.timestamp == ke->timestamp()) {
                consumed = pending_.consumed;
            } else {
                consumed = vk != 0 && keyDownHandlers(form, target, vk, shift, false);
            }
            // The stored outcome serves one press only.
            pending_.valid = false;
            if (consumed)
                return true;
            const QString text = ke->text();
            // Only the first character of the text goes to OnKeyPress.
            if (!text.isEmpty() && keyPressHandlers(form, target, text.at(0)))
                return true;
            // Only the keypad flag is allowed as a modifier, so the keypad's Enter reaches the
            // dialog buttons too.
            if ((vk == VK_RETURN || vk == VK_ESCAPE) && (ke->modifiers() & ~Qt::KeypadModifier) == 0)
                return dialogKey(form, target, vk);
            return false;
        }
        case QEvent::KeyRelease:
            if (vk == 0)
                return false;
            // A release takes the OnKeyUp handlers through the same path, with the same preview
            // and consuming rules.
            return keyDownHandlers(form, target, vk, shift, true);
        default:
            return false;
        }
    }

    static TControl* findButton(TWinControl* parent, bool wantDefault)
    {
        // Searches depth first in control order. A hidden or disabled control is skipped together
        // with everything inside it, and the first control that answers wins.
        for (int i = 0; i < parent->ControlCount(); ++i) {
            TControl* c = parent->Controls(i);
            if (!c->Visible() || !c->Enabled())
                continue;
            if (c->AnswersDialogKey(wantDefault))
                return c;
            if (auto* w = dynamic_cast<TWinControl*>(c))
                if (TControl* b = findButton(w, wantDefault))
                    return b;
        }
        return nullptr;
    }

    // Enter clicks the focused button or else the default button, Escape the cancel
    // button, unless the focused control takes the Enter itself.
    static bool dialogKey(TForm* form, TWinControl* target, WORD vk)
    {
        TControl* button = nullptr;
        if (vk == VK_RETURN) {
            if (target && target->TakesReturn())
                return false;
            // The focused control is clicked when Enter clicks it, otherwise the form's first
            // default button.
            button = target && target->ClickedByReturn() ? target : findButton(form, true);
        } else {
            button = findButton(form, false);
        }
        // With no matching button, the key goes on to Qt.
        if (!button)
            return false;
        handlers::Run([&] { button->Click(); });
        return true;
    }

    bool shortcut(QObject* obj)
    {
        auto* button = qobject_cast<QAbstractButton*>(obj);
        if (!button)
            return false;
        TControl* c = ControlOfWidget(obj);
        // A control whose own widget is not this button, or one not taking events, leaves the
        // shortcut to Qt.
        if (!c || c->Widget() != button || !AcceptsEvents(c))
            return false;
        return c->MnemonicPressed();
    }

    bool mouse(QObject* obj, QMouseEvent* me)
    {
        const QPointF global = me->globalPosition();
        // Mouse copies are compared by button, held buttons, timestamp and screen position.
        if (propagatedCopy(lastMouse_, obj, me->type(), int(me->button()), int(me->buttons()),
                           me->timestamp(), global))
            return false;
        TControl* c = ControlOfWidget(obj);
        if (!c || !c->Widget() || !c->Widget()->isEnabled() || !AcceptsEvents(c))
            return false;
        // Coordinates are taken relative to the control's mouse origin, from the screen position.
        const QPoint p = c->MouseOrigin()->mapFromGlobal(global.toPoint());
        TShiftState shift = ShiftFromQt(me->modifiers(), me->buttons());
        TMouseButton button = mbLeft;
        if (me->button() == Qt::RightButton)
            button = mbRight;
        else if (me->button() == Qt::MiddleButton)
            button = mbMiddle;
        // Handlers may free the control, so alive is checked before the control is touched after
        // them.
        QPointer<QWidget> alive = c->Widget();

        switch (me->type()) {
        case QEvent::MouseButtonPress:
            if (me->button() == Qt::LeftButton) {
                pressed_ = c->Widget();
                doubled_ = false;
            }
            if (c->OnMouseDown) {
                TMouseEvent h = c->OnMouseDown;
                handlers::Run([&] { h(c, button, shift, p.x(), p.y()); });
            }
            return false;
        case QEvent::MouseButtonDblClick:
            if (me->button() == Qt::LeftButton) {
                pressed_ = c->Widget();
                // A double-click arrives as press, release, double-click, release. The first
                // release clicks, and doubled_ keeps the last release from clicking again.
                doubled_ = true;
                handlers::Run([&] { c->DblClick(); });
            }
            if (alive && c->OnMouseDown) {
                TMouseEvent h = c->OnMouseDown;
                // The double-click also reaches OnMouseDown, marked with ssDouble.
                shift << ssDouble;
                handlers::Run([&] { h(c, button, shift, p.x(), p.y()); });
            }
            return false;
        case QEvent::MouseButtonRelease: {
            if (c->OnMouseUp) {
                TMouseEvent h = c->OnMouseUp;
                handlers::Run([&] { h(c, button, shift, p.x(), p.y()); });
            }
            if (!alive || !AcceptsEvents(c))
                return false;
            const bool inside = c->MouseOrigin()->rect().contains(p);
            if (me->button() == Qt::LeftButton) {
                // A click needs a left press on this same widget, no double-click since, and a
                // release inside, so dragging out before releasing cancels it.
                const bool click = pressed_ == c->Widget() && !doubled_ && inside;
                pressed_ = nullptr;
                doubled_ = false;
                // A control whose widget signals its own click is not clicked a second time here.
                if (click && !c->ClicksFromWidget())
                    handlers::Run([&] { c->Click(); });
            } else if (me->button() == Qt::RightButton) {
                // The nearest control up the parent chain that has a popup menu shows it at the
                // pointer, and the menu is told which control was clicked.
                for (TControl* m = c; m; m = m->Parent()) {
                    if (TPopupMenu* menu = m->PopupMenu()) {
                        menu->SetPopupComponent(c);
                        menu->Popup(int(global.x()), int(global.y()));
                        break;
                    }
                }
            }
            // Mouse events always go on to Qt, so widgets keep their own behaviour.
            return false;
        }
        case QEvent::MouseMove:
            if (c->OnMouseMove) {
                TMouseMoveEvent h = c->OnMouseMove;
                handlers::Run([&] { h(c, shift, p.x(), p.y()); });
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
        // With hints off for the application, every tooltip is hidden.
        const QString hint = Application->ShowHint() ? c->EffectiveHint() : QString();
        if (hint.isEmpty()) {
            QToolTip::hideText();
            // The event is ignored but still eaten, so Qt shows no tooltip for this control.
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
        // The form is told which control took focus.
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
            handlers::Run([&] { handler(f); });
        }
    }

    // The outcome of the last ShortcutOverride, waiting for its KeyPress.
    struct Pending {
        bool valid = false;
        int key = 0;
        int mods = 0;
        quint64 timestamp = 0;
        bool consumed = false;
    };
    Pending pending_;
    Seen lastKey_;
    struct KeyState {
        Pending pending;
        Seen last;
    };
    std::vector<KeyState> outerKeys_;            // of the loops outside the running one
    std::map<quint64, QPointer<QWidget>> held_;  // keys down, with the window of their press
    Seen lastMouse_;
    // The widget of the last left press, and whether a double-click has followed it.
    QPointer<QWidget> pressed_;
    bool doubled_ = false;
};

void EventHub::ensure()
{
    Filter::ensure();
}

void EventHub::enterNestedLoop()
{
    Filter::enterNestedLoop();
}

void EventHub::leaveNestedLoop()
{
    Filter::leaveNestedLoop();
}
