/*
 * Builds library-style controls on top of Qt widgets, one control class for each widget kind, with
 * the control reading and writing its widget directly. Each constructor makes the widget, sets
 * focus, tab stop, colour and default bounds, and wires Qt signals to the control's events through
 * fire or clickOn. Both run the handler through Application->CallHandler, and only while
 * AcceptsEvents holds for the control. Entry lists are TStrings adaptors over the memo's document,
 * the list widget and the combo box, and each throws Exception on an index out of range. Trees
 * keep a map from each QTreeWidgetItem to its TTreeNode, and every deletion and clear must remove
 * entries from that map in step with the widget.
 */
#include "platform/controls.h"

#include "platform/guiutil.h"
#include "platform/singleline.h"
#include "platform/sysutils.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>

namespace {

// Valid indexes are 0..count-1, so an empty list rejects every index, 0 included.
void checkIndex(int index, int count)
{
    if (index < 0 || index >= count)
        throw Exception(QStringLiteral("List index out of bounds (%1)").arg(index));
}

// An insert may also go after the last line.
void checkInsertIndex(int index, int count)
{
    // With count 0, only index 0 passes.
    if (index < 0 || index > count)
        throw Exception(QStringLiteral("List index out of bounds (%1)").arg(index));
}

// Where a sorted list takes s: after every entry that is not above it, case-blind.
int sortedPlace(const TStrings& items, const QString& s)
{
    int index = 0;
    // Equal entries keep their insertion order, since the new one goes after them. For "apple",
    // "Bear" and s = "bear": "apple" is below it, and "Bear" compares equal case-blind, so the
    // result is 2.
    while (index < items.Count() && items.Get(index).compare(s, Qt::CaseInsensitive) <= 0)
        ++index;
    return index;
}

// The widget's signal is the control's click, run as a handler while the control takes events.
template <class Widget, class Signal>
void clickOn(TControl* control, Widget* widget, Signal signal)
{
    // The widget is the connection's context, so the connection goes when the widget is destroyed.
    // AcceptsEvents checks the captured control each time the signal fires.
    QObject::connect(widget, signal, widget, [control] {
        if (AcceptsEvents(control))
            Application->CallHandler([control] { control->Click(); });
    });
}

// A mnemonic clicks a control that can be seen and used.
bool clickByMnemonic(TControl* control)
{
    // A missing, disabled or hidden widget returns false without clicking.
    QWidget* w = control->Widget();
    if (!w || !w->isEnabled() || !w->isVisible())
        return false;
    Application->CallHandler([control] { control->Click(); });
    return true;
}

// Only right and centre are mapped; every other alignment, left included, gives AlignLeft.
Qt::Alignment horizontal(TAlignment a)
{
    switch (a) {
    case taRightJustify:
        return Qt::AlignRight;
    case taCenter:
        return Qt::AlignHCenter;
    default:
        return Qt::AlignLeft;
    }
}

// Runs an event of a control unless it is being freed.
void fire(TControl* control, const TNotifyEvent& event)
{
    if (!event || !AcceptsEvents(control))
        return;
    // The handler runs from a copy, so reassigning the event while it runs leaves the callable in
    // use untouched.
    TNotifyEvent handler = event;
    Application->CallHandler([&] { handler(control); });
}

}  // namespace

// ---- Panel ---------------------------------------------------------------------------------

class PanelWidget : public QWidget {
public:
    // Set by TPanel's constructor; the panel paints nothing until it is set.
    TPanel* panel = nullptr;

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!panel)
            return;
        QPainter p(this);
        QRect r = rect();
        p.fillRect(r, palette().color(QPalette::Window));
        // Each bevel ring is at least one pixel wide, matching the clamp in SetBevelWidth.
        const int bw = std::max(1, panel->bevelWidth_);
        auto bevel = [&](TBevelCut cut) {
            if (cut == bvNone)
                return;
            // A raised bevel has highlight at top-left and shadow at bottom-right. Lowered swaps
            // the two, and space paints both in the face colour, so the ring takes room but shows
            // no edge.
            QColor topLeft = ToQColor(clBtnHighlight);
            QColor bottomRight = ToQColor(clBtnShadow);
            if (cut == bvLowered)
                std::swap(topLeft, bottomRight);
            else if (cut == bvSpace)
                topLeft = bottomRight = ToQColor(clBtnFace);
            // Each round draws one ring and shrinks r by a pixel on every side. A raised bevel of
            // width 2 on 185x41 leaves 181x37 inside.
            for (int i = 0; i < bw; ++i) {
                if (r.width() >= 2 && r.height() >= 2) {
                    // One-pixel lines as fills: the same pixels, without the line drawer's cost.
                    p.fillRect(QRect(r.left(), r.top(), r.width() - 1, 1), topLeft);
                    p.fillRect(QRect(r.left(), r.top(), 1, r.height() - 1), topLeft);
                    // The bottom and right edges are drawn at full length after the top-left ones,
                    // so they take the corner pixels.
                    p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), bottomRight);
                    p.fillRect(QRect(r.right(), r.top(), 1, r.height()), bottomRight);
                } else {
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
        bevel(panel->bevelOuter_);
        // The border is a gap between the two bevels, left in the window colour by the first fill.
        r.adjust(panel->borderWidth_, panel->borderWidth_, -panel->borderWidth_, -panel->borderWidth_);
        bevel(panel->bevelInner_);
        // The caption is drawn inside the rectangle left after both bevels, centred vertically and
        // on a single line.
        const QString caption = StripAccelChars(panel->Caption());
        if (!caption.isEmpty()) {
            p.setPen(palette().color(QPalette::WindowText));
            p.setFont(font());
            p.drawText(r, int(horizontal(panel->alignment_)) | Qt::AlignVCenter | Qt::TextSingleLine, caption);
        }
    }
};

TPanel::TPanel(TComponent* owner) : TWinControl(owner, new PanelWidget)
{
    // Gives the paint code its way back to the panel's bevel and caption fields.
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
    // Only a repaint: the panel's size never follows its caption.
    Invalidate();
}

void TPanel::SetBevelOuter(TBevelCut bevel)
{
    bevelOuter_ = bevel;
    Invalidate();
    // Realigned because AlignRect depends on the bevels, so aligned children move with them.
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
    // Clamped to 1 to match the minimum the paint uses.
    bevelWidth_ = std::max(1, width);
    Invalidate();
    Realign();
}

void TPanel::SetBorderWidth(int width)
{
    // A negative border is taken as none.
    borderWidth_ = std::max(0, width);
    Invalidate();
    Realign();
}

void TPanel::SetAlignment(TAlignment alignment)
{
    alignment_ = alignment;
    // No realign here, since alignment does not enter AlignRect.
    Invalidate();
}

TRect TPanel::AlignRect() const
{
    // Aligned children stay inside the bevels.
    int inset = borderWidth_;
    // With border 0 and both bevels of width 1 on, inset is 2, so a 185x41 panel gives {2, 2, 183,
    // 39}.
    if (bevelOuter_ != bvNone)
        inset += bevelWidth_;
    if (bevelInner_ != bvNone)
        inset += bevelWidth_;
    return {inset, inset, Width() - inset, Height() - inset};
}

// ---- Label ---------------------------------------------------------------------------------

