#include "platform/widgets/label.h"

#include "platform/widgets/accessible.h"
#include "platform/widgets/component.h"
#include "platform/widgets/control.h"
#include "platform/widgets/convert.h"
#include "platform/widgets/font.h"
#include "platform/widgets/private/controlsupport.h"
#include "platform/widgets/types.h"
#include "platform/widgets/wincontrol.h"

#include <QColor>
#include <QFontMetrics>
#include <QLabel>
#include <QLatin1Char>
#include <QLatin1String>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QRect>
#include <QScrollBar>
#include <QStaticText>
#include <QString>
#include <QStringList>
#include <QStyle>
#include <algorithm>

// A plain-text label that paints its background and text in the colours of its control,
// the way a styled label of that palette paints them.
class LabelWidget : public QLabel, public PaintedState {
public:
    TLabel* owner = nullptr;

    // The text repaints itself as it changes; the colours are checked.
    bool ShowsOtherThanPainted() const override
    {
        return !painted_.whole || painted_.back != owner->Color() || painted_.fore != owner->Font().Color();
    }

protected:
    void paintEvent(QPaintEvent* e) override
    {
        if (!owner) {
            QLabel::paintEvent(e);
            return;
        }
        painted_ = {PaintsWhole(this, e->region()), owner->Color(), owner->Font().Color()};
        QPainter p(this);
        const QColor back = ToQColor(owner->Color());
        if (!owner->Transparent())
            p.fillRect(rect(), back);
        const QString shown = text();
        if (shown.isEmpty())
            return;
        const QColor fore = ToQColor(owner->Font().Color());
        const Qt::LayoutDirection direction = shown.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
        // The common case, one line from the top left in an enabled label, keeps its text
        // shaped from one paint to the next; the style draws exactly this.
        if (isEnabled() && direction == Qt::LeftToRight && !wordWrap() && alignment() == (Qt::AlignLeft | Qt::AlignTop)
            && !shown.contains(QLatin1Char('\n'))) {
            if (staticText_.text() != shown) {
                staticText_.setText(shown);
                staticText_.setTextFormat(Qt::PlainText);
            }
            p.setPen(fore);
            p.drawStaticText(contentsRect().topLeft(), staticText_);
            return;
        }
        int flags = int(QStyle::visualAlignment(direction, alignment()));
        if (wordWrap())
            flags |= Qt::TextWordWrap;
        flags |= direction == Qt::LeftToRight ? Qt::TextForceLeftToRight : Qt::TextForceRightToLeft;
        // Enabled text is the pen's colour on the text's place; only disabled text takes
        // the style's look, from a palette of the label's colours.
        if (isEnabled()) {
            p.setPen(fore);
            p.drawText(contentsRect(), flags, shown);
            return;
        }
        QPalette look = palette();
        look.setColor(QPalette::Window, back);
        look.setColor(QPalette::WindowText, fore);
        look.setColor(QPalette::Base, back);
        look.setColor(QPalette::Text, fore);
        look.setCurrentColorGroup(QPalette::Disabled);
        style()->drawItemText(&p, contentsRect(), flags, look, false, shown, foregroundRole());
    }

private:
    struct {
        bool whole = false;
        TColor back = clNone, fore = clNone;
    } painted_;
    QStaticText staticText_;
};

TLabel::TLabel(TComponent* owner) : TControl(owner, new LabelWidget)
{
    static_cast<LabelWidget*>(Widget())->owner = this;
    QLabel* l = label();
    l->setTextFormat(Qt::PlainText);
    l->setMargin(0);
    l->setIndent(0);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    SetBounds(0, 0, 65, 17);
    ApplyLook();
}

QLabel* TLabel::label() const
{
    return static_cast<QLabel*>(Widget());
}

void TLabel::SetText(const QString& caption)
{
    text_ = caption;
    TextChanged();
    AccessibleTextsChanged(this);
}

void TLabel::SetFocusControl(TWinControl* control)
{
    focusControl_ = control;
    // Qt's own fields also find their label through the buddy.
    label()->setBuddy(control ? control->Widget() : nullptr);
    SetFieldCaption(control, this);
}

QString TLabel::DisplayText() const
{
    QString t = showAccelChar_ ? StripAccelChars(text_) : text_;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

void TLabel::TextChanged()
{
    if (QLabel* l = label()) {
        const QString shown = DisplayText();
        if (l->text() != shown)
            l->setText(shown);
    }
    adjustBounds();
}

void TLabel::adjustBounds()
{
    if (!autoSize_)
        return;
    QString t = DisplayText();
    if (t.isEmpty())
        t = QStringLiteral(" ");
    const TFont& font = Font();
    const int wrapWidth = wordWrap_ ? Width() : 0;
    auto fits = [&](const Measured& m) {
        return m.valid && m.text == t && m.fontName == font.Name() && m.fontSize == font.Size()
            && m.fontStyle == font.Style().Bits() && m.wordWrap == wordWrap_ && m.wrapWidth == wrapWidth;
    };
    int& last = lastMeasured_;
    if (!fits(measured_[last]) && fits(measured_[1 - last]))
        last = 1 - last;
    if (!fits(measured_[last])) {
        // The older of the two takes the new text.
        last = 1 - last;
        const QFontMetrics fm(ToQFont(font));
        int w = 0;
        int h = 0;
        if (wordWrap_) {
            w = wrapWidth;
            h = fm.boundingRect(QRect(0, 0, std::max(1, w), 1 << 20), Qt::TextWordWrap, t).height();
        } else {
            const QStringList lines = t.split(QLatin1Char('\n'));
            for (const QString& line : lines)
                w = std::max(w, fm.horizontalAdvance(line));
            h = int(lines.size()) * fm.height();
        }
        measured_[last] = {true, t, font.Name(), font.Size(), font.Style().Bits(), wordWrap_, wrapWidth, w, h};
    }
    const Measured& m = measured_[last];
    const int w = m.width;
    const int h = m.height;
    int left = Left();
    if (alignment_ == taRightJustify)
        left += Width() - w;
    SetBounds(left, Top(), w, h);
}

void TLabel::SetAutoSize(bool on)
{
    autoSize_ = on;
    adjustBounds();
}

void TLabel::SetTransparent(bool on)
{
    const bool changed = transparent_ != on;
    transparent_ = on;
    ApplyLook();
    if (changed)
        Invalidate();
}

void TLabel::SetAlignment(TAlignment alignment)
{
    alignment_ = alignment;
    label()->setAlignment(horizontal(alignment) | Qt::AlignTop);
    adjustBounds();
}

void TLabel::SetWordWrap(bool on)
{
    wordWrap_ = on;
    label()->setWordWrap(on);
    adjustBounds();
}

void TLabel::SetShowAccelChar(bool on)
{
    showAccelChar_ = on;
    TextChanged();
    AccessibleTextsChanged(this);
}

void TLabel::ApplyLook()
{
    TControl::ApplyLook();
    // A label fills all of itself. Told so, Qt paints nothing beneath it, but it then
    // leaves the label out of its parent's paint, and a parent with many such holes paints
    // slowly. So only a label of a colour other than its parent's says so; one of the
    // parent's colour lets the parent paint in one piece.
    if (QLabel* l = label()) {
        const bool opaque = !transparent_ && (!Parent() || Parent()->Color() != Color());
        // What it shows stays the same either way: no repaint for this.
        if (l->testAttribute(Qt::WA_OpaquePaintEvent) != opaque)
            l->setAttribute(Qt::WA_OpaquePaintEvent, opaque);
    }
}
