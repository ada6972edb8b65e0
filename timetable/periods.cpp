#include "timetable/periods.h"

#include "platform/filesys.h"
#include "platform/sysutils.h"
#include "timetable/dates.h"
#include "timetable/document.h"

#include <QFileInfo>

#include <algorithm>

namespace periods {

QString PeriodFileName(int index)
{
    return QLatin1Char('S') + QString::number(index) + QLatin1String(".dfd");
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

    // An entry with the same start as the next one is never shown (a stopped renumbering
    // leaves one); it gives way first. Otherwise a full list retires its oldest period.
    for (int r = 1; r < table.count; ++r)
        if (table.start[r] == table.start[r - 1]) {
            plan.dropped = r - 1;
            break;
        }
    // An append retires one when the list already holds more than the limit, an insert
    // when it would then hold more.
    const int after = table.count + (k == table.count ? 0 : 1);
    if (plan.dropped < 0 && after > MaxListedPeriods) {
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

bool CopyPeriodFile(const QString& from, const QString& to)
{
    if (!QFileInfo::exists(from))
        return !QFileInfo::exists(to) || ::DeleteFile(to);
    return document::CopyFileReplacing(from, to);
}

void LoadPeriodList(const QString& userFolder, TStrings& list)
{
    if (!document::LoadLinesIfPresent(userFolder + PeriodListFileName(), list))
        list.SetLines(QStringList{QStringLiteral("0")});
}

namespace {

void writeList(const PeriodTable& table, TStrings& periodList, const PeriodFolders& folders)
{
    periodList.SetLines(PeriodListLines(table));
    periodList.SaveToFile(folders.userFolder + PeriodListFileName());
}

// What a period file holds while a save runs: an old period's index, or one of these.
constexpr int NoContent = -1;
constexpr int NewContent = -2;  // the document of this save, starting at its pending start

// After some copies of a renumbering: the table that names the files as they now lie.
// content[f] is the old period whose content file f holds.
PeriodTable tableOfFiles(const PeriodTable& old, const QVector<int>& content, int newStart)
{
    QVector<int> sources;
    for (int f = 0; f < content.size() && content[f] != NoContent && f < MaxPeriods; ++f)
        sources.append(content[f] == NewContent ? -1 : content[f]);
    return tableFrom(old, sources, newStart);
}

int lastIndexOf(const QVector<int>& content, int period)
{
    for (int f = static_cast<int>(content.size()) - 1; f >= 0; --f)
        if (content[f] == period)
            return f;
    return -1;
}

}  // namespace

SaveOutcome SavePeriod(PeriodTable& table, int& loadedPeriod, int& pendingPeriodStart,
                       TStrings& periodList, const TStrings& documentLines,
                       const PeriodFolders& folders)
{
    const SavePlan plan = PlanSave(table, pendingPeriodStart, loadedPeriod);
    SaveOutcome outcome;
    outcome.branch = plan.branch;
    if (plan.branch == SaveBranch::NoPeriodTable)
        return outcome;

    const PeriodTable old = table;
    QVector<int> content(std::max(old.count, plan.table.count) + 1, NoContent);
    for (int f = 0; f < old.count; ++f)
        content[f] = f;
    auto path = [&](int f) { return PeriodFilePath(old, f, folders); };

    // After a stop: moved files go back where they were, lowest number first. What cannot
    // be put back (a retired period, a copy that fails again) is settled instead: memory
    // and the list then name the files as they lie.
    auto undoMoves = [&]() {
        bool restored = true;
        for (int f = 0; f < old.count && restored; ++f) {
            if (content[f] == f)
                continue;
            const int g = lastIndexOf(content, f);
            restored = g >= 0 && CopyPeriodFile(path(g), path(f));
            if (restored)
                content[f] = f;
        }
        if (restored) {
            for (int f = old.count; f < content.size(); ++f)
                if (content[f] >= 0)
                    ::DeleteFile(path(f));
            return;
        }
        loadedPeriod = loadedPeriod >= 0 ? lastIndexOf(content, loadedPeriod) : loadedPeriod;
        table = tableOfFiles(old, content, pendingPeriodStart);
        writeList(table, periodList, folders);
    };

    bool moved = false;
    for (const PeriodCopy& copy : plan.copies) {
        // The main file keeps its lessons when the period taking its place has no file.
        if (copy.to == 0 && !QFileInfo::exists(path(copy.from)))
            continue;
        if (!CopyPeriodFile(path(copy.from), path(copy.to))) {
            outcome.copyFailed = true;
            if (moved)
                undoMoves();
            return outcome;
        }
        content[copy.to] = content[copy.from];
        moved = true;
    }

    const QString target = plan.target < 0 ? folders.timetablePath
                                           : PeriodFilePath(plan.table, plan.target, folders);
    if (plan.copies.isEmpty()) {
        // Rewriting a period file in place: one that no longer reads as a timetable is
        // kept aside first.
        TStringList current;
        if (document::LoadLinesIfPresent(target, current) && !document::ReadsAsTimetable(current))
            document::KeepDamagedCopy(target);
    }
    try {
        documentLines.SaveToFile(target);
    } catch (const EFCreateError&) {
        outcome.writeError = std::current_exception();
        if (moved)
            undoMoves();
        return outcome;
    }
    outcome.documentWritten = true;

    if (plan.writeList) {
        try {
            writeList(plan.table, periodList, folders);
        } catch (const EFCreateError&) {
            outcome.writeError = std::current_exception();
            periodList.SetLines(PeriodListLines(old));
            if (plan.target >= 0 && plan.target < old.count && plan.copies.isEmpty()) {
                // Rewritten in place: the list on disk still leads every week to that file.
                loadedPeriod = plan.loadedPeriod;
                pendingPeriodStart = plan.pendingPeriodStart;
                return outcome;
            }
            // A new period that the list does not name is no period: its file goes, the
            // files moved for it go back.
            outcome.documentWritten = false;
            if (plan.target >= old.count)
                ::DeleteFile(target);
            else
                content[plan.target] = NewContent;
            try {
                if (moved || plan.target < old.count)
                    undoMoves();
            } catch (const EFCreateError&) {
                // Settled in memory; the list stays unwritable, as reported.
            }
            return outcome;
        }
    }
    table = plan.table;
    loadedPeriod = plan.loadedPeriod;
    pendingPeriodStart = plan.pendingPeriodStart;
    return outcome;
}

}  // namespace periods
