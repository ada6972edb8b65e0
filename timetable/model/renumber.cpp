#include "timetable/model/renumber.h"

#include "platform/core/fileio.h"
#include "platform/core/filesys.h"
#include "platform/core/sysutils.h"
#include "platform/core/wholefile.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace periods {

namespace {

const QString kListName = QStringLiteral("fratil.dfd");
const QString kStaged = QStringLiteral(".new");
const QString kMainToken = QStringLiteral(":main");  // period 0's file in the program folder

QString programFolderOf(const QString& userFolder)
{
    return ExtractFilePath(ExcludeTrailingPathDelimiter(userFolder));
}

QString mainNameOf(const QString& userFolder)
{
    return ExtractFileName(ExcludeTrailingPathDelimiter(userFolder)) + QStringLiteral(".dfd");
}

constexpr int kMaxPeriodNumber = 199;  // the period table holds 200 periods

// The number of a period file "S<n>.dfd" of a later period; 0 for any other name.
int periodNumberOf(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral("^S([1-9][0-9]{0,2})\\.dfd$"));
    const QRegularExpressionMatch m = pattern.match(name);
    const int n = m.hasMatch() ? m.captured(1).toInt() : 0;
    return n <= kMaxPeriodNumber ? n : 0;
}

bool isPeriodFileName(const QString& name)
{
    return periodNumberOf(name) > 0;
}

// Where a file named in the journal lies: the main file in the program folder, the
// others in the user folder. Anything else is no file of a renumbering.
QString pathOf(const QString& userFolder, const QString& mainName, const QString& name)
{
    if (name == kMainToken)
        return IsPlainFileName(mainName) ? programFolderOf(userFolder) + mainName : QString();
    if (name == kListName || isPeriodFileName(name))
        return userFolder + name;
    return QString();
}

bool present(const QString& path)
{
    return QFile::exists(path) || QFileInfo(path).isSymLink();
}

bool replaceable(const QString& path)
{
    const QFileInfo info(path);
    if (info.isSymLink() || !info.exists())
        return true;
    return info.isFile() && info.isWritable();
}

// A copy's source: a file, or nothing (a missing period stays missing).
bool readable(const QString& path)
{
    const QFileInfo info(path);
    return !info.exists() || (info.isFile() && info.isReadable());
}

bool removeFile(const QString& path)
{
    if (!present(path))
        return true;
    if (!QFile::remove(path))
        return false;
    ReportFileStep("delete", path);
    return true;
}

