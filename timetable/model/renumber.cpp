#include "timetable/model/renumber.h"

#include "platform/core/filesys.h"
#include "platform/core/sysutils.h"
#include "platform/core/wholefile.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdio>
#include <fcntl.h>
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

bool isPeriodFileName(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral("^S[0-9]{1,3}\\.dfd$"));
    return pattern.match(name).hasMatch();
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
// written first and removed last, so while any fresh file is left it marks them.
void discardStaged(const QString& userFolder)
{
    for (const TSearchRec& found : FindFiles(userFolder, QStringLiteral("S*.dfd.new"), 0))
        removeFile(userFolder + found.Name);
    removeFile(programFolderOf(userFolder) + mainNameOf(userFolder) + kStaged);
    removeFile(userFolder + kListName + kStaged);
}

struct Journal {
    QString mainName;
    QStringList oldList;
    QStringList ops;  // "move <name>" or "delete <name>"
};

bool readJournal(const QString& path, Journal& journal)
{
    TStringList lines;
    try {
        lines.LoadFromFile(path);
    } catch (const Exception&) {
        return false;
    }
    if (lines.Count() < 2)
        return false;
    journal.mainName = lines[0];
    bool ok = false;
    const int n = lines[1].toInt(&ok);
    if (!ok || n < 0 || 2 + n > lines.Count())
        return false;
    journal.oldList = lines.Lines().mid(2, n);
    journal.ops = lines.Lines().mid(2 + n);
    return !journal.ops.isEmpty();
}

QStringList listOnDisk(const QString& userFolder)
{
    TStringList list;
    try {
        if (QFile::exists(userFolder + kListName))
            list.LoadFromFile(userFolder + kListName);
    } catch (const Exception&) {
    }
    return list.Lines();
}

}  // namespace

QString RenumberJournalFileName()
{
    return kListName + QStringLiteral(".journal");
}

bool RecoverPeriodFiles(const QString& userFolder)
{
    const QString journalPath = userFolder + RenumberJournalFileName();
    const bool listStillOld = present(userFolder + kListName + kStaged);
    Journal journal;
    if (!present(journalPath)) {
        if (listStillOld)
            discardStaged(userFolder);
        return true;
    }
    // A journal that does not belong to the list as it stands (the timetable was made
    // anew in that folder) is left over from another timetable: it is thrown away, before
    // the fresh files, so that a stop in between cannot make it count.
    if (!readJournal(journalPath, journal) || (listStillOld && listOnDisk(userFolder) != journal.oldList)) {
        const bool removed = removeFile(journalPath);
        discardStaged(userFolder);
        return removed;
    }

    bool finished = true;
    for (const QString& op : journal.ops) {
        const int blank = op.indexOf(QLatin1Char(' '));
        const QString verb = op.left(blank);
        const QString path = pathOf(userFolder, journal.mainName, op.mid(blank + 1));
        if (blank < 0 || path.isEmpty())
            continue;
        if (verb == QLatin1String("move")) {
            const QString staged = path + kStaged;
            if (!present(staged))
                continue;  // moved before the stop
            if (std::rename(QFile::encodeName(staged).constData(), QFile::encodeName(path).constData()) != 0) {
                finished = false;
                continue;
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
    return removeFile(journalPath);
}

RenumberResult CommitPeriodFiles(const QString& userFolder, const QString& mainFileName,
                                 const QVector<PeriodFileChange>& changes, const QStringList& newList)
{
    const QStringList oldList = listOnDisk(userFolder);
    TStringList journal;
    journal.Add(mainFileName);
    journal.Add(QString::number(oldList.size()));
    for (const QString& line : oldList)
        journal.Add(line);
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
        // The fresh files are synced together, once, before the journal makes them count.
        TSyncBatch staging;
        // The fresh list first: it marks the fresh files until they are all gone.
        TStringList(newList).SaveToFile(userFolder + kListName + kStaged);
        for (const PeriodFileChange& change : changes) {
            const bool main = change.path == programFolderOf(userFolder) + mainFileName;
            const QString name = main ? kMainToken : ExtractFileName(change.path);
            const QString staged = change.path + kStaged;
            if (!change.copyFrom.isEmpty() && !present(change.copyFrom)) {
                journal.Add(QStringLiteral("delete ") + name);
                continue;
            }
            if (!change.copyFrom.isEmpty()) {
                if (!CopyFile(change.copyFrom, staged, false)) {
                    discardStaged(userFolder);
                    return RenumberResult::CopyFailed;
                }
            } else {
                TStringList(change.lines).SaveToFile(staged);
            }
            journal.Add(QStringLiteral("move ") + name);
        }
        journal.Add(QStringLiteral("move ") + kListName);
        QString error;
        if (!staging.Sync(&error))
            throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(userFolder + kListName, error));
        journal.SaveToFile(userFolder + RenumberJournalFileName());  // the commit
    } catch (const EFCreateError&) {
        discardStaged(userFolder);
        throw;
    }
    RecoverPeriodFiles(userFolder);
    return RenumberResult::Done;
}

}  // namespace periods
