#include "timetable/model/periods.h"

#include "platform/core/fileio.h"
#include "platform/core/filesys.h"
#include "platform/core/sysutils.h"
#include "timetable/model/dates.h"
#include "timetable/model/document.h"
#include "timetable/model/renumber.h"

#include <QFile>

#include <algorithm>
#include <vector>

namespace periods {

QString PeriodFileName(int index)
{
    auto make = [](int i) { return QLatin1Char('S') + QString::number(i) + QLatin1String(".dfd"); };
    // A table is built at every Open and every save: its names are made once.
    static const std::vector<QString> names = [make] {
        std::vector<QString> made;
        for (int i = 0; i <= MaxPeriods; ++i)
            made.push_back(make(i));
        return made;
    }();
    return index >= 0 && index < int(names.size()) ? names[size_t(index)] : make(index);
}

QString PeriodListFileName()
{
    return QStringLiteral("fratil.dfd");
}

void ClearPeriodTable(PeriodTable& table)
{
    table.count = 0;
    for (int i = 0; i < MaxPeriods; ++i) {
        table.start[i] = 0;
        table.fileName[i].clear();
    }
}

void BuildPeriodTable(PeriodTable& table, const TStrings& list, const QString& mainFileName)
{
    PeriodTable built;
    try {
        built.start[0] = static_cast<quint16>(StrToInt(list.Count() > 0 ? list.Get(0) : QString()));
        built.fileName[0] = mainFileName;
        built.count = 1;
        const int lines = std::min(list.Count(), MaxPeriods);
        for (int i = 1; i < lines; ++i) {
            built.start[i] = static_cast<quint16>(StrToInt(list.Get(i)));
            built.fileName[i] = PeriodFileName(i);
            built.count = i + 1;
        }
    } catch (const EConvertError&) {
        ClearPeriodTable(table);
        throw;
    }
    table = built;
}

QStringList PeriodListLines(const PeriodTable& table)
{
    QStringList lines;
    for (int i = 0; i < table.count; ++i)
        lines.append(IntToStr(table.start[i]));
    return lines;
}

int ChoosePeriod(const PeriodTable& table, int dayNumber)
{
    int chosen = 0;
    for (int i = 0; i < table.count; ++i)
        if (table.start[i] <= dayNumber)
            chosen = i;
    return chosen;
}

int FollowLoadedPeriod(const PeriodTable& table, int loaded, int loadedStart)
{
    if (loaded < 0 || loadedStart < 0)
        return -1;
    if (loaded < table.count && table.start[loaded] == loadedStart)
        return loaded;
    int found = -1;
    for (int i = 0; i < table.count; ++i)
        if (table.start[i] == loadedStart)
            found = i;
    return found;
}

int WeekStartDayNumber(int y, int m, int d)
{
    const int day = dates::DayNumber(y, m, d);
    if (day < 1)
        return -1;
    const int monday = day - (dates::IsoWeekday(y, m, d) - 1);
    return monday < 1 ? -1 : monday;
}

QString PeriodFilePath(const PeriodTable& table, int index, const PeriodFolders& folders)
{
    if (index == 0)
        return folders.programFolder + table.fileName[0];
    return folders.userFolder + PeriodFileName(index);
}

namespace {

// The table whose period i takes its start from sources[i] of the old table (-1: the new start).
PeriodTable tableFrom(const PeriodTable& old, const QVector<int>& sources, int newStart)
{
    PeriodTable t;
    t.count = static_cast<int>(sources.size());
    for (int i = 0; i < t.count; ++i) {
        t.start[i] = static_cast<quint16>(sources[i] < 0 ? newStart : old.start[sources[i]]);
        t.fileName[i] = i == 0 ? old.fileName[0] : PeriodFileName(i);
    }
    return t;
}

void writeList(const PeriodTable& table, TStrings& periodList, const PeriodFolders& folders)
{
    periodList.SetLines(PeriodListLines(table));
    periodList.SaveToFile(folders.userFolder + PeriodListFileName());
}

}  // namespace

SavePlan PlanSave(const PeriodTable& table, int pendingPeriodStart, int loadedPeriod)
{
    SavePlan plan;
    plan.table = table;
    plan.loadedPeriod = loadedPeriod;
    plan.pendingPeriodStart = pendingPeriodStart;

    // A Monday beyond what a start can hold is treated like one before 1970.
    const int p = pendingPeriodStart > LastStartDay ? -1 : pendingPeriodStart;
    if (p <= 0) {
        plan.branch = SaveBranch::LoadedPeriod;
        plan.target = loadedPeriod > 0 ? loadedPeriod : -1;
        return plan;
    }
    if (table.count <= 0) {
        plan.branch = SaveBranch::NoPeriodTable;
        return plan;
    }

    // The last entry with that start is the one a date of that week shows.
    int same = -1;
    for (int i = 1; i < table.count; ++i)
        if (table.start[i] == p)
            same = i;

    if (p <= table.start[0] && same < 0) {
        plan.branch = SaveBranch::FirstPeriod;
        plan.target = 0;
        plan.table.start[0] = static_cast<quint16>(p);
        plan.writeList = true;
        plan.pendingPeriodStart = 0;
        return plan;
    }
    if (same >= 0) {
        plan.branch = SaveBranch::ExistingPeriod;
        plan.target = same;
        plan.writeList = true;
        plan.pendingPeriodStart = 0;
        return plan;
    }

    int k = table.count;
    for (int i = 0; i < table.count; ++i)
        if (table.start[i] > p) {
            k = i;
            break;
        }
    plan.branch = k == table.count ? SaveBranch::Append : SaveBranch::Insert;

    QVector<int> sources;
    for (int i = 0; i < table.count; ++i)
        sources.append(i);
    sources.insert(k, -1);

    // A full list retires its oldest period. Entries with equal starts all keep their
    // files: the first of them is still shown for the days before the first start. An
    // append retires one when the list already holds more than the limit, an insert when
    // it would then hold more.
    const int after = table.count + (k == table.count ? 0 : 1);
    if (after > MaxListedPeriods) {
        plan.dropped = 0;
        plan.retiresOldest = true;
    }
    if (plan.dropped >= 0)
        sources.removeAt(plan.dropped < k ? plan.dropped : plan.dropped + 1);

    // Files that move down are copied from the lowest number up, files that move up from
    // the highest down, so no file is overwritten before it is read. One insert and one
    // removal never move files both ways.
    QVector<PeriodCopy> down;
    QVector<PeriodCopy> up;
    for (int i = 0; i < sources.size(); ++i) {
        if (sources[i] < 0) {
            plan.target = i;
        } else if (sources[i] > i) {
            down.append({sources[i], i});
        } else if (sources[i] < i) {
            up.prepend({sources[i], i});
        }
    }
    plan.copies = down + up;

    plan.table = tableFrom(table, sources, p);
    plan.writeList = true;
    plan.loadedPeriod = plan.target;
    plan.pendingPeriodStart = 0;
    return plan;
}

namespace {

// The list holds at most a few hundred lines of a day number. A file far larger was not
// written by this program; it is refused before it is read, as reading it whole would keep
// the program busy for seconds at every date change.
constexpr qint64 kLongestListFile = 64 * 1024;

void refuseOversizeList(const QString& path)
{
    struct stat st;
    if (FileStat(path, st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= kLongestListFile)
        return;
    QFile file(path);
    QByteArray head;
    if (file.open(QIODevice::ReadOnly))
        head = file.read(kLongestListFile);
    // The line at the cut, which is read no further.
    const QStringList lines = DecodeTextLines(head);
    const QString cut = lines.isEmpty() ? QString() : lines.last().left(40);
    throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(cut));
}

}  // namespace

void LoadPeriodList(const QString& userFolder, TStrings& list)
{
    RecoverPeriodFiles(userFolder);
    refuseOversizeList(userFolder + PeriodListFileName());
    if (!document::LoadLinesIfPresent(userFolder + PeriodListFileName(), list))
        list.SetLines(QStringList{QStringLiteral("0")});
}

SaveOutcome SavePeriod(PeriodTable& table, int& loadedPeriod, int& pendingPeriodStart,
                       TStrings& periodList, const TStrings& documentLines,
                       const PeriodFolders& folders)
{
    const SavePlan plan = PlanSave(table, pendingPeriodStart, loadedPeriod);
    SaveOutcome outcome;
    outcome.branch = plan.branch;
    if (plan.branch == SaveBranch::NoPeriodTable)
        return outcome;

    try {
        // A renumbering that a stop left unfinished is finished first, or it would later
        // undo this save.
        const QString listPath = folders.userFolder + PeriodListFileName();
        QString unfinished;
        if (!RecoverPeriodFiles(folders.userFolder, &unfinished))
            throw EFCreateError(unfinished);

        const QString target = plan.target < 0 ? folders.timetablePath
                                               : PeriodFilePath(plan.table, plan.target, folders);
        if (plan.branch == SaveBranch::Append || plan.branch == SaveBranch::Insert) {
            QVector<PeriodFileChange> changes;
            for (const PeriodCopy& copy : plan.copies) {
                const QString from = PeriodFilePath(table, copy.from, folders);
                // The main file keeps its lessons when the period taking its place has no file.
                if (copy.to == 0 && !document::FileIsPresent(from))
                    continue;
                changes.append({PeriodFilePath(table, copy.to, folders), from, {}});
            }
            changes.append({target, QString(), documentLines.Lines()});
            if (CommitPeriodFiles(folders.userFolder, table.fileName[0], changes, PeriodListLines(plan.table))
                == RenumberResult::CopyFailed) {
                outcome.copyFailed = true;
                return outcome;
            }
            outcome.documentWritten = true;
            table = plan.table;
            loadedPeriod = plan.loadedPeriod;
            pendingPeriodStart = plan.pendingPeriodStart;
            periodList.SetLines(PeriodListLines(table));
            return outcome;
        }

        // Rewriting a period file in place: one that no longer reads as a timetable is kept
        // aside first.
        TStringList current;
        if (document::LoadLinesIfPresent(target, current) && !document::ReadsAsTimetable(current))
            document::KeepDamagedCopy(target);
        documentLines.SaveToFile(target);
        outcome.documentWritten = true;
    } catch (const EFCreateError&) {
        outcome.writeError = std::current_exception();
        return outcome;
    }

    if (plan.writeList) {
        try {
            writeList(plan.table, periodList, folders);
        } catch (const EFCreateError&) {
            // The file was rewritten in place and the list on disk still leads every week
            // to it: memory keeps the table as the disk has it.
            outcome.writeError = std::current_exception();
            periodList.SetLines(PeriodListLines(table));
            loadedPeriod = plan.loadedPeriod;
            pendingPeriodStart = plan.pendingPeriodStart;
            return outcome;
        }
    }
    table = plan.table;
    loadedPeriod = plan.loadedPeriod;
    pendingPeriodStart = plan.pendingPeriodStart;
    return outcome;
}

}  // namespace periods
