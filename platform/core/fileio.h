#pragma once
// The system calls through which the platform finds, reads and writes files: one POSIX call
// each, with its result and errno as the system gives them. They carry the path the call
// concerns, so that a test can make one call on one path fail as a disk or a network
// folder would.
#include <QByteArray>
#include <QString>

#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>

enum class FileCall {
    Stat,  // stat and lstat
    Open,
    Read,
    Write,
    Fsync,
    Rename,
    Unlink,
    Readdir,
};

// -1 with errno set on failure, as the system call.
int FileStat(const QString& path, struct stat& st);
int FileLstat(const QString& path, struct stat& st);
// concerns: the path the seam matches when it is not the one opened (a fresh file opened
// for the file it will replace).
int FileOpen(const QString& path, int flags, mode_t mode = 0, const QString& concerns = {});
ssize_t FileRead(const QString& path, int fd, void* buffer, size_t size);
ssize_t FileWrite(const QString& path, int fd, const void* buffer, size_t size);
int FileFsync(const QString& path, int fd);
// The seam matches either name.
int FileRename(const QString& from, const QString& to);
int FileUnlink(const QString& path);
// nullptr with errno set at the end of the folder (errno 0) or on a failure.
dirent* FileReaddir(const QString& folder, DIR* dir);

// The whole file through the calls above: 0, or -1 with errno (EISDIR for a folder); a read
// cut short by an error gives no content. before and after, when given, get the open file's
// status as the read began and as it ended (all zero where it could not be had).
int FileReadWhole(const QString& path, QByteArray& bytes, struct stat* before = nullptr, struct stat* after = nullptr);

// The platform's text for a file that cannot be looked at or read:
// Cannot open file "<path>". <reason>
QString FileErrorText(const QString& path, int error);

// Test seam: the call on the path (compared as written, "//" and "/./" aside) fails with
// the error, the next `times` calls (every call for -1); the calls before `after` such
// calls pass. Several faults may be set; SeamGuard removes them all.
void FailFileCallForTest(FileCall call, const QString& path, int error, int times = -1, int after = 0);
void ClearFileFaultsForTest();
// Calls that the seam made fail since the faults were last cleared.
int FileFaultsHitForTest();