TLabel::TLabel(TComponent* owner) : TControl(owner, new QLabel)
{
    QLabel* l = label();
    // Plain text, so markup characters show as written. Margin and indent 0 make the drawn text
    // start at the control's edge, as adjustBounds measures it.
    l->setTextFormat(Qt::PlainText);
    l->setMargin(0);
    l->setIndent(0);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Opaque by default; ApplyLook turns filling off for a transparent label.
    l->setAutoFillBackground(true);
    SetBounds(0, 0, 65, 17);
    ApplyLook();
}

QLabel* TLabel::label() const
{
    return static_cast<QLabel*>(Widget());
}

void TLabel::SetText(const QString& caption)
{
    // The raw text is kept here, while the widget gets DisplayText.
    text_ = caption;
    TextChanged();
}

QString TLabel::DisplayText() const
{
    // With accelerator characters on, the markers are removed for display; with them off, the text
    // shows as written.
    QString t = showAccelChar_ ? StripAccelChars(text_) : text_;
    // CRLF is replaced before lone CR, so "a\r\nb" gives one break and not two.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

void TLabel::TextChanged()
{
    if (QLabel* l = label()) {
        const QString shown = DisplayText();
        // An unchanged text is not set again on the QLabel.
        if (l->text() != shown)
            l->setText(shown);
    }
    // Runs even when the text is unchanged, since the measurement cache below makes a repeat
    // cheap.
    adjustBounds();
}

void TLabel::adjustBounds()
{
    // Without auto size, the bounds stay as last set.
    if (!autoSize_)
        return;
    QString t = DisplayText();
    // An empty text is measured as one space, so an empty auto-sized label keeps one line's height
    // instead of shrinking to zero.
    if (t.isEmpty())
        t = QStringLiteral(" ");
    const TFont& font = Font();
    // 0 when not wrapping, so a change of width alone does not remeasure an unwrapped label.
    const int wrapWidth = wordWrap_ ? Width() : 0;
    Measured& m = measured_;
    // The cache is keyed on every input of the measurement; a change in any of them measures
    // again.
    if (!m.valid || m.text != t || m.fontName != font.Name() || m.fontSize != font.Size()
        || m.fontStyle != font.Style().Bits() || m.wordWrap != wordWrap_ || m.wrapWidth != wrapWidth) {
        const QFontMetrics fm(ToQFont(font));
        int w = 0;
        int h = 0;
        if (wordWrap_) {
            w = wrapWidth;
            // Wrapped text keeps the control's width and takes its height from a very tall box of
            // that width. max(1, w) keeps the box from having zero width.
            h = fm.boundingRect(QRect(0, 0, std::max(1, w), 1 << 20), Qt::TextWordWrap, t).height();
        } else {
            // Unwrapped text is as wide as its widest line and as tall as its line count times the
            // line height: "ab\ncd" gives 2 * fm.height().
            const QStringList lines = t.split(QLatin1Char('\n'));
            for (const QString& line : lines)
                w = std::max(w, fm.horizontalAdvance(line));
            h = int(lines.size()) * fm.height();
        }
        m = {true, t, font.Name(), font.Size(), font.Style().Bits(), wordWrap_, wrapWidth, w, h};
    }
    const int w = m.width;
    const int h = m.height;
    int left = Left();
    // Right-justified labels keep their right edge fixed: with left 100 and width 80, a new width
    // of 60 gives left 120.
    if (alignment_ == taRightJustify)
        left += Width() - w;
    SetBounds(left, Top(), w, h);
}

void TLabel::SetAutoSize(bool on)
{
    autoSize_ = on;
    // Turning auto size on resizes at once; turning it off leaves the current bounds.
    adjustBounds();
}

void TLabel::SetTransparent(bool on)
{
    transparent_ = on;
    ApplyLook();
}

void TLabel::SetAlignment(TAlignment alignment)
{
    alignment_ = alignment;
    // Only the horizontal part changes; the text stays at the top.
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
}

void TLabel::ApplyLook()
{
    TControl::ApplyLook();
    // Runs after the base look, so the transparency setting decides the fill.
    if (QLabel* l = label())
        l->setAutoFillBackground(!transparent_);
}

// ---- Buttons --------------------------------------------------------------------------------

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
    // Without auto-default, focus never makes the button the default one; only SetDefault does.
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::StrongFocus);
    SetTabStop(true);
    clickOn(this, b, &QPushButton::clicked);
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
    // text_ is kept even when there is no widget to show it.
    if (QPushButton* b = button())
        b->setText(caption);
}

void TButton::SetDefault(bool on)
{
    default_ = on;
    button()->setDefault(on);
}

void TButton::Click()
{
    // The form's modal result is set before the click handler runs, so the handler sees it and can
    // still change it.
    if (TForm* form = ParentForm())
        form->SetModalResult(modalResult_);
    TControl::Click();
}

bool TButton::MnemonicPressed()
{
    return clickByMnemonic(this);
}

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
    // Indexed directly by kind, so the rows follow TBitBtnKind's order.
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
    // The custom kind leaves caption, result, default, cancel and glyph as they were.
    if (kind == bkCustom)
        return;
    const KindInfo& k = info[kind];
    SetCaption(QString::fromLatin1(k.caption));
    SetModalResult(k.result);
    // OK and Yes become the default button, Cancel and No the cancel button; every other kind
    // clears both.
    SetDefault(kind == bkOK || kind == bkYes);
    SetCancel(kind == bkCancel || kind == bkNo);
    SetGlyph(button()->style()->standardIcon(k.pixmap));
}

void TBitBtn::Click()
{
    // The Close kind closes the parent form in place of the ordinary click, so neither the modal
    // result nor the click event runs. Without a parent form it falls through to the ordinary
    // click.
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
    // No focus policy, so clicking a speed button leaves the focus where it was.
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    clickOn(this, b, &QToolButton::clicked);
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
    // No glyph shows text only; a glyph with an empty caption shows the icon only; a glyph with a
    // caption shows the text beside the icon.
    button()->setToolButtonStyle(glyph_.isNull() ? Qt::ToolButtonTextOnly
                                 : caption.isEmpty() ? Qt::ToolButtonIconOnly
                                                     : Qt::ToolButtonTextBesideIcon);
}

void TSpeedButton::SetGlyph(const QIcon& glyph)
{
    glyph_ = glyph;
    button()->setIcon(glyph);
    // SetText runs again to pick the style that fits the new glyph.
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
    // Only a positive group index makes the button checkable, and SetDown ignores every other
    // button.
    button()->setCheckable(index > 0);
}

bool TSpeedButton::Down() const
{
    return button()->isChecked();
}

void TSpeedButton::SetDown(bool on)
{
    // Buttons without a group cannot be held down.
    if (groupIndex_ <= 0)
        return;
    button()->setChecked(on);
    // Pressing a button down releases every sibling speed button under the same parent with the
    // same group index. Releasing one presses none, so a group can have no button down.
    if (on && Parent()) {
        for (int i = 0; i < Parent()->ControlCount(); ++i) {
            auto* other = dynamic_cast<TSpeedButton*>(Parent()->Controls(i));
            // The sibling's widget is unchecked directly, not through SetDown, so no further group
            // pass runs.
            if (other && other != this && other->groupIndex_ == groupIndex_)
                other->button()->setChecked(false);
        }
    }
}

