/*
 * Wraps a Qt push button and a Qt tool button as the library's button controls. TButton passes the
 * widget's clicked signal through clickOn, and its Click sets the parent form's ModalResult before
 * OnClick runs. TBitBtn adds a glyph and standard kinds that fill caption, modal result, Default,
 * Cancel and a style icon in one step. TSpeedButton is a tool button that never takes focus; a
 * GroupIndex above 0 makes it checkable and links it with siblings of the same index.
 */
#include "platform/widgets/buttons.h"

#include "platform/widgets/accessible.h"
#include "platform/widgets/component.h"
#include "platform/widgets/control.h"
#include "platform/widgets/convert.h"
#include "platform/widgets/form.h"
#include "platform/widgets/private/controlsupport.h"
#include "platform/widgets/types.h"
#include "platform/widgets/wincontrol.h"

#include <QIcon>
#include <QPushButton>
#include <QScrollBar>
#include <QString>
#include <QStyle>
#include <QToolButton>
#include <QWidget>

// Makes its own QPushButton; the protected constructor below takes a ready one, and both end in
// init.
TButton::TButton(TComponent* owner) : TWinControl(owner, new QPushButton)
{
    init();
}

TButton::TButton(TComponent* owner, QPushButton* button) : TWinControl(owner, button)
{
    init();
}

void TButton::init()
{
    QPushButton* b = button();
    // With autoDefault on, a Qt button can become the dialog default when it gets focus; off
    // leaves Default to SetDefault alone.
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::StrongFocus);
    SetTabStop(true);
    clickOn(this, b, &QPushButton::clicked);
    // The library's default button size, 75 by 25; any later SetBounds replaces it.
    SetBounds(0, 0, 75, 25);
    ApplyLook();
}

QPushButton* TButton::button() const
{
    return static_cast<QPushButton*>(Widget());
}

void TButton::SetText(const QString& caption)
{
    text_ = caption;
    // Widget() reads a QPointer, so it is null once the widget has been freed; the text is kept
    // either way.
    if (QPushButton* b = button())
        b->setText(caption);
    AccessibleTextsChanged(this);
}

void TButton::SetDefault(bool on)
{
    default_ = on;
    button()->setDefault(on);
}

// ModalResult is set on the form first, then OnClick runs; a button with no parent form only runs
// OnClick.
void TButton::Click()
{
    if (TForm* form = ParentForm())
        form->SetModalResult(modalResult_);
    TControl::Click();
}

bool TButton::MnemonicPressed()
{
    return clickByMnemonic(this);
}

// Replaces TControl::ApplyLook entirely, so neither the palette nor the shown-look record is
// touched, and the font is set on every call.
void TButton::ApplyLook()
{
    // Buttons keep the face colour of the desktop; only the font is theirs.
    if (QWidget* w = Widget())
        w->setFont(ToQFont(Font()));
}

TBitBtn::TBitBtn(TComponent* owner) : TButton(owner) {}

void TBitBtn::SetGlyph(const QIcon& glyph)
{
    glyph_ = glyph;
    button()->setIcon(glyph);
}

