/*
 * Translates between the library's types and Qt's. Colours go through ColorToRGB and its byte
 * accessors, and font records become a QFont with a fixed 96-dpi pixel size. Key codes map in both
 * directions through ranges and one shared pair table, and modifier sets, captions and hints are
 * converted too. No state is kept apart from one cached font lookup.
 */
#include "platform/widgets/convert.h"

#include <QFontDatabase>

QColor ToQColor(TColor color)
{
    // System colours are resolved first, so the byte accessors read a plain RGB value.
    const TColor rgb = ColorToRGB(color);
    return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

TColor FromQColor(const QColor& color)
{
    return RGBToColor(color.red(), color.green(), color.blue());
}

QFont ToQFont(const TFont& font)
{
    QFont f;
    const QString name = font.Name();
    // An empty name counts as the default face, as do the two named faces, compared ignoring case.
    if (name.isEmpty() || name.compare(QLatin1String("MS Sans Serif"), Qt::CaseInsensitive) == 0
        || name.compare(QLatin1String("MS Shell Dlg"), Qt::CaseInsensitive) == 0) {
        // The layouts in pixels were made for a narrow face; a sans serif of the same
        // metrics keeps texts such as the weekday strip inside their controls.
        static const bool narrowFace = QFontDatabase::hasFamily(QStringLiteral("Liberation Sans"));
        // The lookup runs once per process. Without that face the system's general font is used,
        // and only the sans serif hint is added.
        if (narrowFace) {
            f.setFamily(QStringLiteral("Liberation Sans"));
        } else {
            f = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        }
        f.setStyleHint(QFont::SansSerif);
    } else {
        f.setFamily(name);
    }
    // Points at 96 pixels per inch, as the layouts in pixels expect.
    f.setPixelSize(qMax(1, (font.Size() * 96 + 36) / 72));
    // The size set above rounds to the nearest pixel and is never below 1: 8 points give (768 +
    // 36) / 72 = 11, and 10 points give 996 / 72 = 13.
    const TFontStyles style = font.Style();
    f.setBold(style.Contains(fsBold));
    f.setItalic(style.Contains(fsItalic));
    f.setUnderline(style.Contains(fsUnderline));
    f.setStrikeOut(style.Contains(fsStrikeOut));
    return f;
}

namespace {

struct KeyPair {
    int qt;
    WORD vk;
};

// Both directions use this table, and the search returns the first match. So VK_TAB gives back
// Key_Tab and VK_RETURN gives Key_Return, while Backtab and Enter map only one way.
const KeyPair kKeys[] = {
    {Qt::Key_Backspace, VK_BACK},
    {Qt::Key_Tab, VK_TAB},
    {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Return, VK_RETURN},
    {Qt::Key_Enter, VK_RETURN},
    {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL},
    {Qt::Key_Alt, VK_MENU},
    {Qt::Key_Pause, VK_PAUSE},
    {Qt::Key_CapsLock, VK_CAPITAL},
    {Qt::Key_Escape, VK_ESCAPE},
    {Qt::Key_Space, VK_SPACE},
    {Qt::Key_PageUp, VK_PRIOR},
    {Qt::Key_PageDown, VK_NEXT},
    {Qt::Key_End, VK_END},
    {Qt::Key_Home, VK_HOME},
    {Qt::Key_Left, VK_LEFT},
    {Qt::Key_Up, VK_UP},
    {Qt::Key_Right, VK_RIGHT},
    {Qt::Key_Down, VK_DOWN},
    {Qt::Key_Insert, VK_INSERT},
    {Qt::Key_Delete, VK_DELETE},
};

}  // namespace

WORD QtKeyToVK(int qtKey)
{
    // Letters, digits and F1 to F12 lie in one contiguous run in both code sets, so an offset maps
    // them: Qt::Key_C gives 'C'.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return WORD('A' + (qtKey - Qt::Key_A));
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return WORD('0' + (qtKey - Qt::Key_0));
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        return WORD(VK_F1 + (qtKey - Qt::Key_F1));
    for (const KeyPair& k : kKeys)
        if (k.qt == qtKey)
            return k.vk;
    // Punctuation keys keep their character code.
    if (qtKey > 0x20 && qtKey < 0x7F)
        return WORD(qtKey);
    // Any other key, including those past F12, gives 0.
    return 0;
}

int VKToQtKey(WORD vk)
{
    if (vk >= 'A' && vk <= 'Z')
        return Qt::Key_A + (vk - 'A');
    if (vk >= '0' && vk <= '9')
        return Qt::Key_0 + (vk - '0');
    if (vk >= VK_F1 && vk <= VK_F12)
        return Qt::Key_F1 + (vk - VK_F1);
    // Punctuation codes have no way back: a code outside the ranges and the table gives 0.
    for (const KeyPair& k : kKeys)
        if (k.vk == vk)
            return k.qt;
    return 0;
}

// Only Shift, Alt and Ctrl and the left, right and middle buttons are read; other modifiers such
// as Meta are dropped.
TShiftState ShiftFromQt(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons)
{
    TShiftState s;
    if (modifiers & Qt::ShiftModifier)
        s << ssShift;
    if (modifiers & Qt::AltModifier)
        s << ssAlt;
    if (modifiers & Qt::ControlModifier)
        s << ssCtrl;
    if (buttons & Qt::LeftButton)
        s << ssLeft;
    if (buttons & Qt::RightButton)
        s << ssRight;
    if (buttons & Qt::MiddleButton)
        s << ssMiddle;
    return s;
}

// Mouse buttons in the set are dropped, so a round trip through ShiftFromQt keeps only the keys.
Qt::KeyboardModifiers ModifiersFromShift(TShiftState shift)
{
    Qt::KeyboardModifiers m;
    if (shift.Contains(ssShift))
        m |= Qt::ShiftModifier;
    if (shift.Contains(ssAlt))
        m |= Qt::AltModifier;
    if (shift.Contains(ssCtrl))
        m |= Qt::ControlModifier;
    return m;
}

QString StripAccelChars(const QString& caption)
{
    QString out;
    out.reserve(caption.size());
    // One pass: "&&Save &As" gives "&Save As", and a lone "&" at the end is dropped and shows
    // nothing.
    for (int i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&')) {
            if (i + 1 < caption.size() && caption[i + 1] == QLatin1Char('&')) {
                out += QLatin1Char('&');
                ++i;
            }
            continue;
        }
        out += caption[i];
    }
    return out;
}

QString ShortHint(const QString& hint)
{
    const int bar = hint.indexOf(QLatin1Char('|'));
    // "Open|Opens a file" gives "Open"; a hint without "|" comes back whole.
    return bar < 0 ? hint : hint.left(bar);
}
