/*
 * Replaces a file's whole content through a fresh file in the same folder, which is locked,
 * filled, fsynced, closed and renamed over the target, so the target holds either the old or the
 * new content. TWholeFile drives the steps in order: open removes the unheld leftovers of earlier
 * writes to the same name and makes the fresh file, write fills it, commit syncs and renames it,
 * and cancel or the destructor removes it. After the rename the folder is synced at once, or,
 * while a TSyncBatch is active on the thread, recorded so the batch syncs each folder once.
 * WriteWholeFile, WriteWholeFileIfChanged and LinkWholeFile build on this, and ReportFileStep
 * passes each write and rename to an optional test hook.
 */
#include "platform/core/wholefile.h"

#include "platform/core/fileio.h"
#include "platform/core/seams.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TFileStepHook& stepHook()
{
    // A function-local static, built on first use; the reset registered below sets it back to
    // null.
    static TFileStepHook hook;
    return hook;
}

const bool seamResetRegistered = [] {
    RegisterSeamReset([] { stepHook() = nullptr; });
    return true;
}();

QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

QString folderOf(const QString& path)
{
    // With no slash the folder is the current one, and a slash only at the start means the root:
    // "a" gives ".", "/a" gives "/", "x/a" gives "x".
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QStringLiteral(".");
    return slash == 0 ? QStringLiteral("/") : path.left(slash);
}

// Makes the rename itself durable: without it a power loss may bring back the old name.
void syncFolder(const QString& folder)
{
    const int dir = ::open(encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

// The fresh file's name: the same short length for every target, so a target of any name
// the folder takes can be written. It begins with a tag of the target's name, so the
// leftovers of that target are known again: "." + 16 hex digits + "." + 8 random + ".tmp".
QString freshTag(const QString& name)
{
    // The first 16 hex digits of the SHA-1 of the encoded name; isFreshFileOf matches fresh files
    // by this tag.
    return QString::fromLatin1(QCryptographicHash::hash(encoded(name), QCryptographicHash::Sha1).toHex().left(16));
}

QString freshName(const QString& name, quint32 random)
{
    // The random part is in base 36, padded to eight: 35 gives "0000000z".
    return QStringLiteral(".") + freshTag(name) + QStringLiteral(".")
        + QString::number(random, 36).rightJustified(8, QLatin1Char('0')).right(8) + QStringLiteral(".tmp");
}

bool isFreshFileOf(const QString& entry, const QStringList& tags, const QStringList& names)
{
    static const QRegularExpression fresh(QStringLiteral("^\\.([0-9a-f]{16})\\.[0-9a-z]{8}\\.tmp$"));
    const QRegularExpressionMatch m = fresh.match(entry);
    // A current-form name counts only when its tag is one of the wanted names' tags; an
    // earlier-form name counts only when its middle part equals one of the names exactly.
    if (m.hasMatch() && tags.contains(m.captured(1)))
        return true;
    // The earlier writer named them "." + name + "." + up to six random + ".tmp".
    static const QRegularExpression earlier(QStringLiteral("^\\.(.+)\\.[0-9a-z]{1,6}\\.tmp$"));
    const QRegularExpressionMatch old = earlier.match(entry);
    return old.hasMatch() && names.contains(old.captured(1));
}

// A writer holds its fresh file locked; a file nobody holds was left by a stopped write.
void removeIfNotHeld(const QString& path)
{
    const QByteArray name = encoded(path);
    // O_NOFOLLOW leaves a symbolic link unopened and O_NONBLOCK keeps a FIFO from blocking the
    // open; only a regular file whose lock can be taken without waiting is unlinked, so a file a
    // writer still holds stays.
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
        ::unlink(name.constData());
    ::close(fd);
}

}  // namespace

void RemoveStoppedWrites(const QString& folder, const QStringList& names)
{
    QStringList tags;
    for (const QString& name : names)
        tags.append(freshTag(name));
    // An empty folder means the current one. Only names starting with a dot are looked at; the
    // matches are collected first and removed after the listing is closed.
    DIR* dir = ::opendir(encoded(folder.isEmpty() ? QStringLiteral(".") : folder).constData());
    if (!dir)
        return;
    QStringList found;
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] != '.')
            continue;
        const QString entryName = QFile::decodeName(entry->d_name);
        if (isFreshFileOf(entryName, tags, names))
            found.append(entryName);
    }
    ::closedir(dir);
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    for (const QString& entryName : found)
        removeIfNotHeld(prefix + entryName);
}

void SetFileStepHookForTest(TFileStepHook hook)
{
    stepHook() = std::move(hook);
}

void ReportFileStep(const char* step, const QString& path)
{
    if (stepHook())
        stepHook()(step, path);
}

