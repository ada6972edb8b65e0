/*
 * Keeps decoded file lines by path together with a stat stamp, so that repeat loads of an
 * unchanged file skip the read. A lookup stats the path and hands out the kept lines only when
 * device, inode, size and both times match exactly. Otherwise the file is read whole. The result
 * is stored only if the file stood still during the read, is small enough, and changed long enough
 * ago. One mutex guards the map and the byte total; the read itself runs outside the lock.
 */
#include "platform/core/filecache.h"

#include "platform/core/fileio.h"
#include "platform/core/filesys.h"
#include "platform/core/textlines.h"

#include <QFile>
#include <QHash>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace filecache {
namespace {

constexpr int MaxFiles = 128;
// 4 MiB in total. A single file over one eighth of that (512 KiB) is never kept.
constexpr qint64 MaxBytes = 4 << 20;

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

// Older changes than the settled age have a stamp of their own.
bool settled(const struct stat& st) { return ChangeSettled(st.st_mtim) && ChangeSettled(st.st_ctim); }

std::mutex mutex;
QHash<QString, Entry> files;
qint64 bytes = 0;

}  // namespace

bool ReadLines(const QString& path, QStringList& lines, QString* error)
{
    struct stat st;
    // Only a regular file can be served from the map. A failing stat falls through to the read,
    // which reports the error.
    if (FileStat(path, st) == 0 && S_ISREG(st.st_mode)) {
        std::lock_guard<std::mutex> lock(mutex);
        const auto it = files.constFind(path);
        if (it != files.constEnd() && it->stamp == stampOf(st)) {
            lines = it->lines;
            return true;
        }
    }
    const auto failed = [error](int err) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(err));
        return false;
    };
    // Every byte or an error: a read that fails part-way is no shorter file.
    QByteArray content;
    struct stat before, after;
    if (FileReadWhole(path, content, &before, &after) != 0)
        return failed(errno);
    lines = DecodeTextLines(content);
    // Kept only when the file stood still while it was read and has not just changed.
    if (!S_ISREG(before.st_mode) || !(stampOf(before) == stampOf(after)) || !settled(before)
        || content.size() > MaxBytes / 8)
        return true;
    std::lock_guard<std::mutex> lock(mutex);
    // When the count or byte limit would be passed, the whole map is dropped rather than single
    // entries evicted. With 128 files kept, the next store empties the map first.
    if (files.size() >= MaxFiles || bytes + content.size() > MaxBytes) {
        files.clear();
        bytes = 0;
    }
    // Replacing a path takes its earlier size off the total before the new size is added.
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
