#pragma once
// An exclusive lock on a file, held while the object holds it. The lock belongs to the
// open file, not to the program: another lock object is refused it as another program
// is, and the system gives it up when the program ends in any way, so a program that
// crashed leaves no lock behind. The file itself stays.
#include <QString>

class TFileLock {
public:
    enum class Result {
        Locked,  // this object holds the lock now
        Held,    // another holds it
        Failed   // the file cannot be made or opened; ErrorText() tells why
    };

    TFileLock() = default;
    ~TFileLock();
    TFileLock(TFileLock&& other) noexcept;
    TFileLock& operator=(TFileLock&& other) noexcept;
    TFileLock(const TFileLock&) = delete;
    TFileLock& operator=(const TFileLock&) = delete;

    // Takes the lock on the file at path, made when missing, at once or not at all; a lock
    // held before is given up first.
    Result Lock(const QString& path);
    void Unlock();
    bool Locked() const { return fd_ >= 0; }
    // The file locked; empty when none is.
    QString Path() const { return path_; }
    // The system's text for the last failure.
    QString ErrorText() const { return error_; }

private:
    int fd_ = -1;
    QString path_;
    QString error_;
};
