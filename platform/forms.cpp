/*
 * Builds an owner-and-parent control layer on top of Qt widgets. Components are freed by their
 * owner, last created first. Controls keep their own bounds, colour and font and push them to
 * their QWidget, and windowed controls lay out their aligned children. One application-wide event
 * filter, EventHub, turns Qt's key, mouse, focus, activation, close and resize events into the
 * controls' handlers, and these run through TApplication::CallHandler, which counts nesting and
 * catches exceptions. TForm wraps a top-level window with a menu bar and a client area and runs
 * modal loops. TApplication runs the main loop and holds back the main form's close, whether from
 * the close box or a SIGTERM, until no handler or message pump is left on the stack.
 */
#include "platform/forms.h"

#include "platform/help.h"

#include "platform/controls.h"
#include "platform/guiutil.h"
#include "platform/menus.h"
#include "platform/msgbox.h"
#include "platform/seams.h"
#include "platform/sysutils.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QEventLoop>
#include <QFileInfo>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>
#include <QToolTip>
#include <QWidget>

#include <algorithm>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

// ---- Components ---------------------------------------------------------------------------

TComponent::TComponent(TComponent* owner) : owner_(owner)
{
    // The owner keeps the component in its list and deletes it when the owner is destroyed or its
    // DestroyComponents runs.
    if (owner_)
        owner_->insertComponent(this);
}

TComponent::~TComponent()
{
    // Marked as destroying first, so the components freed next, and any control lying on them,
    // fail AcceptsEvents while the teardown runs. Only then does it leave the owner's list, so the
    // owner will not delete it a second time.
    BeginDestroy();
    if (owner_)
        owner_->removeComponent(this);
}

TComponent* TComponent::FindComponent(const QString& name) const
{
    // Compared without regard to case; the first match in creation order wins, and nullptr comes
    // back when none matches.
    for (TComponent* c : components_)
        if (c->Name().compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return nullptr;
}

void TComponent::BeginDestroy()
{
    // TControl, TWinControl and TForm destructors each call this again; the guard frees the
    // components only on the first call.
    if (destroying_)
        return;
    destroying_ = true;
    DestroyComponents();
}

void TComponent::DestroyComponents()
{
    // Last created first; a component freed along the way leaves the list itself.
    while (!components_.empty()) {
        // The back entry is read again on every pass, because a destructor may remove other
        // entries from the list.
        TComponent* c = components_.back();
        components_.pop_back();
        // Cleared so that this component's destructor skips removeComponent, since the entry has
        // already been popped.
        c->owner_ = nullptr;
        delete c;
    }
}

// The components are not freed: they lose their owner and are left alive. This serves the
// application's exit, when Qt objects they would touch may already be gone.
void TComponent::AbandonComponents()
{
    for (TComponent* c : components_)
        c->owner_ = nullptr;
    components_.clear();
}

void TComponent::removeComponent(TComponent* c)
{
    // Erase-remove drops every entry equal to c; a component that is not in the list leaves it
    // unchanged.
    components_.erase(std::remove(components_.begin(), components_.end(), c), components_.end());
}

// ---- Fonts --------------------------------------------------------------------------------

void TFont::SetName(const QString& name)
{
    // Like every setter here, this calls changed() without comparing with the old value; the
    // control's OnChange handler decides whether anything on screen differs.
    name_ = name;
    changed();
}

void TFont::SetSize(int points)
{
    size_ = points;
    changed();
}

void TFont::SetHeight(int height)
{
    // Negative heights are pixels at 96 per inch; positive ones include the leading.
    const int pixels = height < 0 ? -height : height;
    // Rounds pixels at 96 per inch to the nearest point: height -16 gives 16 pixels, (16*72+48)/96
    // = 1200/96 = 12 points, and 13 pixels gives 984/96, which truncates to 10.
    size_ = (pixels * 72 + 48) / 96;
    changed();
}

void TFont::SetStyle(TFontStyles style)
{
    style_ = style;
    changed();
}

void TFont::SetColor(TColor color)
{
    color_ = color;
    changed();
}

// All four values are copied before the single changed() call, so listeners see one change with
// the whole font in place, not four partial ones.
void TFont::Assign(const TFont& other)
{
    name_ = other.name_;
    size_ = other.size_;
    style_ = other.style_;
    color_ = other.color_;
    changed();
}

// ---- The event hub ----------------------------------------------------------------------------

namespace {

// A function-local static, built on first use; it holds every live form in creation order, and
// TForm's constructor and destructor keep it current.
std::vector<TForm*>& allForms()
{
    static std::vector<TForm*> forms;
    return forms;
}

// Every modal QEventLoop now running, innermost last, so that Terminate and sessionEnd can make
// all of them return.
std::vector<QEventLoop*>& modalLoops()
{
    static std::vector<QEventLoop*> loops;
    return loops;
}

bool isAncestor(const QObject* a, const QObject* b)
{
    // Strict ancestry: an object is not its own ancestor, and a null on either side gives false.
    if (!a || !b || a == b)
        return false;
    for (const QObject* p = b->parent(); p; p = p->parent())
        if (p == a)
            return true;
    return false;
}

TWinControl* winControlOf(TControl* c)
{
    // Walks up Parent() to the first windowed control, which can be c itself; a null c or a chain
    // with no windowed control gives nullptr.
    while (c) {
        if (auto* w = dynamic_cast<TWinControl*>(c))
            return w;
        c = c->Parent();
    }
    return nullptr;
}

// The offscreen platform of the tests cannot raise windows and says so each time.
void raiseWindow(QWidget* window)
{
    // The platform name is read once, on the first call, and kept for the rest of the process.
    static const bool canRaise = QGuiApplication::platformName() != QLatin1String("offscreen");
    if (canRaise)
        window->raise();
}

// Any cursor not listed, crArrow among them, falls back to the arrow; crDefault never reaches here
// from SetCursor, which unsets the widget's cursor instead.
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
    default:
        return Qt::ArrowCursor;
    }
}

}  // namespace

// True when events may reach the control: neither it nor anything it lies on is being freed.
bool AcceptsEvents(const TControl* c)
{
    // Each control up the parent chain is checked, together with its whole owner chain. A button
    // on a panel of a form whose destructor has begun fails here, because the walk reaches the
    // form with Destroying() set.
    for (const TControl* p = c; p; p = p->Parent()) {
        if (p->Destroying())
            return false;
        for (const TComponent* o = p->Owner(); o; o = o->Owner())
            if (o->Destroying())
                return false;
    }
    // The loop never runs for nullptr, so a null control accepts no events.
    return c != nullptr;
}

// The top-level window of a form: a plain widget holding the menu bar and the client area.
class FormWindow : public QWidget {
public:
    // Has no parent, so it is its own top-level window; the form adds the menu bar and the client
    // widget as children.
    FormWindow() : QWidget(nullptr, Qt::Window) {}
};

// One application-wide event filter turns Qt's events into the controls' events.
class EventHub : public QObject {
public:
    static void ensure()
    {
        // A QPointer, so a hub destroyed with an earlier QApplication reads null and a new one is
        // installed on the next application.
        static QPointer<EventHub> hub;
        // Without a QApplication nothing is installed. Controls made before Initialize still get
        // the hub, because Initialize calls ensure again.
        if (!hub && qApp) {
            hub = new EventHub(qApp);
            qApp->installEventFilter(hub);
            // Ending the program is left to Terminate; Qt must not quit by itself when its last
            // window closes.
            QApplication::setQuitOnLastWindowClosed(false);
        }
    }

    bool eventFilter(QObject* obj, QEvent* e) override
    {
        // A true return swallows the event, and a false one lets Qt deliver it as usual. Focus,
        // activation and resize are only observed.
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
            // Swallowed only when this control has a popup menu of its own, so Qt shows nothing
            // for it; mouse() then shows the menu on the right button's release.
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
                // The close goes through the form's own rules (CloseQuery, OnClose, a held-back
                // main-form close), so Qt's own close is ignored.
                f->closeRequested();
                return true;
            }
            return false;
        case QEvent::Resize:
            if (TForm* f = formOfWindow(obj)) {
                const QSize s = static_cast<QResizeEvent*>(e)->size();
                // The event gives the size inside the frame; windowResized adds the frame and
                // caption back.
                f->windowResized(s.width(), s.height());
            }
            return false;
        default:
            return false;
        }
    }

