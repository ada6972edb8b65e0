/*
 * TControl keeps position, size, text, colour, font, hint, visibility and alignment in fields and
 * pushes them onto one QWidget held by a QPointer. SetParent moves the widget into the parent's
 * client widget and takes over colour and font. Changes of size, visibility or alignment ask the
 * parent to Realign. ApplyLook records what it last gave the widget, so a colour or font set to
 * the same values costs nothing. Colour and font then flow down to children whose ParentColor or
 * ParentFont is on.
 */
#include "platform/widgets/control.h"

#include "platform/core/colors.h"
#include "platform/widgets/accessible.h"
#include "platform/widgets/application.h"
#include "platform/widgets/component.h"
#include "platform/widgets/convert.h"
#include "platform/widgets/form.h"
#include "platform/widgets/private/controlsupport.h"
#include "platform/widgets/private/eventhub.h"
#include "platform/widgets/private/formsupport.h"
#include "platform/widgets/private/handlers.h"
#include "platform/widgets/private/widgetmap.h"
#include "platform/widgets/types.h"
#include "platform/widgets/wincontrol.h"

#include <QCloseEvent>
#include <QColor>
#include <QPalette>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <algorithm>

TControl::TControl(TComponent* owner, QWidget* widget) : TComponent(owner), widget_(widget)
{
    EventHub::ensure();
    EnsureAccessibility();
    RegisterInnerWidget(widget, this);
    // Mouse moves reach the controls also without a pressed button, as in the library.
    widget->setMouseTracking(true);
    // Any font change not made by InheritFromParent (syncingFont_) turns ParentFont off, as
    // control.h promises.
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
    // Owned components are freed first, then the control leaves its parent. The widget is deleted
    // only if it still lives; the QPointer is null when Qt has already freed it.
    BeginDestroy();
    Detach();
    if (widget_) {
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
    TWinControl* p = parent_;
    auto& list = p->controls_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    parent_ = nullptr;
    // An aligned control leaves a gap, so the parent re-lays its children, unless the parent
    // itself is being freed.
    if (align_ != alNone && !p->Destroying())
        p->Realign();
}

void TControl::SetParent(TWinControl* parent)
{
    // Setting the same parent again returns at once, with no reparent and no Realign.
    if (parent == parent_)
        return;
    Detach();
    parent_ = parent;
    if (parent_) {
        parent_->controls_.push_back(this);
        // Qt hides a widget when it gets a new parent, which is why ApplyVisible follows.
        if (widget_)
            widget_->setParent(parent_->ClientWidget());
        InheritFromParent();
    } else if (widget_) {
        widget_->setParent(nullptr);
    }
    ApplyBounds();
    ApplyVisible();
    if (parent_ && align_ != alNone)
        parent_->Realign();
}

void TControl::SetBounds(int left, int top, int width, int height)
{
    // Negative sizes are stored as 0; for example, SetWidth(-5) gives a width of 0.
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
    // A move without a resize only places the widget: no Realign and no OnResize.
    if (!resized)
        return;
    // A resized container lays out its own children, and an aligned control makes its parent
    // re-lay the siblings.
    if (auto* w = dynamic_cast<TWinControl*>(this))
        w->Realign();
    if (parent_ && align_ != alNone)
        parent_->Realign();
    if (OnResize && AcceptsEvents(this)) {
        // Runs a copy of the handler, so the callable stays alive even if the handler replaces
        // OnResize.
        TNotifyEvent h = OnResize;
        handlers::Run([&] { h(this); });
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
    // A control without a parent is always kept hidden, whatever Visible holds.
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
    if (text == text_)
        return;
    text_ = text;
    TextChanged();
    AccessibleTextsChanged(this);
}

void TControl::SetHint(const QString& hint)
{
    if (hint == hint_)
        return;
    hint_ = hint;
    AccessibleTextsChanged(this);
}

void TControl::SetColor(TColor color)
{
    // An explicit colour ends ParentColor even when it matches the current one.
    parentColor_ = false;
    // The colour it shows already: nothing to restyle, and the children follow it already.
    if (color == color_ && showsLook())
        return;
    color_ = color;
    ApplyLook();
    // Children that follow the parent's colour take the new one.
    if (auto* w = dynamic_cast<TWinControl*>(this))
        for (int i = 0; i < w->ControlCount(); ++i)
            w->Controls(i)->InheritFromParent();
}

void TControl::SetParentColor(bool on)
{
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
    // The colour is copied, and passed on to the children, only when it differs from the parent's.
    if (parentColor_ && color_ != parent_->Color()) {
        color_ = parent_->Color();
        look = true;
        if (auto* w = dynamic_cast<TWinControl*>(this))
            for (int i = 0; i < w->ControlCount(); ++i)
                w->Controls(i)->InheritFromParent();
    }
    if (parentFont_) {
        syncingFont_ = true;
        font_.Assign(parent_->Font());  // applies and passes the font on
        syncingFont_ = false;
        // The font's change handler has just run FontChanged and ApplyLook, and that covers the
        // new colour too because shownLook_ no longer matches it; a second ApplyLook here would be
        // redundant.
        look = false;
    }
    if (look)
        ApplyLook();
}

// Besides restyling, TextChanged lets AutoSize controls measure again, and children with
// ParentFont take the new font.
void TControl::FontChanged()
{
    ApplyLook();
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
    ShownLook& shown = shownLook_;
    // Colours are compared with what the widget last received. For example, changing only the font
    // colour rewrites the palette but skips setFont, since name, size and style still match.
    const bool colours = !shown.valid || shown.back != color_ || shown.fore != font_.Color();
    // Controls that paint from their own fields only need a repaint; the others get a palette
    // whose window, base and text roles carry the colours.
    if (colours && PaintsItsColours()) {
        RepaintIfChanged(widget_);
    } else if (colours) {
        QPalette pal = widget_->palette();
        const QColor back = ToQColor(color_);
        const QColor fore = ToQColor(font_.Color());
        pal.setColor(QPalette::Window, back);
        pal.setColor(QPalette::WindowText, fore);
        pal.setColor(QPalette::Base, back);
        pal.setColor(QPalette::Text, fore);
        widget_->setPalette(pal);
    }
    if (!shown.valid || shown.fontName != font_.Name() || shown.fontSize != font_.Size()
        || shown.fontStyle != font_.Style().Bits())
        widget_->setFont(ToQFont(font_));
    // The record must match exactly what was applied, because showsLook and SetColor use it to
    // skip later changes.
    shown = {true, color_, font_.Color(), font_.Name(), font_.Size(), font_.Style().Bits()};
}

bool TControl::showsLook() const
{
    const ShownLook& shown = shownLook_;
    return shown.valid && shown.back == color_ && shown.fore == font_.Color() && shown.fontName == font_.Name()
        && shown.fontSize == font_.Size() && shown.fontStyle == font_.Style().Bits();
}

bool TControl::ShowHint() const
{
    // With ParentShowHint on, the setting is read from the parent chain until a control with its
    // own setting is reached.
    if (parentShowHint_ && parent_)
        return parent_->ShowHint();
    return showHint_;
}

void TControl::SetShowHint(bool on)
{
    showHint_ = on;
    parentShowHint_ = false;
}

QString TControl::EffectiveHint() const
{
    const TControl* shown = this;
    // Climbs to the first control whose ShowHint is on, then up to the first non-empty hint. For
    // example, a button with ShowHint off and no hint, inside a panel with ShowHint on and a hint,
    // shows the panel's hint. With no such control the result is empty.
    while (shown && !shown->ShowHint())
        shown = shown->Parent();
    for (const TControl* c = shown; c; c = c->Parent())
        if (!c->Hint().isEmpty())
            return ShortHint(c->Hint());
    return QString();
}

void TControl::SetEnabled(bool on)
{
    enabled_ = on;
    if (widget_)
        widget_->setEnabled(on);
}

void TControl::SetVisible(bool on)
{
    const bool changed = visible_ != on;
    visible_ = on;
    ApplyVisible();
    // The parent re-lays its children only for an aligned control whose visibility really changed.
    if (changed && parent_ && align_ != alNone)
        parent_->Realign();
}

bool TControl::Showing() const
{
    if (!visible_ || !widget_)
        return false;
    // A form asks Qt directly; any other control needs a showing parent, so a parentless control
    // is never showing.
    if (dynamic_cast<const TForm*>(this))
        return widget_->isVisible();
    return parent_ && parent_->Showing();
}

void TControl::SetAlign(TAlign align)
{
    align_ = align;
    if (parent_)
        parent_->Realign();
}

void TControl::SetCursor(TCursor cursor)
{
    cursor_ = cursor;
    if (!widget_)
        return;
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
    // MouseOrigin decides the origin, so controls that override it count from their client area.
    const QPoint g = MouseOrigin()->mapToGlobal(QPoint(p.X, p.Y));
    return {g.x(), g.y()};
}

TPoint TControl::ScreenToClient(TPoint p) const
{
    const QPoint c = MouseOrigin()->mapFromGlobal(QPoint(p.X, p.Y));
    return {c.x(), c.y()};
}

// Climbs to the topmost parent; the result is null when that control is not a form.
TForm* TControl::ParentForm() const
{
    const TControl* c = this;
    while (c->Parent())
        c = c->Parent();
    return dynamic_cast<TForm*>(const_cast<TControl*>(c));
}

// Calls OnClick directly, without the handlers::Run wrapper that SetBounds uses for OnResize.
void TControl::Click()
{
    if (OnClick)
        OnClick(this);
}

void TControl::DblClick()
{
    if (OnDblClick)
        OnDblClick(this);
}
