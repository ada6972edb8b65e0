/*
 * Implements the container control. It owns its child controls and deletes them on destruction,
 * handles keyboard focus and tab stops through the Qt widget, and lays out aligned children inside
 * its align rectangle. SetFocus works with the parent form: it hands the widget over as pending
 * focus while the form is not showing, and reports the focus change once the widget has received
 * focus.
 */
#include "platform/widgets/wincontrol.h"

#include "platform/widgets/component.h"
#include "platform/widgets/control.h"
#include "platform/widgets/form.h"
#include "platform/widgets/private/formsupport.h"
#include "platform/widgets/private/widgetmap.h"
#include "platform/widgets/types.h"

#include <QCloseEvent>
#include <QWidget>

TWinControl::TWinControl(TComponent* owner, QWidget* widget) : TControl(owner, widget) {}

TWinControl::~TWinControl()
{
    BeginDestroy();
    DestroyChildren();
}

// Children are deleted last first. Each one's parent_ is cleared before delete, so it no longer
// points at this control while it is destroyed.
void TWinControl::DestroyChildren()
{
    while (!controls_.empty()) {
        TControl* c = controls_.back();
        controls_.pop_back();
        c->parent_ = nullptr;
        delete c;
    }
}

QWidget* TWinControl::ClientWidget() const
{
    return Widget();
}

// True when the window's focus widget resolves, through ControlOfWidget and winControlOf, to this
// control.
bool TWinControl::Focused() const
{
    QWidget* w = Widget();
    if (!w)
        return false;
    QWidget* f = w->window()->focusWidget();
    return f && winControlOf(ControlOfWidget(f)) == this;
}

bool TWinControl::CanFocus() const
{
    // Every control up the parent chain must be visible and enabled, and there must be a parent
    // form.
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
    // While the form is not showing, the widget is stored as the form's pending focus and no focus
    // is set now.
    if (form && form != this && !form->Showing()) {
        form->pendingFocus_ = w;
        return;
    }
    w->setFocus(Qt::OtherFocusReason);
    if (form && form != this)
        form->focusChanged(this);
}

void TWinControl::SetTabStop(bool on)
{
    tabStop_ = on;
    if (QWidget* w = Widget()) {
        const int policy = int(w->focusPolicy());
        // Only the tab bit is switched, so a click-focus policy keeps its click part.
        w->setFocusPolicy(Qt::FocusPolicy(on ? (policy | Qt::TabFocus) : (policy & ~Qt::TabFocus)));
    }
}

// Docks visible children in a fixed order (top, bottom, left, right, then client), shrinking r
// after each. For example, in a 200 by 100 area, a top child 20 high and a bottom child 10 high
// leave an alClient child at 0,20 sized 200 by 70. Several client children all get the same
// rectangle.
void TWinControl::Realign()
{
    TRect r = AlignRect();
    static const TAlign order[] = {alTop, alBottom, alLeft, alRight, alClient};
    for (TAlign a : order) {
        // Loops over a copy so that changes to controls_ made during SetBounds do not disturb the
        // loop.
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