private:
    explicit EventHub(QObject* parent) : QObject(parent) {}

    // A linear search of allForms by top-level widget; Qt windows that are not forms, such as
    // message boxes and menus, give nullptr.
    static TForm* formOfWindow(QObject* obj)
    {
        for (TForm* f : allForms())
            if (f->window_ == obj)
                return f;
        return nullptr;
    }

    // The last input event accepted as new: its type, key or button, modifiers, timestamp,
    // position and receiver.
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
        // A copy matches the earlier event in every field and goes to an ancestor of its receiver.
        // Example: a key press that a line edit does not accept goes on to its panel with the same
        // timestamp; the panel is the edit's ancestor, so the copy is skipped. Once the earlier
        // receiver is destroyed, its QPointer reads null and the next event counts as new.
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
        // A local copy is shared by both handlers, so a key the form's preview changes reaches the
        // control changed; each check after a call treats a key set to 0 as consumed.
        WORD key = vk;
        // The preview handler may free the target; the QPointer tells, and a freed target counts
        // as consumed so that nothing touches it.
        QPointer<QWidget> alive = target->Widget();
        // With the focus on the form itself, the form's handler runs once, as the target's, and
        // not also as a preview.
        if (form->KeyPreview() && target != form) {
            const TKeyEvent& h = up ? form->OnKeyUp : form->OnKeyDown;
            if (h) {
                // The handler is copied before it is called, so that it may reassign OnKeyDown, or
                // free the form, while the std::function runs.
                TKeyEvent handler = h;
                Application->CallHandler([&] { handler(form, key, shift); });
                if (key == 0)
                    return true;
            }
        }
        // A true return here ends the key's handling altogether, just as a consumed key does.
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
        // Follows keyDownHandlers: the form's preview runs first, then the target's own handler. A
        // character that a handler makes null counts as consumed.
        QPointer<QWidget> alive = target->Widget();
        if (form->KeyPreview() && target != form && form->OnKeyPress) {
            TKeyPressEvent handler = form->OnKeyPress;
            Application->CallHandler([&] { handler(form, ch); });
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
        // A copy passed up to a parent returns false without running the handlers again, and Qt
        // handles it normally.
        if (propagatedCopy(lastKey_, obj, ke->type(), ke->key(), int(ke->modifiers()),
                           ke->timestamp()))
            return false;
        TWinControl* target = winControlOf(ControlOfWidget(obj));
        if (!target || !AcceptsEvents(target))
            return false;
        TForm* form = target->ParentForm();
        if (!form || !AcceptsEvents(form))
            return false;
        // A vk of 0 means there is no key code: the down and up handlers are skipped, but the
        // typed text still goes to OnKeyPress.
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
                // Accepting the override keeps any shortcut or mnemonic from firing for this key;
                // the KeyPress that follows finds consumed set and is swallowed as well.
                ke->accept();
                return true;
            }
            return false;
        }
        case QEvent::KeyPress: {
            bool consumed;
            // The KeyPress belongs to the recorded override only when key, modifiers and timestamp
            // all match; without such an override the down handlers run here.
            if (pending_.valid && pending_.key == ke->key() && pending_.mods == int(ke->modifiers())
                && pending_.timestamp == ke->timestamp()) {
                consumed = pending_.consumed;
            } else {
                consumed = vk != 0 && keyDownHandlers(form, target, vk, shift, false);
            }
            // Cleared after every press, so a later press, auto-repeat included (it carries a new
            // timestamp), is never matched against a stale record.
            pending_.valid = false;
            if (consumed)
                return true;
            const QString text = ke->text();
            // Only the first character of the text is offered; a key that produced no text skips
            // OnKeyPress.
            if (!text.isEmpty() && keyPressHandlers(form, target, text.at(0)))
                return true;
            // Only the keypad modifier is allowed: keypad Enter still counts as Enter, while
            // Shift+Enter or Ctrl+Escape is left to the widget.
            if ((vk == VK_RETURN || vk == VK_ESCAPE) && (ke->modifiers() & ~Qt::KeypadModifier) == 0)
                return dialogKey(form, target, vk);
            return false;
        }
        case QEvent::KeyRelease:
            if (vk == 0)
                return false;
            // Releases run the same chain with up set, which picks OnKeyUp; releases carry no
            // character.
            return keyDownHandlers(form, target, vk, shift, true);
        default:
            return false;
        }
    }

    static TButton* findButton(TWinControl* parent, bool wantDefault)
    {
        // Depth-first in child order. A hidden or disabled control is skipped together with
        // everything on it, because the continue comes before the recursion.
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
            // A memo that wants returns keeps Enter; the false return lets Qt deliver it to the
            // memo.
            if (auto* memo = dynamic_cast<TMemo*>(target); memo && memo->WantReturns())
                return false;
            // A focused button is clicked on Enter whether or not it is the default button;
            // otherwise the form is searched for the first default button.
            button = dynamic_cast<TButton*>(target);
            if (!button)
                button = findButton(form, true);
        } else {
            button = findButton(form, false);
        }
        if (!button)
            return false;
        // A true return swallows the key even when the click's handler throws, because CallHandler
        // catches std::exception.
        Application->CallHandler([&] { button->Click(); });
        return true;
    }

    bool shortcut(QObject* obj)
    {
        // Only a button's mnemonic, its Alt+letter accelerator, is taken over. The event must
        // concern the control's own widget and not an inner one, and MnemonicPressed decides
        // whether it is swallowed.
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
        const QPointF global = me->globalPosition();
        // Here the button takes the code's place and the held buttons the modifiers' place in the
        // copy check, and the global position must match too.
        if (propagatedCopy(lastMouse_, obj, me->type(), int(me->button()), int(me->buttons()),
                           me->timestamp(), global))
            return false;
        TControl* c = ControlOfWidget(obj);
        // A disabled widget runs no mouse handlers at all, though the event still goes on to Qt.
        if (!c || !c->Widget() || !c->Widget()->isEnabled() || !AcceptsEvents(c))
            return false;
        // Coordinates are relative to MouseOrigin, which is the client area for a form, so the
        // menu bar's height is not part of them.
        const QPoint p = c->MouseOrigin()->mapFromGlobal(global.toPoint());
        TShiftState shift = ShiftFromQt(me->modifiers(), me->buttons());
        TMouseButton button = mbLeft;
        if (me->button() == Qt::RightButton)
            button = mbRight;
        else if (me->button() == Qt::MiddleButton)
            button = mbMiddle;
        QPointer<QWidget> alive = c->Widget();

        switch (me->type()) {
        case QEvent::MouseButtonPress:
            if (me->button() == Qt::LeftButton) {
                // Remembers the widget pressed with the left button; the release counts as a click
                // only over that same widget. doubled_ is reset, because a fresh press starts a
                // new click.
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
                pressed_ = c->Widget();
                // Press, release, then double-click and release: the first release clicks,
                // DblClick fires here, and the second release clicks no more because doubled_ is
                // set.
                doubled_ = true;
                Application->CallHandler([&] { c->DblClick(); });
            }
            // The DblClick handler may have freed the control, and OnMouseDown must not run on a
            // freed control.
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
            // OnMouseUp may have freed the control or begun its destruction; the click and popup
            // logic would then touch freed state.
            if (!alive || !AcceptsEvents(c))
                return false;
            // A release outside the control's area is no click; pressing and dragging off cancels
            // it.
            const bool inside = c->MouseOrigin()->rect().contains(p);
            if (me->button() == Qt::LeftButton) {
                const bool click = pressed_ == c->Widget() && !doubled_ && inside;
                pressed_ = nullptr;
                doubled_ = false;
                // When ClicksFromWidget() is true, the click is left to the control itself, so it
                // does not fire twice.
                if (click && !c->ClicksFromWidget())
                    Application->CallHandler([&] { c->Click(); });
            } else if (me->button() == Qt::RightButton) {
                // The nearest popup menu up the parent chain is shown. Its popup component is set
                // to the control actually clicked, not to the one holding the menu.
                for (TControl* m = c; m; m = m->Parent()) {
                    if (TPopupMenu* menu = m->PopupMenu()) {
                        menu->SetPopupComponent(c);
                        menu->Popup(int(global.x()), int(global.y()));
                        break;
                    }
                }
            }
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
        // Application->ShowHint() switches all hints off at once; otherwise the control's
        // EffectiveHint decides.
        const QString hint = Application->ShowHint() ? c->EffectiveHint() : QString();
        if (hint.isEmpty()) {
            QToolTip::hideText();
            he->ignore();
        } else {
            QToolTip::showText(he->globalPos(), hint, c->Widget());
        }
        // Every tooltip event on a control is swallowed; an empty hint hides any tip still
        // showing, so Qt's own tooltip never appears.
        return true;
    }

    void focusIn(QObject* obj)
    {
        // Focus on an inner widget is mapped to its windowed control, and the form is told, which
        // runs OnExit and OnEnter.
        TWinControl* c = winControlOf(ControlOfWidget(obj));
        if (!c || !AcceptsEvents(c))
            return;
        if (TForm* f = c->ParentForm())
            f->focusChanged(c);
    }

    void activation(QObject* obj, bool active)
    {
        TForm* f = formOfWindow(obj);
        if (!f || !AcceptsEvents(f))
            return;
        // OnActivate and OnDeactivate run only for form windows; other top-level windows are
        // ignored.
        const TNotifyEvent& h = active ? f->OnActivate : f->OnDeactivate;
        if (h) {
            TNotifyEvent handler = h;
            Application->CallHandler([&] { handler(f); });
        }
    }

    // The result of the down handlers for one key press, taken at its ShortcutOverride and
    // identified by key, modifiers and timestamp.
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
    // A QPointer, so a widget freed between press and release reads null and the release clicks
    // nothing.
    QPointer<QWidget> pressed_;
    bool doubled_ = false;
};