void syncFolder(const QString& folder)
{
    const int dir = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

// The fresh files of a renumbering that never reached its commit. The fresh list is
// written first and removed last, so while any fresh file is left it marks them. The
// fresh files of their own writes that a stop left behind go with them.
void discardStaged(const QString& userFolder)
{
    for (const TSearchRec& found : FindFiles(userFolder, QStringLiteral("S*.dfd.new"), 0))
        removeFile(userFolder + found.Name);
    const QString programFolder = programFolderOf(userFolder);
    removeFile(programFolder + mainNameOf(userFolder) + kStaged);
    removeFile(userFolder + kListName + kStaged);
    QStringList staged{kListName + kStaged, RenumberJournalFileName()};
    for (int i = 1; i <= kMaxPeriodNumber; ++i)
        staged.append(QStringLiteral("S%1.dfd").arg(i) + kStaged);
    RemoveStoppedWrites(userFolder, staged);
    RemoveStoppedWrites(programFolder, {mainNameOf(userFolder) + kStaged});
}

// What a look at a path found: nothing there (ENOENT alone), something, or an error that
// tells neither.
enum class Found {
    Nothing,
    Something,
    Unknown
};

Found lookAt(const QString& path, QString* error)
{
    struct stat st;
    if (FileLstat(path, st) == 0)
        return Found::Something;
    if (errno == ENOENT || errno == ENOTDIR)
        return Found::Nothing;
    if (error)
        *error = FileErrorText(path, errno);
    return Found::Unknown;
}

// The whole file, or false with the reason: a read cut short by an error is no content.
bool readWhole(const QString& path, QByteArray& bytes, QString* error)
{
    if (FileReadWhole(path, bytes) == 0)
        return true;
    if (error)
        *error = FileErrorText(path, errno);
    return false;
}

struct Journal {
    QString mainName;
    QStringList oldList;
    QStringList ops;  // "move <name>" or "delete <name>"
};

// The journal as the commit writes it: the main file's name, the count of the old list's
// lines and those lines, then one step a line, "move <name>" or "delete <name>", the move
// of the list last. Only a journal of this timetable's own files is acted on: one copied
// from another timetable's folder, or made by hand, may name any file.
bool isOwnJournal(const QStringList& lines, const QString& userFolder, Journal& journal)
{
    if (lines.size() < 2)
        return false;
    journal.mainName = lines[0];
    if (journal.mainName != mainNameOf(userFolder))
        return false;
    bool ok = false;
    const int n = lines[1].toInt(&ok);
    if (!ok || n < 0 || n > lines.size() - 2)
        return false;
    journal.oldList = lines.mid(2, n);
    journal.ops = lines.mid(2 + n);
    // A renumbering writes no period beyond the old table's count, which is one for a
    // timetable that had no list yet.
    const int highest = std::max(n, 1);
    if (journal.ops.isEmpty() || journal.ops.last() != QStringLiteral("move ") + kListName)
        return false;
    for (int i = 0; i < journal.ops.size(); ++i) {
        const QString& op = journal.ops[i];
        const bool last = i == journal.ops.size() - 1;
        if (op.startsWith(QLatin1String("delete "))) {
            // Only a period that moved up and had no file is deleted.
            const int period = periodNumberOf(op.mid(7));
            if (period == 0 || period > highest)
                return false;
        } else if (op.startsWith(QLatin1String("move "))) {
            const QString name = op.mid(5);
            const int period = periodNumberOf(name);
            if (name == kListName ? !last : name != kMainToken && (period == 0 || period > highest))
                return false;
        } else {
            return false;
        }
    }
    return true;
}

// The period list's lines; false when a list is there but cannot be read.
bool listOnDisk(const QString& userFolder, QStringList& lines, QString* error)
{
    const QString path = userFolder + kListName;
    lines.clear();
    switch (lookAt(path, error)) {
    case Found::Nothing:
        return true;
    case Found::Unknown:
        return false;
    case Found::Something:
        break;
    }
    QByteArray bytes;
    if (!readWhole(path, bytes, error))
        return false;
    lines = DecodeTextLines(bytes);
    return true;
}

// Puts a committed renumbering's files in place. Every step may have been done already
// by a run that stopped.
bool finish(const QString& userFolder, const Journal& journal)
{
    bool finished = true;
    for (const QString& op : journal.ops) {
        const int blank = op.indexOf(QLatin1Char(' '));
        const QString verb = op.left(blank);
        const QString path = pathOf(userFolder, journal.mainName, op.mid(blank + 1));
        if (blank < 0 || path.isEmpty())
            continue;
        if (verb == QLatin1String("move")) {
            const QString staged = path + kStaged;
            if (std::rename(QFile::encodeName(staged).constData(), QFile::encodeName(path).constData()) != 0) {
                if (errno != ENOENT || lookAt(staged, nullptr) != Found::Nothing)
                    finished = false;
                continue;  // ENOENT: moved before the stop
            }
            ReportFileStep("rename", path);
        } else if (verb == QLatin1String("delete")) {
            finished = removeFile(path) && finished;
        }
    }
    if (!finished)
        return false;
    syncFolder(userFolder);
    syncFolder(programFolderOf(userFolder));
    return removeFile(userFolder + RenumberJournalFileName());
}

}  // namespace

QString RenumberJournalFileName()
{
    return kListName + QStringLiteral(".journal");
}