TWholeFile::TWholeFile(const QString& path) : path_(path) {}

TWholeFile::~TWholeFile()
{
    cancel();
}

bool TWholeFile::fail(const QString& what, int err)
{
    // Keeps the message with the error text and cancels, so no failure leaves a fresh file behind;
    // the false is meant to be returned directly.
    error_ = what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(err));
    cancel();
    return false;
}

bool TWholeFile::open(int mode)
{
    cancel();
    error_.clear();
    if (path_.isEmpty())
        return fail(QStringLiteral("No file name"), ENOENT);
    struct stat st;
    const QByteArray target = encoded(path_);
    mode_t newMode = 0666;
    bool keepMode = false;
    // A missing target, or a missing folder on its path, is no error: the new file then gets the
    // default mode.
    if (FileLstat(path_, st) != 0) {
        if (errno != ENOENT && errno != ENOTDIR)
            return fail(QStringLiteral("Cannot look at %1").arg(path_), errno);
    } else {
        if (S_ISDIR(st.st_mode))
            return fail(QStringLiteral("A folder is in the way"), EISDIR);
        if (S_ISREG(st.st_mode)) {
            if (::access(target.constData(), W_OK) != 0)
                return fail(QStringLiteral("The file may not be written"), errno);
            // An existing regular file's permission bits pass on to the new file; a mode given by
            // the caller overrides them.
            newMode = st.st_mode & 07777;
            keepMode = true;
        }
    }
    if (mode >= 0) {
        newMode = mode_t(mode) & 07777;
        keepMode = true;
    }

    // Seeded once per process.
    static std::mt19937 random{std::random_device{}()};
    const QString folder = folderOf(path_);
    const QString name = path_.mid(path_.lastIndexOf(QLatin1Char('/')) + 1);
    RemoveStoppedWrites(folder, {name});
    // Up to 100 names are tried: EEXIST means a clash and another name is tried, and any other
    // error stops at once.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString candidate = folder + QStringLiteral("/") + freshName(name, quint32(random()));
        fd_ = FileOpen(candidate, O_WRONLY | O_CREAT | O_EXCL, 0666, path_);
        if (fd_ >= 0) {
            // Held until the rename, also across the close before it.
            if (::flock(fd_, LOCK_EX) == 0)
                lockFd_ = ::dup(fd_);
            // Another writer of this file may have taken it for a stopped write's leftover
            // before the lock: then it is gone, and a fresh one is made.
            struct stat made;
            if (::fstat(fd_, &made) == 0 && made.st_nlink == 0) {
                ::close(fd_);
                fd_ = -1;
                releaseLock();
                continue;
            }
            temp_ = candidate;
            break;
        }
        if (errno != EEXIST)
            return fail(QStringLiteral("Cannot create a file in %1").arg(folder), errno);
    }
    if (fd_ < 0)
        return fail(QStringLiteral("Cannot create a file in %1").arg(folder), EEXIST);
    // Set after creation, so the mode is exactly the one wanted and not narrowed by the umask.
    if (keepMode && ::fchmod(fd_, newMode) != 0)
        return fail(QStringLiteral("Cannot set the mode"), errno);
    return true;
}

bool TWholeFile::write(const char* data, qint64 size)
{
    if (fd_ < 0)
        return false;
    // Loops over short writes; a write of zero bytes is taken as a full disk (ENOSPC).
    while (size > 0) {
        const ssize_t done = FileWrite(path_, fd_, data, size_t(size));
        if (done < 0) {
            return fail(QStringLiteral("Cannot write %1").arg(path_), errno);
        }
        if (done == 0)
            return fail(QStringLiteral("Cannot write %1").arg(path_), ENOSPC);
        data += done;
        size -= done;
    }
    return true;
}

bool TWholeFile::commit()
{
    if (fd_ < 0)
        return false;
    TSyncBatch* batch = TSyncBatch::current();
    // The data reaches the disk before the name points at it.
    if (FileFsync(path_, fd_) != 0)
        return fail(QStringLiteral("Cannot write %1").arg(path_), errno);
    const int fd = fd_;
    // Cleared before the close, so the cancel inside fail never closes it twice; the fresh file is
    // unlinked and temp_ cleared before fail, so only the lock is left for cancel to release.
    fd_ = -1;
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(encoded(temp_).constData());
        temp_.clear();
        return fail(QStringLiteral("Cannot write %1").arg(path_), err);
    }
    ReportFileStep("write", temp_);
    // rename() replaces a symbolic link itself, never its target.
    if (FileRename(temp_, path_) != 0) {
        const int err = errno;
        ::unlink(encoded(temp_).constData());
        temp_.clear();
        // On a failed rename the fresh file is removed and the target is left as it was.
        return fail(QStringLiteral("Cannot replace %1").arg(path_), err);
    }
    temp_.clear();
    // The lock is released only after the rename, so until then another writer's
    // RemoveStoppedWrites cannot take this fresh file for a leftover.
    releaseLock();
    if (batch)
        batch->folders_.append(folderOf(path_));
    else
        syncFolder(folderOf(path_));
    ReportFileStep("rename", path_);
    return true;
}