// ---- Controls -------------------------------------------------------------------------------

TControl::TControl(TComponent* owner, QWidget* widget) : TComponent(owner), widget_(widget)
{
    // The hub is made on the first control. RegisterInnerWidget maps the widget back to this
    // control, so that ControlOfWidget can find it from Qt's events.
    EventHub::ensure();
    RegisterInnerWidget(widget, this);
    // Mouse moves reach the controls also without a pressed button, as in the library.
    widget->setMouseTracking(true);
    // Any font change, except one made while syncingFont_ is set by InheritFromParent, ends
    // following the parent's font.
    font_.OnChange = [this] {
        if (!syncingFont_)
            parentFont_ = false;
        // A font set to what the control shows already changes nothing on screen.
        if (showsLook())
            return;
        FontChanged();
    };
}

TControl::~TControl()
{
    // The derived destructors have already run, and for a windowed control the children are freed
    // by now. Deleting the widget therefore takes no child control's widget with it.
    BeginDestroy();
    Detach();
    if (widget_) {
        // Unregistered before deletion, so events raised while the widget dies do not map back to
        // this control.
        RegisterInnerWidget(widget_, nullptr);
        delete widget_.data();
    }
}

QWidget* TControl::Widget() const
{
    return widget_.data();
}

void TControl::Detach()
{
    if (!parent_)
        return;
    // The parent's list loses this control. Aligned siblings are realigned to fill the gap, but
    // not when the parent is being destroyed anyway.
    TWinControl* p = parent_;
    auto& list = p->controls_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    parent_ = nullptr;
    if (align_ != alNone && !p->Destroying())
        p->Realign();
}

void TControl::SetParent(TWinControl* parent)
{
    // Setting the same parent again does nothing; it neither realigns nor inherits again.
    if (parent == parent_)
        return;
    Detach();
    parent_ = parent;
    if (parent_) {
        parent_->controls_.push_back(this);
        if (widget_)
            widget_->setParent(parent_->ClientWidget());
        InheritFromParent();
    } else if (widget_) {
        widget_->setParent(nullptr);
    }
    // Qt's setParent hides the widget and drops its geometry, so both are applied again from the
    // control's own fields.
    ApplyBounds();
    ApplyVisible();
    if (parent_ && align_ != alNone)
        parent_->Realign();
}

void TControl::SetBounds(int left, int top, int width, int height)
{
    // Negative sizes become 0. An unchanged rectangle returns at once, which also ends the
    // SetBounds calls that realigning a parent makes on this control again.
    width = std::max(0, width);
    height = std::max(0, height);
    const bool resized = width != width_ || height != height_;
    const bool moved = left != left_ || top != top_;
    if (!resized && !moved)
        return;
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    ApplyBounds();
    // A move alone only places the widget; aligned layout and OnResize depend on size.
    if (!resized)
        return;
    // This control's own aligned children are laid out first, and then its siblings, if this
    // control is aligned. The parent's Realign may call SetBounds here again, and that call ends
    // early when nothing changed.
    if (auto* w = dynamic_cast<TWinControl*>(this))
        w->Realign();
    if (parent_ && align_ != alNone)
        parent_->Realign();
    if (OnResize && AcceptsEvents(this)) {
        TNotifyEvent h = OnResize;
        Application->CallHandler([&] { h(this); });
    }
}

void TControl::ApplyBounds()
{
    if (widget_)
        widget_->setGeometry(left_, top_, width_, height_);
}

void TControl::ApplyVisible()
{
    if (!widget_)
        return;
    // A control with no parent is always hidden; its visible_ is kept for when it is placed on a
    // parent. TForm overrides this.
    if (parent_)
        widget_->setVisible(visible_);
    else
        widget_->hide();
}

QWidget* TControl::MouseOrigin() const
{
    return widget_.data();
}

void TControl::SetText(const QString& text)
{
    // Equal text returns early, so TextChanged runs only on a real change.
    if (text == text_)
        return;
    text_ = text;
    TextChanged();
}

void TControl::SetColor(TColor color)
{
    // Setting a colour always ends following the parent's colour, even when the value is the same.
    parentColor_ = false;
    // The colour it shows already: nothing to restyle, and the children follow it already.
    if (color == color_ && showsLook())
        return;
    color_ = color;
    ApplyLook();
    // Children are told, and those that follow their parent's colour take this one.
    if (auto* w = dynamic_cast<TWinControl*>(this))
        for (int i = 0; i < w->ControlCount(); ++i)
            w->Controls(i)->InheritFromParent();
}

void TControl::SetParentColor(bool on)
{
    // Turning the link off keeps the current colour; turning it on takes the parent's colour at
    // once.
    parentColor_ = on;
    if (on)
        InheritFromParent();
}

void TControl::SetParentFont(bool on)
{
    parentFont_ = on;
    if (on)
        InheritFromParent();
}

void TControl::InheritFromParent()
{
    if (!parent_)
        return;
    bool look = false;
    // The colour is copied only when it differs, and it is passed on down to this control's own
    // children in the same step.
    if (parentColor_ && color_ != parent_->Color()) {
        color_ = parent_->Color();
        look = true;
        if (auto* w = dynamic_cast<TWinControl*>(this))
            for (int i = 0; i < w->ControlCount(); ++i)
                w->Controls(i)->InheritFromParent();
    }
    if (parentFont_) {
        // Keeps the OnChange handler from clearing parentFont_ while the parent's font is
        // assigned.
        syncingFont_ = true;
        font_.Assign(parent_->Font());  // applies and passes the font on
        syncingFont_ = false;
        // color_ was updated before the Assign, so the OnChange handler found the look changed and
        // applied it; a second ApplyLook would be wasted.
        look = false;
    }
    if (look)
        ApplyLook();
}

void TControl::FontChanged()
{
    ApplyLook();
    // After the look is applied, TextChanged runs, and then only the children that follow this
    // control's font take it.
    TextChanged();
    if (auto* w = dynamic_cast<TWinControl*>(this))
        for (int i = 0; i < w->ControlCount(); ++i) {
            TControl* c = w->Controls(i);
            if (c->parentFont_)
                c->InheritFromParent();
        }
}

