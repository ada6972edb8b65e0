#include "platform/core/regformat.h"

#include "platform/core/classes.h"

#include <QChar>
#include <QLatin1Char>
#include <QLatin1String>

// The store file is read whole on every operation. A write changes the lines of what it
// writes and nothing else: every other line keeps its bytes, its encoding and its line
// break, also lines the store cannot read (junk, a value with a bad quote or escape, a
// section header without "]", a section of another root, bytes that are not UTF-8). Values
// below a damaged section header belong to no key until the next good header.

namespace regfile {

const QString kHeader = QStringLiteral("Windows Registry Editor Version 5.00");

QString rootName(HKEY root)
{
    return root == HKEY_LOCAL_MACHINE ? QStringLiteral("HKEY_LOCAL_MACHINE") : QStringLiteral("HKEY_CURRENT_USER");
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool hasPrefix(const QStringList& path, const QStringList& prefix)
{
    if (path.size() < prefix.size())
        return false;
    for (int i = 0; i < prefix.size(); ++i)
        if (!sameName(path[i], prefix[i]))
            return false;
    return true;
}

bool representable(const QString& name)
{
    return !name.contains(QLatin1Char('\r')) && !name.contains(QLatin1Char('\n')) && !name.contains(QChar(0));
}

int findSection(const Store& store, const QStringList& path)
{
    for (int i = 0; i < int(store.sections.size()); ++i) {
        const Section& s = store.sections[i];
        if (!s.orphan && s.path.size() == path.size() && hasPrefix(s.path, path))
            return i;
    }
    return -1;
}

bool keyExists(const Store& store, const QStringList& path)
{
    if (path.isEmpty())
        return true;
    for (const Section& s : store.sections)
        if (!s.orphan && hasPrefix(s.path, path))
            return true;
    return false;
}

const Entry* findValue(const Store& store, const QStringList& path, const QString& name)
{
    const int i = findSection(store, path);
    if (i < 0)
        return nullptr;
    return findValue(store.sections[i], name);
}

// ---- reading the file ----

// A quoted text starting at pos; only \\ and \" are escapes. Returns the index after the
// closing quote, or -1.
int parseQuoted(const QString& s, int pos, QString& out)
{
    out.clear();
    for (int i = pos + 1; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == QLatin1Char('\\')) {
            if (i + 1 < s.size() && (s[i + 1] == QLatin1Char('\\') || s[i + 1] == QLatin1Char('"'))) {
                out += s[++i];
                continue;
            }
            return -1;
        }
        if (c == QLatin1Char('"'))
            return i + 1;
        out += c;
    }
    return -1;
}

bool restIsBlank(const QString& s, int pos)
{
    return s.mid(pos).trimmed().isEmpty();
}

bool isHexDigits(const QString& s)
{
    if (s.isEmpty())
        return false;
    for (const QChar c : s)
        if (!c.isDigit() && !(c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f')))
            return false;
    return true;
}

bool parseHeader(const QString& line, const QString& root, QStringList& path)
{
    if (!line.startsWith(QLatin1Char('[')) || !line.endsWith(QLatin1Char(']')) || line.size() < 2)
        return false;
    const QString inner = line.mid(1, line.size() - 2);
    const int slash = inner.indexOf(QLatin1Char('\\'));
    if (!sameName(slash < 0 ? inner : inner.left(slash), root))
        return false;
    path = slash < 0 ? QStringList() : inner.mid(slash + 1).split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    return true;
}

bool continues(const QString& line)
{
    return line.trimmed().endsWith(QLatin1Char('\\'));
}

// Parses the value starting at lines[i]; may take continuation lines of hex data, and
// moves i to the last line used. Returns a Junk entry for anything it cannot read.
Entry parseValue(const QStringList& lines, int& i)
{
    Entry junk;
    junk.lines = QStringList{lines[i]};
    const QString line = lines[i].trimmed();
    Entry e;
    int pos = 0;
    if (line.startsWith(QLatin1Char('@'))) {
        pos = 1;
    } else if (line.startsWith(QLatin1Char('"'))) {
        pos = parseQuoted(line, 0, e.name);
        if (pos < 0)
            return junk;
    } else {
        return junk;
    }
    while (pos < line.size() && line[pos].isSpace())
        ++pos;
    if (pos >= line.size() || line[pos] != QLatin1Char('='))
        return junk;
    ++pos;
    while (pos < line.size() && line[pos].isSpace())
        ++pos;
    const QString data = line.mid(pos);
    if (data.startsWith(QLatin1Char('"'))) {
        const int end = parseQuoted(data, 0, e.text);
        if (end < 0 || !restIsBlank(data, end))
            return junk;
        e.kind = Kind::String;
        return e;
    }
    if (data.startsWith(QLatin1String("dword:"), Qt::CaseInsensitive)) {
        const QString digits = data.mid(6).trimmed();
        if (!isHexDigits(digits) || digits.size() > 8)
            return junk;
        e.kind = Kind::Dword;
        e.dword = digits.toUInt(nullptr, 16);
        return e;
    }
    if (data.startsWith(QLatin1String("hex"), Qt::CaseInsensitive)) {
        const int colon = data.indexOf(QLatin1Char(':'));
        if (colon < 0)
            return junk;
        const QString type = data.left(colon).toLower();
        const bool plain = type == QLatin1String("hex");
        const bool typed = type.startsWith(QLatin1String("hex(")) && type.endsWith(QLatin1Char(')'))
            && isHexDigits(type.mid(4, type.size() - 5));
        if (!plain && !typed)
            return junk;
        e.kind = Kind::Raw;
        e.rawType = type;
        e.lines = QStringList{lines[i]};
        while (continues(e.lines.last()) && i + 1 < lines.size()) {
            const QString next = lines[i + 1].trimmed();
            if (next.isEmpty() || next.startsWith(QLatin1Char('[')) || next.startsWith(QLatin1Char('"'))
                || next.startsWith(QLatin1Char('@')))
                break;
            e.lines.append(lines[++i]);
        }
        return e;
    }
    return junk;
}

// Builds the keys and values from the decoded lines.
void reparse(Store& store)
{
    store.sections.clear();
    const QStringList& lines = store.text;
    int current = -1;  // section taking the lines; -1 is the preamble
    int block = -1;    // index of the current block in that section
    bool headerSeen = false;
    auto closeBlock = [&](int end) {
        if (current >= 0 && block >= 0)
            store.sections[current].blocks[block].second = end;
    };
    for (int i = 0; i < lines.size(); ++i) {
        const QString t = lines[i].trimmed();
        if (t.isEmpty())
            continue;
        if (!headerSeen && current < 0 && (t == kHeader || t == QLatin1String("REGEDIT4"))) {
            headerSeen = true;
            continue;
        }
        if (t.startsWith(QLatin1Char('['))) {
            closeBlock(i - 1);
            QStringList path;
            if (parseHeader(t, store.root, path)) {
                current = findSection(store, path);  // a repeated section adds to the first
                if (current < 0) {
                    Section s;
                    s.path = path;
                    s.header = i;
                    store.sections.push_back(s);
                    current = int(store.sections.size()) - 1;
                }
            } else {
                Section s;
                s.orphan = true;
                s.header = i;
                store.sections.push_back(s);
                current = int(store.sections.size()) - 1;
            }
            Section& section = store.sections[current];
            section.blocks.append({i, i});
            block = int(section.blocks.size()) - 1;
            section.lastLine = i;
            continue;
        }
        if (current < 0)
            continue;  // junk before the first section stays where it is
        Section& section = store.sections[current];
        if (section.orphan) {
            section.lastLine = i;
            continue;
        }
        const int first = i;
        Entry e = parseValue(lines, i);
        e.first = first;
        e.last = i;
        section.lastLine = i;
        section.entries.push_back(e);
    }
    closeBlock(int(lines.size()) - 1);
}

QString decodeLine(const Store& store, const QByteArray& raw)
{
    if (store.utf16)
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(raw.constData()), raw.size() / 2);
    return DecodeTextLine(raw);
}

// A UTF-16 store is whole code units, mostly the ASCII of its brackets, quotes and names.
// A body moved by a byte (one lost or added) turns that ASCII into units whose low byte
// is 0.
bool wellFormedUtf16(const QByteArray& body)
{
    if (body.size() % 2 != 0)
        return false;
    int asciiLike = 0;
    int shiftedLike = 0;
    for (int at = 0; at < body.size(); at += 2) {
        asciiLike += body[at + 1] == 0;
        shiftedLike += body[at] == 0;
    }
    return asciiLike >= shiftedLike;
}

QByteArray encodeLine(const Store& store, const QString& text)
{
    if (!store.utf16)
        return text.toUtf8();
    QByteArray out;
    for (const QChar c : text) {
        out.append(char(c.unicode() & 0xFF));
        out.append(char(c.unicode() >> 8));
    }
    return out;
}

// Splits the file into lines at CR LF, LF or CR (in code units of two bytes for UTF-16),
// keeping each line's bytes and its break.
Store readStore(const QByteArray& bytes, const QString& root)
{
    Store store;
    store.root = root;
    QByteArray body = bytes;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        store.bom = bytes.left(3);
    } else if (bytes.startsWith("\xFF\xFE")) {
        store.bom = bytes.left(2);
        store.utf16 = true;
    }
    body = bytes.mid(store.bom.size());
    if (store.utf16 && !wellFormedUtf16(body)) {
        store.misread = true;
        return store;
    }
    const int w = store.utf16 ? 2 : 1;
    auto unit = [&](int at) {
        return w == 1 ? quint16(quint8(body[at])) : quint16(quint8(body[at]) | (quint8(body[at + 1]) << 8));
    };
    const int n = int(body.size()) / w * w;
    int start = 0;
    for (int at = 0; at < n; at += w) {
        const quint16 u = unit(at);
        if (u != '\r' && u != '\n')
            continue;
        int end = at + w;
        if (u == '\r' && end < n && unit(end) == '\n')
            end += w;
        store.raw.append(body.mid(start, at - start));
        store.breaks.append(body.mid(at, end - at));
        start = end;
        at = end - w;
    }
    if (start < body.size()) {
        store.raw.append(body.mid(start));
        store.breaks.append(QByteArray());
    }
    for (const QByteArray& b : store.breaks)
        if (!b.isEmpty()) {
            store.eol = b;
            break;
        }
    if (store.utf16 && store.breaks.isEmpty())
        store.eol = QByteArray("\r\0\n\0", 4);
    for (const QByteArray& r : store.raw)
        store.text.append(decodeLine(store, r));
    reparse(store);
    return store;
}

QByteArray storeBytes(const Store& store)
{
    QByteArray out = store.bom;
    for (int i = 0; i < store.raw.size(); ++i)
        out += store.raw[i] + store.breaks[i];
    return out;
}

// Replaces lines first..last (none when last < first) with the given lines, then reads
// the store again.
void spliceLines(Store& store, int first, int last, const QStringList& lines)
{
    QVector<QByteArray> breaks(lines.size(), store.eol);
    if (last >= first) {
        if (!lines.isEmpty())
            breaks.last() = store.breaks[last];  // the replacement ends as the old lines ended
        store.raw.remove(first, last - first + 1);
        store.breaks.remove(first, last - first + 1);
        store.text.erase(store.text.begin() + first, store.text.begin() + last + 1);
    } else if (first > 0 && store.breaks[first - 1].isEmpty() && !lines.isEmpty()) {
        store.breaks[first - 1] = store.eol;  // a last line without a break gets one before new lines
    }
    for (int k = 0; k < lines.size(); ++k) {
        store.raw.insert(first + k, encodeLine(store, lines[k]));
        store.breaks.insert(first + k, breaks[k]);
        store.text.insert(first + k, lines[k]);
    }
    reparse(store);
}

// Data bytes of a hex value; false when they are not well formed.
bool hexBytes(const Entry& e, QByteArray& bytes)
{
    QString all = e.lines.join(QString());
    all = all.mid(all.indexOf(QLatin1Char('=')) + 1);
    all = all.mid(all.indexOf(QLatin1Char(':')) + 1);
    all.remove(QLatin1Char('\\'));
    bytes.clear();
    for (const QString& part : all.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString b = part.trimmed();
        if (b.isEmpty())
            continue;
        if (!isHexDigits(b) || b.size() > 2)
            return false;
        bytes.append(char(b.toUInt(nullptr, 16)));
    }
    return true;
}

bool isStringType(const Entry& e)
{
    return e.kind == Kind::String
        || (e.kind == Kind::Raw && (e.rawType == QLatin1String("hex(1)") || e.rawType == QLatin1String("hex(2)")));
}

// Text of a string value; false when it has another type or cannot be decoded.
bool stringOf(const Entry& e, QString& text)
{
    if (e.kind == Kind::String) {
        text = e.text;
        return true;
    }
    QByteArray bytes;
    if (!isStringType(e) || !hexBytes(e, bytes))
        return false;
    text.clear();
    for (int i = 0; i + 1 < bytes.size(); i += 2)
        text += QChar(char16_t(quint8(bytes[i]) | (quint8(bytes[i + 1]) << 8)));
    // Only the terminating U+0000 ends the text; one inside belongs to it.
    if (text.endsWith(QChar(0)))
        text.chop(1);
    return true;
}

// ---- writing the file ----

QString quote(const QString& s)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : s) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('"'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out + QLatin1Char('"');
}

