/*
 * Checks periods. A timetable's list of period starts, day numbers stored one per line in
 * fratil.dfd in the user folder, becomes a PeriodTable whose entry 0 is the main timetable file
 * and whose entry i is the file S followed by i and .dfd. PlanSave picks a save branch, the new
 * table and the file copies from the pending start and the loaded period. SavePeriod carries that
 * plan out on disk and updates the table, list, loaded index and pending start in place.
 * TeamFolder writes each period file with content naming its start, so a test can see where every
 * file moved.
 */
#include "fileutil.h"
#include "platform/core/classes.h"
#include "platform/core/sysutils.h"
#include "timetable/model/periods.h"
#include "timetable/model/weeknotes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

using namespace periods;

namespace {

// Builds a table in memory only, with Team.dfd as the main file; nothing is written.
PeriodTable tableOf(const std::vector<int>& starts)
{
    TStringList list;
    for (int s : starts)
        list.Add(QString::number(s));
    PeriodTable t;
    BuildPeriodTable(t, list, "Team.dfd");
    return t;
}

std::vector<int> startsOf(const PeriodTable& t)
{
    return std::vector<int>(t.start, t.start + t.count);
}

// A program folder with the timetable Team: its main file, the user folder, the list and
// one file per period whose content names the period's start.
struct TeamFolder {
    QTemporaryDir dir;
    PeriodFolders folders;
    PeriodTable table;
    TStringList list;
    // Index in the table of the period whose timetable is open; 0 is the main file.
    int loaded = 0;
    // Start of the period the next save is for; 0 means none, so the loaded period is rewritten.
    int pending = 0;

    // Period 0's file is the main file in the program folder and the others lie in the user
    // folder. Each holds P followed by its start.
    explicit TeamFolder(const std::vector<int>& starts)
    {
        QDir(dir.path()).mkdir("Team");
        folders.programFolder = dir.path() + "/";
        folders.userFolder = dir.path() + "/Team/";
        folders.timetablePath = folders.programFolder + "Team.dfd";
        for (int s : starts)
            list.Add(QString::number(s));
        list.SaveToFile(folders.userFolder + "fratil.dfd");
        BuildPeriodTable(table, list, "Team.dfd");
        for (int i = 0; i < table.count; ++i)
            writeBytes(PeriodFilePath(table, i, folders), "P" + QByteArray::number(starts[i]) + "\r\n");
    }
    QString file(int i) const { return PeriodFilePath(table, i, folders); }
    QByteArray listBytes() const { return readBytes(folders.userFolder + "fratil.dfd"); }
    // SavePeriod takes the table, loaded index, pending start and list by reference, so after the
    // call these members show the state the save left.
    SaveOutcome save(int p, const char* doc)
    {
        pending = p;
        TStringList lines(QStringList{doc});
        return SavePeriod(table, loaded, pending, list, lines, folders);
    }
    // Every line of the list on disk belongs to the file of its own number.
    void expectListMatchesFiles()
    {
        TStringList onDisk;
        onDisk.LoadFromFile(folders.userFolder + "fratil.dfd");
        EXPECT_EQ(onDisk.Lines(), list.Lines());
        ASSERT_EQ(onDisk.Count(), table.count);
        for (int i = 0; i < onDisk.Count(); ++i) {
            const QByteArray content = readBytes(file(i));
            // Files holding an edit rather than a P line are skipped.
            if (content.startsWith('P')) {
                EXPECT_EQ(content, "P" + onDisk[i].toUtf8() + "\r\n") << "period " << i;
            }
        }
    }
};

}  // namespace

TEST(PeriodTable, BuildsFromTheListAndRejectsBadLines)
{
    TStringList list;
    for (int i = 0; i < 205; ++i)
        list.Add(QString::number(1000 + i));
    PeriodTable t;
    BuildPeriodTable(t, list, "Team.dfd");
    // A list of 205 lines gives 200 entries; the lines past that are not used.
    EXPECT_EQ(t.count, 200);
    EXPECT_EQ(t.fileName[0], "Team.dfd");
    EXPECT_EQ(t.fileName[199], "S199.dfd");
    EXPECT_EQ(t.start[199], 1199);
    EXPECT_EQ(PeriodListLines(t).size(), 200);

    // An empty list and a list with a line that is not a number both throw EConvertError with a
    // message quoting the list's last line. Either way the table, built before with two entries,
    // is left at count 0.
    for (const QStringList& bad : {QStringList{}, QStringList{"12668", "x12682"}}) {
        PeriodTable u = tableOf({1, 2});
        try {
            BuildPeriodTable(u, TStringList(bad), "Team.dfd");
            ADD_FAILURE() << "accepted";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("'%1' is not a valid integer value").arg(bad.value(bad.size() - 1)));
        }
        EXPECT_EQ(u.count, 0);
    }
}