void TSpeedButton::Click()
{
    // A grouped button stays down after a click, and the click event runs after it.
    if (groupIndex_ > 0)
        SetDown(true);
    TControl::Click();
}

bool TSpeedButton::MnemonicPressed()
{
    return clickByMnemonic(this);
}

// ---- Edit -----------------------------------------------------------------------------------

TEdit::TEdit(TComponent* owner) : TWinControl(owner, new QLineEdit)
{
    init();
}

TEdit::TEdit(TComponent* owner, QLineEdit* edit) : TWinControl(owner, edit)
{
    init();
}

void TEdit::init()
{
    QLineEdit* e = edit();
    e->setFocusPolicy(Qt::StrongFocus);
    KeepSingleLine(e);
    SetTabStop(true);
    // textChanged also fires for text set from code, so SetText raises OnChange too.
    QObject::connect(e, &QLineEdit::textChanged, e, [this] { fire(this, OnChange); });
    SetColor(clWindow);
    SetBounds(0, 0, 121, 21);
}

QLineEdit* TEdit::edit() const
{
    return static_cast<QLineEdit*>(Widget());
}

QString TEdit::Text() const
{
    return edit() ? edit()->text() : QString();
}

void TEdit::SetText(const QString& text)
{
    if (edit())
        edit()->setText(SingleLineText(text));
}

void TEdit::SetMaxLength(int length)
{
    maxLength_ = std::max(0, length);
    // 0 means no limit and is mapped to 32767, Qt's own default length.
    edit()->setMaxLength(maxLength_ == 0 ? 32767 : maxLength_);
}

void TEdit::SetPasswordChar(QChar c)
{
    passwordChar_ = c;
    // Only whether the character is null matters: any other character switches to Qt's password
    // echo.
    edit()->setEchoMode(c.isNull() ? QLineEdit::Normal : QLineEdit::Password);
}

bool TEdit::ReadOnly() const
{
    return edit()->isReadOnly();
}

void TEdit::SetReadOnly(bool on)
{
    edit()->setReadOnly(on);
}

int TEdit::SelStart() const
{
    const QLineEdit* e = edit();
    // With a selection this is where the selection starts; without one it is the caret position.
    return e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
}

void TEdit::SetSelStart(int start)
{
    edit()->setCursorPosition(start);
}

int TEdit::SelLength() const
{
    return int(edit()->selectedText().size());
}

void TEdit::SetSelLength(int length)
{
    QLineEdit* e = edit();
    // The selection runs from the current SelStart, so SetSelStart must be called first. A
    // negative length selects backwards.
    e->setSelection(SelStart(), length);
}

QString TEdit::SelText() const
{
    return edit()->selectedText();
}

void TEdit::SelectAll()
{
    edit()->selectAll();
}

// ---- Mask edit ----------------------------------------------------------------------------------

namespace {

// A library-style mask translated into Qt's input mask, together with what each shown position
// holds.
struct ParsedMask {
    QString qt;       // Qt's input mask
    QString kinds;    // per shown position: 'L' literal, 'I' input
    // A "0" in the save-literals field turns this off, and Text then drops the literal positions.
    bool saveLiterals = true;
    QChar blank = QLatin1Char('_');
};

ParsedMask parseMask(const QString& mask)
{
    ParsedMask out;
    // An empty mask gives the defaults and an empty Qt mask.
    if (mask.isEmpty())
        return out;
    // Fields from the end: "mask;save literals;blank".
    QString body = mask;
    // Finds the last ';' not preceded by a backslash, so escaped semicolons stay in the mask body.
    auto lastSeparator = [](const QString& s) {
        for (int i = int(s.size()) - 1; i >= 0; --i)
            if (s[i] == QLatin1Char(';') && (i == 0 || s[i - 1] != QLatin1Char('\\')))
                return i;
        return -1;
    };
    int sep = lastSeparator(body);
    // "!99/99;1;_" splits into blank '_', save literals on and body "!99/99". With one separator,
    // "99;0" turns save literals off and keeps '_' as the blank.
    if (sep >= 0) {
        const QString tail = body.mid(sep + 1);
        const int sep2 = lastSeparator(body.left(sep));
        if (sep2 >= 0) {
            // An empty blank field gives a space as the blank.
            out.blank = tail.isEmpty() ? QLatin1Char(' ') : tail.at(0);
            out.saveLiterals = body.mid(sep2 + 1, sep - sep2 - 1) != QLatin1String("0");
            body = body.left(sep2);
        } else {
            out.saveLiterals = tail != QLatin1String("0");
            body = body.left(sep);
        }
    }
    // Qt's mask metacharacters. A library literal that is one of them is escaped, so Qt shows it
    // as written.
    static const QString qtSpecial = QStringLiteral("AaNnXx90Dd#HhBb><!;\\[]{}");
    for (int i = 0; i < body.size(); ++i) {
        const QChar c = body[i];
        switch (c.unicode()) {
        // Dropped: it adds neither a Qt mask character nor a shown position.
        case '!':
            break;
        // '<' and '>' pass through as case switches and take no position. The pair "<>" becomes
        // Qt's '!', which ends case conversion.
        case '>':
        case '<':
            if (c == QLatin1Char('<') && i + 1 < body.size() && body[i + 1] == QLatin1Char('>')) {
                out.qt += QLatin1Char('!');
                ++i;
            } else {
                out.qt += c;
            }
            break;
        // A backslash makes the next character a literal. A trailing lone backslash is dropped.
        case '\\':
            if (i + 1 < body.size()) {
                ++i;
                out.qt += QLatin1Char('\\');
                out.qt += body[i];
                out.kinds += QLatin1Char('L');
            }
            break;
        // Library codes map to Qt's: '0' and '9' swap (required digit versus optional digit), L to
        // A, l to a, A to N, a to n, C to X and c to x. Each adds one input position.
        case '0': out.qt += QLatin1Char('9'); out.kinds += QLatin1Char('I'); break;
        case '9': out.qt += QLatin1Char('0'); out.kinds += QLatin1Char('I'); break;
        case '#': out.qt += QLatin1Char('#'); out.kinds += QLatin1Char('I'); break;
        case 'L': out.qt += QLatin1Char('A'); out.kinds += QLatin1Char('I'); break;
        case 'l': out.qt += QLatin1Char('a'); out.kinds += QLatin1Char('I'); break;
        case 'A': out.qt += QLatin1Char('N'); out.kinds += QLatin1Char('I'); break;
        case 'a': out.qt += QLatin1Char('n'); out.kinds += QLatin1Char('I'); break;
        case 'C': out.qt += QLatin1Char('X'); out.kinds += QLatin1Char('I'); break;
        case 'c': out.qt += QLatin1Char('x'); out.kinds += QLatin1Char('I'); break;
        // '_' becomes a literal space position.
        case '_':
            out.qt += QLatin1Char(' ');
            out.kinds += QLatin1Char('L');
            break;
        // Everything else is a literal. '/' is copied as it is, while 'H' would become "\H" so Qt
        // does not read it as a hex code.
        default:
            if (qtSpecial.contains(c))
                out.qt += QLatin1Char('\\');
            out.qt += c;
            out.kinds += QLatin1Char('L');
            break;
        }
    }
    // The blank goes after Qt's ';'. "99/99" gives the Qt mask "00/00;_" and the kinds "IILII".
    out.qt += QLatin1Char(';');
    out.qt += out.blank;
    return out;
}

}  // namespace

