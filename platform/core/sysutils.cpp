/*
 * Converts between text and int for the class library. StrToInt, StrToIntDef and StrToIntWide all
 * call one parser, in strict or wide mode, and differ only in what they do when it refuses the
 * text: they throw EConvertError or give the default. IntToStr formats with QString::number.
 */
#include "platform/core/sysutils.h"

#include <limits>

namespace {

// Strict: an optional sign and decimal digits. Wide: also leading blanks and "$"/"0x" hex.
bool parseInteger(const QString& text, int& out, bool wide)
{
    int i = 0;
    const int n = text.size();
    // Wide mode skips only spaces, not tabs.
    while (wide && i < n && text[i] == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    int base = 10;
    if (wide && i < n && text[i] == QLatin1Char('$')) {
        base = 16;
        ++i;
    } else if (wide && i + 1 < n && text[i] == QLatin1Char('0')
               && (text[i + 1] == QLatin1Char('x') || text[i + 1] == QLatin1Char('X'))) {
        base = 16;
        i += 2;
    }
    // An empty text, a lone sign, or a lone "$" or "0x" leaves no digit to read and is refused.
    if (i >= n)
        return false;
    long long value = 0;
    for (; i < n; ++i) {
        const QChar c = text[i];
        int digit;
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digit = c.unicode() - '0';
        else if (base == 16 && c >= QLatin1Char('a') && c <= QLatin1Char('f'))
            digit = c.unicode() - 'a' + 10;
        else if (base == 16 && c >= QLatin1Char('A') && c <= QLatin1Char('F'))
            digit = c.unicode() - 'A' + 10;
        else
            return false;
        value = value * base + digit;
        // Stops as soon as the value passes 32 unsigned bits, so the long long never overflows
        // however many digits follow; "4294967296" fails at its last digit.
        if (value > 4294967295LL)
            return false;
    }
    if (base == 16) {
        // Hex text is a bit pattern, as the class library reads it.
        if (value > 0xFFFFFFFFLL)
            return false;
        // Hex keeps the bit pattern: "$FFFFFFFF" gives -1, and "-$1" negates the pattern 1 to
        // 0xFFFFFFFF, also -1.
        unsigned int bits = static_cast<unsigned int>(value);
        if (negative)
            bits = 0u - bits;
        out = static_cast<int>(bits);
        return true;
    }
    if (negative)
        value = -value;
    // Decimal text must fit int: "-2147483648" passes, "2147483648" fails.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return false;
    out = static_cast<int>(value);
    return true;
}

}  // namespace

int StrToInt(const QString& text)
{
    int value = 0;
    if (!parseInteger(text, value, false))
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}

int StrToIntDef(const QString& text, int def)
{
    int value = 0;
    return parseInteger(text, value, false) ? value : def;
}

// Blanks are skipped only in front; a trailing blank makes the text invalid.
int StrToIntWide(const QString& text)
{
    int value = 0;
    if (!parseInteger(text, value, true))
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}

QString IntToStr(int value)
{
    return QString::number(value);
}
