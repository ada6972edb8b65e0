#pragma once
// The one way files are replaced: the new content goes into a fresh file beside the old
// one, every byte checked, flushed and synced to the disk, and only then renamed over it.
// When any step fails (a full disk, a folder in the way) the fresh file is removed and the
// old file stays exactly as it was. A symbolic link at the path is replaced by the file,
// never written through to its target.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class TWholeFile {
public:
    explicit TWholeFile(const QString& path);
    ~TWholeFile();  // cancels what was not committed
    TWholeFile(const TWholeFile&) = delete;
    TWholeFile& operator=(const TWholeFile&) = delete;

    // Starts the fresh file. mode < 0 keeps the mode of the file it replaces (a new file
    // gets the usual 0666 less the umask). Fails for a folder at the path and for an
    // existing file this process may not write.
    bool open(int mode = -1);
    // Every byte or nothing: false when the disk took less.
    bool write(const char* data, qint64 size);
    bool write(const QByteArray& bytes) { return write(bytes.constData(), bytes.size()); }
    // Syncs, closes and renames over the path; false (and the old file untouched) on any fault.
    bool commit();
    void cancel();
    QString errorString() const { return error_; }

private:
    bool fail(const QString& what, int err);
    void releaseLock();

    QString path_;
    QString temp_;
    int fd_ = -1;
    int lockFd_ = -1;  // holds the fresh file's lock until it is renamed or removed
    QString error_;
};

// Removes the fresh files that writes of these files of the folder left when they were
// stopped before their rename (a kill, a power loss). A write in progress, in this process
// or another, keeps its fresh file.
void RemoveStoppedWrites(const QString& folder, const QStringList& names);

// The whole file in one call; false with the reason in *error when it did not all reach
// the disk.
bool WriteWholeFile(const QString& path, const QByteArray& bytes, int mode = -1, QString* error = nullptr);

// The same, but a path that already holds exactly these bytes, as an ordinary file this
// process may write, is left as it is: an unchanged file costs a read, not a write and
// two syncs.
bool WriteWholeFileIfChanged(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// A second name for the ordinary file at from, at path (which it replaces): the same bytes
// and mode with nothing to copy, and nothing to sync but the folder. For files that are
// only ever replaced whole, never written in place. False, and nothing made, when from is
// no ordinary file or the file system makes no such names: the caller copies instead.
bool LinkWholeFile(const QString& from, const QString& path);

// While a batch lives on this thread, each fresh file written (or linked) is synced
// itself, but its folder is not; Sync() then syncs every folder they lie in, once each.
// For staged files that count only from a later commit point: nothing may rely on their
// names before Sync() has returned true. Sync() ends the batch (the destructor syncs one
// that was not ended); batches do not nest.
class TSyncBatch {
public:
    TSyncBatch();
    ~TSyncBatch();
    TSyncBatch(const TSyncBatch&) = delete;
    TSyncBatch& operator=(const TSyncBatch&) = delete;
    bool Sync(QString* error = nullptr);

private:
    friend class TWholeFile;
    friend bool LinkWholeFile(const QString&, const QString&);
    static TSyncBatch* current();
    QStringList folders_;
};

// Test seam: called after each finished file step ("write": the fresh file is on disk,
// "rename": it replaced the path, "delete": a file was removed) with the path it concerns.
// A test may stop the process there, as a crash would.
using TFileStepHook = std::function<void(const char* step, const QString& path)>;
void SetFileStepHookForTest(TFileStepHook hook);
void ReportFileStep(const char* step, const QString& path);