TMaskEdit::TMaskEdit(TComponent* owner) : TEdit(owner) {}

void TMaskEdit::SetEditMask(const QString& mask)
{
    editMask_ = mask;
    const ParsedMask parsed = parseMask(mask);
    saveLiterals_ = parsed.saveLiterals;
    blank_ = parsed.blank;
    // An empty mask clears Qt's input mask entirely.
    edit()->setInputMask(mask.isEmpty() ? QString() : parsed.qt);
}

QString TMaskEdit::Text() const
{
    if (editMask_.isEmpty())
        return TEdit::Text();
    // The display text holds literals and blanks in place.
    const QString shown = edit()->displayText();
    if (saveLiterals_)
        return shown;
    // The kinds are parsed again from the mask at each call. Positions past the kinds are kept.
    // For "99/99;0" showing "12/34", Text gives "1234".
    const QString kinds = parseMask(editMask_).kinds;
    QString out;
    for (int i = 0; i < shown.size(); ++i)
        if (i >= kinds.size() || kinds[i] == QLatin1Char('I'))
            out += shown[i];
    return out;
}

void TMaskEdit::SetText(const QString& text)
{
    TEdit::SetText(text);
}

QString TMaskEdit::EditText() const
{
    if (editMask_.isEmpty())
        return TEdit::Text();
    const QString shown = edit()->displayText();
    const QString kinds = parseMask(editMask_).kinds;
    QString out;
    // EditText drops literals whether or not they are saved, and drops blank characters too:
    // "1_/__" with mask "99/99" gives "1".
    for (int i = 0; i < shown.size(); ++i)
        if ((i >= kinds.size() || kinds[i] == QLatin1Char('I')) && shown[i] != blank_)
            out += shown[i];
    return out;
}

// ---- Memo ----------------------------------------------------------------------------------------

namespace {

// True when setting text would leave the memo as it is: the same lines, the caret at the
// start, nothing selected, scrolled to the top and nothing to undo or redo.
bool showsAsSet(const QPlainTextEdit* e, const QString& text)
{
    const QTextDocument* d = e->document();
    // Undo or redo history, or a modified flag, would all be reset by a real set, so the memo does
    // not show as set.
    if (d->isUndoAvailable() || d->isRedoAvailable() || d->isModified())
        return false;
    const QTextCursor c = e->textCursor();
    if (c.position() != 0 || c.hasSelection() || e->verticalScrollBar()->value() != 0
        || e->horizontalScrollBar()->value() != 0)
        return false;
    // Only line feeds break the text into blocks here; other breaks take the long way.
    for (const QChar ch : text)
        if (ch == QLatin1Char('\r') || ch == QChar::ParagraphSeparator || ch.unicode() == 0xFDD0
            || ch.unicode() == 0xFDD1)
            return false;
    // Compares block by block with the text split at '\n'. "a\nb\n" needs the blocks "a", "b" and
    // a final empty one; an empty text matches the single empty block of an empty document.
    QTextBlock b = d->firstBlock();
    qsizetype start = 0;
    for (;;) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = text.size();
        if (!b.isValid() || b.text() != QStringView(text).mid(start, end - start))
            return false;
        b = b.next();
        if (end == text.size())
            return !b.isValid();
        start = end + 1;
    }
}

// Sets the memo's whole text. Text it shows already as a set would leave it is not laid out
// or painted again; the change is still reported, as a set reports it.
void setMemoText(QPlainTextEdit* e, const QString& text)
{
    if (showsAsSet(e, text))
        Q_EMIT e->textChanged();
    else
        e->setPlainText(text);
}

}  // namespace

// The lines of a memo, read and written in its document. A final line break does not
// make an extra empty line.
class MemoLines : public TStrings {
public:
    // A QPointer, so edit_ becomes null once the widget is destroyed; Count, Clear and SetLines
    // check for that.
    explicit MemoLines(QPlainTextEdit* edit) : edit_(edit) {}

