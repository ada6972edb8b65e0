/*
 * Holds an exclusive flock on a file through an open descriptor the object owns. Lock opens or
 * creates the file and tries a non-blocking flock. Success keeps the descriptor and path;
 * contention closes the descriptor and returns Held; any other error records the system's text.
 * Unlock and the destructor close the descriptor, which gives up the lock. Moves hand the
 * descriptor over and leave -1 behind, so only one object closes it.
 */
#include "platform/core/filelock.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

TFileLock::~TFileLock()
{
    Unlock();
}

TFileLock::TFileLock(TFileLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)), error_(std::move(other.error_))
{
    other.path_.clear();
}

TFileLock& TFileLock::operator=(TFileLock&& other) noexcept
{
    if (this != &other) {
        // The lock this object held is given up before it takes over the other's.
        Unlock();
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
        error_ = std::move(other.error_);
        other.path_.clear();
    }
    return *this;
}

TFileLock::Result TFileLock::Lock(const QString& path)
{
    Unlock();
    error_.clear();
    const QByteArray name = QFile::encodeName(path);
    // Not handed to the programs this one starts: they would keep the lock after it ends.
    int fd;
    do {
        // With O_NOFOLLOW, a symbolic link at path makes open fail instead of locking the link's
        // target. Mode 0644 applies only when the file is created.
        fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        error_ = QString::fromLocal8Bit(std::strerror(errno));
        return Result::Failed;
    }
    int locked;
    do {
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        const int err = errno;
        ::close(fd);
        // Another descriptor holds the lock. error_ stays empty, since this is not a failure.
        if (err == EWOULDBLOCK)
            return Result::Held;
        error_ = QString::fromLocal8Bit(std::strerror(err));
        return Result::Failed;
    }
    fd_ = fd;
    path_ = path;
    return Result::Locked;
}

void TFileLock::Unlock()
{
    if (fd_ >= 0)
        ::close(fd_);
    // Resets even when nothing was held, so a second Unlock closes nothing.
    fd_ = -1;
    path_.clear();
}
