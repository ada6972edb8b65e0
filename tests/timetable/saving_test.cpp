// Periods and saving in the main window: which file an edit writes, how the period list
// grows, which period a date shows, and what a damaged or missing file does.
#include "periods_fixture.h"
#include "smalldisk.h"

#include "platform/core/wholefile.h"
#include "timetable/model/weeknotes.h"

#include <QTest>

#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

using namespace plandor;

namespace {

using SavingTest = PeriodsWindowTest;

TEST_F(SavingTest, NewTimetableWritesMainFileAndListAndAnEditInItsWeekRewritesTheMainFile)
{
    // The state New leaves before its save: one-line list, blank document, whole write.
    SetShown(2004, 9, 8);
    form->SetCaption(QStringLiteral("Team.dfd"));
    form->Memo3.Clear();
    form->ClearPeriodTable();
    form->ComputeWeekStart();
    EXPECT_EQ(form->PendingPeriodStart, 12668);
    form->Memo3.Add(QString::number(form->PendingPeriodStart));
    form->PendingPeriodStart = 0;
    form->ClearTimetable();
    form->TimetableToLines();
    form->TimetableOpen = true;
    form->UserFolder = userFolder;
    form->TimetablePath = programFolder + QStringLiteral("Team.dfd");
    form->WriteWholeTimetable = true;
    form->LoadedPeriod = -1;
    form->BuildPeriodTable();
    form->LoadPeriodForDate();
    form->TimetableModified = true;
    form->Save1Click(nullptr);

    const QStringList main = Lines(programFolder + QStringLiteral("Team.dfd"));
    ASSERT_EQ(main.size(), 186);
    EXPECT_EQ(main[0], QStringLiteral("800"));
    EXPECT_EQ(main[1], QStringLiteral("Empty"));
    EXPECT_EQ(ListLines(), QStringList{QStringLiteral("12668")});
    EXPECT_FALSE(form->WriteWholeTimetable);
    EXPECT_FALSE(form->Save1->Enabled());

    EditMonday(QStringLiteral("Math"));
    EXPECT_EQ(MainSubject(), QStringLiteral("Math"));
    EXPECT_EQ(ListLines(), QStringList{QStringLiteral("12668")});
    EXPECT_FALSE(QFile::exists(userFolder + QStringLiteral("S1.dfd")));
    EXPECT_EQ(form->PendingPeriodStart, 0);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(SavingTest, EditBeforeTheFirstStartRewritesTheMainFileAndMovesTheFirstStart)
{
    WriteMain(QStringLiteral("Main"));
    WriteList({Day(2004, 9, 13)});
    Open(2004, 9, 1);  // Wednesday; its Monday is 30 August
    ASSERT_EQ(form->DayRecords[0].subject[0], QStringLiteral("Main"));

    EditMonday(QStringLiteral("Edited"));
    EXPECT_EQ(MainSubject(), QStringLiteral("Edited"));
    EXPECT_EQ(ListLines(), QStringList{QString::number(Day(2004, 8, 30))});
    EXPECT_FALSE(QFile::exists(userFolder + QStringLiteral("S1.dfd")));
}

TEST_F(SavingTest, AppendWritesTheNewLastPeriodAndEarlierWeeksKeepTheMainFile)
{
    const int s0 = Day(2004, 9, 6);
    WriteMain(QStringLiteral("Main"));
    WriteList({s0});
    Open(2004, 9, 22);  // two weeks after the first start

    EditMonday(QStringLiteral("Edited"));
    const int p = Day(2004, 9, 20);
    EXPECT_EQ(SSubject(1), QStringLiteral("Edited"));
    EXPECT_EQ(MainSubject(), QStringLiteral("Main"));
    EXPECT_EQ(ListLines(), (QStringList{QString::number(s0), QString::number(p)}));
    EXPECT_EQ(form->LoadedPeriod, 1);
    EXPECT_EQ(form->PendingPeriodStart, 0);

    // Typing in the notes right away rewrites the new period's file, not the main file.
    QFile::remove(userFolder + QStringLiteral("S1.dfd"));
    form->NotesMemo->SetText(QStringLiteral("bring the atlas"));
    for (int i = 0; i < 3; ++i)
        Application->ProcessMessages();  // the save of what was typed
    EXPECT_EQ(SSubject(1), QStringLiteral("Edited"));
    EXPECT_EQ(MainSubject(), QStringLiteral("Main"));
    EXPECT_TRUE(QFile::exists(userFolder + weeknotes::NotesFileName(2004, 39)));

    GoTo(2004, 9, 15);
    EXPECT_EQ(form->LoadedPeriod, 0);
    EXPECT_EQ(form->LessonPanels[0][0]->Caption(), QStringLiteral("Main"));
    GoTo(2004, 9, 21);
    EXPECT_EQ(form->LoadedPeriod, 1);
    EXPECT_EQ(form->LessonPanels[0][0]->Caption(), QStringLiteral("Edited"));
}

TEST_F(SavingTest, InsertMovesLaterPeriodsUpAndASecondEditInThatWeekRewritesTheInsertedPeriod)
{
    const int s0 = Day(2004, 9, 6), s1 = Day(2004, 9, 20), s2 = Day(2004, 10, 18);
    WriteMain(QStringLiteral("Main"));
    WriteS(1, QStringLiteral("One"));
    WriteS(2, QStringLiteral("Two"));
    WriteList({s0, s1, s2});
    Open(2004, 10, 6);
    ASSERT_EQ(form->DayRecords[0].subject[0], QStringLiteral("One"));

    EditMonday(QStringLiteral("Edited"));
    const int p = Day(2004, 10, 4);
    const QStringList inserted{QString::number(s0), QString::number(s1), QString::number(p), QString::number(s2)};
    EXPECT_EQ(SSubject(1), QStringLiteral("One"));
    EXPECT_EQ(SSubject(2), QStringLiteral("Edited"));
    EXPECT_EQ(SSubject(3), QStringLiteral("Two"));
    EXPECT_EQ(ListLines(), inserted);
    EXPECT_EQ(form->LoadedPeriod, 2);

    GoTo(2004, 10, 7);
    EditMonday(QStringLiteral("Again"));
    EXPECT_EQ(SSubject(2), QStringLiteral("Again"));
    EXPECT_EQ(SSubject(3), QStringLiteral("Two"));
    EXPECT_FALSE(QFile::exists(userFolder + QStringLiteral("S4.dfd")));
    EXPECT_EQ(ListLines(), inserted);
    EXPECT_TRUE(Messages().empty());

    // The later period still shows under its own start.
    GoTo(2004, 10, 20);
    EXPECT_EQ(form->LoadedPeriod, 3);
    EXPECT_EQ(form->DayRecords[0].subject[0], QStringLiteral("Two"));
}

// A failed save is reported, the window shows the period as its files hold it again, and
// nothing of the failed edit is left for a later save to carry out.
TEST_F(SavingTest, FailedCopyIsReportedOnceAndLaterSavesInheritNothing)
{
    const int s0 = Day(2004, 9, 6), s1 = Day(2004, 9, 20), s2 = Day(2004, 10, 18);
    const QStringList list{QString::number(s0), QString::number(s1), QString::number(s2)};
    WriteMain(QStringLiteral("Main"));
    WriteS(1, QStringLiteral("One"));
    WriteS(2, QStringLiteral("Two"));
    WriteList({s0, s1, s2});
    ASSERT_TRUE(QDir().mkpath(userFolder + QStringLiteral("S3.dfd")));  // no file can be copied there
    Open(2004, 10, 6);

    EditMonday(QStringLiteral("Edited"));
    EXPECT_EQ(Messages(), std::vector<QString>{QStringLiteral("Copy file error!")});
    EXPECT_EQ(SSubject(1), QStringLiteral("One"));
    EXPECT_EQ(SSubject(2), QStringLiteral("Two"));
    EXPECT_EQ(ListLines(), list);
    EXPECT_FALSE(QFile::exists(userFolder + QStringLiteral("fagl.txt")));
    EXPECT_EQ(form->DayRecords[0].subject[0], QStringLiteral("One"));
    EXPECT_EQ(form->LessonPanels[0][0]->Caption(), QStringLiteral("One"));
    EXPECT_EQ(form->PendingPeriodStart, 0);
    EXPECT_FALSE(form->TimetableModified);
    EXPECT_FALSE(form->Save1->Enabled());

    // Notes in that week, then in a week of the main file, while the obstacle stays: each
    // saves its own week's period and nothing else, and says nothing.
    QTest::keyClick(form->NotesMemo->Widget(), Qt::Key_A);
    GoTo(2004, 9, 8);
    QTest::keyClick(form->NotesMemo->Widget(), Qt::Key_B);
    EXPECT_EQ(Messages().size(), 1u);
    EXPECT_EQ(MainSubject(), QStringLiteral("Main"));
    EXPECT_EQ(SSubject(1), QStringLiteral("One"));
    EXPECT_EQ(SSubject(2), QStringLiteral("Two"));
    EXPECT_EQ(ListLines(), list);

    // Without the obstacle the edit, made again, goes where it belongs.
    ASSERT_TRUE(QDir(userFolder).rmdir(QStringLiteral("S3.dfd")));
    GoTo(2004, 10, 6);
    EditMonday(QStringLiteral("Edited"));
    EXPECT_EQ(SSubject(1), QStringLiteral("One"));
    EXPECT_EQ(SSubject(2), QStringLiteral("Edited"));
    EXPECT_EQ(SSubject(3), QStringLiteral("Two"));
    EXPECT_EQ(ListLines().size(), 4);
    EXPECT_EQ(Messages().size(), 1u);
}

TEST_F(SavingTest, FailedWriteIsReportedAndTheNextTimetableInheritsNothing)
{
    const int s0 = Day(2004, 9, 6), s1 = Day(2004, 9, 20);
    WriteMain(QStringLiteral("Main"));
    WriteList({s0, s1});
    ASSERT_TRUE(QDir().mkpath(userFolder + QStringLiteral("S1.dfd")));  // no file can be written there
    MakeUserFolder(QStringLiteral("Other"));
    WritePeriod(programFolder + QStringLiteral("Other.dfd"), QStringLiteral("Theirs"));
    WriteList({s0}, QStringLiteral("Other"));
    userFolder = programFolder + QStringLiteral("Team/");
    Open(2004, 9, 8);
    GoTo(2004, 9, 22);  // period 1 shows the lines of period 0, as its file is missing
    ASSERT_EQ(form->LoadedPeriod, 1);
    ASSERT_TRUE(RecordedMessages().empty());

    EditMonday(QStringLiteral("Edited"));
    ASSERT_EQ(RecordedMessages().size(), 1u);
    EXPECT_EQ(RecordedMessages()[0].kind, MessageKind::Exception);
    EXPECT_EQ(form->DayRecords[0].subject[0], QStringLiteral("Main"));
    EXPECT_EQ(form->PendingPeriodStart, 0);
    EXPECT_FALSE(form->Save1->Enabled());

    // Another timetable, opened in another week: its notes save only its own period.
    Open(2004, 10, 6, QStringLiteral("Other"));
    QTest::keyClick(form->NotesMemo->Widget(), Qt::Key_A);
    EXPECT_EQ(RecordedMessages().size(), 1u);
    EXPECT_EQ(Lines(programFolder + QStringLiteral("Other/fratil.dfd")), QStringList{QString::number(s0)});
    EXPECT_FALSE(QFile::exists(programFolder + QStringLiteral("Other/S1.dfd")));
    EXPECT_EQ(MondaySubject(programFolder + QStringLiteral("Other.dfd")), QStringLiteral("Theirs"));
    EXPECT_EQ(MainSubject(), QStringLiteral("Main"));
    EXPECT_EQ(ListLines(), (QStringList{QString::number(s0), QString::number(s1)}));
}

// Each step of an insert, made to fail in turn: the steps before it are put back or stay,
// none after it runs, and the files read back as the window then shows them.
TEST_F(SavingTest, SaveRunsItsStepsInOrderAndStopsAtTheFirstThatFails)
{
    const int s0 = Day(2004, 9, 6), s1 = Day(2004, 9, 20), s2 = Day(2004, 10, 18), p = Day(2004, 10, 4);
    const QStringList before{QString::number(s0), QString::number(s1), QString::number(s2)};
    const QStringList after{QString::number(s0), QString::number(s1), QString::number(p), QString::number(s2)};
    struct Case {
        const char* obstacle;  // a folder where the step writes its file
        bool notesPending;     // the week notes' last save failed
        bool edited;           // the edit is in its period
        int messages;
    };
    const Case cases[] = {
        {"a200441.dfz", true, false, 2},  // notes first: the edit writes nothing
        {"S3.dfd", false, false, 1},      // the renumbering before the edited period
        {"fratil.dfd", false, false, 1},  // the list after the period files: they go back
        {"fagl.txt", false, true, 1},     // the catalogue last: the edit is saved
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.obstacle);
        DestroyForms();
        ClearRecordedMessages();
        ASSERT_TRUE(QDir(userFolder).removeRecursively());
        MakeUserFolder(QStringLiteral("Team"));
        CreateForms();
        ShowMainWindow();
        WriteMain(QStringLiteral("Main"));
        WriteS(1, QStringLiteral("One"));
        WriteS(2, QStringLiteral("Two"));
        WriteList({s0, s1, s2});
        Open(2004, 10, 6);
        const QString obstacle = userFolder + QLatin1String(c.obstacle);
        QFile::remove(obstacle);
        ASSERT_TRUE(QDir().mkpath(obstacle + QStringLiteral("/inside")));
        if (c.notesPending) {
            QTest::keyClick(form->NotesMemo->Widget(), Qt::Key_A);
            Application->ProcessMessages();  // the keystroke's save
        }

        EditMonday(QStringLiteral("Edited"));
        ASSERT_TRUE(QDir(obstacle).removeRecursively());
        if (QLatin1String(c.obstacle) == QLatin1String("fratil.dfd"))
            WriteList({s0, s1, s2});
        EXPECT_EQ(static_cast<int>(Messages().size()), c.messages);
        EXPECT_EQ(MainSubject(), QStringLiteral("Main"));
        EXPECT_EQ(SSubject(1), QStringLiteral("One"));
        EXPECT_EQ(SSubject(2), c.edited ? QStringLiteral("Edited") : QStringLiteral("Two"));
        EXPECT_EQ(SSubject(3), c.edited ? QStringLiteral("Two") : QStringLiteral("<none>"));
        EXPECT_EQ(form->DayRecords[0].subject[0], c.edited ? QStringLiteral("Edited") : QStringLiteral("One"));
        EXPECT_EQ(form->PendingPeriodStart, 0);
        EXPECT_EQ(ListLines(), c.edited ? after : before);

        // The next date change reads back what the window showed.
        GoTo(2004, 10, 7);
        EXPECT_EQ(form->DayRecords[0].subject[0], c.edited ? QStringLiteral("Edited") : QStringLiteral("One"));
    }
}

// The list cannot be read at a date change, or written by a save: an edit says so and
// leaves every file as it was.
TEST_F(SavingTest, UnreadableOrUnwritableListStopsAnEditWithItsMessage)
{
    const int s0 = Day(2004, 9, 6), s1 = Day(2004, 9, 20);
    WriteMain(QStringLiteral("Main"));
    WriteS(1, QStringLiteral("One"));
    WriteList({s0, s1});
    Open(2004, 10, 6);
    WriteLines(userFolder + QStringLiteral("fratil.dfd"), {QString::number(s0), QStringLiteral("x")});
    GoTo(2004, 10, 7);
    ASSERT_EQ(Messages(), std::vector<QString>{QStringLiteral("'x' is not a valid integer value")});

    EditMonday(QStringLiteral("Edited"));
    EXPECT_EQ(Messages(), (std::vector<QString>{QStringLiteral("'x' is not a valid integer value"), QStringLiteral("'x' is not a valid integer value")}));
    EXPECT_EQ(SSubject(1), QStringLiteral("One"));
    EXPECT_FALSE(QFile::exists(userFolder + QStringLiteral("S2.dfd")));
    EXPECT_EQ(ListLines(), (QStringList{QString::number(s0), QStringLiteral("x")}));
    // Without the list no period is known for the date: none is shown or held.
    EXPECT_EQ(form->LoadedPeriod, -1);
    EXPECT_TRUE(form->DayRecords[0].subject[0].isEmpty());

    // A list that the append cannot write: the new period goes again.
    WriteList({s0, s1});
    GoTo(2004, 10, 6);
    ClearRecordedMessages();
    const QString list = userFolder + QStringLiteral("fratil.dfd");
    ASSERT_TRUE(QFile::remove(list));
    ASSERT_TRUE(QDir().mkpath(list + QStringLiteral("/inside")));
    EditMonday(QStringLiteral("Edited"));
    ASSERT_EQ(RecordedMessages().size(), 1u);
    EXPECT_EQ(RecordedMessages()[0].kind, MessageKind::Exception);
    EXPECT_FALSE(QFile::exists(userFolder + QStringLiteral("S2.dfd")));
    EXPECT_EQ(SSubject(1), QStringLiteral("One"));
    EXPECT_EQ(form->DayRecords[0].subject[0], QStringLiteral("One"));
    EXPECT_EQ(form->frada.count, 2);
    EXPECT_FALSE(form->Save1->Enabled());
    ASSERT_TRUE(QDir(list).removeRecursively());
    WriteList({s0, s1});
    GoTo(2004, 10, 7);
    EXPECT_EQ(form->LoadedPeriod, 1);
    EXPECT_EQ(form->DayRecords[0].subject[0], QStringLiteral("One"));
}

TEST_F(SavingTest, EditsOnAFullDiskAreReportedAndKeepEveryFile)
{
    SmallDisk disk("1m");
    SKIP_WITHOUT_SMALL_DISK(disk);
    programFolder = disk.path();
    SetProgramFolderForTest(programFolder);
    form->ProgramFolder = programFolder;
    MakeUserFolder(QStringLiteral("Team"));
    const int s0 = Day(2004, 9, 6), s1 = Day(2004, 9, 20), s2 = Day(2004, 10, 18);
    WriteMain(QStringLiteral("Main"));
    WriteS(1, QStringLiteral("One"));
    WriteS(2, QStringLiteral("Two"));
    WriteList({s0, s1, s2});
    Open(2004, 9, 22);
    ASSERT_EQ(form->LoadedPeriod, 1);

    struct Case {
        const char* name;
        QDate date;
        int period;  // the file that holds the edit once the disk has room
    };
    const Case cases[] = {
        {"rewriting a period", QDate(2004, 9, 22), 1},
        {"inserting a period", QDate(2004, 10, 6), 2},
        {"appending a period", QDate(2004, 11, 3), 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GoTo(c.date.year(), c.date.month(), c.date.day());
        const auto before = disk.snapshot();
        const QString shown = form->DayRecords[0].subject[0];
        const size_t messages = RecordedMessages().size();
        disk.fill();
        EditMonday(QString::fromLatin1(c.name));
        EXPECT_EQ(RecordedMessages().size(), messages + 1) << "the failed write is reported";
        EXPECT_EQ(disk.snapshot(), before) << "every file stays as it was";
        // The window shows what the files hold, so no later save carries the failed edit.
        EXPECT_EQ(form->DayRecords[0].subject[0], shown);
        EXPECT_FALSE(form->Save1->Enabled());
        EXPECT_EQ(form->PendingPeriodStart, 0);

        disk.empty();
        EditMonday(QString::fromLatin1(c.name));
        EXPECT_EQ(SSubject(c.period), QString::fromLatin1(c.name));
        EXPECT_FALSE(form->Save1->Enabled());
    }
    EXPECT_EQ(SSubject(3), QStringLiteral("Two"));
    EXPECT_EQ(ListLines().size(), 5);
}

TEST_F(SavingTest, AnInsertStoppedAfterAnyFileStepOpensAsBeforeOrAsAfter)
{
    const int s0 = Day(2004, 9, 6), s1 = Day(2004, 9, 20), s2 = Day(2004, 10, 18);
    const QDate weeks[] = {QDate(2004, 9, 8), QDate(2004, 9, 22), QDate(2004, 10, 6), QDate(2004, 10, 20)};
    // Monday's first lesson in a week of each period, as the window shows it after Open.
    auto shown = [&] {
        std::vector<std::string> subjects;
        for (const QDate& week : weeks) {
            Open(week.year(), week.month(), week.day());
            subjects.push_back(form->DayRecords[0].subject[0].toStdString());
        }
        return subjects;
    };
    const std::vector<std::string> before{"Main", "One", "One", "Two"};
    const std::vector<std::string> after{"Main", "One", "Edited", "Two"};
    for (int stopAt = 1;; ++stopAt) {
        ASSERT_LT(stopAt, 100);
        QDir(userFolder).removeRecursively();
        MakeUserFolder(QStringLiteral("Team"));
        WriteMain(QStringLiteral("Main"));
        WriteS(1, QStringLiteral("One"));
        WriteS(2, QStringLiteral("Two"));
        WriteList({s0, s1, s2});
        Open(2004, 10, 6);
        const pid_t child = ::fork();
        if (child == 0) {
            int steps = 0;
            SetFileStepHookForTest([&](const char*, const QString&) {
                if (++steps == stopAt)
                    ::_exit(0);
            });
            EditMonday(QStringLiteral("Edited"));
            ::_exit(3);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        const std::vector<std::string> read = shown();
        if (read != before) {
            EXPECT_EQ(read, after) << "stopped after step " << stopAt;
        }
        if (WEXITSTATUS(status) == 3) {
            EXPECT_EQ(read, after);
            break;
        }
    }
    EXPECT_TRUE(RecordedMessages().empty());
}

// Equal first starts: the main file is still shown before them, so a later append keeps it.
TEST_F(SavingTest, AppendAfterEqualStartsKeepsEveryPeriodFile)
{
    WriteMain(QStringLiteral("P0"));
    WriteS(1, QStringLiteral("P1"));
    WriteList({12668, 12668, 12682});
    Open(2004, 8, 23);
    EXPECT_EQ(form->DayRecords[0].subject[0], QStringLiteral("P0"));
    GoTo(2004, 10, 6);
    EditMonday(QStringLiteral("New"));
    EXPECT_EQ(MainSubject(), QStringLiteral("P0"));
    EXPECT_EQ(SSubject(1), QStringLiteral("P1"));
    EXPECT_EQ(SSubject(3), QStringLiteral("New"));
    EXPECT_EQ(ListLines(), (QStringList{"12668", "12668", "12682", QString::number(Day(2004, 10, 4))}));
    GoTo(2004, 8, 23);
    EXPECT_EQ(form->DayRecords[0].subject[0], QStringLiteral("P0"));
}

TEST_F(SavingTest, EditInTheFirstWeekOf1970IsSavedIntoTheLoadedPeriod)
{
    WriteMain(QStringLiteral("Main"));
    WriteList({1});
    Open(1970, 1, 1);  // a Thursday; its Monday lies in 1969
    EditMonday(QStringLiteral("Edited"));
    EXPECT_EQ(form->PendingPeriodStart, -1);
    EXPECT_EQ(MainSubject(), QStringLiteral("Edited"));
    EXPECT_EQ(ListLines(), QStringList{QStringLiteral("1")});
}

TEST_F(SavingTest, ListOf205LinesGivesATableOf200Periods)
{
    const int base = Day(2000, 1, 3);  // a Monday
    std::vector<int> starts;
    for (int i = 0; i < 205; ++i)
        starts.push_back(base + 7 * i);
    WriteMain(QStringLiteral("Main"));
    WriteList(starts);
    WriteS(199, QStringLiteral("Last"));
    WriteS(202, QStringLiteral("Unused"));

    const QDate shown = QDate(2000, 1, 5).addDays(7 * 202);
    Open(shown.year(), shown.month(), shown.day());
    EXPECT_EQ(form->frada.count, 200);
    EXPECT_EQ(form->LoadedPeriod, 199);
    EXPECT_EQ(form->DayRecords[0].subject[0], QStringLiteral("Last"));
}

TEST_F(SavingTest, MissingPeriodFileShowsTheLinesThatWereInTheBuffer)
{
    const int s0 = Day(2004, 9, 6), s1 = Day(2004, 9, 20);
    WriteMain(QStringLiteral("Main"));
    WriteList({s0, s1});
    Open(2004, 9, 8);
    ASSERT_EQ(form->LoadedPeriod, 0);

    GoTo(2004, 9, 22);
    EXPECT_EQ(form->LoadedPeriod, 1);
    EXPECT_EQ(form->LessonPanels[0][0]->Caption(), QStringLiteral("Main"));
    EXPECT_EQ(form->SchoolClassName, QStringLiteral("7b"));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(SavingTest, TimetableWithoutItsUserFolderOpensWithOneAndSavesEdits)
{
    // A main file copied into the program folder on its own.
    WritePeriod(programFolder + QStringLiteral("Solo.dfd"), QStringLiteral("Main"));
    Open(2004, 9, 8, QStringLiteral("Solo"));
    ASSERT_EQ(form->DayRecords[0].subject[0], QStringLiteral("Main"));
    EXPECT_TRUE(QFileInfo(programFolder + QStringLiteral("Solo")).isDir());

    EditMonday(QStringLiteral("Edited"));
    EXPECT_TRUE(Messages().empty());
    EXPECT_FALSE(form->Save1->Enabled());
    EXPECT_EQ(MondaySubject(programFolder + QStringLiteral("Solo/S1.dfd")), QStringLiteral("Edited"));
    EXPECT_EQ(Lines(programFolder + QStringLiteral("Solo/fratil.dfd")),
              (QStringList{QStringLiteral("0"), QString::number(Day(2004, 9, 6))}));
    EXPECT_EQ(MondaySubject(programFolder + QStringLiteral("Solo.dfd")), QStringLiteral("Main"));
}

TEST_F(SavingTest, BadStartLineIsReportedAndTheDaysBeforeItKeepTheFileValues)
{
    WriteMain(QStringLiteral("Main"));
    TStringList damaged;
    damaged.LoadFromFile(programFolder + QStringLiteral("Team.dfd"));
    damaged.Put(document::StartLine(2), QStringLiteral("x8"));
    damaged.SaveToFile(programFolder + QStringLiteral("Team.dfd"));
    WriteList({Day(2004, 9, 6)});

    Open(2004, 9, 8);
    ASSERT_EQ(RecordedMessages().size(), 1u);
    EXPECT_EQ(RecordedMessages()[0].kind, MessageKind::Exception);
    EXPECT_EQ(RecordedMessages()[0].text, QStringLiteral("'x8' is not a valid integer value"));
    EXPECT_EQ(form->DayRecords[0].subject[0], QStringLiteral("Main"));
    EXPECT_EQ(form->DayRecords[1].start, 800);
    EXPECT_EQ(form->DayRecords[1].subject[0], QStringLiteral("Empty"));
    for (int d = 2; d < 5; ++d) {
        EXPECT_EQ(form->DayRecords[d].start, 0);
        EXPECT_TRUE(form->DayRecords[d].subject[0].isEmpty());
    }
    EXPECT_TRUE(form->LessonPanels[0][0]->Caption().isEmpty());  // the grid is not refilled

    // An edit then rewrites the file; what could not be read is kept beside it.
    EditMonday(QStringLiteral("Edited"));
    EXPECT_EQ(MainSubject(), QStringLiteral("Edited"));
    EXPECT_EQ(Lines(programFolder + QStringLiteral("Team.dfd.damaged")).value(document::StartLine(2)),
              QStringLiteral("x8"));
}

TEST_F(SavingTest, EverySaveMergesTheGridIntoTheCatalogueOfTheOpenTimetable)
{
    WriteMain(QStringLiteral("Main"));
    WriteList({Day(2004, 9, 6)});
    TStringList known(QStringList{"Art", "R1", "T1", "Bio", "R2", "T2", "surplus"});
    known.SaveToFile(userFolder + QStringLiteral("fagl.txt"));
    Open(2004, 9, 8);

    document::ClearDayRecords(form->DayRecords);
    form->DayRecords[0].subject[1] = QStringLiteral("Bio");
    form->DayRecords[0].room[1] = QStringLiteral("R8");
    form->DayRecords[0].teacher[1] = QStringLiteral("T8");
    form->DayRecords[1].subject[0] = QStringLiteral("Art");
    form->DayRecords[1].room[0] = QStringLiteral("R9");
    form->DayRecords[1].teacher[0] = QStringLiteral("T9");
    form->DayRecords[0].room[0] = QStringLiteral("M1");
    form->DayRecords[0].teacher[0] = QStringLiteral("MT");
    EditMonday(QStringLiteral("Math"));
    EXPECT_EQ(Lines(userFolder + QStringLiteral("fagl.txt")),
              (QStringList{"Math", "M1", "MT", "Art", "R9", "T9", "Bio", "R8", "T8", "surplus"}));

    // Another timetable merges into its own catalogue only.
    const QString other = programFolder + QStringLiteral("Other/");
    ASSERT_TRUE(QDir().mkpath(other));
    WritePeriod(programFolder + QStringLiteral("Other.dfd"), QStringLiteral("Chess"));
    TStringList(QStringList{QString::number(Day(2004, 9, 6))}).SaveToFile(other + QStringLiteral("fratil.dfd"));
    Open(2004, 9, 8, QStringLiteral("Other"));
    ASSERT_EQ(form->UserFolder, other);
    EditMonday(QStringLiteral("Chess"));
    EXPECT_EQ(Lines(other + QStringLiteral("fagl.txt")),
              (QStringList{"Empty", "", "", "Chess", "", ""}));
}

}  // namespace
