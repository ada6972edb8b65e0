#include "platform/core/filecache.h"

#include "platform/core/textlines.h"

#include <QFile>
#include <QHash>

#include <mutex>
#include <sys/stat.h>
#include <time.h>

namespace filecache {
namespace {

constexpr int MaxFiles = 128;
constexpr qint64 MaxBytes = 4 << 20;
constexpr qint64 SettledNs = 2'000'000'000;  // older changes than this have a stamp of their own

struct Stamp {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = -1;
    qint64 mtime = 0, ctime = 0;
    bool operator==(const Stamp& o) const
    {
        return dev == o.dev && ino == o.ino && size == o.size && mtime == o.mtime && ctime == o.ctime;
    }
};

struct Entry {
    Stamp stamp;
    QStringList lines;
};

qint64 ns(const timespec& t) { return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

Stamp stampOf(const struct stat& st) { return {st.st_dev, st.st_ino, st.st_size, ns(st.st_mtim), ns(st.st_ctim)}; }

bool settled(const Stamp& s)
{
    timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    const qint64 limit = ns(now) - SettledNs;
    return s.mtime < limit && s.ctime < limit;
}

std::mutex mutex;
QHash<QString, Entry> files;
qint64 bytes = 0;

}  // namespace

bool ReadLines(const QString& path, QStringList& lines, QString* error)
{
    struct stat st;
    const QByteArray name = QFile::encodeName(path);
    if (::stat(name.constData(), &st) == 0 && S_ISREG(st.st_mode)) {
        std::lock_guard<std::mutex> lock(mutex);
        const auto it = files.constFind(path);
        if (it != files.constEnd() && it->stamp == stampOf(st)) {
            lines = it->lines;
            return true;
        }
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    struct stat before, after;
    const bool statted = ::fstat(file.handle(), &before) == 0;
    const QByteArray content = file.readAll();
    lines = DecodeTextLines(content);
    // Kept only when the file stood still while it was read and has not just changed.
    if (!statted || !S_ISREG(before.st_mode) || ::fstat(file.handle(), &after) != 0
        || !(stampOf(before) == stampOf(after)) || !settled(stampOf(before)) || content.size() > MaxBytes / 8)
        return true;
    std::lock_guard<std::mutex> lock(mutex);
    if (files.size() >= MaxFiles || bytes + content.size() > MaxBytes) {
        files.clear();
        bytes = 0;
    }
    const auto old = files.constFind(path);
    if (old != files.constEnd())
        bytes -= old->stamp.size;
    files.insert(path, {stampOf(before), lines});
    bytes += content.size();
    return true;
}

void Clear()
{
    std::lock_guard<std::mutex> lock(mutex);
    files.clear();
    bytes = 0;
}

}  // namespace filecache