void TControl::ApplyLook()
{
    if (!widget_)
        return;
    // shownLook_ records what the widget shows now. The palette and the font are set only when
    // they differ from it, since each set makes Qt restyle the widget.
    ShownLook& shown = shownLook_;
    if (!shown.valid || shown.back != color_ || shown.fore != font_.Color()) {
        QPalette pal = widget_->palette();
        const QColor back = ToQColor(color_);
        const QColor fore = ToQColor(font_.Color());
        // Window and Base take the back colour, WindowText and Text the fore colour, so both plain
        // widgets and edit fields follow the control's colours.
        pal.setColor(QPalette::Window, back);
        pal.setColor(QPalette::WindowText, fore);
        pal.setColor(QPalette::Base, back);
        pal.setColor(QPalette::Text, fore);
        widget_->setPalette(pal);
    }
    if (!shown.valid || shown.fontName != font_.Name() || shown.fontSize != font_.Size()
        || shown.fontStyle != font_.Style().Bits())
        widget_->setFont(ToQFont(font_));
    shown = {true, color_, font_.Color(), font_.Name(), font_.Size(), font_.Style().Bits()};
}

bool TControl::showsLook() const
{
    const ShownLook& shown = shownLook_;
    // True only when colours, font name, size and style all match what was last applied; a control
    // that never applied its look gives false.
    return shown.valid && shown.back == color_ && shown.fore == font_.Color() && shown.fontName == font_.Name()
           && shown.fontSize == font_.Size() && shown.fontStyle == font_.Style().Bits();
}

bool TControl::ShowHint() const
{
    // Following the parent is resolved anew on each call up the chain; a control with no parent
    // uses its own setting.
    if (parentShowHint_ && parent_)
        return parent_->ShowHint();
    return showHint_;
}

void TControl::SetShowHint(bool on)
{
    // Setting the value explicitly ends following the parent.
    showHint_ = on;
    parentShowHint_ = false;
}

QString TControl::EffectiveHint() const
{
    const TControl* shown = this;
    // It first climbs to the nearest control that shows hints, itself included. From there the
    // nearest non-empty Hint is used. A label with hints off on a panel with hints on and hint
    // "Panel" thus gives ShortHint("Panel").
    while (shown && !shown->ShowHint())
        shown = shown->Parent();
    for (const TControl* c = shown; c; c = c->Parent())
        if (!c->Hint().isEmpty())
            return ShortHint(c->Hint());
    return QString();
}

void TControl::SetEnabled(bool on)
{
    // The value is stored even without a widget; CanFocus and findButton read enabled_ through
    // Enabled().
    enabled_ = on;
    if (widget_)
        widget_->setEnabled(on);
}

void TControl::SetVisible(bool on)
{
    const bool changed = visible_ != on;
    visible_ = on;
    ApplyVisible();
    // Hidden controls are skipped by Realign, so only a real change of an aligned control moves
    // its siblings.
    if (changed && parent_ && align_ != alNone)
        parent_->Realign();
}

bool TControl::Showing() const
{
    // A form counts as showing when its window is visible. Any other control must be visible
    // itself and lie on a showing parent, so a control with no form at the top never shows.
    if (!visible_ || !widget_)
        return false;
    if (dynamic_cast<const TForm*>(this))
        return widget_->isVisible();
    return parent_ && parent_->Showing();
}

void TControl::SetAlign(TAlign align)
{
    // The parent realigns even for alNone; a control taken out of alignment keeps the bounds it
    // last had.
    align_ = align;
    if (parent_)
        parent_->Realign();
}

void TControl::SetCursor(TCursor cursor)
{
    cursor_ = cursor;
    if (!widget_)
        return;
    // crDefault removes the widget's own cursor, so the parent's cursor shows through.
    if (cursor == crDefault)
        widget_->unsetCursor();
    else
        widget_->setCursor(cursorShape(cursor));
}

void TControl::BringToFront()
{
    if (widget_)
        widget_->raise();
}

void TControl::SendToBack()
{
    if (widget_)
        widget_->lower();
}

void TControl::Invalidate()
{
    if (widget_)
        widget_->update();
}

void TControl::Repaint()
{
    // Paints at once, while Invalidate and Update only schedule a paint for the next event loop
    // pass.
    if (widget_)
        widget_->repaint();
}

void TControl::Update()
{
    if (widget_)
        widget_->update();
}

TPoint TControl::ClientToScreen(TPoint p) const
{
    // MouseOrigin is used, so for a form the point is taken relative to the client area under the
    // menu bar.
    const QPoint g = MouseOrigin()->mapToGlobal(QPoint(p.X, p.Y));
    return {g.x(), g.y()};
}

TPoint TControl::ScreenToClient(TPoint p) const
{
    const QPoint c = MouseOrigin()->mapFromGlobal(QPoint(p.X, p.Y));
    return {c.x(), c.y()};
}

TForm* TControl::ParentForm() const
{
    const TControl* c = this;
    // The topmost ancestor is returned only when it is a form. A control whose chain ends on a
    // panel with no parent gives nullptr.
    while (c->Parent())
        c = c->Parent();
    return dynamic_cast<TForm*>(const_cast<TControl*>(c));
}

void TControl::Click()
{
    // The handler is called directly; the event paths wrap Click in CallHandler themselves.
    if (OnClick)
        OnClick(this);
}

void TControl::DblClick()
{
    if (OnDblClick)
        OnDblClick(this);
}

// ---- Windowed controls ------------------------------------------------------------------------

TWinControl::TWinControl(TComponent* owner, QWidget* widget) : TControl(owner, widget) {}

TWinControl::~TWinControl()
{
    // Marked as destroying before the children go, so events raised by their destruction are
    // refused by AcceptsEvents.
    BeginDestroy();
    DestroyChildren();
}

void TWinControl::DestroyChildren()
{
    while (!controls_.empty()) {
        TControl* c = controls_.back();
        controls_.pop_back();
        // Cleared before the delete, so the child's Detach finds no parent and leaves the list,
        // which is already popped, alone.
        c->parent_ = nullptr;
        delete c;
    }
}

QWidget* TWinControl::ClientWidget() const
{
    return Widget();
}

bool TWinControl::Focused() const
{
    QWidget* w = Widget();
    if (!w)
        return false;
    // Focus on any inner widget registered to this control counts, since the focus widget is
    // mapped back through ControlOfWidget.
    QWidget* f = w->window()->focusWidget();
    return f && winControlOf(ControlOfWidget(f)) == this;
}

bool TWinControl::CanFocus() const
{
    // Every control up the chain must be visible and enabled, and the top must be a form.
    for (const TControl* c = this; c; c = c->Parent())
        if (!c->Visible() || !c->Enabled())
            return false;
    return ParentForm() != nullptr;
}

void TWinControl::SetFocus()
{
    QWidget* w = Widget();
    if (!w)
        return;
    TForm* form = ParentForm();
    // A form not yet showing cannot focus a widget. The widget is kept in pendingFocus_, and
    // ApplyVisible focuses it when the window appears.
    if (form && form != this && !form->Showing()) {
        form->pendingFocus_ = w;
        return;
    }
    w->setFocus(Qt::OtherFocusReason);
    // focusChanged is called directly so that OnEnter and OnExit run now. The FocusIn that Qt
    // sends later finds the same control and does nothing.
    if (form && form != this)
        form->focusChanged(this);
}

void TWinControl::SetTabStop(bool on)
{
    tabStop_ = on;
    if (QWidget* w = Widget()) {
        // Only the TabFocus bit is toggled, so a widget with StrongFocus still takes focus on a
        // click when tab stops are off.
        const int policy = int(w->focusPolicy());
        w->setFocusPolicy(Qt::FocusPolicy(on ? (policy | Qt::TabFocus) : (policy & ~Qt::TabFocus)));
    }
}