TEST(PeriodTable, ListWithoutAFileIsOneEarliestPeriod)
{
    TeamFolder team({12668, 12682});
    TStringList list(QStringList{"1", "2", "3"});  // a list of the timetable open before
    // LoadPeriodList replaces whatever the list held with the file's lines. Without a file the
    // list becomes the one line "0", a single period from day 0.
    LoadPeriodList(team.folders.userFolder, list);
    EXPECT_EQ(list.Lines(), (QStringList{"12668", "12682"}));
    QFile::remove(team.folders.userFolder + "fratil.dfd");
    LoadPeriodList(team.folders.userFolder, list);
    EXPECT_EQ(list.Lines(), QStringList{"0"});
}

TEST(PeriodTable, ChoosesTheLastPeriodStartedOnOrBeforeTheDay)
{
    const PeriodTable t = tableOf({100, 200, 300});
    // ChoosePeriod gives the last index whose start is on or before the day: 199 gives 0 and 200
    // gives 1. Days before the first start, like -1, also give 0, as does an empty table.
    const int cases[][2] = {{-1, 0}, {50, 0}, {100, 0}, {199, 0}, {200, 1}, {299, 1}, {300, 2}, {65535, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(ChoosePeriod(t, c[0]), c[1]) << c[0];
    EXPECT_EQ(ChoosePeriod(PeriodTable(), 500), 0);
}

TEST(PeriodTable, WeekStartIsTheMondayOrMinusOneBefore1970)
{
    for (int day = 6; day <= 12; ++day)
        EXPECT_EQ(WeekStartDayNumber(2004, 9, day), 12668);
    EXPECT_EQ(WeekStartDayNumber(2005, 1, 2), WeekStartDayNumber(2004, 12, 27));  // across the year end
    EXPECT_EQ(WeekStartDayNumber(1970, 1, 5), 5);
    // The weeks of 1 January 1970 and 31 December 1969 start on a Monday before 1970, so both give
    // -1.
    EXPECT_EQ(WeekStartDayNumber(1970, 1, 1), -1);
    EXPECT_EQ(WeekStartDayNumber(1969, 12, 31), -1);
}

TEST(SavePlan, PicksTheBranchAndTheNewTable)
{
    // Each case gives the starts before, the pending start and the loaded index, then the branch,
    // the target index, the starts after, the copies as from and to indexes, and the loaded index
    // and pending start afterwards.
    struct Case {
        const char* name;
        std::vector<int> starts;
        int pending;
        int loaded;
        SaveBranch branch;
        int target;
        std::vector<int> after;
        QVector<PeriodCopy> copies;
        int loadedAfter;
        int pendingAfter;
    };
    // A pending start of 0, -1 or 70000 keeps the table and rewrites the loaded period, with
    // target -1 when that is the main file; -1 and 70000 stay pending. A start before the first
    // moves the first start. An insert copies each later file up by one, highest index first. An
    // empty table gives NoPeriodTable and keeps the pending start.
    const std::vector<Case> cases = {
        {"new timetable's week", {12668}, 12668, 0, SaveBranch::FirstPeriod, 0, {12668}, {}, 0, 0},
        {"week before the first", {12668}, 12654, 0, SaveBranch::FirstPeriod, 0, {12654}, {}, 0, 0},
        {"no pending, period 2", {100, 200, 300}, 0, 2, SaveBranch::LoadedPeriod, 2, {100, 200, 300}, {}, 2, 0},
        {"no pending, main file", {100, 200}, 0, 0, SaveBranch::LoadedPeriod, -1, {100, 200}, {}, 0, 0},
        {"before 1970", {100, 200}, -1, 1, SaveBranch::LoadedPeriod, 1, {100, 200}, {}, 1, -1},
        {"beyond 16 bits", {100, 200}, 70000, 1, SaveBranch::LoadedPeriod, 1, {100, 200}, {}, 1, 70000},
        {"a period's start", {100, 200, 300}, 300, 2, SaveBranch::ExistingPeriod, 2, {100, 200, 300}, {}, 2, 0},
        {"append", {12668}, 12682, 0, SaveBranch::Append, 1, {12668, 12682}, {}, 1, 0},
        {"insert", {100, 200, 300}, 250, 1, SaveBranch::Insert, 2, {100, 200, 250, 300}, {{2, 3}}, 2, 0},
        {"insert after first", {100, 200, 300}, 150, 0, SaveBranch::Insert, 1, {100, 150, 200, 300}, {{2, 3}, {1, 2}}, 1, 0},
        {"unreadable list", {}, 300, 0, SaveBranch::NoPeriodTable, -1, {}, {}, 0, 300},
        // Equal starts: every entry keeps its file; the first is shown before the first start.
        {"equal first starts, append", {100, 100, 200}, 300, 1, SaveBranch::Append, 3, {100, 100, 200, 300}, {}, 3, 0},
        {"equal starts, insert later", {100, 200, 200, 300}, 250, 2, SaveBranch::Insert, 3, {100, 200, 200, 250, 300}, {{3, 4}}, 3, 0},
        {"equal starts, insert earlier", {100, 200, 300, 300}, 150, 0, SaveBranch::Insert, 1, {100, 150, 200, 300, 300}, {{3, 4}, {2, 3}, {1, 2}}, 1, 0},
        {"equal first starts, their week", {100, 100, 200}, 100, 1, SaveBranch::ExistingPeriod, 1, {100, 100, 200}, {}, 1, 0},
    };
    for (const Case& c : cases) {
        const PeriodTable t = c.starts.empty() ? PeriodTable() : tableOf(c.starts);
        const SavePlan plan = PlanSave(t, c.pending, c.loaded);
        EXPECT_EQ(plan.branch, c.branch) << c.name;
        EXPECT_EQ(plan.target, c.target) << c.name;
        EXPECT_EQ(startsOf(plan.table), c.after) << c.name;
        EXPECT_EQ(plan.copies, c.copies) << c.name;
        EXPECT_EQ(plan.loadedPeriod, c.loadedAfter) << c.name;
        EXPECT_EQ(plan.pendingPeriodStart, c.pendingAfter) << c.name;
        // The list is written only when the table changes, that is, for every branch but
        // LoadedPeriod and NoPeriodTable.
        EXPECT_EQ(plan.writeList, c.branch != SaveBranch::LoadedPeriod && c.branch != SaveBranch::NoPeriodTable) << c.name;
        // Entries past 0 are always named by their index, so a start that moves to another index
        // needs its file copied there. Entry 0 keeps the main file's name.
        for (int i = 1; i < plan.table.count; ++i)
            EXPECT_EQ(plan.table.fileName[i], PeriodFileName(i)) << c.name;
        EXPECT_EQ(plan.table.count > 0 ? plan.table.fileName[0] : QString(), c.starts.empty() ? "" : "Team.dfd");
    }
}

TEST(PeriodTable, TheLoadedPeriodIsFollowedByItsStartIntoATableReadAgain)
{
    struct Case {
        const char* name;
        std::vector<int> starts;
        int loaded;
        int loadedStart;
        int followed;
    };
    // FollowLoadedPeriod looks up the loaded period's start in the table read again: 300 at index
    // 2 follows to 3 after an insert and to 1 after a retirement. With equal starts the loaded
    // index stays if it still holds the start. A start no longer listed, or none known, gives -1.
    const Case cases[] = {
        {"unchanged", {100, 200, 300}, 2, 300, 2},
        {"moved up by an insert", {100, 150, 200, 300}, 2, 300, 3},
        {"moved down by a retirement", {200, 300}, 2, 300, 1},
        {"equal starts keep their own index", {100, 100, 200}, 0, 100, 0},
        {"start gone", {150, 200, 300}, 0, 100, -1},
        {"none loaded", {100, 200}, -1, -1, -1},
        {"start unknown", {100, 200}, 0, -1, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FollowLoadedPeriod(tableOf(c.starts), c.loaded, c.loadedStart), c.followed) << c.name;
}

std::vector<int> weeklyStarts(int count)
{
    // Starts seven days apart from day 1000: 1000, 1007, 1014 and so on.
    std::vector<int> starts;
    for (int i = 0; i < count; ++i)
        starts.push_back(1000 + 7 * i);
    return starts;
}

TEST(SavePlan, ListRetiresItsOldestOnlyBeyondEightyPeriods)
{
    // An append retires one when the list already holds more than 80, an insert when it
    // would then hold more than 80.
    struct Case {
        int count;
        int pending;
        bool retires;
        int countAfter;
    };
    // 5000 lies after every start and appends, while 1010 lies between 1007 and 1014 and inserts.
    // After a retirement the first start is 1007 and 1000 is gone.
    const Case cases[] = {
        {80, 5000, false, 81},
        {81, 5000, true, 81},
        {79, 1010, false, 80},
        {80, 1010, true, 80},
    };
    for (const Case& c : cases) {
        const PeriodTable t = tableOf(weeklyStarts(c.count));
        const SavePlan plan = PlanSave(t, c.pending, c.count - 1);
        EXPECT_EQ(plan.retiresOldest, c.retires) << c.count << " " << c.pending;
        EXPECT_EQ(plan.table.count, c.countAfter) << c.count << " " << c.pending;
        EXPECT_EQ(plan.table.start[0], c.retires ? 1007 : 1000) << c.count << " " << c.pending;
    }

    const PeriodTable t = tableOf(weeklyStarts(81));
    // Appending to 81 periods drops entry 0 and copies every file down one, from S1 into the main
    // file up to S80 into S79, so the new start and its file take index 80.
    const SavePlan append = PlanSave(t, 5000, 80);
    EXPECT_EQ(append.dropped, 0);
    EXPECT_EQ(append.table.start[80], 5000);
    EXPECT_EQ(append.target, 80);
    ASSERT_EQ(append.copies.size(), 80);
    EXPECT_EQ(append.copies.first(), (PeriodCopy{1, 0}));
    EXPECT_EQ(append.copies.last(), (PeriodCopy{80, 79}));

    // A new start inside the oldest period of a full list becomes the first start: nothing moves.
    const SavePlan early = PlanSave(tableOf(weeklyStarts(80)), 1003, 0);
    EXPECT_EQ(early.branch, SaveBranch::Insert);
    EXPECT_EQ(early.target, 0);
    EXPECT_TRUE(early.copies.isEmpty());
    // 1003 falls between 1000 and 1007, so it takes index 0 in place of 1000 while 1007 stays at
    // index 1.
    EXPECT_EQ(early.table.start[0], 1003);
    EXPECT_EQ(early.table.start[1], 1007);
    EXPECT_EQ(early.table.count, MaxListedPeriods);
}

TEST(SavePeriod, InsertMovesLaterFilesUpAndASecondEditRewritesTheNewPeriod)
{
    TeamFolder team({12668, 12682, 12710});
    team.loaded = 1;
    // 12696 falls between 12682 and 12710, so S2 moves to S3 and the edit goes into S2. The list
    // gains the start, loaded follows to index 2 and the pending start is cleared.
    SaveOutcome out = team.save(12696, "edit one");
    EXPECT_EQ(out.branch, SaveBranch::Insert);
    EXPECT_TRUE(out.documentWritten);
    EXPECT_FALSE(out.copyFailed);
    EXPECT_EQ(readBytes(team.folders.userFolder + "S3.dfd"), "P12710\r\n");
    EXPECT_EQ(readBytes(team.folders.userFolder + "S2.dfd"), "edit one\r\n");
    EXPECT_EQ(team.listBytes(), "12668\r\n12682\r\n12696\r\n12710\r\n");
    EXPECT_EQ(team.loaded, 2);
    EXPECT_EQ(team.pending, 0);

    // The same start is now a listed start, so only S2 is rewritten and no file moves or appears.
    out = team.save(12696, "edit two");
    EXPECT_EQ(out.branch, SaveBranch::ExistingPeriod);
    EXPECT_EQ(readBytes(team.folders.userFolder + "S2.dfd"), "edit two\r\n");
    EXPECT_EQ(readBytes(team.folders.userFolder + "S3.dfd"), "P12710\r\n");
    EXPECT_FALSE(QFile::exists(team.folders.userFolder + "S4.dfd"));
    EXPECT_EQ(team.listBytes(), "12668\r\n12682\r\n12696\r\n12710\r\n");
}

TEST(SavePeriod, AppendThenNotesRewriteTheNewPeriodNotTheMainFile)
{
    TeamFolder team({12668});
    // 12682 after the only start appends S1, which becomes the loaded period.
    SaveOutcome out = team.save(12682, "appended");
    EXPECT_EQ(out.branch, SaveBranch::Append);
    EXPECT_EQ(readBytes(team.folders.userFolder + "S1.dfd"), "appended\r\n");
    EXPECT_EQ(team.listBytes(), "12668\r\n12682\r\n");
    EXPECT_EQ(team.loaded, 1);

    // With nothing pending the loaded S1 is rewritten and the main file keeps its content.
    out = team.save(0, "typed a note");
    EXPECT_EQ(out.branch, SaveBranch::LoadedPeriod);
    EXPECT_EQ(readBytes(team.folders.userFolder + "S1.dfd"), "typed a note\r\n");
    EXPECT_EQ(readBytes(team.folders.timetablePath), "P12668\r\n");

    // An edit before the first start rewrites the main file and moves the first start.
    team.loaded = 0;
    out = team.save(12654, "earlier");
    EXPECT_EQ(out.branch, SaveBranch::FirstPeriod);
    EXPECT_EQ(readBytes(team.folders.timetablePath), "earlier\r\n");
    // The main file takes the edit, and the first line of the list changes from 12668 to 12654
    // while the other start stays.
    EXPECT_EQ(team.listBytes(), "12654\r\n12682\r\n");
}

TEST(SavePeriod, FailedCopyPutsMovedFilesBackAndKeepsTheEditPending)
{
    // S2 cannot be copied (a folder stands in its place) after S4 and S3 have moved up.
    TeamFolder team({100, 200, 300, 400, 500});
    QFile::remove(team.file(2));
    ASSERT_TRUE(QDir(team.folders.userFolder).mkpath("S2.dfd/inside"));
    const QByteArray list = team.listBytes();
    team.loaded = 1;
    // Inserting 250 copies S4 to S5 and S3 to S4 before the copy of S2 to S3 fails. The moved
    // files are put back and S5 removed. Table, list, loaded index and pending start stay as they
    // were, so the edit can be saved again.
    SaveOutcome out = team.save(250, "not saved");
    EXPECT_EQ(out.branch, SaveBranch::Insert);
    EXPECT_TRUE(out.copyFailed);
    EXPECT_FALSE(out.documentWritten);
    EXPECT_EQ(team.pending, 250);
    EXPECT_EQ(team.loaded, 1);
    EXPECT_EQ(team.table.count, 5);
    EXPECT_EQ(team.listBytes(), list);
    EXPECT_EQ(readBytes(team.file(3)), "P400\r\n");
    EXPECT_EQ(readBytes(team.file(4)), "P500\r\n");
    EXPECT_FALSE(QFile::exists(team.folders.userFolder + "S5.dfd"));
}

TEST(SavePeriod, FailedRetirementChangesNothingAndARetryRetiresOnce)
{
    TeamFolder team(weeklyStarts(81));
    // With 81 periods an append retires the oldest, copying each file down one; S5 is a folder, so
    // the copy into S4 fails. Afterwards the main file and S4 hold their old starts, the list is
    // unchanged and no .new or .journal file is left behind.
    QFile::remove(team.file(5));
    ASSERT_TRUE(QDir(team.folders.userFolder).mkpath("S5.dfd/inside"));
    const QByteArray list = team.listBytes();
    team.loaded = 80;
    SaveOutcome out = team.save(5000, "newest");
    EXPECT_TRUE(out.copyFailed);
    EXPECT_FALSE(out.documentWritten);
    EXPECT_EQ(readBytes(team.folders.timetablePath), "P1000\r\n");
    EXPECT_EQ(readBytes(team.file(4)), "P1028\r\n");
    EXPECT_EQ(team.listBytes(), list);
    EXPECT_EQ(team.pending, 5000);
    EXPECT_EQ(team.loaded, 80);
    EXPECT_EQ(QDir(team.folders.userFolder).entryList({"*.new", "*.journal"}, QDir::Files), QStringList());

    QDir(team.folders.userFolder + "S5.dfd").removeRecursively();
    writeBytes(team.file(5), "P1035\r\n");
    out = team.save(5000, "newest");
    EXPECT_TRUE(out.documentWritten);
    // The retry retires only one period: the main file holds 1007, not 1014, and S4 holds 1035.
    EXPECT_EQ(readBytes(team.folders.timetablePath), "P1007\r\n");
    EXPECT_EQ(readBytes(team.file(4)), "P1035\r\n");
    EXPECT_EQ(readBytes(team.file(80)), "newest\r\n");
    team.expectListMatchesFiles();
}

TEST(SavePeriod, MissingPeriodFileStaysMissingUnderItsNewNumber)
{
    TeamFolder team({100, 200, 300});
    // S2, the file of start 300, is gone and a stale S3 is planted. After the insert of 250, index
    // 3 names start 300 and has no file, so the stale content does not pass for that period.
    QFile::remove(team.file(2));
    writeBytes(team.folders.userFolder + "S3.dfd", "stale\r\n");
    SaveOutcome out = team.save(250, "new");
    EXPECT_FALSE(out.copyFailed);
    EXPECT_FALSE(QFile::exists(team.folders.userFolder + "S3.dfd"));
    EXPECT_EQ(readBytes(team.file(2)), "new\r\n");
    EXPECT_EQ(team.listBytes(), "100\r\n200\r\n250\r\n300\r\n");
}

TEST(SavePeriod, FullListRetiresTheOldestPeriodKeepingStartsWithTheirFiles)
{
    TeamFolder team(weeklyStarts(81));
    team.loaded = 80;
    // The list stays at 81 entries from 1007, and the main file takes the content of 1007. Index
    // 80, still the loaded period, holds the edit; 1000 + 7 * 80 = 1560 is the last old start.
    SaveOutcome out = team.save(5000, "newest");
    EXPECT_TRUE(out.documentWritten);
    EXPECT_EQ(team.table.count, 81);
    EXPECT_EQ(readBytes(team.folders.timetablePath), "P1007\r\n");
    EXPECT_EQ(readBytes(team.file(80)), "newest\r\n");
    EXPECT_EQ(team.loaded, 80);
    team.expectListMatchesFiles();
    EXPECT_TRUE(team.listBytes().startsWith("1007\r\n1014\r\n"));
    EXPECT_TRUE(team.listBytes().endsWith("1560\r\n5000\r\n"));

    // With the next oldest period's file missing, the main file keeps its lessons for
    // those weeks: the timetable still opens.
    QFile::remove(team.file(1));
    out = team.save(5007, "newer");
    EXPECT_TRUE(out.documentWritten);
    EXPECT_EQ(readBytes(team.folders.timetablePath), "P1007\r\n");
    EXPECT_TRUE(team.listBytes().startsWith("1014\r\n1021\r\n"));
    // After this second retirement the list starts at 1014 while the main file keeps the content
    // of 1007. S1 holds 1021, moved down from S2.
    EXPECT_EQ(readBytes(team.file(1)), "P1021\r\n");
    EXPECT_EQ(readBytes(team.file(80)), "newer\r\n");
}

TEST(SavePeriod, ListThatCannotBeWrittenLeavesNoNewPeriodAndNoMovedFile)
{
    struct Case {
        const char* name;
        int pending;
        bool documentWritten;  // in place: the file is read back with the edit
    };
    // fratil.dfd is replaced by a folder so the list cannot be written. Append and insert leave no
    // new or moved file and keep the old table and list. At a listed start the document is written
    // in place, yet writeError is still reported.
    const Case cases[] = {{"append", 400, false}, {"insert", 150, false}, {"a period's start", 200, true}};
    for (const Case& c : cases) {
        TeamFolder team({100, 200, 300});
        const QString list = team.folders.userFolder + "fratil.dfd";
        ASSERT_TRUE(QFile::remove(list));
        ASSERT_TRUE(QDir().mkpath(list + "/inside"));
        team.loaded = 1;
        const SaveOutcome out = team.save(c.pending, "edit");
        EXPECT_TRUE(out.writeError) << c.name;
        EXPECT_FALSE(out.copyFailed) << c.name;
        EXPECT_EQ(out.documentWritten, c.documentWritten) << c.name;
        EXPECT_EQ(startsOf(team.table), (std::vector<int>{100, 200, 300})) << c.name;
        EXPECT_EQ(team.list.Lines(), (QStringList{"100", "200", "300"})) << c.name;
        EXPECT_EQ(team.loaded, 1) << c.name;
        EXPECT_EQ(readBytes(team.folders.timetablePath), "P100\r\n") << c.name;
        EXPECT_EQ(readBytes(team.file(1)), c.documentWritten ? "edit\r\n" : "P200\r\n") << c.name;
        EXPECT_EQ(readBytes(team.file(2)), "P300\r\n") << c.name;
        EXPECT_FALSE(QFile::exists(team.folders.userFolder + "S3.dfd")) << c.name;
    }
}

TEST(SavePeriod, ListThatCannotBeWrittenAfterARetirementLeavesTheTableNamingTheFiles)
{
    // An insert into a full list retires the oldest period, which cannot be put back when
    // the list then fails: the table names every file as it lies, the new period included.
    TeamFolder team(weeklyStarts(80));
    const QString list = team.folders.userFolder + "fratil.dfd";
    ASSERT_TRUE(QFile::remove(list));
    ASSERT_TRUE(QDir().mkpath(list + "/inside"));
    team.loaded = 40;
    const SaveOutcome out = team.save(1283, "edit");  // between 1280 and 1287
    EXPECT_TRUE(out.writeError);
    // 1283 falls in period 40, which starts at 1280, so the insert retires 1000 and keeps 80
    // entries. Each file holds its start or, at 1283, the edit, and the list in memory matches the
    // table though its file could not be written.
    EXPECT_EQ(team.table.count, 80);
    for (int i = 0; i < team.table.count; ++i) {
        const QByteArray content = readBytes(team.file(i));
        if (team.table.start[i] == 1283)
            EXPECT_EQ(content, "edit\r\n") << i;
        else
            EXPECT_EQ(content, "P" + QByteArray::number(team.table.start[i]) + "\r\n") << i;
    }
    EXPECT_EQ(team.list.Lines(), PeriodListLines(team.table));
}

TEST(SavePeriod, UnreadableListOrDamagedTargetLosesNothing)
{
    TeamFolder team({100, 200});
    PeriodTable empty;
    // With the table emptied in memory the save takes NoPeriodTable and writes nothing, so the
    // main file and the list on disk stay as they were.
    team.table = empty;
    const QByteArray main = readBytes(team.folders.timetablePath);
    SaveOutcome out = team.save(300, "edit");
    EXPECT_EQ(out.branch, SaveBranch::NoPeriodTable);
    EXPECT_FALSE(out.documentWritten);
    EXPECT_EQ(readBytes(team.folders.timetablePath), main);
    EXPECT_EQ(team.listBytes(), "100\r\n200\r\n");

    // A period file that no longer reads as a timetable is kept aside before it is rewritten.
    TeamFolder damaged({100, 200});
    writeBytes(damaged.file(1), "x\r\nMath\r\n");
    damaged.loaded = 1;
    // The loaded S1 holds "x" and "Math", and saving with nothing pending rewrites it while its
    // old bytes survive unchanged in the .damaged copy.
    out = damaged.save(0, "edit");
    EXPECT_TRUE(out.documentWritten);
    EXPECT_EQ(readBytes(damaged.file(1)), "edit\r\n");
    EXPECT_EQ(readBytes(damaged.file(1) + ".damaged"), "x\r\nMath\r\n");
}

TEST(WeekNotes, NameAndDeleteWhenEmpty)
{
    // A week file name maps to its notes file by swapping .dff for .dfz. Built from a year and a
    // week, the name gets the week as two digits.
    EXPECT_EQ(weeknotes::NotesFileName("a200507.dff"), "a200507.dfz");
    EXPECT_EQ(weeknotes::NotesFileName(2005, 7), "a200507.dfz");
    EXPECT_EQ(weeknotes::NotesFileName(2005, 12), "a200512.dfz");

    QTemporaryDir dir;
    const QString path = dir.filePath("a200507.dfz");
    TStringList memo(QStringList{"bring gym clothes", ""});
    // SaveWeekNotes writes the lines with CRLF and returns true. Empty text removes the file and
    // returns false, and with no file there a second call also returns false.
    EXPECT_TRUE(weeknotes::SaveWeekNotes(path, memo.Text(), memo));
    EXPECT_EQ(readBytes(path), "bring gym clothes\r\n\r\n");
    TStringList none;
    EXPECT_FALSE(weeknotes::SaveWeekNotes(path, QString(), none));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(weeknotes::SaveWeekNotes(path, QString(), none));  // nothing there: nothing happens
}