bool RecoverPeriodFiles(const QString& userFolder, QString* error)
{
    const QString journalPath = userFolder + RenumberJournalFileName();
    // A journal, a fresh list or a list that cannot be looked at or read is neither
    // trusted nor thrown away: the next reading tries again.
    const Found stagedList = lookAt(userFolder + kListName + kStaged, error);
    const Found found = lookAt(journalPath, error);
    if (stagedList == Found::Unknown || found == Found::Unknown)
        return false;
    const bool listStillOld = stagedList == Found::Something;
    if (found == Found::Nothing) {
        if (listStillOld)
            discardStaged(userFolder);
        return true;
    }
    QByteArray bytes;
    QStringList oldList;
    if (!readWhole(journalPath, bytes, error) || (listStillOld && !listOnDisk(userFolder, oldList, error)))
        return false;
    // A journal that does not belong to the list as it stands (the timetable was made
    // anew in that folder) is left over from another timetable: it is thrown away, before
    // the fresh files, so that a stop in between cannot make it count.
    Journal journal;
    if (!isOwnJournal(DecodeTextLines(bytes), userFolder, journal) || (listStillOld && oldList != journal.oldList)) {
        const bool removed = removeFile(journalPath);
        discardStaged(userFolder);
        return removed;
    }
    if (finish(userFolder, journal))
        return true;
    if (error)
        *error = QStringLiteral("Cannot create file \"%1\".").arg(userFolder + kListName);
    return false;
}

RenumberResult CommitPeriodFiles(const QString& userFolder, const QString& mainFileName,
                                 const QVector<PeriodFileChange>& changes, const QStringList& newList)
{
    QString error;
    Journal journal;
    journal.mainName = mainFileName;
    if (!listOnDisk(userFolder, journal.oldList, &error))
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(userFolder + kListName, error));
    // A file that cannot be replaced (a folder in its place) stops the step before anything
    // is written: after the commit nothing may fail.
    for (const PeriodFileChange& change : changes)
        if (!change.copyFrom.isEmpty() && (!replaceable(change.path) || !readable(change.copyFrom)))
            return RenumberResult::CopyFailed;
    for (const PeriodFileChange& change : changes)
        if (change.copyFrom.isEmpty() && !replaceable(change.path))
            throw EFCreateError(QStringLiteral("Cannot create file \"%1\".").arg(change.path));
    if (!replaceable(userFolder + kListName))
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\".").arg(userFolder + kListName));
    try {
        // Each fresh file is synced as it is written; their folders once, together, before
        // the journal makes them count.
        TSyncBatch staging;
        // The fresh list first: it marks the fresh files until they are all gone.
        TStringList(newList).SaveToFile(userFolder + kListName + kStaged);
        for (const PeriodFileChange& change : changes) {
            const bool main = change.path == programFolderOf(userFolder) + mainFileName;
            const QString name = main ? kMainToken : ExtractFileName(change.path);
            const QString staged = change.path + kStaged;
            if (!change.copyFrom.isEmpty() && !present(change.copyFrom)) {
                journal.ops.append(QStringLiteral("delete ") + name);
                continue;
            }
            if (!change.copyFrom.isEmpty()) {
                // A period that only changes its number keeps its file under a second name:
                // no bytes to copy or to sync.
                if (!LinkWholeFile(change.copyFrom, staged) && !CopyFile(change.copyFrom, staged, false)) {
                    discardStaged(userFolder);
                    return RenumberResult::CopyFailed;
                }
            } else {
                TStringList(change.lines).SaveToFile(staged);
            }
            journal.ops.append(QStringLiteral("move ") + name);
        }
        journal.ops.append(QStringLiteral("move ") + kListName);
        if (!staging.Sync(&error))
            throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(userFolder + kListName, error));
        TStringList lines;
        lines.Add(journal.mainName);
        lines.Add(QString::number(journal.oldList.size()));
        for (const QString& line : journal.oldList + journal.ops)
            lines.Add(line);
        lines.SaveToFile(userFolder + RenumberJournalFileName());  // the commit
    } catch (const EFCreateError&) {
        discardStaged(userFolder);
        throw;
    }
    // Committed: what cannot be put in place now is finished by the next reading.
    finish(userFolder, journal);
    return RenumberResult::Done;
}

}  // namespace periods