void TWinControl::Realign()
{
    TRect r = AlignRect();
    // Strips are cut in this order from AlignRect(). Example: a 300x200 rect, a top panel 30 high
    // gets (0,0,300,30), a bottom bar 20 high gets (0,180,300,20), and the client control gets
    // (0,30,300,150).
    static const TAlign order[] = {alTop, alBottom, alLeft, alRight, alClient};
    for (TAlign a : order) {
        // Iterates a copy, because SetBounds runs OnResize handlers that may add, remove or free
        // controls.
        for (TControl* c : std::vector<TControl*>(controls_)) {
            if (c->Align() != a || !c->Visible())
                continue;
            switch (a) {
            case alTop:
                c->SetBounds(r.Left, r.Top, r.Width(), c->Height());
                r.Top += c->Height();
                break;
            case alBottom:
                c->SetBounds(r.Left, r.Bottom - c->Height(), r.Width(), c->Height());
                r.Bottom -= c->Height();
                break;
            case alLeft:
                c->SetBounds(r.Left, r.Top, c->Width(), r.Height());
                r.Left += c->Width();
                break;
            case alRight:
                c->SetBounds(r.Right - c->Width(), r.Top, c->Width(), r.Height());
                r.Right -= c->Width();
                break;
            case alClient:
                c->SetBounds(r.Left, r.Top, r.Width(), r.Height());
                break;
            default:
                break;
            }
        }
    }
}

// ---- Forms -------------------------------------------------------------------------------

TForm::TForm(TComponent* owner) : TWinControl(owner, new FormWindow)
{
    // The FormWindow passed to TWinControl's constructor is kept typed as window_. The client
    // widget is a child of it and is registered to the form, so events on it reach the form.
    window_ = static_cast<FormWindow*>(Widget());
    client_ = new QWidget(window_);
    client_->setAutoFillBackground(true);
    RegisterInnerWidget(client_, this);
    window_->setAutoFillBackground(true);
    // Listed before any setter runs, so formOfWindow can find the form for events raised while the
    // window is set up.
    allForms().push_back(this);
    SetParentColor(false);
    SetColor(clBtnFace);
    SetParentFont(false);
    // Called again explicitly: SetColor may skip ApplyLook, but the client widget still has to
    // copy the window's look.
    ApplyLook();
    // Forms start hidden until Show or ShowModal, whatever visible_ TControl began with.
    visible_ = false;
    applyWindowFlags();
    // The default size is 320x240, window frame included; at bsSizeable that leaves a 312x213
    // window for menu and client.
    SetBounds(0, 0, 320, 240);
    layoutWindow();
}

TForm::~TForm()
{
    BeginDestroy();
    // Children go while the window still exists. The modal loop is ended so that a running
    // ShowModal returns, where it finds the window gone and gives mrCancel.
    DestroyChildren();
    if (modalLoop_)
        modalLoop_->exit();
    auto& forms = allForms();
    forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
    // Application is told after leaving allForms; if this is the main form and the program is
    // running, the program terminates.
    Application->formDestroyed(this);
    if (menu_)
        menu_->detachForm(this);
}

QWidget* TForm::ClientWidget() const
{
    return client_;
}

QWidget* TForm::MouseOrigin() const
{
    return client_;
}

int TForm::FrameBorder() const
{
    // The frame the form assumes around its window: 4 pixels for sizeable styles, 3 for the other
    // framed ones, and none for bsNone.
    switch (borderStyle_) {
    case bsNone:
        return 0;
    case bsSizeable:
    case bsSizeToolWin:
        return 4;
    default:
        return 3;
    }
}

int TForm::FrameCaption() const
{
    switch (borderStyle_) {
    case bsNone:
        return 0;
    case bsToolWindow:
    case bsSizeToolWin:
        return 15;
    default:
        return 19;
    }
}

int TForm::MenuBarHeight() const
{
    // A menu bar is taken as 20 pixels high; layoutWindow gives the QMenuBar exactly that strip.
    return menu_ ? 20 : 0;
}

int TForm::ClientWidth() const
{
    // Example: Width 320 at bsSizeable gives 320 - 2*4 = 312.
    return std::max(0, Width() - 2 * FrameBorder());
}

int TForm::ClientHeight() const
{
    // Unlike the window size in ApplyBounds, the menu bar is subtracted here. Example: Height 240
    // at bsSizeable gives 240 - 19 - 8 = 213, and 193 with a menu.
    return std::max(0, Height() - FrameCaption() - 2 * FrameBorder() - MenuBarHeight());
}

void TForm::SetClientWidth(int w)
{
    // The inverse of ClientWidth: a client width of 312 at bsSizeable gives Width 320.
    SetWidth(w + 2 * FrameBorder());
}

void TForm::SetClientHeight(int h)
{
    SetHeight(h + FrameCaption() + 2 * FrameBorder() + MenuBarHeight());
}

void TForm::SetIcon(const QIcon& icon)
{
    window_->setWindowIcon(icon);
}

void TForm::SetText(const QString& caption)
{
    text_ = caption;
    // The caption goes to the window title directly; unlike TControl::SetText, this neither
    // compares with the old text nor calls TextChanged.
    window_->setWindowTitle(caption);
}

void TForm::applyWindowFlags()
{
    const bool sysMenu = borderIcons_.Contains(biSystemMenu);
    // CustomizeWindowHint makes the window system show only the buttons added below.
    Qt::WindowFlags f = Qt::CustomizeWindowHint;
    switch (borderStyle_) {
    case bsNone:
        f = Qt::Window | Qt::FramelessWindowHint;
        break;
    case bsDialog:
        f |= Qt::Dialog | Qt::WindowTitleHint;
        if (sysMenu)
            f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        break;
    case bsToolWindow:
    case bsSizeToolWin:
        f |= Qt::Tool | Qt::WindowTitleHint;
        if (sysMenu)
            f |= Qt::WindowCloseButtonHint;
        break;
    default:
        f |= Qt::Window | Qt::WindowTitleHint;
        if (sysMenu) {
            f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
            if (borderIcons_.Contains(biMinimize))
                f |= Qt::WindowMinimizeButtonHint;
            // A maximize button is offered only on bsSizeable forms, and only together with the
            // system menu.
            if (borderIcons_.Contains(biMaximize) && borderStyle_ == bsSizeable)
                f |= Qt::WindowMaximizeButtonHint;
        }
        break;
    }
    // A plain window is turned into a tool window when it is not to show in the taskbar; dialogs
    // and tool windows are left as they are.
    if (!showInTaskbar_ && (f & Qt::WindowType_Mask) == Qt::Window)
        f = (f & ~Qt::WindowType_Mask) | Qt::Tool;
    const bool wasVisible = window_->isVisible();
    // Qt hides a window whose flags change, so the geometry is applied again and a window that was
    // showing is shown again.
    window_->setWindowFlags(f);
    ApplyBounds();
    if (wasVisible)
        window_->show();
}

void TForm::SetBorderStyle(TFormBorderStyle style)
{
    borderStyle_ = style;
    applyWindowFlags();
    Realign();
}

void TForm::SetBorderIcons(TBorderIcons icons)
{
    borderIcons_ = icons;
    applyWindowFlags();
}

void TForm::SetShowInTaskbar(bool on)
{
    showInTaskbar_ = on;
    applyWindowFlags();
}

void TForm::SetWindowState(TWindowState state)
{
    windowState_ = state;
    // A hidden form only stores the state; ApplyVisible uses it when the form is next shown.
    if (!window_->isVisible())
        return;
    if (state == wsMinimized)
        window_->showMinimized();
    else if (state == wsMaximized)
        window_->showMaximized();
    else
        window_->showNormal();
}

void TForm::ApplyBounds()
{
    if (!window_)
        return;
    // The window gets the size inside frame and caption, at least 1 pixel; the menu bar lies
    // inside it.
    const int w = std::max(1, Width() - 2 * FrameBorder());
    const int h = std::max(1, Height() - FrameCaption() - 2 * FrameBorder());
    // Fixed styles pin the window to one size. Sizeable ones and bsNone first have their limits
    // reset, since an earlier fixed style would otherwise keep the size pinned.
    const bool fixed = borderStyle_ != bsSizeable && borderStyle_ != bsSizeToolWin
                       && borderStyle_ != bsNone;
    if (fixed) {
        window_->setFixedSize(w, h);
    } else {
        window_->setMinimumSize(0, 0);
        window_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        window_->resize(w, h);
    }
    window_->move(Left(), Top());
    layoutWindow();
}

