/*
 * Turns file bytes into lines. When the whole text is valid UTF-8 it is decoded once and then
 * split. Otherwise the bytes are split at CR and LF first and each line is decoded on its own, so
 * one windows-1252 line does not stop its valid UTF-8 neighbours from being read as UTF-8. In the
 * fallback, bytes 0x80 to 0x9F map through the table and every other byte maps to the code point
 * of the same number.
 */
#include "platform/core/textlines.h"

#include <QStringDecoder>

namespace {

// windows-1252 from 0x80 to 0x9F; the five bytes it leaves free keep their own number.
// clang-format off
const char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};
// clang-format on

// The text when the bytes are valid UTF-8.
bool decodeUtf8(const QByteArray& bytes, QString& text)
{
    // Stateless: each call decodes its bytes alone and carries no partial character over; hasError
    // reports whether any invalid sequence was met.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    text = utf8(bytes);
    return !utf8.hasError();
}

}  // namespace

QString DecodeTextLine(const QByteArray& bytes)
{
    QString text;
    if (decodeUtf8(bytes, text))
        return text;
    // The failed decode's text is discarded; each byte becomes exactly one character, hence the
    // reserve of the byte count.
    text.clear();
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const uchar u = uchar(c);
        text += QChar(u >= 0x80 && u < 0xA0 ? kCp1252High[u - 0x80] : char16_t(u));
    }
    return text;
}

QStringList DecodeTextLines(const QByteArray& bytes)
{
    QString whole;
    if (decodeUtf8(bytes, whole))
        return SplitLines(whole);
    // CR and LF never occur inside a character of either encoding.
    QStringList lines;
    const int n = int(bytes.size());
    int start = 0;
    for (int i = 0; i < n; ++i) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n')
            continue;
        // CRLF counts as one break, and a lone CR or a lone LF as one each: "a\r\n\nb" gives "a",
        // "", "b".
        lines.append(DecodeTextLine(bytes.mid(start, i - start)));
        if (c == '\r' && i + 1 < n && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    // A last line with no break is kept; a break at the very end adds no empty line after it, as
    // in SplitLines.
    if (start < n)
        lines.append(DecodeTextLine(bytes.mid(start)));
    return lines;
}

QStringList SplitLines(const QString& text)
{
    QStringList lines;
    QString current;
    const int n = text.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines.append(current);
            current.clear();
            if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
                ++i;
        } else {
            current += c;
        }
    }
    // "a\n" gives one line, "" gives none, and "\n" gives one empty line.
    if (!current.isEmpty())
        lines.append(current);
    return lines;
}
