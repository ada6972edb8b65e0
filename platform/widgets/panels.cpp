/*
 * Draws the panel by hand, and wraps a Qt group box and a label for the group box and the status
 * bar. PanelWidget paints from its TPanel's fields in this order: background, outer bevel, border
 * gap, inner bevel, then caption. It records what it painted so that RepaintIfChanged can skip a
 * repaint when nothing visible changed. The bevel and border setters both invalidate and realign,
 * because AlignRect, which keeps aligned children inside the bevels, depends on the same widths
 * the paint uses.
 */
#include "platform/widgets/panels.h"

#include "platform/core/colors.h"
#include "platform/widgets/component.h"
#include "platform/widgets/control.h"
#include "platform/widgets/convert.h"
#include "platform/widgets/private/controlsupport.h"
#include "platform/widgets/types.h"
#include "platform/widgets/wincontrol.h"

#include <QColor>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QRect>
#include <QScrollBar>
#include <QString>
#include <QWidget>
#include <algorithm>

// ---- Panel ---------------------------------------------------------------------------------

class PanelWidget : public QWidget, public PaintedState {
public:
    TPanel* panel = nullptr;

    // True when the last paint did not cover the whole widget, or when the colour, font colour or
    // caption has changed since; RepaintChecks then asks for an update.
    bool ShowsOtherThanPainted() const override
    {
        return !painted_.whole || painted_.back != panel->Color() || painted_.fore != panel->Font().Color()
            || painted_.caption != panel->Caption();
    }

protected:
    void paintEvent(QPaintEvent* e) override
    {
        if (!panel)
            return;
        // Records what this paint shows, together with whether the dirty region covered the whole
        // widget.
        painted_ = {PaintsWhole(this, e->region()), panel->Color(), panel->Font().Color(), panel->Caption()};
        QPainter p(this);
        QRect r = rect();
        p.fillRect(r, ToQColor(panel->Color()));
        const int bw = std::max(1, panel->bevelWidth_);
        // Each bevel draws bw one-pixel rings and shrinks r by one on each side per ring, so the
        // border, the inner bevel and the caption fall inside it.
        auto bevel = [&](TBevelCut cut) {
            if (cut == bvNone)
                return;
            QColor topLeft = ToQColor(clBtnHighlight);
            QColor bottomRight = ToQColor(clBtnShadow);
            // Lowered swaps the light and dark sides. bvSpace draws both sides in the face colour,
            // so it takes room without a visible edge.
            if (cut == bvLowered)
                std::swap(topLeft, bottomRight);
            else if (cut == bvSpace)
                topLeft = bottomRight = ToQColor(clBtnFace);
            for (int i = 0; i < bw; ++i) {
                // The top and left lines stop one pixel short, so the bottom and right lines own
                // the corners they share.
                if (r.width() >= 2 && r.height() >= 2) {
                    // One-pixel lines as fills: the same pixels, without the line drawer's cost.
                    p.fillRect(QRect(r.left(), r.top(), r.width() - 1, 1), topLeft);
                    p.fillRect(QRect(r.left(), r.top(), 1, r.height() - 1), topLeft);
                    p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), bottomRight);
                    p.fillRect(QRect(r.right(), r.top(), 1, r.height()), bottomRight);
                } else {
                    // A rectangle under 2 pixels wide or high is drawn with lines instead of
                    // fills.
                    p.setPen(topLeft);
                    p.drawLine(r.left(), r.top(), r.right() - 1, r.top());
                    p.drawLine(r.left(), r.top(), r.left(), r.bottom() - 1);
                    p.setPen(bottomRight);
                    p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
                    p.drawLine(r.right(), r.top(), r.right(), r.bottom());
                }
                r.adjust(1, 1, -1, -1);
            }
        };
        // A 185 by 41 panel with the default raised outer bevel of width 1 and no border puts its
        // caption in the 183 by 39 rectangle at (1, 1).
        bevel(panel->bevelOuter_);
        // The border gap is left in the background colour already filled.
        r.adjust(panel->borderWidth_, panel->borderWidth_, -panel->borderWidth_, -panel->borderWidth_);
        bevel(panel->bevelInner_);
        const QString caption = panel->ShownCaption();
        if (!caption.isEmpty()) {
            p.setPen(ToQColor(panel->Font().Color()));
            p.setFont(font());
            // The caption is vertically centred on a single line, and its horizontal place follows
            // Alignment.
            p.drawText(r, int(horizontal(panel->alignment_)) | Qt::AlignVCenter | Qt::TextSingleLine, caption);
        }
    }