void TBitBtn::SetKind(TBitBtnKind kind)
{
    kind_ = kind;
    struct KindInfo {
        const char* caption;
        int result;
        QStyle::StandardPixmap pixmap;
    };
    // Indexed by the TBitBtnKind value, so the rows must follow the enum's order. For example,
    // bkCancel is 2, which gives "Cancel", mrCancel and the cancel icon, with Cancel on and
    // Default off. An "&" marks the mnemonic letter.
    static const KindInfo info[] = {
        {"", mrNone, QStyle::SP_CustomBase},
        {"OK", mrOk, QStyle::SP_DialogOkButton},
        {"Cancel", mrCancel, QStyle::SP_DialogCancelButton},
        {"&Help", mrNone, QStyle::SP_DialogHelpButton},
        {"&Yes", mrYes, QStyle::SP_DialogYesButton},
        {"&No", mrNo, QStyle::SP_DialogNoButton},
        {"&Close", mrNone, QStyle::SP_DialogCloseButton},
        {"Abort", mrAbort, QStyle::SP_DialogAbortButton},
        {"&Retry", mrRetry, QStyle::SP_DialogRetryButton},
        {"&Ignore", mrIgnore, QStyle::SP_DialogIgnoreButton},
        {"&All", mrAll, QStyle::SP_DialogYesToAllButton},
    };
    // bkCustom only records the kind; caption, result and glyph stay as they were.
    if (kind == bkCustom)
        return;
    const KindInfo& k = info[kind];
    SetCaption(QString::fromLatin1(k.caption));
    SetModalResult(k.result);
    SetDefault(kind == bkOK || kind == bkYes);
    SetCancel(kind == bkCancel || kind == bkNo);
    // The icon comes from the widget's current style.
    SetGlyph(button()->style()->standardIcon(k.pixmap));
}

// A bkClose button on a form closes the form instead of setting ModalResult or running OnClick;
// without a form it acts as a plain button.
void TBitBtn::Click()
{
    if (kind_ == bkClose) {
        if (TForm* form = ParentForm()) {
            form->Close();
            return;
        }
    }
    TButton::Click();
}

TSpeedButton::TSpeedButton(TComponent* owner) : TControl(owner, new QToolButton)
{
    QToolButton* b = button();
    // NoFocus keeps the keyboard focus where it was when the button is clicked.
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    clickOn(this, b, &QToolButton::clicked);
    // The library's default speed-button size, 23 by 22.
    SetBounds(0, 0, 23, 22);
    ApplyLook();
}

QToolButton* TSpeedButton::button() const
{
    return static_cast<QToolButton*>(Widget());
}

void TSpeedButton::SetText(const QString& caption)
{
    text_ = caption;
    button()->setText(caption);
    // No glyph gives text only; a glyph with an empty caption gives icon only; a glyph with a
    // caption gives both side by side.
    button()->setToolButtonStyle(glyph_.isNull()         ? Qt::ToolButtonTextOnly
                                     : caption.isEmpty() ? Qt::ToolButtonIconOnly
                                                         : Qt::ToolButtonTextBesideIcon);
    AccessibleTextsChanged(this);
}

void TSpeedButton::SetGlyph(const QIcon& glyph)
{
    glyph_ = glyph;
    button()->setIcon(glyph);
    // Reapplies the text so that the tool-button style is chosen again for the new glyph.
    SetText(text_);
}

void TSpeedButton::SetFlat(bool on)
{
    flat_ = on;
    button()->setAutoRaise(on);
}

void TSpeedButton::SetGroupIndex(int index)
{
    groupIndex_ = index;
    // Only a positive group index makes the button checkable; 0 or below leaves a plain button.
    button()->setCheckable(index > 0);
}

bool TSpeedButton::Down() const
{
    return button()->isChecked();
}

void TSpeedButton::SetDown(bool on)
{
    // SetDown does nothing for an ungrouped button.
    if (groupIndex_ <= 0)
        return;
    button()->setChecked(on);
    // Going down raises every other speed button of the same parent and group index; going up
    // raises only this one, so a group can have none down.
    if (on && Parent()) {
        for (int i = 0; i < Parent()->ControlCount(); ++i) {
            auto* other = dynamic_cast<TSpeedButton*>(Parent()->Controls(i));
            if (other && other != this && other->groupIndex_ == groupIndex_)
                other->button()->setChecked(false);
        }
    }
}

void TSpeedButton::Click()
{
    // A grouped button is put down, and its group raised, before OnClick runs.
    if (groupIndex_ > 0)
        SetDown(true);
    TControl::Click();
}

bool TSpeedButton::MnemonicPressed()
{
    return clickByMnemonic(this);
}
