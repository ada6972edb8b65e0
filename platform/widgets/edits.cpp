/*
 * Single-line, masked and multi-line edit controls over QLineEdit and QPlainTextEdit. TEdit reads
 * and writes its line edit directly. TMaskEdit turns the edit mask into a Qt input mask and keeps
 * a per-position list of literal and input places, so Text and EditText can drop literals or
 * blanks. TMemo exposes its document through MemoLines, a TStrings view whose Count hides the
 * empty block after a final line break. Whole-text sets go through setMemoText, so an unchanged
 * text is not laid out again. Each control's OnChange fires from its widget's text-changed signal.
 */
#include "platform/widgets/edits.h"

#include "platform/core/classes.h"
#include "platform/core/colors.h"
#include "platform/widgets/component.h"
#include "platform/widgets/private/controlsupport.h"
#include "platform/widgets/private/widgetmap.h"
#include "platform/widgets/singleline.h"
#include "platform/widgets/wincontrol.h"

#include <QChar>
#include <QLatin1Char>
#include <QLatin1String>
#include <QLineEdit>
#include <QObject>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

// ---- Edit ----------------------------------------------------------------------------------

TEdit::TEdit(TComponent* owner) : TWinControl(owner, new QLineEdit)
{
    // Both constructors share init, so a subclass that passes in its own line edit gets the same
    // setup.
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
    // Every text change, whether typed or set through SetText, reports OnChange by way of fire.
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
    // With no widget, Text reads as empty and SetText does nothing; the other accessors use the
    // widget without checking.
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
    // A negative length is stored as zero, and zero gives the line edit a limit of 32767.
    edit()->setMaxLength(maxLength_ == 0 ? 32767 : maxLength_);
}