void TForm::layoutWindow()
{
    const int menuH = MenuBarHeight();
    // Works from the window's actual size, so it also serves after the window system resized it.
    const int w = window_->width();
    const int h = window_->height();
    if (menuBar_) {
        menuBar_->setGeometry(0, 0, w, menuH);
        menuBar_->setVisible(menuH > 0);
    }
    // The client area starts under the menu bar and is never given a negative height.
    client_->setGeometry(0, menuH, w, std::max(0, h - menuH));
}

void TForm::windowResized(int clientW, int clientH)
{
    layoutWindow();
    // The inverse of ApplyBounds: a window resized by the user to 400x300 at bsSizeable gives
    // Width 408 and Height 300 + 19 + 8 = 327.
    const int w = clientW + 2 * FrameBorder();
    const int h = clientH + FrameCaption() + 2 * FrameBorder();
    // A resize that matches the stored bounds is the echo of the form's own ApplyBounds and
    // changes nothing.
    if (w == Width() && h == Height())
        return;
    // The window system changed the size: take it over without placing the window again.
    TControl::SetBounds(Left(), Top(), w, h);
}

void TForm::ApplyVisible()
{
    if (!window_)
        return;
    if (visible_) {
        if (!window_->isVisible()) {
            // OnShow runs before the window appears. The handler may free the form or hide it
            // again, and then it is not shown.
            if (OnShow && AcceptsEvents(this)) {
                TNotifyEvent h = OnShow;
                QPointer<QWidget> alive = window_;
                Application->CallHandler([&] { h(this); });
                if (!alive || !visible_)
                    return;
            }
            if (!shownOnce_ && (position_ == poScreenCenter || position_ == poDesktopCenter
                                || position_ == poMainFormCenter || position_ == poOwnerFormCenter)) {
                // All four centring positions centre on the screen, and only on the first show.
                // Example: a 1920x1080 screen and a 320x240 form give left 800 and top 420.
                TControl::SetBounds((Screen->Width() - Width()) / 2, (Screen->Height() - Height()) / 2,
                                    Width(), Height());
            }
            shownOnce_ = true;
            if (windowState_ == wsMinimized)
                window_->showMinimized();
            else if (windowState_ == wsMaximized)
                window_->showMaximized();
            else
                window_->show();
            if (pendingFocus_) {
                QWidget* w = pendingFocus_;
                pendingFocus_ = nullptr;
                // A focus asked for while the form was hidden is given now, and OnEnter runs for
                // it.
                w->setFocus(Qt::OtherFocusReason);
                if (TWinControl* c = winControlOf(ControlOfWidget(w)))
                    focusChanged(c);
            }
        }
        // Runs on every visible apply, so showing a form that is already shown brings it to the
        // front.
        raiseWindow(window_);
        window_->activateWindow();
    } else if (window_->isVisible()) {
        window_->hide();
        // OnHide runs after the window has gone, and only when it was visible.
        if (OnHide && AcceptsEvents(this)) {
            TNotifyEvent h = OnHide;
            Application->CallHandler([&] { h(this); });
        }
    }
}

void TForm::ApplyLook()
{
    TControl::ApplyLook();
    if (window_ && client_) {
        // The client area takes the window's palette and font, which TControl::ApplyLook has just
        // set.
        client_->setPalette(window_->palette());
        client_->setFont(window_->font());
    }
}

void TForm::focusChanged(TWinControl* now)
{
    TWinControl* before = winControlOf(ControlOfWidget(lastFocus_.data()));
    if (before == now)
        return;
    // lastFocus_ is updated before the handlers run, so a handler that moves the focus starts from
    // the new state.
    lastFocus_ = now->Widget();
    // The form itself gets neither OnExit nor OnEnter, and neither does a control that is being
    // freed.
    if (before && before != this && AcceptsEvents(before) && before->OnExit) {
        TNotifyEvent h = before->OnExit;
        Application->CallHandler([&] { h(before); });
    }
    if (now != this && AcceptsEvents(now) && now->OnEnter) {
        TNotifyEvent h = now->OnEnter;
        Application->CallHandler([&] { h(now); });
    }
}

TWinControl* TForm::ActiveControl() const
{
    // While the form is hidden, the control waiting for focus counts as active.
    if (pendingFocus_)
        return winControlOf(ControlOfWidget(pendingFocus_.data()));
    QWidget* f = window_->focusWidget();
    TWinControl* c = winControlOf(ControlOfWidget(f));
    // Focus on the form itself, or on its client area, means no active control.
    return c == this ? nullptr : c;
}

void TForm::SetActiveControl(TWinControl* control)
{
    if (!control) {
        // A null control clears both the real focus and any pending one.
        if (QWidget* f = window_->focusWidget())
            f->clearFocus();
        pendingFocus_ = nullptr;
        return;
    }
    control->SetFocus();
}

void TForm::SetMenu(TMainMenu* menu)
{
    if (menu == menu_)
        return;
    if (menu_)
        menu_->detachForm(this);
    menu_ = menu;
    if (menu_) {
        // The QMenuBar is made on the first menu and kept afterwards. With no menu it is only
        // hidden, and layoutWindow gives it a height of 0.
        if (!menuBar_)
            menuBar_ = new QMenuBar(window_);
        menu_->attachForm(this, static_cast<QMenuBar*>(menuBar_));
    } else if (menuBar_) {
        menuBar_->hide();
    }
    // The client area moves under the menu bar or back up, so the window is laid out again and the
    // aligned children follow.
    layoutWindow();
    Realign();
}

void TForm::menuChanged()
{
    layoutWindow();
}

void TForm::SetModalResult(int result)
{
    modalResult_ = result;
    // A result other than mrNone ends the modal loop's wait; ShowModal then asks the form whether
    // it may close.
    if (modal_ && result != mrNone && modalLoop_)
        modalLoop_->exit();
}

bool TForm::CloseQuery()
{
    // The handler may set canClose to false; without a handler the form may always close.
    bool canClose = true;
    if (OnCloseQuery && AcceptsEvents(this)) {
        TCloseQueryEvent h = OnCloseQuery;
        Application->CallHandler([&] { h(this, canClose); });
    }
    return canClose;
}

void TForm::Close()
{
    if (modal_) {
        // A modal form does not close here: mrCancel ends the loop, and ShowModal runs the close
        // query.
        SetModalResult(mrCancel);
        return;
    }
    QPointer<QWidget> alive = window_;
    if (!CloseQuery() || !alive)
        return;
    TCloseAction action = caHide;
    // For the main form, any OnClose action other than caNone ends the program: the form is hidden
    // and Terminate is called.
    if (Application->MainForm() == this) {
        if (!Application->closeMainForm(this, action, false) || !alive)
            return;
        Hide();
        Application->Terminate();
        return;
    }
    if (OnClose && AcceptsEvents(this)) {
        TCloseEvent h = OnClose;
        Application->CallHandler([&] { h(this, action); });
        if (!alive)
            return;
    }
    if (action == caNone)
        return;
    switch (action) {
    // caMinimize leaves the form showing; caFree hides it and deletes it once control returns to
    // the event loop.
    case caMinimize:
        SetWindowState(wsMinimized);
        break;
    case caFree:
        Hide();
        Release();
        break;
    default:
        Hide();
        break;
    }
}

void TForm::closeRequested()
{
    // The main form's close frees what the handlers on the stack may still use: used
    // inside a handler's message pump, the close box waits until they have returned.
    if (Application->MainForm() == this && !modal_
        && (Application->handlerDepth_ > 0 || Application->pumpDepth_ > 0)) {
        Application->closeBoxPending_ = true;
        return;
    }
    // Run as a handler, so exceptions thrown by CloseQuery or OnClose are caught and reported.
    Application->CallHandler([this] { Close(); });
}

bool TForm::closeModal()
{
    QPointer<QWidget> alive = window_;
    if (!CloseQuery()) {
        modalResult_ = mrNone;
        return false;
    }
    // The query handler freed the form; the caller must find that through its own QPointer and not
    // touch the form.
    if (!alive)
        return true;
    TCloseAction action = caHide;
    if (OnClose && AcceptsEvents(this)) {
        TCloseEvent h = OnClose;
        Application->CallHandler([&] { h(this, action); });
        if (!alive)
            return true;
    }
    if (action == caNone) {
        modalResult_ = mrNone;
        return false;
    }
    // caFree schedules the deletion; the caller still returns its result before the deletion runs.
    if (action == caFree)
        Release();
    return true;
}

