#include "platform/core/classes.h"

#include "platform/core/filecache.h"
#include "platform/core/sysutils.h"
#include "platform/core/wholefile.h"

#include <QFile>
#include <QStringDecoder>

namespace {

void checkIndex(int index, int count)
{
    if (index < 0 || index >= count)
        throw Exception(QStringLiteral("List index out of bounds (%1)").arg(index));
}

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
        lines.append(DecodeTextLine(bytes.mid(start, i - start)));
        if (c == '\r' && i + 1 < n && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(DecodeTextLine(bytes.mid(start)));
    return lines;
}

void TStrings::SetLines(const QStringList& lines)
{
    Clear();
    for (const QString& s : lines)
        Add(s);
}

QStringList TStrings::Lines() const
{
    QStringList out;
    const int n = Count();
    out.reserve(n);
    for (int i = 0; i < n; ++i)
        out.append(Get(i));
    return out;
}

int TStrings::Add(const QString& s)
{
    const int index = Count();
    Insert(index, s);
    return index;
}

int TStrings::IndexOf(const QString& s) const
{
    const int n = Count();
    for (int i = 0; i < n; ++i)
        if (Get(i).compare(s, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString TStrings::Text() const
{
    QString out;
    const int n = Count();
    for (int i = 0; i < n; ++i) {
        out += Get(i);
        out += QLatin1String("\r\n");
    }
    return out;
}

void TStrings::SetText(const QString& text)
{
    SetLines(SplitLines(text));
}

void TStrings::LoadFromFile(const QString& path)
{
    QStringList lines;
    QString error;
    if (!filecache::ReadLines(path, lines, &error))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, error));
    SetLines(lines);
}

void TStrings::SaveToFile(const QString& path) const
{
    // The file system cuts a name at a NUL: such a path would be written somewhere else.
    if (path.contains(QChar(0)))
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". Invalid file name").arg(path));
    QString error;
    if (!WriteWholeFileIfChanged(path, Text().toUtf8(), &error))
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, error));
}

QString TStringList::Get(int index) const
{
    checkIndex(index, Count());
    return lines_[index];
}

void TStringList::Put(int index, const QString& s)
{
    checkIndex(index, Count());
    lines_[index] = s;
}

void TStringList::Insert(int index, const QString& s)
{
    if (index < 0 || index > Count())
        throw Exception(QStringLiteral("List index out of bounds (%1)").arg(index));
    lines_.insert(index, s);
}

void TStringList::Delete(int index)
{
    checkIndex(index, Count());
    lines_.removeAt(index);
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
    if (!current.isEmpty())
        lines.append(current);
    return lines;
}