void TWholeFile::cancel()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_.isEmpty()) {
        ::unlink(encoded(temp_).constData());
        temp_.clear();
    }
    releaseLock();
}

void TWholeFile::releaseLock()
{
    if (lockFd_ >= 0) {
        ::close(lockFd_);
        lockFd_ = -1;
    }
}

bool LinkWholeFile(const QString& from, const QString& path)
{
    const QByteArray source = encoded(from);
    const QByteArray target = encoded(path);
    struct stat st;
    if (::lstat(source.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    // A name left at the path (a stopped renumbering's) would stop the link.
    if (::unlink(target.constData()) != 0 && errno != ENOENT)
        return false;
    // Links the regular file at from to path, replacing whatever name was at path; the folder of
    // path is then synced as in commit.
    if (::link(source.constData(), target.constData()) != 0)
        return false;
    ReportFileStep("write", path);
    if (TSyncBatch* batch = TSyncBatch::current())
        batch->folders_.append(folderOf(path));
    else
        syncFolder(folderOf(path));
    return true;
}

bool WriteWholeFile(const QString& path, const QByteArray& bytes, int mode, QString* error)
{
    TWholeFile file(path);
    // Each step runs only after the one before it has succeeded; on failure the destructor
    // cancels.
    const bool ok = file.open(mode) && file.write(bytes) && file.commit();
    if (!ok && error)
        *error = file.errorString();
    return ok;
}

bool WriteWholeFileIfChanged(const QString& path, const QByteArray& bytes, QString* error)
{
    const QByteArray target = encoded(path);
    struct stat st;
    if (FileLstat(path, st) == 0 && S_ISREG(st.st_mode) && st.st_size == bytes.size()
        && ::access(target.constData(), W_OK) == 0) {
        const int fd = FileOpen(path, O_RDONLY | O_NOFOLLOW);
        if (fd >= 0) {
            // One byte more than expected is read, so a file that has grown since the lstat shows
            // up as different: with 10 bytes expected, got is 10 only when the read ends at 10.
            QByteArray held(bytes.size() + 1, Qt::Uninitialized);
            qint64 got = 0;
            for (;;) {
                const ssize_t n = FileRead(path, fd, held.data() + got, size_t(held.size() - got));
                if (n <= 0)
                    break;
                got += n;
                if (got == held.size())
                    break;
            }
            ::close(fd);
            // Equal content returns without writing, so the file, its inode and its modification
            // time stay as they were.
            if (got == bytes.size() && std::memcmp(held.constData(), bytes.constData(), size_t(got)) == 0)
                return true;
        }
    }
    // A different, unreadable, non-regular or missing file is written in full; -1 keeps an
    // existing regular file's mode.
    return WriteWholeFile(path, bytes, -1, error);
}

namespace {

// One batch per thread: only the outermost batch becomes active, and a nested one records no
// folders and syncs nothing.
thread_local TSyncBatch* activeBatch = nullptr;

}  // namespace

TSyncBatch::TSyncBatch()
{
    if (!activeBatch)
        activeBatch = this;
}

TSyncBatch::~TSyncBatch()
{
    // After an explicit Sync the batch is no longer active, so the destructor syncs nothing more.
    if (activeBatch == this)
        Sync();
}

TSyncBatch* TSyncBatch::current()
{
    return activeBatch;
}

bool TSyncBatch::Sync(QString* error)
{
    // Deactivated first, so writes after Sync sync their folders at once.
    if (activeBatch == this)
        activeBatch = nullptr;
    // The files' data is on the disk already; what is left is their names. Only these
    // folders are synced, never the whole file system with every other program's writes.
    bool ok = true;
    // Each folder is synced once; a failure does not stop the others, error keeps the last
    // failure's message, and the result is false when any folder failed.
    folders_.removeDuplicates();
    for (const QString& folder : folders_) {
        const int dir = ::open(encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir < 0 || ::fsync(dir) != 0) {
            const int err = errno;
            if (dir >= 0)
                ::close(dir);
            if (error)
                *error = QStringLiteral("Cannot sync %1: %2").arg(folder, QString::fromLocal8Bit(std::strerror(err)));
            ok = false;
            continue;
        }
        ::close(dir);
    }
    folders_.clear();
    return ok;
}
