/*
 * Wraps each POSIX file call so that a test can force it to fail on a chosen path. Every wrapper
 * first asks injected() whether a registered fault matches the call and path. On a match it
 * returns the failure value with errno set to the fault's error; otherwise it performs the real
 * call, retrying open, read and write on EINTR. Faults live in one process-wide list under a
 * mutex, and the list registers itself with the seam reset when the first fault is set.
 * FileReadWhole builds a whole-file read from open, fstat and repeated reads.
 */
#include "platform/core/fileio.h"

#include "platform/core/seams.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>
#include <vector>

namespace {

// times counts the failures still to come (negative means unlimited, 0 means spent). after counts
// matching calls to let through before the first failure.
struct Fault {
    FileCall call;
    QString path;
    int error;
    int times;
    int after;
};

struct Faults {
    std::mutex mutex;
    std::vector<Fault> list;
    int hits = 0;
    bool registered = false;
};

Faults& faults()
{
    static Faults f;
    return f;
}

QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

// True (errno set) when a fault is set for this call on one of the paths.
bool injected(FileCall call, const QString& path, const QString& other = {})
{
    // With no faults set, the cost is one lock and one emptiness check.
    Faults& f = faults();
    std::lock_guard<std::mutex> lock(f.mutex);
    if (f.list.empty())
        return false;
    // Both sides go through cleanPath, so "a//b" and "a/./b" match a fault set on "a/b".
    const QString one = QDir::cleanPath(path);
    const QString two = other.isEmpty() ? QString() : QDir::cleanPath(other);
    // The first matching fault in list order decides. With times 2 and after 1, the first matching
    // call passes (after 1→0), the next two fail, and from then on times 0 skips it.
    for (Fault& fault : f.list) {
        if (fault.call != call || fault.times == 0 || (fault.path != one && fault.path != two))
            continue;
        if (fault.after > 0) {
            --fault.after;
            continue;
        }
        if (fault.times > 0)
            --fault.times;
        ++f.hits;
        errno = fault.error;
        return true;
    }
    return false;
}

}  // namespace

int FileStat(const QString& path, struct stat& st)
{
    if (injected(FileCall::Stat, path))
        return -1;
    return ::stat(encoded(path).constData(), &st);
}

int FileLstat(const QString& path, struct stat& st)
{
    if (injected(FileCall::Stat, path))
        return -1;
    return ::lstat(encoded(path).constData(), &st);
}

int FileOpen(const QString& path, int flags, mode_t mode, const QString& concerns)
{
    // Matching on concerns lets a fault aimed at a file also hit the fresh file opened to replace
    // it.
    if (injected(FileCall::Open, concerns.isEmpty() ? path : concerns))
        return -1;
    int fd;
    // O_CLOEXEC is added to every open, so descriptors are not inherited by programs this one
    // starts.
    do
        fd = ::open(encoded(path).constData(), flags | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

ssize_t FileRead(const QString& path, int fd, void* buffer, size_t size)
{
    if (injected(FileCall::Read, path))
        return -1;
    ssize_t n;
    do
        n = ::read(fd, buffer, size);
    while (n < 0 && errno == EINTR);
    return n;
}

ssize_t FileWrite(const QString& path, int fd, const void* buffer, size_t size)
{
    if (injected(FileCall::Write, path))
        return -1;
    ssize_t n;
    do
        n = ::write(fd, buffer, size);
    while (n < 0 && errno == EINTR);
    return n;
}

int FileFsync(const QString& path, int fd)
{
    if (injected(FileCall::Fsync, path))
        return -1;
    return ::fsync(fd);
}

int FileRename(const QString& from, const QString& to)
{
    // A fault on either the old or the new name makes the rename fail.
    if (injected(FileCall::Rename, from, to))
        return -1;
    return ::rename(encoded(from).constData(), encoded(to).constData());
}

int FileUnlink(const QString& path)
{
    if (injected(FileCall::Unlink, path))
        return -1;
    return ::unlink(encoded(path).constData());
}

dirent* FileReaddir(const QString& folder, DIR* dir)
{
    if (injected(FileCall::Readdir, folder))
        return nullptr;
    // errno is cleared first so the caller can tell the end of the folder (nullptr with errno 0)
    // from a failure.
    errno = 0;
    return ::readdir(dir);
}

void FailFileCallForTest(FileCall call, const QString& path, int error, int times, int after)
{
    Faults& f = faults();
    std::lock_guard<std::mutex> lock(f.mutex);
    // Registered on the first fault only, so the seam reset clears the list once, however many
    // faults were set.
    if (!f.registered) {
        f.registered = true;
        RegisterSeamReset(ClearFileFaultsForTest);
    }
    f.list.push_back({call, QDir::cleanPath(path), error, times, after});
}

void ClearFileFaultsForTest()
{
    Faults& f = faults();
    std::lock_guard<std::mutex> lock(f.mutex);
    f.list.clear();
    f.hits = 0;
}

int FileFaultsHitForTest()
{
    Faults& f = faults();
    std::lock_guard<std::mutex> lock(f.mutex);
    return f.hits;
}

int FileReadWhole(const QString& path, QByteArray& bytes, struct stat* before, struct stat* after)
{
    bytes.clear();
    struct stat ignored;
    // A null before is redirected to a local, so the code below can fill first without checking.
    struct stat& first = before ? *before : ignored;
    first = {};
    if (after)
        *after = {};
    const int fd = FileOpen(path, O_RDONLY);
    if (fd < 0)
        return -1;
    // Closes the descriptor on every return below, the EISDIR and read-error paths included.
    struct CloseFd {
        int fd;
        ~CloseFd() { ::close(fd); }
    } closeFd{fd};
    // A failing fstat is not fatal: before stays all zero and the read goes on. A folder is
    // refused with EISDIR.
    if (::fstat(fd, &first) != 0) {
        first = {};
    } else if (S_ISDIR(first.st_mode)) {
        errno = EISDIR;
        return -1;
    }
    // Reads in 64 KiB chunks through FileRead, so read faults apply to each chunk.
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = FileRead(path, fd, buffer, sizeof buffer);
        if (got < 0) {
            bytes.clear();
            return -1;
        }
        if (got == 0)
            break;
        bytes.append(buffer, got);
    }
    // Taken once end of file is reached, from the same descriptor as before.
    if (after && ::fstat(fd, after) != 0)
        *after = {};
    return 0;
}

QString FileErrorText(const QString& path, int error)
{
    return QStringLiteral("Cannot open file \"%1\". %2").arg(path, QString::fromLocal8Bit(std::strerror(error)));
}