int TForm::ShowModal()
{
    // Nobody answers once the session is ending.
    if (Application->SessionEnding()) {
        modalResult_ = mrCancel;
        return mrCancel;
    }
    modalResult_ = mrNone;
    modal_ = true;
    QPointer<QWidget> alive = window_;
    // With a test seam set, the handler stands for the user: it returns the result in place of an
    // event loop, and mrNone counts as mrCancel.
    if (const ModalHandler& seam = seams_detail::Modal()) {
        ModalHandler handler = seam;
        Show();
        // Rounds 0 to 20 give at most 21 answers before the form is left as it is.
        for (int round = 0; alive; ++round) {
            const int result = handler(this);
            if (!alive)
                return result;
            modalResult_ = result == mrNone ? mrCancel : result;
            // A form that refuses to close is asked again, a bounded number of times.
            if (closeModal() || round >= 20)
                break;
        }
    } else {
        // Application modality blocks input to the other windows while the loop runs.
        window_->setWindowModality(Qt::ApplicationModal);
        Show();
        QEventLoop loop;
        modalLoop_ = &loop;
        // Listed so that Terminate and sessionEnd can end this loop from anywhere.
        modalLoops().push_back(&loop);
        {
            // Counts as a message pump, so the main form's close box, clicked meanwhile, waits
            // until the modal loop is done.
            TApplication::PumpScope pump;
            while (alive) {
                const bool cancelled = Application->Terminated() || Application->SessionEnding();
                // The loop runs only when no result exists yet; SetModalResult, Terminate or a
                // session end makes exec return.
                if (modalResult_ == mrNone && !cancelled)
                    loop.exec(QEventLoop::DialogExec);
                if (!alive)
                    break;
                // Cancelled without asking the form: the session is going away.
                if (Application->Terminated() || Application->SessionEnding()) {
                    modalResult_ = mrCancel;
                    break;
                }
                if (modalResult_ != mrNone && closeModal())
                    break;
            }
            auto& loops = modalLoops();
            // Taken off the list before the PumpScope ends, because its destructor may run a
            // deferred close that ends the loops still listed.
            loops.erase(std::remove(loops.begin(), loops.end(), &loop), loops.end());
        }
        if (!alive)
            return mrCancel;
        modalLoop_ = nullptr;
        modal_ = false;
        // Qt takes a window out of its modal list only when it is hidden while modal.
        Hide();
        // The modality is reset only after the hide that removes the window from Qt's modal list.
        window_->setWindowModality(Qt::NonModal);
        return modalResult_;
    }
    if (!alive)
        return mrCancel;
    modal_ = false;
    Hide();
    return modalResult_;
}

void TForm::Release()
{
    // The zero timer deletes the form once the current handler has returned to the event loop.
    // With window_ as the context, the deletion is dropped if the window is destroyed first.
    QTimer::singleShot(0, window_, [this] { delete this; });
}

bool TForm::Active() const
{
    return window_->isActiveWindow();
}

void TForm::SetFocus()
{
    // A form focuses by raising and activating its window, not by focusing a widget.
    raiseWindow(window_);
    window_->activateWindow();
}

// ---- Application ------------------------------------------------------------------------------

namespace {

// A socket pair: the signal handler writes one byte to the first end, and a QSocketNotifier
// watches the second. While Run is not running both are -1.
int g_signalPipe[2] = {-1, -1};

void onTerminateSignal(int)
{
    // The handler only writes one byte, which write permits in a signal handler; all further work
    // waits for the event loop.
    const char c = 1;
    if (g_signalPipe[0] >= 0) {
        const ssize_t n = ::write(g_signalPipe[0], &c, 1);
        (void)n;
    }
}

// Used by the argument-less Initialize: one program name and the null entry that ends argv.
int g_defaultArgc = 1;
char g_defaultArg0[] = "program";
char* g_defaultArgv[] = {g_defaultArg0, nullptr};

// The program's arguments as main received them. Qt gets the program name alone, so that
// no argument ("-reverse", "-style", a timetable name) is taken as one of its options.
QStringList g_programArguments;
// Qt is told there is one argument. It must outlive the QApplication, which keeps a reference to
// it, hence a global.
int g_qtArgc = 1;

}  // namespace

TApplication::TApplication() : TComponent(nullptr) {}

TApplication::~TApplication()
{
    // At exit Qt's own objects may be gone already: forms not freed by Finalize are left
    // to the operating system.
    AbandonComponents();
}

void TApplication::Initialize()
{
    Initialize(g_defaultArgc, g_defaultArgv);
}

void TApplication::Initialize(int& argc, char** argv)
{
    g_programArguments.clear();
    // Stops at argc or at the first null entry, whichever comes first.
    for (int i = 0; i < argc && argv[i]; ++i)
        g_programArguments << QString::fromLocal8Bit(argv[i]);
    // An application made elsewhere, by a test for example, is used as is; only one made here is
    // deleted by Finalize.
    if (!QCoreApplication::instance())
        ownApp_ = new QApplication(g_qtArgc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    EventHub::ensure();
}

void TApplication::formCreated(TForm* form)
{
    // The first form to arrive here becomes the main form; a freed main form is replaced by the
    // next form created.
    if (!mainForm_) {
        mainForm_ = form;
        mainClosed_ = false;
    }
    if (form->OnCreate && AcceptsEvents(form)) {
        TNotifyEvent h = form->OnCreate;
        CallHandler([&] { h(form); });
    }
}

void TApplication::formDestroyed(TForm* form)
{
    // Only the main form matters here. Freeing it while Run is running ends the program.
    if (mainForm_ != form)
        return;
    mainForm_ = nullptr;
    mainClosed_ = false;
    if (running_)
        Terminate();
}

void TApplication::Run()
{
    // Every flag is reset, so Run can be called again after an earlier run; without a main form it
    // returns at once.
    terminated_ = false;
    sessionEnding_ = false;
    sessionClosePending_ = false;
    closeBoxPending_ = false;
    mainClosed_ = false;
    if (!mainForm_)
        return;
    running_ = true;

    // The end of the session arrives as SIGTERM; a pipe brings it into the message loop.
    struct sigaction previous {};
    QSocketNotifier* notifier = nullptr;
    // Without a socket pair, SIGTERM keeps its previous handling and no session end is seen.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) == 0) {
        // The lambda reads up to 16 bytes at once, so several signals that arrived together lead
        // to one sessionEnd.
        notifier = new QSocketNotifier(g_signalPipe[1], QSocketNotifier::Read);
        QObject::connect(notifier, &QSocketNotifier::activated, notifier, [this] {
            char buffer[16];
            const ssize_t n = ::read(g_signalPipe[1], buffer, sizeof buffer);
            (void)n;
            sessionEnd();
        });
        struct sigaction action {};
        action.sa_handler = onTerminateSignal;
        sigemptyset(&action.sa_mask);
        // SA_RESTART makes system calls interrupted by the signal resume instead of failing.
        action.sa_flags = SA_RESTART;
        ::sigaction(SIGTERM, &action, &previous);
    }

    if (showMainForm_)
        mainForm_->Show();
    // OnShow may already have ended the program or freed the main form; then no loop runs at all.
    if (!terminated_ && mainForm_) {
        QEventLoop loop;
        loop_ = &loop;
        loop.exec();
        loop_ = nullptr;
    }
    // The program ended itself while the session's close was waiting: it runs now.
    if (sessionClosePending_)
        runDeferredClose();

    if (notifier) {
        ::sigaction(SIGTERM, &previous, nullptr);
        delete notifier;
        ::close(g_signalPipe[0]);
        ::close(g_signalPipe[1]);
        g_signalPipe[0] = g_signalPipe[1] = -1;
    }
    running_ = false;
    sessionEnding_ = false;
}