    int Count() const override
    {
        if (!edit_)
            return 0;
        const QTextDocument* d = edit_->document();
        int n = d->blockCount();
        // "a\nb\n" has three blocks with an empty last one, giving 2 lines. An empty document has
        // one empty block, giving 0.
        if (d->lastBlock().text().isEmpty())
            --n;
        return std::max(0, n);
    }
    QString Get(int index) const override
    {
        checkIndex(index, Count());
        return edit_->document()->findBlockByNumber(index).text();
    }
    void Put(int index, const QString& s) override
    {
        checkIndex(index, Count());
        // Selects from the start to the end of the line's block and replaces it, so the line break
        // stays.
        QTextCursor c(edit_->document()->findBlockByNumber(index));
        c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        c.insertText(s);
    }
    void Insert(int index, const QString& s) override
    {
        const int n = Count();
        checkInsertIndex(index, n);
        QTextDocument* d = edit_->document();
        // Before an existing line, or at n when the last block is the empty one after a final
        // break, the text plus '\n' goes at the start of that block. "a" with Insert(1, "b") takes
        // the other branch; both "a" and "a\n" end up as "a\nb\n".
        if (index < d->blockCount() && (index < n || d->lastBlock().text().isEmpty())) {
            QTextCursor c(d->findBlockByNumber(index));
            c.insertText(s + QLatin1Char('\n'));
        } else {
            QTextCursor c(d);
            c.movePosition(QTextCursor::End);
            c.insertText(QLatin1Char('\n') + s + QLatin1Char('\n'));
        }
    }
    void Delete(int index) override
    {
        checkIndex(index, Count());
        QTextDocument* d = edit_->document();
        const QTextBlock b = d->findBlockByNumber(index);
        QTextCursor c(d);
        // A line with one after it goes together with its own break. The last of several lines
        // goes together with the break before it. A single line only has its text cleared.
        if (b.next().isValid()) {
            c.setPosition(b.position());
            c.setPosition(b.next().position(), QTextCursor::KeepAnchor);
        } else if (b.previous().isValid()) {
            c.setPosition(b.position() - 1);
            c.setPosition(b.position() + b.length() - 1, QTextCursor::KeepAnchor);
        } else {
            c.setPosition(b.position());
            c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        }
        c.removeSelectedText();
    }
    void Clear() override
    {
        if (edit_)
            setMemoText(edit_, QString());
    }
    void SetLines(const QStringList& lines) override
    {
        // Every line gets a break, so Count returns lines.size() again; a list holding one empty
        // line gives "\n" and Count 1.
        if (edit_)
            setMemoText(edit_, lines.isEmpty() ? QString() : lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    }
    QStringList Lines() const override
    {
        QStringList out;
        const int n = Count();
        out.reserve(n);
        // Stops after n blocks, so the empty block after a final break is left out.
        QTextBlock b = edit_->document()->firstBlock();
        for (int i = 0; i < n && b.isValid(); ++i, b = b.next())
            out.append(b.text());
        return out;
    }

private:
    QPointer<QPlainTextEdit> edit_;
};

TMemo::TMemo(TComponent* owner) : TWinControl(owner, new QPlainTextEdit)
{
    QPlainTextEdit* e = edit();
    lines_ = std::make_unique<MemoLines>(e);
    RegisterInnerWidget(e->viewport(), this);
    e->setFocusPolicy(Qt::StrongFocus);
    // Tab moves the focus until SetWantTabs turns that off.
    e->setTabChangesFocus(true);
    SetTabStop(true);
    // Also fires when setMemoText finds the text already shown, since that path emits textChanged
    // itself.
    QObject::connect(e, &QPlainTextEdit::textChanged, e, [this] { fire(this, OnChange); });
    SetColor(clWindow);
    SetBounds(0, 0, 185, 89);
    applyWrapAndBars();
}

TMemo::~TMemo()
{
    // BeginDestroy comes first, so handlers reached while the lines adaptor goes see the memo as
    // being freed.
    BeginDestroy();
    lines_.reset();
}

QPlainTextEdit* TMemo::edit() const
{
    return static_cast<QPlainTextEdit*>(Widget());
}

QString TMemo::Text() const
{
    if (!edit())
        return QString();
    QStringList blocks;
    for (QTextBlock b = edit()->document()->firstBlock(); b.isValid(); b = b.next())
        blocks.append(b.text());
    // Every block is joined with CRLF, so a final break becomes a trailing CRLF: "a\nb\n" gives
    // "a\r\nb\r\n".
    return blocks.join(QLatin1String("\r\n"));
}

void TMemo::SetText(const QString& text)
{
    QString t = text;
    // CRLF and lone CR both become '\n', the only break that showsAsSet compares block by block.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    setMemoText(edit(), t);
}

bool TMemo::ReadOnly() const
{
    return edit()->isReadOnly();
}

void TMemo::SetReadOnly(bool on)
{
    edit()->setReadOnly(on);
}

void TMemo::SetScrollBars(TScrollStyle style)
{
    scrollBars_ = style;
    applyWrapAndBars();
}

void TMemo::SetWordWrap(bool on)
{
    wordWrap_ = on;
    applyWrapAndBars();
}

void TMemo::SetWantTabs(bool on)
{
    wantTabs_ = on;
    edit()->setTabChangesFocus(!on);
}

void TMemo::applyWrapAndBars()
{
    QPlainTextEdit* e = edit();
    // A horizontal scroll bar turns wrapping off, as in the library.
    const bool wrap = wordWrap_ && scrollBars_ != ssHorizontal && scrollBars_ != ssBoth;
    e->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    // Bars are always on or always off; no setting gives as-needed bars.
    e->setVerticalScrollBarPolicy(scrollBars_ == ssVertical || scrollBars_ == ssBoth ? Qt::ScrollBarAlwaysOn
                                                                                     : Qt::ScrollBarAlwaysOff);
    e->setHorizontalScrollBarPolicy(scrollBars_ == ssHorizontal || scrollBars_ == ssBoth
                                        ? Qt::ScrollBarAlwaysOn
                                        : Qt::ScrollBarAlwaysOff);
}

int TMemo::SelStart() const
{
    return edit()->textCursor().selectionStart();
}

void TMemo::SetSelStart(int start)
{
    QTextCursor c = edit()->textCursor();
    // characterCount() - 1 is the last valid position, since the document counts a final paragraph
    // separator.
    c.setPosition(std::clamp(start, 0, edit()->document()->characterCount() - 1));
    edit()->setTextCursor(c);
}

int TMemo::SelLength() const
{
    const QTextCursor c = edit()->textCursor();
    return c.selectionEnd() - c.selectionStart();
}

void TMemo::SetSelLength(int length)
{
    QTextCursor c = edit()->textCursor();
    const int start = c.selectionStart();
    c.setPosition(start);
    // The end is measured from the selection start and clamped to the document; a negative length
    // selects backwards.
    c.setPosition(std::clamp(start + length, 0, edit()->document()->characterCount() - 1),
                  QTextCursor::KeepAnchor);
    edit()->setTextCursor(c);
}

void TMemo::SelectAll()
{
    edit()->selectAll();
}

// ---- List box -------------------------------------------------------------------------------------

class ListItems : public TStrings {
public:
    // Holds the owner and reaches the list widget through it on each call.
    explicit ListItems(TListBox* owner) : owner_(owner) {}
    QListWidget* list() const { return owner_->list(); }