private:
    // What the last paint showed, compared by ShowsOtherThanPainted.
    struct {
        bool whole = false;
        TColor back = clNone, fore = clNone;
        QString caption;
    } painted_;
};

TPanel::TPanel(TComponent* owner) : TWinControl(owner, new PanelWidget)
{
    // Set before the first paint; paintEvent draws nothing while the pointer is null.
    static_cast<PanelWidget*>(Widget())->panel = this;
    // The paint fills the whole panel, so nothing below it is painted again with it.
    Widget()->setAttribute(Qt::WA_OpaquePaintEvent);
    SetColor(clBtnFace);
    SetBounds(0, 0, 185, 41);
}

void TPanel::SetText(const QString& caption)
{
    TControl::SetText(caption);
}

void TPanel::TextChanged()
{
    // The repaint waits for the check, so a caption changed and restored within one pass repaints
    // nothing.
    RepaintIfChanged(Widget());
}

QString TPanel::ShownCaption() const
{
    return showAccelChar_ ? StripAccelChars(Caption()) : Caption();
}

void TPanel::SetShowAccelChar(bool on)
{
    // An unchanged value causes no repaint.
    if (showAccelChar_ == on)
        return;
    showAccelChar_ = on;
    Invalidate();
}

void TPanel::SetBevelOuter(TBevelCut bevel)
{
    bevelOuter_ = bevel;
    Invalidate();
    // Realigns because AlignRect, where aligned children go, depends on the bevels.
    Realign();
}

void TPanel::SetBevelInner(TBevelCut bevel)
{
    bevelInner_ = bevel;
    Invalidate();
    Realign();
}

void TPanel::SetBevelWidth(int width)
{
    // Clamped to at least 1, the same minimum the paint uses.
    bevelWidth_ = std::max(1, width);
    Invalidate();
    Realign();
}

void TPanel::SetBorderWidth(int width)
{
    // A negative border counts as none.
    borderWidth_ = std::max(0, width);
    Invalidate();
    Realign();
}

void TPanel::SetAlignment(TAlignment alignment)
{
    alignment_ = alignment;
    // Only the caption moves and the children stay, so there is no realign.
    Invalidate();
}

TRect TPanel::AlignRect() const
{
    // Aligned children stay inside the bevels.
    int inset = borderWidth_;
    // Counts bevelWidth_ only for bevels that are drawn, as the paint does. For example, a raised
    // outer bevel of width 2 and a border of 3 give an inset of 5, so children fill {5, 5,
    // Width-5, Height-5}.
    if (bevelOuter_ != bvNone)
        inset += bevelWidth_;
    if (bevelInner_ != bvNone)
        inset += bevelWidth_;
    return {inset, inset, Width() - inset, Height() - inset};
}

// ---- Group box -----------------------------------------------------------------------------

TGroupBox::TGroupBox(TComponent* owner) : TWinControl(owner, new QGroupBox)
{
    SetBounds(0, 0, 185, 105);
    ApplyLook();
}

void TGroupBox::SetText(const QString& caption)
{
    text_ = caption;
    // Kept in text_ and shown as Qt's group box title.
    static_cast<QGroupBox*>(Widget())->setTitle(caption);
}

TRect TGroupBox::AlignRect() const
{
    // Leaves the title row free at the top. With a 13-pixel font, children start at y = 15, and 2
    // pixels in from the other sides.
    const QFontMetrics fm(ToQFont(Font()));
    return {2, fm.height() + 2, Width() - 2, Height() - 2};
}

// ---- Status bar ----------------------------------------------------------------------------

TStatusBar::TStatusBar(TComponent* owner) : TWinControl(owner, new QLabel)
{
    QLabel* l = label();
    // Plain text, so markup in a status text shows as typed.
    l->setTextFormat(Qt::PlainText);
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setIndent(2);
    SetBounds(0, 0, 185, 19);
    // Docked to the bottom of its parent by default.
    SetAlign(alBottom);
    ApplyLook();
}

QLabel* TStatusBar::label() const
{
    return static_cast<QLabel*>(Widget());
}

void TStatusBar::SetSimpleText(const QString& text)
{
    simpleText_ = text;
    label()->setText(text);
}
