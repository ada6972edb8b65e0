#include "platform/core/registry.h"

#include "platform/core/autostart.h"

#include "platform/core/classes.h"
#include "platform/core/wholefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QMutex>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <vector>

// The store file is read whole on every operation. A write changes the lines of what it
// writes and nothing else: every other line keeps its bytes, its encoding and its line
// break, also lines the store cannot read (junk, a value with a bad quote or escape, a
// section header without "]", a section of another root, bytes that are not UTF-8). Values
// below a damaged section header belong to no key until the next good header.

namespace {

const QString kHeader = QStringLiteral("Windows Registry Editor Version 5.00");

enum class Kind { String, Dword, Raw, Junk };

struct Entry {
    Kind kind = Kind::Junk;
    QString name;      // value name; "" is the default value
    QString text;      // String
    quint32 dword = 0; // Dword
    QString rawType;   // Raw: "hex" or "hex(n)", lower case
    QStringList lines; // Raw and Junk: the lines as they stand in the file
    int first = 0;     // its lines in the file
    int last = 0;
};

struct Section {
    bool orphan = false;      // a block that names no key of this root
    QStringList path;         // key components below the root
    int header = 0;           // line of its (first) header
    int lastLine = 0;         // its last line that is not blank
    QVector<QPair<int, int>> blocks; // header to the line before the next header, per header
    std::vector<Entry> entries;
};

// The file as it stands: each line's bytes and line break, and what they say.
struct Store {
    QByteArray bom;
    bool utf16 = false;
    bool misread = false;  // the body is not what its byte-order mark says
    QVector<QByteArray> raw;    // each line's bytes without its line break
    QVector<QByteArray> breaks; // the line break after each line ("" after a last line without one)
    QStringList text;           // each line decoded
    QByteArray eol = "\r\n";    // the break of lines the store adds: the file's own
    QString root;
    std::vector<Section> sections;
};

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

// A value named twice counts with its last line, as an import of the file would take it.
template <class S>
auto findValue(S& section, const QString& name) -> decltype(&section.entries.front())
{
    for (auto it = section.entries.rbegin(); it != section.entries.rend(); ++it)
        if (it->kind != Kind::Junk && sameName(it->name, name))
            return &*it;
    return nullptr;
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
    int current = -1; // section taking the lines; -1 is the preamble
    int block = -1;   // index of the current block in that section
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
                current = findSection(store, path); // a repeated section adds to the first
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
            continue; // junk before the first section stays where it is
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
            breaks.last() = store.breaks[last]; // the replacement ends as the old lines ended
        store.raw.remove(first, last - first + 1);
        store.breaks.remove(first, last - first + 1);
        store.text.erase(store.text.begin() + first, store.text.begin() + last + 1);
    } else if (first > 0 && store.breaks[first - 1].isEmpty() && !lines.isEmpty()) {
        store.breaks[first - 1] = store.eol; // a last line without a break gets one before new lines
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

// ---- the store on disk ----

QString homeBased(const char* variable, const char* fallback)
{
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return value;
    return QDir::homePath() + QLatin1Char('/') + QLatin1String(fallback);
}

// A store file that does not exist yet holds what the system itself provides.
Store seed(HKEY root)
{
    const QString dataHome = homeBased("XDG_DATA_HOME", ".local/share");
    Entry e;
    e.kind = Kind::String;
    QStringList path;
    if (root == HKEY_LOCAL_MACHINE) {
        path = QStringList{"SOFTWARE", "Microsoft", "Windows", "CurrentVersion"};
        e.name = QStringLiteral("ProgramFilesDir");
        e.text = dataHome;
    } else {
        path = QStringList{"Software", "Microsoft", "Windows", "CurrentVersion", "Explorer", "Shell Folders"};
        e.name = QStringLiteral("Programs");
        e.text = dataHome + QStringLiteral("/applications");
    }
    const QString crlf = QStringLiteral("\r\n");
    const QString text = kHeader + crlf + crlf + headerLine(rootName(root), path) + crlf + valueLine(e) + crlf + crlf;
    return readStore(text.toUtf8(), rootName(root));
}

Store load(HKEY root)
{
    const QString path = RegistryFile(root);
    if (!QFileInfo::exists(path))
        return seed(root);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ERegistryException(QStringLiteral("Cannot read the registry file %1").arg(path));
    Store store = readStore(file.readAll(), rootName(root));
    // Neither read nor written: a write would add lines no reading finds again.
    if (store.misread)
        throw ERegistryException(QStringLiteral("Cannot read the registry file %1").arg(path));
    return store;
}

// The store as the next reading will find it, from the bytes about to be written.
Store reread(const Store& store)
{
    return readStore(storeBytes(store), store.root);
}

// Access is decided by the owner's write permission bit, not by trying to open the file:
// for root every open succeeds, yet a store made read-only must still refuse writes.
bool ownerMayWrite(const QString& path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !(st.st_mode & S_IWUSR))
        return false;
    return ::geteuid() == 0 || ::access(QFile::encodeName(path).constData(), W_OK) == 0;
}

bool folderWritable(const QString& folder)
{
    // A missing folder is made by the first write, below its nearest existing parent.
    QString dir = QDir::cleanPath(QDir(folder).absolutePath());
    while (!QFileInfo::exists(dir) && dir != QLatin1String("/"))
        dir = QFileInfo(dir).path();
    return QFileInfo(dir).isDir() && ownerMayWrite(dir);
}

bool storeWritable(HKEY root)
{
    const QString file = RegistryFile(root);
    if (QFileInfo::exists(file) && !ownerMayWrite(file))
        return false;
    return folderWritable(RegistryFolder());
}

std::optional<int>& stuckTimeOverride()
{
    static std::optional<int> milliseconds;
    return milliseconds;
}

} // namespace