    int Count() const override { return list() ? list()->count() : 0; }
    QString Get(int index) const override
    {
        checkIndex(index, Count());
        return list()->item(index)->text();
    }
    void Put(int index, const QString& s) override
    {
        checkIndex(index, Count());
        list()->item(index)->setText(s);
    }
    void Insert(int index, const QString& s) override
    {
        checkInsertIndex(index, Count());
        // With sorting on, the index is still checked but the entry goes to its sorted place
        // instead.
        if (owner_->sorted_)
            index = sortedPlace(*this, s);
        list()->insertItem(index, s);
    }
    void Delete(int index) override
    {
        checkIndex(index, Count());
        // takeItem detaches the item from the list, and delete frees it.
        delete list()->takeItem(index);
    }
    void Clear() override
    {
        if (list())
            list()->clear();
    }

private:
    TListBox* owner_;
};

TListBox::TListBox(TComponent* owner) : TWinControl(owner, new QListWidget)
{
    QListWidget* l = list();
    items_ = std::make_unique<ListItems>(this);
    RegisterInnerWidget(l->viewport(), this);
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    l->setFocusPolicy(Qt::StrongFocus);
    SetTabStop(true);
    // A click on an entry, or a move of the selection by the keyboard, is a click. The
    // current row that the list takes with the focus selects nothing and is none.
    clickOn(this, l, &QListWidget::itemClicked);
    // Only selection moves with no mouse button held and the list focused count here. Mouse clicks
    // arrive through itemClicked, so one click raises one Click.
    QObject::connect(l, &QListWidget::itemSelectionChanged, l, [this] {
        if (QApplication::mouseButtons() == Qt::NoButton && list()->hasFocus() && AcceptsEvents(this)
            && !list()->selectedItems().isEmpty())
            Application->CallHandler([this] { Click(); });
    });
    SetColor(clWindow);
    SetBounds(0, 0, 121, 97);
}

TListBox::~TListBox()
{
    BeginDestroy();
    items_.reset();
}

QListWidget* TListBox::list() const
{
    return static_cast<QListWidget*>(Widget());
}

int TListBox::ItemIndex() const
{
    const QListWidget* l = list();
    const int row = l->currentRow();
    // The current row counts only when it is selected, so a current row that came with the focus
    // alone gives -1.
    return row >= 0 && l->item(row)->isSelected() ? row : -1;
}

void TListBox::SetItemIndex(int index)
{
    QListWidget* l = list();
    // Signals are blocked, so selecting from code never raises Click.
    const QSignalBlocker block(l);
    if (index < 0 || index >= l->count()) {
        l->clearSelection();
        l->setCurrentRow(-1);
    } else {
        l->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    }
    l->viewport()->update();
}

bool TListBox::Selected(int index) const
{
    const QListWidget* l = list();
    return index >= 0 && index < l->count() && l->item(index)->isSelected();
}

void TListBox::SetSorted(bool on)
{
    sorted_ = on;
    if (on) {
        // Turning sorting on reorders the existing entries with a stable sort, so entries equal
        // case-blind keep their order. Turning it off leaves the order as it is.
        QStringList all = items_->Lines();
        std::stable_sort(all.begin(), all.end(),
                         [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        list()->clear();
        // Rebuilding the list drops the selection.
        list()->addItems(all);
    }
}

// ---- Combo box --------------------------------------------------------------------------------------

class ComboItems : public TStrings {
public:
    explicit ComboItems(TComboBox* owner) : owner_(owner) {}
    QComboBox* combo() const { return owner_->combo(); }

    int Count() const override { return combo() ? combo()->count() : 0; }
    QString Get(int index) const override
    {
        checkIndex(index, Count());
        return combo()->itemText(index);
    }
    void Put(int index, const QString& s) override
    {
        checkIndex(index, Count());
        combo()->setItemText(index, s);
    }
    void Insert(int index, const QString& s) override
    {
        checkInsertIndex(index, Count());
        if (owner_->sorted_)
            index = sortedPlace(*this, s);
        QComboBox* c = combo();
        // Signals stay blocked while entries are added.
        const QSignalBlocker block(c);
        // Adding entries leaves the edit's text and the selection as they were.
        const int current = c->currentIndex();
        const QString text = c->isEditable() ? c->currentText() : QString();
        c->insertItem(index, s);
        // A combo box with no current entry selects the first entry inserted into it, so the empty
        // current index and the typed text are put back.
        if (current < 0) {
            c->setCurrentIndex(-1);
            if (c->isEditable())
                c->setEditText(text);
        }
    }
    void Delete(int index) override
    {
        checkIndex(index, Count());
        const QSignalBlocker block(combo());
        combo()->removeItem(index);
    }
    void Clear() override
    {
        if (!combo())
            return;
        const QSignalBlocker block(combo());
        combo()->clear();
        if (combo()->isEditable())
            combo()->setEditText(QString());
    }

private:
    TComboBox* owner_;
};

TComboBox::TComboBox(TComponent* owner) : TWinControl(owner, new QComboBox)
{
    QComboBox* c = combo();
    items_ = std::make_unique<ComboItems>(this);
    c->setFocusPolicy(Qt::StrongFocus);
    // No insert policy, so Enter in the edit adds no entry.
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setMaxVisibleItems(8);
    SetTabStop(true);
    // activated comes only from the user's choice, so selecting from code raises no OnChange.
    QObject::connect(c, QOverload<int>::of(&QComboBox::activated), c, [this](int) { fire(this, OnChange); });
    SetColor(clWindow);
    SetBounds(0, 0, 145, 21);
    // Set last: the style makes the combo editable and sets up its line edit.
    SetStyle(csDropDown);
}

TComboBox::~TComboBox()
{
    BeginDestroy();
    items_.reset();
}

QComboBox* TComboBox::combo() const
{
    return static_cast<QComboBox*>(Widget());
}

void TComboBox::SetStyle(TComboBoxStyle style)
{
    style_ = style;
    QComboBox* c = combo();
    const bool editable = style != csDropDownList;
    // An unchanged editability returns early, so the line edit is not set up a second time.
    if (c->isEditable() == editable)
        return;
    c->setEditable(editable);
    if (editable) {
        QLineEdit* e = c->lineEdit();
        // No completer, so typing is never filled in from the entries.
        c->setCompleter(nullptr);
        RegisterInnerWidget(e, this);
        KeepSingleLine(e);
        e->setMaxLength(maxLength_ == 0 ? 32767 : maxLength_);
        // textEdited fires only for typing, not for text set from code.
        QObject::connect(e, &QLineEdit::textEdited, e, [this](const QString&) { fire(this, OnChange); });
        // A newly editable combo starts empty, with nothing selected.
        c->setCurrentIndex(-1);
        c->setEditText(QString());
    }
}

int TComboBox::ItemIndex() const
{
    const QComboBox* c = combo();
    const int i = c->currentIndex();
    // An editable combo whose typed text differs from its current entry reports -1: with "Maths"
    // current and "Mat" typed, the result is -1.
    if (i >= 0 && c->isEditable() && c->currentText() != c->itemText(i))
        return -1;
    return i;
}

void TComboBox::SetItemIndex(int index)
{
    QComboBox* c = combo();
    const QSignalBlocker block(c);
    // Any index out of range selects nothing, but only a negative one also empties the edit text.
    c->setCurrentIndex(index >= 0 && index < c->count() ? index : -1);
    if (index < 0 && c->isEditable())
        c->setEditText(QString());
}

QString TComboBox::Text() const
{
    return combo()->currentText();
}

void TComboBox::SetText(const QString& text)
{
    QComboBox* c = combo();
    const QSignalBlocker block(c);
    if (c->isEditable()) {
        const QSignalBlocker blockEdit(c->lineEdit());
        // The combo's and the line edit's signals are both blocked, so no OnChange fires.
        c->setEditText(SingleLineText(text));
    } else {
        // A non-editable combo selects the first entry matching case-blind; with no match it
        // selects nothing.
        c->setCurrentIndex(c->findText(text, Qt::MatchFixedString));
    }
}

int TComboBox::DropDownCount() const
{
    return combo()->maxVisibleItems();
}

void TComboBox::SetDropDownCount(int count)
{
    // At least one entry is always shown in the drop-down.
    combo()->setMaxVisibleItems(std::max(1, count));
}

void TComboBox::SetMaxLength(int length)
{
    maxLength_ = std::max(0, length);
    // Only an editable combo has a line edit; otherwise the stored length is applied when SetStyle
    // makes one.
    if (QLineEdit* e = combo()->lineEdit())
        e->setMaxLength(maxLength_ == 0 ? 32767 : maxLength_);
}

void TComboBox::Clear()
{
    // Entries go first, then the text, which empties an editable combo's edit and leaves nothing
    // selected.
    items_->Clear();
    SetText(QString());
}

// ---- Group box -------------------------------------------------------------------------------------

TGroupBox::TGroupBox(TComponent* owner) : TWinControl(owner, new QGroupBox)
{
    SetBounds(0, 0, 185, 105);
    ApplyLook();
}

void TGroupBox::SetText(const QString& caption)
{
    text_ = caption;
    static_cast<QGroupBox*>(Widget())->setTitle(caption);
}

TRect TGroupBox::AlignRect() const
{
    const QFontMetrics fm(ToQFont(Font()));
    // Children start below the title, one font height plus 2 from the top: a 16-pixel font gives
    // top 18. Other sides inset by 2.
    return {2, fm.height() + 2, Width() - 2, Height() - 2};
}

// ---- Image ---------------------------------------------------------------------------------------

TImage::TImage(TComponent* owner) : TControl(owner, new QLabel)
{
    auto* l = static_cast<QLabel*>(Widget());
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    SetBounds(0, 0, 105, 105);
    ApplyLook();
}

void TImage::SetPicture(const QPixmap& picture)
{
    picture_ = picture;
    refresh();
}

bool TImage::LoadFromFile(const QString& path)
{
    QPixmap p;
    if (!p.load(path))
        return false;
    SetPicture(p);
    return true;
}

void TImage::SetAutoSize(bool on)
{
    autoSize_ = on;
    refresh();
}

void TImage::SetStretch(bool on)
{
    stretch_ = on;
    refresh();
}

void TImage::SetCenter(bool on)
{
    center_ = on;
    refresh();
}

void TImage::SetTransparent(bool on)
{
    transparent_ = on;
    ApplyLook();
}

void TImage::ApplyLook()
{
    TControl::ApplyLook();
    if (QWidget* w = Widget())
        w->setAutoFillBackground(false);
}

void TImage::refresh()
{
    auto* l = static_cast<QLabel*>(Widget());
    if (!l)
        return;
    // Stretch scales the picture to the control; centre places it in the middle.
    l->setScaledContents(stretch_);
    l->setAlignment(center_ ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignTop));
    l->setPixmap(picture_);
    // Auto size gives the control the picture's own size; a null picture leaves the bounds as they
    // are.
    if (autoSize_ && !picture_.isNull())
        SetBounds(Left(), Top(), picture_.width(), picture_.height());
}

// ---- Image list ---------------------------------------------------------------------------------

TImageList::TImageList(TComponent* owner) : TComponent(owner) {}

int TImageList::Add(const QPixmap& picture)
{
    // A null picture is rejected with -1 and nothing is added.
    if (picture.isNull())
        return -1;
    // Pictures of another size are scaled to the list's size, aspect ignored: in a 16x16 list, a
    // 32x16 picture is squashed to 16x16.
    if (picture.width() == width_ && picture.height() == height_)
        images_.push_back(picture);
    else
        images_.push_back(picture.scaled(width_, height_, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    // The new image's index, always the last one.
    return Count() - 1;
}

int TImageList::AddIcon(const QIcon& icon)
{
    return Add(icon.pixmap(width_, height_));
}

void TImageList::Delete(int index)
{
    // An index out of range is ignored; later images move down one index.
    if (index >= 0 && index < Count())
        images_.erase(images_.begin() + index);
}

QPixmap TImageList::GetBitmap(int index) const
{
    // An index out of range gives a null pixmap.
    return index >= 0 && index < Count() ? images_[size_t(index)] : QPixmap();
}

QIcon TImageList::GetIcon(int index) const
{
    return index >= 0 && index < Count() ? QIcon(images_[size_t(index)]) : QIcon();
}

// ---- Status bar ----------------------------------------------------------------------------------

TStatusBar::TStatusBar(TComponent* owner) : TWinControl(owner, new QLabel)
{
    QLabel* l = label();
    l->setTextFormat(Qt::PlainText);
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setIndent(2);
    SetBounds(0, 0, 185, 19);
    // Aligned to the form's bottom by default.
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

// ---- Tree view ----------------------------------------------------------------------------------

namespace {

// Items ordered as the library's tree sorts text: case-blind, then lower case first.
class TreeItem : public QTreeWidgetItem {
public:
    bool operator<(const QTreeWidgetItem& other) const override
    {
        const QString a = text(0);
        const QString b = other.text(0);
        // "apple" and "Apple" are equal case-blind, so the case-sensitive order decides, and it is
        // reversed so lower case comes first.
        const int blind = a.compare(b, Qt::CaseInsensitive);
        if (blind != 0)
            return blind < 0;
        return a.compare(b) > 0;  // 'a' (0x61) before 'A' (0x41)
    }
};

// A tree without buttons draws no expand marks at any level; Qt's root flag only
// covers the top level.
class TreeWidget : public QTreeWidget {
public:
    // Set by TTreeView::SetShowButtons.
    bool showButtons = true;

protected:
    void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override
    {
        // Skipping the branch drawing leaves the branch area blank at every level.
        if (showButtons)
            QTreeWidget::drawBranches(painter, rect, index);
    }
};

}  // namespace

QString TTreeNode::Text() const
{
    return item_->text(0);
}

void TTreeNode::SetText(const QString& text)
{
    item_->setText(0, text);
}

TTreeNode* TTreeNode::Parent() const
{
    // A top-level item has no parent, and NodeOf(nullptr) gives nullptr.
    return tree_->items_->NodeOf(item_->parent());
}

int TTreeNode::Count() const
{
    return item_->childCount();
}

TTreeNode* TTreeNode::Item(int index) const
{
    checkIndex(index, Count());
    return tree_->items_->NodeOf(item_->child(index));
}

TTreeNode* TTreeNode::GetNextSibling() const
{
    const int i = Index() + 1;
    // Qt gives no item for an index past the end, so the last sibling's next sibling is nullptr.
    QTreeWidgetItem* next = item_->parent() ? item_->parent()->child(i) : tree_->tree()->topLevelItem(i);
    return tree_->items_->NodeOf(next);
}

TTreeNode* TTreeNode::GetPrevSibling() const
{
    const int i = Index() - 1;
    // The first sibling has no previous sibling.
    if (i < 0)
        return nullptr;
    QTreeWidgetItem* prev = item_->parent() ? item_->parent()->child(i) : tree_->tree()->topLevelItem(i);
    return tree_->items_->NodeOf(prev);
}

int TTreeNode::Level() const
{
    int level = 0;
    // Counts parents up to the top, so a top-level node is at level 0.
    for (QTreeWidgetItem* p = item_->parent(); p; p = p->parent())
        ++level;
    return level;
}

int TTreeNode::Index() const
{
    return item_->parent() ? item_->parent()->indexOfChild(item_)
                           : tree_->tree()->indexOfTopLevelItem(item_);
}

void TTreeNode::SetImageIndex(int index)
{
    imageIndex_ = index;
    applyIcon();
}

void TTreeNode::SetSelectedIndex(int index)
{
    selectedIndex_ = index;
    applyIcon();
}

void TTreeNode::applyIcon()
{
    TImageList* images = tree_->images_;
    // Without an image list, or with a negative index, the icon is cleared.
    if (!images || imageIndex_ < 0) {
        item_->setIcon(0, QIcon());
        return;
    }
    const QPixmap normal = images->GetBitmap(imageIndex_);
    // A negative selected index reuses the normal image for the selected state.
    const QPixmap selected = selectedIndex_ >= 0 ? images->GetBitmap(selectedIndex_) : normal;
    QIcon icon;
    icon.addPixmap(normal, QIcon::Normal);
    // GetBitmap gives a null pixmap for an index out of range, so such an index shows no image.
    icon.addPixmap(selected, QIcon::Selected);
    item_->setIcon(0, icon);
}

bool TTreeNode::Expanded() const
{
    return item_->isExpanded();
}

void TTreeNode::SetExpanded(bool on)
{
    item_->setExpanded(on);
}

void TTreeNode::Expand(bool recursive)
{
    item_->setExpanded(true);
    // Recursive expanding goes depth-first through every descendant.
    if (recursive)
        for (int i = 0; i < Count(); ++i)
            Item(i)->Expand(true);
}

void TTreeNode::Collapse(bool recursive)
{
    item_->setExpanded(false);
    if (recursive)
        for (int i = 0; i < Count(); ++i)
            Item(i)->Collapse(true);
}

bool TTreeNode::Selected() const
{
    // Selected means current, whatever the selection model holds.
    return tree_->tree()->currentItem() == item_;
}

void TTreeNode::SetSelected(bool on)
{
    // Deselecting a node that is not current does nothing.
    if (on)
        tree_->SetSelected(this);
    else if (Selected())
        tree_->SetSelected(nullptr);
}

void TTreeNode::DeleteChildren()
{
    // Deleting from the last child keeps the indexes of the remaining children valid.
    while (Count() > 0)
        Item(Count() - 1)->Delete();
}

void TTreeNode::Delete()
{
    // Deletion goes through the node collection, which removes the map entry; the node pointer is
    // invalid afterwards.
    tree_->items_->Delete(this);
}

TTreeNodes::~TTreeNodes() = default;

TTreeNode* TTreeNodes::make(QTreeWidgetItem* item, const QString& text)
{
    item->setText(0, text);
    // The map owns the node and is keyed by its item, so NodeOf can find the node from any Qt
    // item.
    auto node = std::unique_ptr<TTreeNode>(new TTreeNode(tree_, item));
    TTreeNode* raw = node.get();
    nodes_.emplace(item, std::move(node));
    return raw;
}

TTreeNode* TTreeNodes::AddChild(TTreeNode* parent, const QString& text)
{
    auto* item = new TreeItem;
    if (parent)
        parent->item_->addChild(item);
    else
        tree_->tree()->addTopLevelItem(item);
    return make(item, text);
}

TTreeNode* TTreeNodes::AddChildFirst(TTreeNode* parent, const QString& text)
{
    auto* item = new TreeItem;
    if (parent)
        parent->item_->insertChild(0, item);
    else
        tree_->tree()->insertTopLevelItem(0, item);
    return make(item, text);
}

TTreeNode* TTreeNodes::Add(TTreeNode* sibling, const QString& text)
{
    // Adds as the last sibling; a null sibling adds at the top level.
    return AddChild(sibling ? sibling->Parent() : nullptr, text);
}

TTreeNode* TTreeNodes::AddFirst(TTreeNode* sibling, const QString& text)
{
    return AddChildFirst(sibling ? sibling->Parent() : nullptr, text);
}

TTreeNode* TTreeNodes::Insert(TTreeNode* sibling, const QString& text)
{
    // Insert puts the new node just before the sibling, at its index; a null sibling appends at
    // the top level.
    if (!sibling)
        return AddChild(nullptr, text);
    auto* item = new TreeItem;
    const int index = sibling->Index();
    if (QTreeWidgetItem* parent = sibling->item_->parent())
        parent->insertChild(index, item);
    else
        tree_->tree()->insertTopLevelItem(index, item);
    return make(item, text);
}

void TTreeNodes::forget(QTreeWidgetItem* item)
{
    // Removes the entries of all descendants too, since deleting an item deletes its children with
    // it.
    for (int i = 0; i < item->childCount(); ++i)
        forget(item->child(i));
    nodes_.erase(item);
}

void TTreeNodes::Delete(TTreeNode* node)
{
    if (!node)
        return;
    QTreeWidgetItem* item = node->item_;
    // The nodes go first, so that a selection change on the way finds none of them.
    forget(item);
    // Qt deletes the item's children along with it.
    delete item;
}

void TTreeNodes::Clear()
{
    // The map is cleared first, for the same reason as in Delete.
    nodes_.clear();
    tree_->tree()->clear();
}

TTreeNode* TTreeNodes::Item(int index) const
{
    checkIndex(index, Count());
    // The iterator walks in tree order, so the index counts every node: with a root A holding B
    // and C, followed by D, index 2 is C.
    QTreeWidgetItemIterator it(tree_->tree());
    for (int i = 0; *it && i < index; ++i)
        ++it;
    return NodeOf(*it);
}

TTreeNode* TTreeNodes::GetFirstNode() const
{
    return NodeOf(tree_->tree()->topLevelItem(0));
}

TTreeNode* TTreeNodes::NodeOf(const QTreeWidgetItem* item) const
{
    if (!item)
        return nullptr;
    auto it = nodes_.find(item);
    // An item with no map entry gives nullptr.
    return it == nodes_.end() ? nullptr : it->second.get();
}

TTreeView::TTreeView(TComponent* owner) : TWinControl(owner, new TreeWidget)
{
    QTreeWidget* t = tree();
    items_ = std::make_unique<TTreeNodes>(this);
    RegisterInnerWidget(t->viewport(), this);
    t->setHeaderHidden(true);
    t->setColumnCount(1);
    // Qt's own sorting is off; entries are ordered only by AlphaSort.
    t->setSortingEnabled(false);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setFocusPolicy(Qt::StrongFocus);
    SetTabStop(true);
    QObject::connect(t, &QTreeWidget::currentItemChanged, t, [this](QTreeWidgetItem* current, QTreeWidgetItem*) {
        // Skipped while sorting, once items_ is gone during destruction, while the control takes
        // no events, or when no handler is set.
        if (sorting_ || !items_ || !AcceptsEvents(this) || !OnChange)
            return;
        // The handler is copied and the node looked up before the call.
        auto handler = OnChange;
        TTreeNode* node = items_->NodeOf(current);
        Application->CallHandler([&] { handler(this, node); });
    });
    QObject::connect(t, &QTreeWidget::itemExpanded, t, [this](QTreeWidgetItem* item) {
        if (!items_ || !AcceptsEvents(this) || !OnExpanded)
            return;
        auto handler = OnExpanded;
        TTreeNode* node = items_->NodeOf(item);
        Application->CallHandler([&] { handler(this, node); });
    });
    SetColor(clWindow);
    SetBounds(0, 0, 121, 97);
}

TTreeView::~TTreeView()
{
    BeginDestroy();
    items_.reset();
}

QTreeWidget* TTreeView::tree() const
{
    return static_cast<QTreeWidget*>(Widget());
}

TTreeNode* TTreeView::Selected() const
{
    return items_->NodeOf(tree()->currentItem());
}

void TTreeView::SetSelected(TTreeNode* node)
{
    QTreeWidget* t = tree();
    if (node) {
        t->setCurrentItem(node->item_);
    } else {
        t->clearSelection();
        t->setCurrentItem(nullptr);
    }
}

void TTreeView::SetImages(TImageList* images)
{
    images_ = images;
    // Icons are applied again for every node; a null list clears them all.
    for (auto& entry : items_->nodes_)
        entry.second->applyIcon();
}

void TTreeView::SetSortType(TSortType type)
{
    const TSortType before = sortType_;
    sortType_ = type;
    // Sorts only on a change to a text sort; setting the same type again, or a non-text type, does
    // not sort.
    if (before != type && (type == stText || type == stBoth))
        AlphaSort();
}

void TTreeView::AlphaSort()
{
    // sorting_ hides from OnChange the current-item changes that sortItems causes.
    sorting_ = true;
    tree()->sortItems(0, Qt::AscendingOrder);
    sorting_ = false;
}

void TTreeView::SetShowButtons(bool on)
{
    showButtons_ = on;
    static_cast<TreeWidget*>(tree())->showButtons = on;
    // The root is decorated only when both buttons and root are shown.
    tree()->setRootIsDecorated(showButtons_ && showRoot_);
    tree()->viewport()->update();
}

void TTreeView::SetShowRoot(bool on)
{
    showRoot_ = on;
    tree()->setRootIsDecorated(showButtons_ && showRoot_);
}

int TTreeView::Indent() const
{
    return tree()->indentation();
}

void TTreeView::SetIndent(int indent)
{
    tree()->setIndentation(indent);
}

void TTreeView::FullExpand()
{
    tree()->expandAll();
}

void TTreeView::FullCollapse()
{
    tree()->collapseAll();
}