void TEdit::SetPasswordChar(QChar c)
{
    passwordChar_ = c;
    // Only whether c is null reaches the widget; the line edit draws its own password glyph, not
    // c.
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
    // Without a selection the caret position stands for the start, and SelLength is then 0.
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
    // The new selection is anchored at SelStart, so an existing selection is replaced from its
    // start.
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

// ---- Mask edit -----------------------------------------------------------------------------

namespace {

struct ParsedMask {
    QString qt;     // Qt's input mask
    QString kinds;  // per shown position: 'L' literal, 'I' input
    // False when the save-literals field is exactly "0"; Text then leaves out literal positions.
    bool saveLiterals = true;
    // Set from the third field, where an empty field gives a space.
    QChar blank = QLatin1Char('_');
};

// Splits the optional fields off the end, then maps each character to Qt's mask syntax.
// "00/00;0;_" gives blank '_', saveLiterals false and body "00/00". That body becomes the Qt mask
// "99/99;_" with kinds "IILII".
ParsedMask parseMask(const QString& mask)
{
    ParsedMask out;
    if (mask.isEmpty())
        return out;
    // Fields from the end: "mask;save literals;blank".
    QString body = mask;
    // A ";" after a backslash belongs to the mask, not to the field separators.
    auto lastSeparator = [](const QString& s) {
        for (int i = int(s.size()) - 1; i >= 0; --i)
            if (s[i] == QLatin1Char(';') && (i == 0 || s[i - 1] != QLatin1Char('\\')))
                return i;
        return -1;
    };
    int sep = lastSeparator(body);
    if (sep >= 0) {
        const QString tail = body.mid(sep + 1);
        const int sep2 = lastSeparator(body.left(sep));
        if (sep2 >= 0) {
            out.blank = tail.isEmpty() ? QLatin1Char(' ') : tail.at(0);
            // Any middle field other than exactly "0" keeps literals.
            out.saveLiterals = body.mid(sep2 + 1, sep - sep2 - 1) != QLatin1String("0");
            body = body.left(sep2);
        } else {
            // With one separator the tail is the save-literals field, and the blank stays '_'.
            out.saveLiterals = tail != QLatin1String("0");
            body = body.left(sep);
        }
    }
    // These characters are mask syntax to Qt, so a literal one gets a backslash to show as it is.
    static const QString qtSpecial = QStringLiteral("AaNnXx90Dd#HhBb><!;\\[]{}");
    for (int i = 0; i < body.size(); ++i) {
        const QChar c = body[i];
        switch (c.unicode()) {
        // '!' is dropped. "<>" becomes Qt's '!', which turns case conversion off, while a lone '>'
        // or '<' passes through as Qt's upper or lower case switch.
        case '!':
            break;
        case '>':
        case '<':
            if (c == QLatin1Char('<') && i + 1 < body.size() && body[i + 1] == QLatin1Char('>')) {
                out.qt += QLatin1Char('!');
                ++i;
            } else {
                out.qt += c;
            }
            break;
        // An escaped character is one literal position; a backslash at the very end is dropped.
        case '\\':
            if (i + 1 < body.size()) {
                ++i;
                out.qt += QLatin1Char('\\');
                out.qt += body[i];
                out.kinds += QLatin1Char('L');
            }
            break;
        // '0' and '9' swap in Qt's mask: Qt's '9' requires a digit and Qt's '0' only permits one.
        case '0':
            out.qt += QLatin1Char('9');
            out.kinds += QLatin1Char('I');
            break;
        case '9':
            out.qt += QLatin1Char('0');
            out.kinds += QLatin1Char('I');
            break;
        case '#':
            out.qt += QLatin1Char('#');
            out.kinds += QLatin1Char('I');
            break;
        // Upper and lower case pick Qt's required and optional forms of the letter, alphanumeric
        // and any-character classes.
        case 'L':
            out.qt += QLatin1Char('A');
            out.kinds += QLatin1Char('I');
            break;
        case 'l':
            out.qt += QLatin1Char('a');
            out.kinds += QLatin1Char('I');
            break;
        case 'A':
            out.qt += QLatin1Char('N');
            out.kinds += QLatin1Char('I');
            break;
        case 'a':
            out.qt += QLatin1Char('n');
            out.kinds += QLatin1Char('I');
            break;
        case 'C':
            out.qt += QLatin1Char('X');
            out.kinds += QLatin1Char('I');
            break;
        case 'c':
            out.qt += QLatin1Char('x');
            out.kinds += QLatin1Char('I');
            break;
        // '_' shows as a literal space.
        case '_':
            out.qt += QLatin1Char(' ');
            out.kinds += QLatin1Char('L');
            break;
        default:
            if (qtSpecial.contains(c))
                out.qt += QLatin1Char('\\');
            out.qt += c;
            out.kinds += QLatin1Char('L');
            break;
        }
    }
    // Qt reads the blank character after the final ";" of its mask.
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
    // saveLiterals_ and blank_ are kept so reads need not parse for them; kinds is parsed again on
    // every read.
    edit()->setInputMask(mask.isEmpty() ? QString() : parsed.qt);
}

QString TMaskEdit::Text() const
{
    if (editMask_.isEmpty())
        return TEdit::Text();
    const QString shown = edit()->displayText();
    // With literals saved, Text is exactly what the field shows, blanks included.
    if (saveLiterals_)
        return shown;
    const QString kinds = parseMask(editMask_).kinds;
    QString out;
    // Positions past the kinds string count as input. Under "00/00;0;_" with "12/34" shown, Text
    // gives "1234".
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
    // Unlike Text, literals always go and blank characters go too: "12/_4" under "00/00;0;_" gives
    // "124".
    for (int i = 0; i < shown.size(); ++i)
        if ((i >= kinds.size() || kinds[i] == QLatin1Char('I')) && shown[i] != blank_)
            out += shown[i];
    return out;
}

// ---- Memo ----------------------------------------------------------------------------------

namespace {

// True when setting text would leave the memo as it is: the same lines, the caret at the
// start, nothing selected, scrolled to the top and nothing to undo or redo.
bool showsAsSet(const QPlainTextEdit* e, const QString& text)
{
    const QTextDocument* d = e->document();
    // setPlainText would clear the undo history and the modified flag, so any of them being
    // present means a set would not leave the memo as it is.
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
    // Walks the blocks and the "\n"-separated pieces together: "a\nb" matches blocks "a" and "b".
    // A text ending in "\n" needs a final empty block, and any block left over is a mismatch.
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
    // An unchanged memo still sends textChanged, so OnChange fires as it would after a real set.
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
    // The pointer is guarded, so Count, Clear and SetLines treat a destroyed memo as empty.
    explicit MemoLines(QPlainTextEdit* edit) : edit_(edit) {}

    int Count() const override
    {
        if (!edit_)
            return 0;
        const QTextDocument* d = edit_->document();
        int n = d->blockCount();
        // "a\nb\n" has blocks "a", "b" and "" and counts 2; an empty document has one empty block
        // and counts 0.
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
        // Only the block's text is replaced; its line break stays.
        QTextCursor c(edit_->document()->findBlockByNumber(index));
        c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        c.insertText(s);
    }
    void Insert(int index, const QString& s) override
    {
        const int n = Count();
        checkInsertIndex(index, n);
        QTextDocument* d = edit_->document();
        // Inserting before an existing line, or at the end after a final break, puts s and a break
        // in front of that block. In "a\nb\n", Insert(2, "c") gives "a\nb\nc\n".
        if (index < d->blockCount() && (index < n || d->lastBlock().text().isEmpty())) {
            QTextCursor c(d->findBlockByNumber(index));
            c.insertText(s + QLatin1Char('\n'));
        } else {
            // At the end with no final break, a break goes first: in "a\nb", Insert(2, "c") gives
            // "a\nb\nc\n".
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
        // A line with a block after it is removed together with its own break. The last block
        // takes the break before it instead, and a lone block only loses its text.
        if (b.next().isValid()) {
            c.setPosition(b.position());
            c.setPosition(b.next().position(), QTextCursor::KeepAnchor);
        } else if (b.previous().isValid()) {
            c.setPosition(b.position() - 1);
            // A block's length counts its separator, so position + length - 1 is the end of its
            // text.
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
        if (edit_)
            setMemoText(edit_, lines.isEmpty() ? QString() : lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    }
    QStringList Lines() const override
    {
        QStringList out;
        const int n = Count();
        out.reserve(n);
        QTextBlock b = edit_->document()->firstBlock();
        // Stops at Count, so the empty block after a final break is not listed.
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
    // Tab moves the focus until SetWantTabs(true) lets the memo take it.
    e->setTabChangesFocus(true);
    SetTabStop(true);
    QObject::connect(e, &QPlainTextEdit::textChanged, e, [this] { fire(this, OnChange); });
    SetColor(clWindow);
    SetBounds(0, 0, 185, 89);
    applyWrapAndBars();
}

TMemo::~TMemo()
{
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
    // Every block joins with "\r\n", including the empty one after a final break: "a\nb\n" reads
    // as "a\r\nb\r\n".
    return blocks.join(QLatin1String("\r\n"));
}

void TMemo::SetText(const QString& text)
{
    QString t = text;
    // CRLF is replaced before lone CR; the other order would turn each "\r\n" into two breaks.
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
    // Bars are either always on or always off, never shown only as needed.
    e->setVerticalScrollBarPolicy(scrollBars_ == ssVertical || scrollBars_ == ssBoth ? Qt::ScrollBarAlwaysOn
                                                                                     : Qt::ScrollBarAlwaysOff);
    e->setHorizontalScrollBarPolicy(scrollBars_ == ssHorizontal || scrollBars_ == ssBoth
                                        ? Qt::ScrollBarAlwaysOn
                                        : Qt::ScrollBarAlwaysOff);
}

int TMemo::SelStart() const
{
    // selectionStart is the caret position when nothing is selected.
    return edit()->textCursor().selectionStart();
}

void TMemo::SetSelStart(int start)
{
    QTextCursor c = edit()->textCursor();
    // characterCount includes the final paragraph separator, so count - 1 is the last caret place;
    // a start out of range is clamped rather than rejected.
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
    // The new selection runs from the current start. A negative length selects backwards from it,
    // down to position 0.
    const int start = c.selectionStart();
    c.setPosition(start);
    c.setPosition(std::clamp(start + length, 0, edit()->document()->characterCount() - 1),
                  QTextCursor::KeepAnchor);
    edit()->setTextCursor(c);
}

void TMemo::SelectAll()
{
    edit()->selectAll();
}
