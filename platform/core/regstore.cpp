#include "platform/core/regstore.h"

#include "platform/core/seams.h"
#include "platform/core/wholefile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMutex>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>

namespace regfile {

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

const bool seamResetRegistered = [] {
    RegisterSeamReset([] { stuckTimeOverride().reset(); });
    return true;
}();

// The writer's wait for a stuck lock, for tests.
void SetLockStuckTime(std::optional<int> milliseconds)
{
    stuckTimeOverride() = milliseconds;
}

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
            ::close(fd_);  // releases the lock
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
    static QMutex mutex;  // threads of one process; the lock file covers other processes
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
    int known = 0;  // leading parts that exist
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
                fresh.name = e->name;  // the value keeps its spelling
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

}  // namespace regfile