void TApplication::sessionEnd()
{
    // As at log-off: open dialogs are cancelled at once; the main form is asked and
    // closed once the handlers they were shown from have returned, and the program
    // ends whatever it answered, since the session is going away.
    sessionEnding_ = true;
    // Open dialogs are ended, then leftHandlerOrPump posts the close at once when no handler or
    // pump is on the stack; otherwise the last one to return posts it.
    sessionClosePending_ = true;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible() && dialog->isModal())
            dialog->reject();
    for (QEventLoop* loop : modalLoops())
        loop->exit();
    leftHandlerOrPump();
}

void TApplication::leftHandlerOrPump()
{
    // It acts only at the bottom of the stack, with both depths 0, and only once: closePosted_
    // keeps a second post from queueing while the first waits.
    if (handlerDepth_ > 0 || pumpDepth_ > 0 || closePosted_ || !qApp)
        return;
    if (!sessionClosePending_ && !closeBoxPending_)
        return;
    // Posted, so that the code around the handler that just returned is done first.
    closePosted_ = true;
    QTimer::singleShot(0, qApp, [this] {
        closePosted_ = false;
        runDeferredClose();
    });
}

void TApplication::runDeferredClose()
{
    // Run from a pump again: the next return to the bottom of the stack posts it anew.
    if (handlerDepth_ > 0 || pumpDepth_ > 0)
        return;
    if (sessionClosePending_) {
        // What reached the program before the session ended (typed notes) is handled first.
        ++pumpDepth_;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        --pumpDepth_;
        sessionClosePending_ = false;
        closeBoxPending_ = false;
        if (TForm* form = mainForm_; form && !mainClosed_) {
            QPointer<QWidget> alive = form->Widget();
            // The answer is ignored, and OnClose runs with mustClose set, so caNone cannot keep
            // the program alive.
            form->CloseQuery();
            TCloseAction action = caHide;
            if (alive)
                closeMainForm(form, action, true);
            if (alive)
                form->Hide();
        }
        Terminate();
        return;
    }
    if (closeBoxPending_) {
        closeBoxPending_ = false;
        if (TForm* form = mainForm_; form && !mainClosed_)
            CallHandler([form] { form->Close(); });
    }
}

bool TApplication::closeMainForm(TForm* form, TCloseAction& action, bool mustClose)
{
    // The main form closes only once; later calls report success without running OnClose again.
    if (mainClosed_)
        return true;
    mainClosed_ = true;
    if (form->OnClose && AcceptsEvents(form)) {
        TCloseEvent h = form->OnClose;
        // invokeHandler is called directly, because CallHandler refuses all handlers once
        // mainClosed_ is set. The depth is still counted, so a close requested from inside OnClose
        // is held back.
        ++handlerDepth_;
        invokeHandler([&] { h(form, action); });
        --handlerDepth_;
    }
    if (action == caNone && !mustClose) {
        // A refused close undoes the mark, so later handlers and close requests work again.
        mainClosed_ = false;
        return false;
    }
    return true;
}

TApplication::PumpScope::PumpScope()
{
    ++Application->pumpDepth_;
}

TApplication::PumpScope::~PumpScope()
{
    --Application->pumpDepth_;
    // The deferred close checks again as the pump ends, so a close box clicked inside
    // ProcessMessages or a modal loop runs afterwards.
    Application->leftHandlerOrPump();
}

void TApplication::Terminate()
{
    terminated_ = true;
    // Every modal loop and the main loop return, and ShowModal then gives mrCancel. No form is
    // freed here.
    for (QEventLoop* loop : modalLoops())
        loop->exit();
    if (loop_)
        loop_->exit();
}

void TApplication::ProcessMessages()
{
    // A pump scope, so a main-form close that arrives during the processing waits until it is
    // done.
    PumpScope pump;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TApplication::Finalize()
{
    // The forms Application owns are freed before the QApplication their widgets need.
    DestroyComponents();
    mainForm_ = nullptr;
    delete ownApp_;
    ownApp_ = nullptr;
}

QString TApplication::ExeName() const
{
    return QCoreApplication::applicationFilePath();
}

QString TApplication::Title() const
{
    if (!title_.isEmpty())
        return title_;
    // Without a title, the file name without its last suffix: /opt/app/planner.run gives planner.
    return QFileInfo(ExeName()).completeBaseName();
}

bool TApplication::HelpCommand(int command, int data)
{
    // Without a help handler of its own the program gets the platform's help window.
    if (!OnHelp)
        return WinHelp(HelpFile(), command, data);
    // The handler's answer is returned as is.
    return OnHelp(command, data);
}

void TApplication::CallHandler(const std::function<void()>& handler)
{
    // Once the main form has begun to close, nothing of the program runs any more.
    if (mainClosed_)
        return;
    // The guard lowers the depth also when an exception other than std::exception leaves
    // invokeHandler, since only std::exception is caught there.
    struct Depth {
        int& depth;
        explicit Depth(int& d) : depth(++d) {}
        ~Depth() { --depth; }
    };
    {
        Depth depth(handlerDepth_);
        invokeHandler(handler);
    }
    // Runs after the depth has dropped, so a close held back during this handler runs once it was
    // the outermost one.
    leftHandlerOrPump();
}

void TApplication::invokeHandler(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const std::exception& e) {
        // OnException replaces the message box. A std::exception that OnException throws itself is
        // shown in its place, and other exceptions pass on to the caller.
        if (OnException) {
            try {
                OnException(this, e);
            } catch (const std::exception& inner) {
                ShowException(inner);
            }
        } else {
            ShowException(e);
        }
    }
}

void TApplication::ShowException(const std::exception& e)
{
    MessageCall call;
    call.kind = MessageKind::Exception;
    // The library's Exception gives its Message; any other exception falls back to what(), read as
    // UTF-8.
    if (const auto* ex = dynamic_cast<const Exception*>(&e))
        call.text = ex->Message();
    else
        call.text = QString::fromUtf8(e.what());
    call.caption = Title();
    call.flags = MB_OK | MB_ICONSTOP;
    ShowMessageCall(call);
}

// ---- Screen -------------------------------------------------------------------------------

int TScreen::Width() const
{
    // A test seam may set the screen size; with no primary screen, the size is 0.
    if (auto size = seams_detail::ScreenSize())
        return size->first;
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().width() : 0;
}

int TScreen::Height() const
{
    if (auto size = seams_detail::ScreenSize())
        return size->second;
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().height() : 0;
}

void TScreen::SetCursor(TCursor cursor)
{
    cursor_ = cursor;
    if (cursor == crDefault) {
        // Qt stacks override cursors; crDefault removes every one of them, including those pushed
        // elsewhere.
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
    } else if (QGuiApplication::overrideCursor()) {
        // Replaces the top entry instead of pushing another, so repeated calls still need just one
        // restore.
        QGuiApplication::changeOverrideCursor(cursorShape(cursor));
    } else {
        QGuiApplication::setOverrideCursor(cursorShape(cursor));
    }
}

TForm* TScreen::ActiveForm() const
{
    // The first active form in creation order, or nullptr when the active window belongs to no
    // form.
    for (TForm* f : allForms())
        if (f->Active())
            return f;
    return nullptr;
}

int TScreen::FormCount() const
{
    return static_cast<int>(allForms().size());
}

TForm* TScreen::Forms(int index) const
{
    // at() throws std::out_of_range for a bad index; a negative index turns into a huge size_t and
    // throws too.
    return allForms().at(size_t(index));
}

namespace {
TApplication g_application;
TScreen g_screen;
}  // namespace

TApplication* const Application = &g_application;
TScreen* const Screen = &g_screen;

static QStringList programArguments()
{
    // The arguments stored by Initialize, or Qt's own list when Initialize has not stored any yet.
    return g_programArguments.isEmpty() ? QCoreApplication::arguments() : g_programArguments;
}

int ParamCount()
{
    // The program name is not counted: "prog a b" gives 2, and an empty list gives 0, not -1.
    return std::max(0, int(programArguments().size()) - 1);
}

QString ParamStr(int index)
{
    const QStringList args = programArguments();
    // ParamStr(0) is the program name; any index out of range gives an empty string.
    if (index < 0 || index >= args.size())
        return QString();
    return args.at(index);
}