// A text that a quoted value line holds unchanged through a write and a read.
bool quotable(const QString& text)
{
    return representable(text) && QString::fromUtf8(text.toUtf8()) == text;
}

// The line of a string or dword value as the store writes it.
QString valueLine(const Entry& e)
{
    const QString name = e.name.isEmpty() ? QStringLiteral("@") : quote(e.name);
    if (e.kind == Kind::Dword)
        return name + QStringLiteral("=dword:%1").arg(e.dword, 8, 16, QLatin1Char('0'));
    if (quotable(e.text))
        return name + QLatin1Char('=') + quote(e.text);
    // Line breaks, U+0000 and broken surrogates cannot stand in a quoted text: such a
    // string is kept as hex(1), its UTF-16 code units and a terminating U+0000.
    QStringList bytes;
    for (const QChar c : e.text + QChar(0)) {
        bytes.append(QStringLiteral("%1").arg(c.unicode() & 0xFF, 2, 16, QLatin1Char('0')));
        bytes.append(QStringLiteral("%1").arg(c.unicode() >> 8, 2, 16, QLatin1Char('0')));
    }
    return name + QStringLiteral("=hex(1):") + bytes.join(QLatin1Char(','));
}

QString headerLine(const QString& root, const QStringList& path)
{
    QString out = QLatin1Char('[') + root;
    for (const QString& part : path)
        out += QLatin1Char('\\') + part;
    return out + QLatin1Char(']');
}

}  // namespace regfile