void SetRegistryLockStuckTimeForTest(std::optional<int> milliseconds)
{
    stuckTimeOverride() = milliseconds;
}

namespace {

// The lock between programs writing one store: flock on a lock file beside it, tried
// again every millisecond. A writer waits as long as the other keeps writing (the store
// keeps changing); only a lock held that long without any write counts as stuck.
class StoreLock {
public:
    static constexpr qint64 kStuckMs = 10000;

    explicit StoreLock(const QString& storePath)
    {
        const QByteArray lock = QFile::encodeName(storePath + QStringLiteral(".lock"));
        fd_ = ::open(lock.constData(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
        if (fd_ < 0)
            return;
        const QByteArray store = QFile::encodeName(storePath);
        auto signature = [&store] {
            struct stat st;
            if (::stat(store.constData(), &st) != 0)
                return QByteArray();
            return QByteArray::number(qulonglong(st.st_ino)) + ' ' + QByteArray::number(qlonglong(st.st_mtim.tv_sec))
                + ' ' + QByteArray::number(qlonglong(st.st_mtim.tv_nsec)) + ' ' + QByteArray::number(qlonglong(st.st_size));
        };
        QByteArray seen = signature();
        QElapsedTimer idle;
        idle.start();
        for (;;) {
            if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
                locked_ = true;
                return;
            }
            if (errno != EWOULDBLOCK && errno != EINTR)
                break;
            ::usleep(1000);
            const QByteArray now = signature();
            if (now != seen) {
                seen = now;
                idle.restart();
            } else if (idle.elapsed() > stuckTimeOverride().value_or(kStuckMs)) {
                break;
            }
        }
        ::close(fd_);
        fd_ = -1;
    }
    ~StoreLock()
    {
        if (fd_ >= 0)
            ::close(fd_); // releases the lock
    }
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;
    bool locked() const { return locked_; }

private:
    int fd_ = -1;
    bool locked_ = false;
};

// Applies change to the store as it is on disk now, under the store's lock; writes the
// file when change reports a change. Throws ERegistryException when that is not possible.
void mutate(HKEY root, const std::function<bool(Store&)>& change)
{
    if (!storeWritable(root))
        throw ERegistryException(QStringLiteral("Access to the registry is denied"));
    const QString folder = RegistryFolder();
    if (!QDir().mkpath(folder))
        throw ERegistryException(QStringLiteral("Cannot make the registry folder %1").arg(folder));
    static QMutex mutex; // threads of one process; the lock file covers other processes
    QMutexLocker guard(&mutex);
    const QString path = RegistryFile(root);
    StoreLock lock(path);
    if (!lock.locked())
        throw ERegistryException(QStringLiteral("The registry is locked by another program"));
    Store store = load(root);
    if (!change(store))
        return;
    if (!WriteWholeFile(path, storeBytes(store)))
        throw ERegistryException(QStringLiteral("Cannot write the registry file %1").arg(path));
}

// Index of the key's own section, made when missing (made is then set); the parts of the
// path that exist keep their spelling.
int ensureSection(Store& store, const QStringList& path, bool& made)
{
    const int existing = findSection(store, path);
    if (existing >= 0)
        return existing;
    QStringList spelled = path;
    int known = 0; // leading parts that exist
    for (int n = 1; n <= path.size(); ++n) {
        const QStringList prefix = path.mid(0, n);
        bool found = false;
        for (const Section& s : store.sections) {
            if (!s.orphan && hasPrefix(s.path, prefix)) {
                spelled[n - 1] = s.path[n - 1];
                found = true;
                break;
            }
        }
        if (!found)
            break;
        known = n;
    }
    // Place it after the last section below its nearest existing parent.
    int at = int(store.sections.size());
    if (known > 0) {
        const QStringList parent = spelled.mid(0, std::min(known, int(path.size()) - 1));
        if (!parent.isEmpty())
            for (int i = 0; i < int(store.sections.size()); ++i)
                if (!store.sections[i].orphan && hasPrefix(store.sections[i].path, parent))
                    at = i + 1;
    }
    QStringList lines{headerLine(store.root, spelled), QString()};
    int line = 0;
    if (at < int(store.sections.size())) {
        line = store.sections[at].header;
    } else {
        line = int(store.raw.size());
        if (store.text.isEmpty())
            lines = QStringList{kHeader, QString()} + lines;
        else if (!store.text.last().trimmed().isEmpty())
            lines.prepend(QString());
    }
    spliceLines(store, line, line - 1, lines);
    made = true;
    return findSection(store, path);
}

// Makes the key with the sections it needs, unless it is there already.
void createKey(HKEY root, const QStringList& target)
{
    mutate(root, [&](Store& store) {
        if (keyExists(store, target))
            return false;
        bool made = false;
        ensureSection(store, target, made);
        if (!keyExists(reread(store), target))
            throw ERegistryException(QString());
        return true;
    });
}

bool sameData(const Entry& a, const Entry& b)
{
    if (a.kind != b.kind)
        return false;
    return (a.kind == Kind::String && a.text == b.text) || (a.kind == Kind::Dword && a.dword == b.dword);
}

// What a reader gets from the value as written: the same text or number.
bool readsAs(const Entry& back, const Entry& fresh)
{
    QString text;
    if (fresh.kind == Kind::String)
        return stringOf(back, text) && text == fresh.text;
    return sameData(back, fresh);
}

// Sets the named value of the key, added at the key's end when it is new; the value's
// kind and data are set by set. Only the value's own lines change, and nothing is written
// when it holds that data already. Throws "Failed to set data" when the store fails.
void writeValue(HKEY root, const QStringList& key, const QString& name, const std::function<void(Entry&)>& set)
{
    try {
        if (!representable(name))
            throw ERegistryException(QString());
        mutate(root, [&](Store& store) {
            bool made = false;
            const int index = ensureSection(store, key, made);
            const Section& section = store.sections[index];
            Entry fresh;
            fresh.name = name;
            set(fresh);
            const Entry* e = findValue(section, name);
            if (e && sameData(*e, fresh))
                return made;
            if (!e) {
                spliceLines(store, section.lastLine + 1, section.lastLine, {valueLine(fresh)});
            } else {
                fresh.name = e->name; // the value keeps its spelling
                spliceLines(store, e->first, e->last, {valueLine(fresh)});
            }
            // A write is done only when reading the store gives the value back.
            const Store written = reread(store);
            const Entry* back = findValue(written, key, name);
            if (!back || !readsAs(*back, fresh))
                throw ERegistryException(QString());
            return true;
        });
    } catch (const ERegistryException&) {
        throw ERegistryException(QStringLiteral("Failed to set data for '%1'").arg(name));
    }
}

// Removes line ranges, the last first so the others keep their place.
void removeLines(Store& store, QVector<QPair<int, int>> ranges)
{
    std::sort(ranges.begin(), ranges.end());
    for (int k = int(ranges.size()) - 1; k >= 0; --k)
        spliceLines(store, ranges[k].first, ranges[k].second, {});
}

// Runs a removal; true when it removed something, false also when the store fails.
bool removeFrom(HKEY root, const std::function<bool(Store&)>& removal)
{
    bool removed = false;
    try {
        mutate(root, [&](Store& store) {
            removed = removal(store);
            return removed;
        });
    } catch (const ERegistryException&) {
        return false;
    }
    return removed;
}

} // namespace

QString RegistryFolder()
{
    const QString own = qEnvironmentVariable("QUORVEL_REGISTRY");
    if (!own.isEmpty())
        return own;
    return homeBased("XDG_CONFIG_HOME", ".config") + QStringLiteral("/quorvel/registry");
}

QString RegistryFile(HKEY root)
{
    return RegistryFolder() + QLatin1Char('/') + rootName(root) + QStringLiteral(".reg");
}

void TRegistry::SetRootKey(HKEY root)
{
    CloseKey();
    root_ = root;
}

QStringList TRegistry::resolve(const QString& key) const
{
    QStringList path = key.startsWith(QLatin1Char('\\')) || !open_ ? QStringList() : path_;
    path.append(key.split(QLatin1Char('\\'), Qt::SkipEmptyParts));
    return path;
}

static bool representablePath(const QStringList& path)
{
    for (const QString& part : path)
        if (!representable(part))
            return false;
    return true;
}

bool TRegistry::OpenKey(const QString& key, bool canCreate)
{
    const QStringList target = resolve(key);
    if (!representablePath(target))
        return false;
    try {
        if (!storeWritable(root_))
            return false;
        if (!keyExists(load(root_), target)) {
            if (!canCreate)
                return false;
            createKey(root_, target);
        }
    } catch (const ERegistryException&) {
        return false;
    }
    open_ = true;
    path_ = target;
    return true;
}

void TRegistry::CloseKey()
{
    open_ = false;
    path_.clear();
}

QStringList TRegistry::openPath() const
{
    return open_ ? path_ : QStringList();
}

QString TRegistry::CurrentPath() const
{
    return path_.join(QLatin1Char('\\'));
}

bool TRegistry::KeyExists(const QString& key)
{
    try {
        return keyExists(load(root_), resolve(key));
    } catch (const ERegistryException&) {
        return false;
    }
}

bool TRegistry::CreateKey(const QString& key)
{
    const QStringList target = resolve(key);
    try {
        if (!representablePath(target))
            throw ERegistryException(QString());
        createKey(root_, target);
    } catch (const ERegistryException&) {
        throw ERegistryException(QStringLiteral("Failed to create key %1").arg(key));
    }
    return true;
}

bool TRegistry::DeleteKey(const QString& key)
{
    const QStringList target = resolve(key);
    if (target.isEmpty())
        return false;
    return removeFrom(root_, [&](Store& store) {
        QVector<QPair<int, int>> blocks;
        for (const Section& s : store.sections)
            if (!s.orphan && hasPrefix(s.path, target))
                blocks += s.blocks;
        removeLines(store, blocks);
        return !blocks.isEmpty();
    });
}

QStringList TRegistry::GetKeyNames()
{
    QStringList names;
    try {
        const Store store = load(root_);
        const QStringList here = openPath();
        for (const Section& s : store.sections) {
            if (s.orphan || s.path.size() <= here.size() || !hasPrefix(s.path, here))
                continue;
            const QString child = s.path[here.size()];
            if (!names.contains(child, Qt::CaseInsensitive))
                names.append(child);
        }
    } catch (const ERegistryException&) {
    }
    return names;
}

void TRegistry::GetKeyNames(TStrings& names)
{
    names.SetLines(GetKeyNames());
}

bool TRegistry::HasSubKeys()
{
    return !GetKeyNames().isEmpty();
}

// The Run key's values are the desktop's autostart entries (platform/autostart.h).

bool TRegistry::ValueExists(const QString& name)
{
    if (IsRunKeyPath(openPath()))
        return ReadAutostartEntry(name, nullptr);
    try {
        return findValue(load(root_), openPath(), name) != nullptr;
    } catch (const ERegistryException&) {
        return false;
    }
}

TRegDataType TRegistry::GetDataType(const QString& name)
{
    if (IsRunKeyPath(openPath()))
        return ReadAutostartEntry(name, nullptr) ? rdString : rdUnknown;
    const Store store = load(root_);
    const Entry* e = findValue(store, openPath(), name);
    if (!e)
        return rdUnknown;
    if (e->kind == Kind::String || (e->kind == Kind::Raw && e->rawType == QLatin1String("hex(1)")))
        return rdString;
    if (e->kind == Kind::Raw && e->rawType == QLatin1String("hex(2)"))
        return rdExpandString;
    if (e->kind == Kind::Dword)
        return rdInteger;
    if (e->kind == Kind::Raw && (e->rawType == QLatin1String("hex") || e->rawType == QLatin1String("hex(3)")))
        return rdBinary;
    return rdUnknown;
}

QString TRegistry::ReadString(const QString& name)
{
    if (IsRunKeyPath(openPath())) {
        QString command;
        ReadAutostartEntry(name, &command);
        return command;
    }
    const Store store = load(root_);
    const Entry* e = findValue(store, openPath(), name);
    if (!e)
        return QString();
    QString text;
    if (!stringOf(*e, text))
        throw ERegistryException(QStringLiteral("Invalid data type for '%1'").arg(name));
    return text;
}

void TRegistry::WriteString(const QString& name, const QString& value)
{
    if (IsRunKeyPath(openPath())) {
        if (!WriteAutostartEntry(name, value))
            throw ERegistryException(QStringLiteral("Failed to set data for '%1'").arg(name));
        return;
    }
    writeValue(root_, openPath(), name, [&](Entry& e) {
        e.kind = Kind::String;
        e.text = value;
    });
}

int TRegistry::ReadInteger(const QString& name)
{
    const Store store = load(root_);
    const Entry* e = findValue(store, openPath(), name);
    if (!e)
        throw ERegistryException(QStringLiteral("Failed to get data for '%1'").arg(name));
    if (e->kind != Kind::Dword)
        throw ERegistryException(QStringLiteral("Invalid data type for '%1'").arg(name));
    return int(e->dword);
}

void TRegistry::WriteInteger(const QString& name, int value)
{
    if (IsRunKeyPath(openPath()))
        throw ERegistryException(QStringLiteral("Failed to set data for '%1'").arg(name));
    writeValue(root_, openPath(), name, [&](Entry& e) {
        e.kind = Kind::Dword;
        e.dword = quint32(value);
    });
}

bool TRegistry::DeleteValue(const QString& name)
{
    if (IsRunKeyPath(openPath()))
        return DeleteAutostartEntry(name);
    const QStringList here = openPath();
    return removeFrom(root_, [&](Store& store) {
        const int i = findSection(store, here);
        if (i < 0)
            return false;
        // Every line of the value goes, or an earlier one would count again.
        QVector<QPair<int, int>> lines;
        for (const Entry& e : store.sections[i].entries)
            if (e.kind != Kind::Junk && sameName(e.name, name))
                lines.append({e.first, e.last});
        removeLines(store, lines);
        return !lines.isEmpty();
    });
}

QStringList TRegistry::GetValueNames()
{
    if (IsRunKeyPath(openPath()))
        return AutostartEntryNames();
    QStringList names;
    try {
        const Store store = load(root_);
        const int i = findSection(store, openPath());
        if (i >= 0)
            for (const Entry& e : store.sections[i].entries)
                if (e.kind != Kind::Junk && !names.contains(e.name, Qt::CaseInsensitive))
                    names.append(e.name);
    } catch (const ERegistryException&) {
    }
    return names;
}

void TRegistry::GetValueNames(TStrings& names)
{
    names.SetLines(GetValueNames());
}
