// Homework of a lesson through the homework dialog: the week file it writes, the
// reminder list it keeps, shortcuts added, created and opened, and its close question.
#include "files_fixture.h"

#include "fileutil.h"
#include "timetable/model/reminders.h"

using namespace plandor;

namespace {

// Fixture with one timetable, "Team", whose first lesson on each weekday carries a two-letter
// subject from "Mo" to "Fr", so that reminder records can be told apart by the subject the dialog
// writes. The user folder and a separate documents folder are kept for building expected paths.
class HomeworkDialogTest : public FilesWindowTest {
protected:
    void SetUp() override
    {
        FilesWindowTest::SetUp();
        // All five day records are cleared first, so only the first-lesson subject differs from
        // the cleared state.
        document::skemadag days[document::DayCount];
        document::ClearTimetable(days);
        const char* subjects[] = {"Mo", "Tu", "We", "Th", "Fr"};
        for (int d = 0; d < document::DayCount; ++d)
            days[d].subject[0] = QString::fromLatin1(subjects[d]);
        WriteTimetable(QStringLiteral("Team"), days, {QStringLiteral("0")});
        // The caption is checked because every later path depends on the user folder of the opened
        // timetable.
        Run([&] { form->OpenTimetable(programFolder + QStringLiteral("Team.dfd")); });
        ASSERT_EQ(form->Caption(), QStringLiteral("Team.dfd"));
        userFolder = programFolder + QStringLiteral("Team/");
        // Shortcut documents live outside the user folder, so an expected record path can never be
        // mistaken for a week or reminder file.
        docs = root.path() + QStringLiteral("/docs/");
        ASSERT_TRUE(QDir().mkpath(docs));
    }

    // Selects the first lesson of day d (0..4) and runs the homework dialog with the answer.
    void Homework(int d, std::function<int()> inDialog)
    {
        // The click selects the lesson first, because the homework button acts on the selected
        // cell.
        ClickCell(d, 0);
        // The callback runs while the modal dialog is shown; its return value is taken as the
        // dialog's result.
        answers[Form5] = std::move(inDialog);
        Run([&] { form->HomeworkButton->Click(); });
    }
    // Add Shortcut with the file chosen in the open dialog.
    void AddShortcut(const QString& path)
    {
        // The queued path answers the next open-file request that Button1 makes.
        files.push_back(path);
        Form5->Button1->Click();
    }
    QString Doc(const char* name) const { return docs + QString::fromLatin1(name); }
    QString Lek() const { return userFolder + QStringLiteral("lek.flk"); }
    static int Day(int y, int m, int d) { return dates::DayNumber(y, m, d); }
    // Flattens (day number, subject, path) triples into the three-lines-per-record layout of the
    // reminder list, so {L, "We", p} becomes the lines L, "We", p.
    static QStringList Records(const std::vector<std::tuple<int, const char*, QString>>& records)
    {
        QStringList lines;
        for (const auto& [day, subject, path] : records)
            lines << QString::number(day) << QString::fromLatin1(subject) << path;
        return lines;
    }

    QString userFolder;
    QString docs;
};

// Only text: the week file gets the record, but no shortcut means no reminder file and the cell
// turns green.
TEST_F(HomeworkDialogTest, TextWithoutShortcutsMakesARecordWithNoShortcutsAndNoReminder)
{
    ShowDate(2004, 9, 15);
    Homework(2, [&] {
        Form5->Memo1->Lines().Add(QStringLiteral("Read page 4"));
        Form5->Memo1->Lines().Add(QString());
        Form5->Memo1->Lines().Add(QStringLiteral("and 5"));
        return int(mrYes);
    });
    EXPECT_EQ(Form5->Caption(), QStringLiteral("  Homework ") + form->DayNameLabels[2]->Caption() + QStringLiteral("  We"));
    // Read as: day 3 (Wednesday), lesson 1, three text lines including the empty middle one, then
    // 0 shortcuts; the empty line is counted, so blank lines inside the text survive.
    EXPECT_EQ(Lines(userFolder + QStringLiteral("a200438.dff")),
              (QStringList{"3", "1", "3", "Read page 4", "", "and 5", "0"}));
    EXPECT_FALSE(QFile::exists(Lek()));
    // Green marks a lesson that has homework; test 80 shows that it returns to black once the
    // homework is gone.
    EXPECT_EQ(form->LessonPanels[2][0]->Font().Color(), clGreen);

    // Emptied again, the week has no file.
    Homework(2, [&] {
        Form5->Memo1->Clear();
        return int(mrYes);
    });
    // With no homework left in the week, the file is deleted rather than written empty.
    EXPECT_FALSE(QFile::exists(userFolder + QStringLiteral("a200438.dff")));
    EXPECT_EQ(form->LessonPanels[2][0]->Font().Color(), clBlack);
}

TEST_F(HomeworkDialogTest, ReminderGoesAfterTheLastEarlierDayOnceOnly)
{
    ShowDate(2004, 9, 15);
    const int L = Day(2004, 9, 15);  // the Wednesday; today lies a week before
    WriteLines(Lek(), Records({{L - 5, "A", "a"}, {L, "B", "b"}, {L, "C", "c"}, {L + 5, "D", "d"}}));
    // The dialog is confirmed twice, but a shortcut is added only when the list is empty, so the
    // second round only re-saves the same homework and must not duplicate the record.
    for (int confirm = 0; confirm < 2; ++confirm)
        Homework(2, [&] {
            if (Form5->ListBox1->Count() == 0)
                AddShortcut(Doc("essay.doc"));
            return int(mrYes);
        });
    // The new record for day L goes after L - 5, the last record with a smaller day, and so ahead
    // of the existing L records; it appears exactly once after both rounds.
    EXPECT_EQ(Lines(Lek()), Records({{L - 5, "A", "a"}, {L, "We", Doc("essay.doc")}, {L, "B", "b"}, {L, "C", "c"}, {L + 5, "D", "d"}}));
    // Week file with no text lines (count 0) and one shortcut.
    EXPECT_EQ(Lines(userFolder + QStringLiteral("a200438.dff")), (QStringList{"3", "1", "0", "1", Doc("essay.doc")}));
}

TEST_F(HomeworkDialogTest, PastRecordsGoFromTheFrontOnlyAndTheInsertFollowsTheLastSmallerDay)
{
    ShowDate(2004, 9, 15);
    const int L = Day(2004, 9, 15);
    // Moving today to L - 4 makes L - 8 and L - 5 past, and L - 7 as well.
    form->TodayDate = {2004, 9, 11};  // L - 4
    WriteLines(Lek(), Records({{L - 8, "A", "a"}, {L - 5, "B", "b"}, {L + 2, "C", "c"}, {L - 7, "D", "d"}}));
    Homework(2, [&] {
        AddShortcut(Doc("x.txt"));
        return int(mrYes);
    });
    // Only the leading run of past records is dropped, so L - 7 survives behind L + 2; the insert
    // goes after L - 7, the last record with a day below L, which is the end of the list.
    EXPECT_EQ(Lines(Lek()), Records({{L + 2, "C", "c"}, {L - 7, "D", "d"}, {L, "We", Doc("x.txt")}}));
}

TEST_F(HomeworkDialogTest, LessonOfTodayLeavesTheReminderListAsItIs)
{
    // The fixture's default shown week contains this date, so Wednesday of that week is today.
    const int today = Day(2004, 9, 8);
    WriteLines(Lek(), Records({{today - 30, "Old", "o"}}));
    const QByteArray before = Bytes(Lek());
    Homework(2, [&] {  // Wednesday of the shown week is today
        AddShortcut(Doc("x.txt"));
        return int(mrYes);
    });
    // Byte equality shows that the list is neither extended nor pruned, even though it holds a
    // record thirty days old.
    EXPECT_EQ(Bytes(Lek()), before);
    // The shortcut is still stored in the week's homework.
    EXPECT_EQ(form->WeekHomework->shortcuts(2, 0), QStringList{Doc("x.txt")});
}

TEST_F(HomeworkDialogTest, RemovingTheLastShortcutRemovesTheRecordAndRemovingOneOfTwoAddsTheNewFirst)
{
    // A past lesson: its record goes with its last shortcut.
    ShowDate(2004, 9, 1);
    // Both dates are Wednesdays two weeks apart; the earlier one lies before the fixture's today.
    const int past = Day(2004, 9, 1);
    const int future = Day(2004, 9, 15);
    // Week 36 starts with one shortcut on Wednesday's first lesson, and the reminder list holds a
    // matching record for it.
    WriteLines(userFolder + QStringLiteral("a200436.dff"), {"3", "1", "0", "1", Doc("p1")});
    WriteLines(Lek(), Records({{past, "We", Doc("p1")}, {future, "We", Doc("f1")}}));
    // The week files are reloaded so that the dialog sees the file written above.
    Run([&] { form->LoadWeekFiles(); });
    Homework(2, [&] {
        Form5->ListBox1->SetItemIndex(0);
        Form5->ListBox1->Click();
        // The remove button (Button2) is enabled only while an item is selected, and is disabled
        // again once the list is empty.
        EXPECT_TRUE(Form5->Button2->Enabled());
        Form5->Button2->Click();
        EXPECT_FALSE(Form5->Button2->Enabled());
        return int(mrYes);
    });
    // Only the future record remains, and the now-empty week file is deleted.
    EXPECT_EQ(Lines(Lek()), Records({{future, "We", Doc("f1")}}));
    EXPECT_FALSE(QFile::exists(userFolder + QStringLiteral("a200436.dff")));

    // A future lesson losing its first of two shortcuts keeps the old record and gains one.
    ShowDate(2004, 9, 15);
    // The future week holds two shortcuts; removing index 0 leaves f2 as the first.
    WriteLines(userFolder + QStringLiteral("a200438.dff"), {"3", "1", "0", "2", Doc("f1"), Doc("f2")});
    Run([&] { form->LoadWeekFiles(); });
    Homework(2, [&] {
        Form5->ListBox1->SetItemIndex(0);
        Form5->ListBox1->Click();
        Form5->Button2->Click();
        return int(mrYes);
    });
    // No record has a day below the future day, so the new f2 record goes to the front; the old f1
    // record is kept.
    EXPECT_EQ(Lines(Lek()), Records({{future, "We", Doc("f2")}, {future, "We", Doc("f1")}}));
}

TEST_F(HomeworkDialogTest, TheDaysOfANewYearWeekUseTheFilesOfTheirOwnYears)
{
    ShowDate(2024, 12, 31);  // Tuesday; the week runs to Friday 3 January 2025
    Homework(1, [&] {
        Form5->Memo1->Lines().Add(QStringLiteral("December work"));
        return int(mrYes);
    });
    // Index 3 is the first text line, after the day, the lesson and the text count.
    EXPECT_EQ(Lines(userFolder + QStringLiteral("a202453.dff")).value(3), QStringLiteral("December work"));

    // Clicking Thursday moves the shown date into 2025, so the homework shown is now taken from
    // the 2025 file.
    ClickCell(3, 0);  // Thursday 2 January 2025
    ASSERT_EQ(form->ShownDate.Year, 2025);
    // Tuesday's slot is empty in the 2025 file, so December's text no longer shows and Tuesday's
    // cell is black.
    EXPECT_TRUE(form->WeekHomework->texts(1, 0).isEmpty());
    EXPECT_EQ(form->LessonPanels[1][0]->Font().Color(), clBlack);
    Homework(3, [&] {
        Form5->Memo1->Lines().Add(QStringLiteral("January work"));
        return int(mrYes);
    });
    // Thursday is stored as day 4 in week 1 of 2025, and the 2024 week file is left untouched.
    EXPECT_EQ(Lines(userFolder + QStringLiteral("a202501.dff")), (QStringList{"4", "1", "1", "January work", "0"}));
    EXPECT_EQ(Lines(userFolder + QStringLiteral("a202453.dff")).value(3), QStringLiteral("December work"));
}

TEST_F(HomeworkDialogTest, CancelStillReloadsTheWeekFileAndRedrawsTheGrid)
{
    Homework(2, [&] {
        // The file is written while the dialog is still open, so the assertions can only pass if
        // closing reloads from disk.
        WriteLines(userFolder + QStringLiteral("a200437.dff"), {"3", "1", "1", "From disk", "0"});
        return int(mrCancel);
    });
    // Even though the dialog returned Cancel, the grid shows the text from disk and turns the cell
    // green.
    EXPECT_EQ(form->WeekHomework->texts(2, 0), QStringList{"From disk"});
    EXPECT_EQ(form->LessonPanels[2][0]->Font().Color(), clGreen);
}

TEST_F(HomeworkDialogTest, ClosingAfterChangesAsksAndYesKeepsNoDropsCancelStays)
{
    // For each answer to the save question: whether the week file exists afterwards.
    struct Case {
        int answer;
        bool stored;
    } cases[] = {{mrYes, true}, {mrNo, false}, {mrCancel, true}};
    for (const Case& c : cases) {
        // Each case starts with no week file and a reloaded, empty week.
        QFile::remove(userFolder + QStringLiteral("a200437.dff"));
        Run([&] { form->LoadWeekFiles(); });
        int rounds = 0;
        // Form4 is the save question; its answer is fixed per case.
        answers[Form4] = [&] { return c.answer; };
        Homework(2, [&] {
            // The first round types text and closes with Cancel, which raises the question; a
            // second round happens only if the question's Cancel keeps the dialog open.
            if (++rounds == 1) {
                Form5->Memo1->Lines().SetLines({QStringLiteral("typed")});
                return int(mrCancel);  // the close box
            }
            return int(mrYes);  // still open after Cancel: OK
        });
        EXPECT_EQ(Form4->Caption(), QStringLiteral("Save changes?"));
        EXPECT_EQ(Form4->Label1->Caption(), QStringLiteral("Save changes?"));
        // Cancel on the question means two rounds, the second ending with OK; with Yes or No there
        // is just one round.
        EXPECT_EQ(rounds, c.answer == mrCancel ? 2 : 1) << c.answer;
        EXPECT_EQ(QFile::exists(userFolder + QStringLiteral("a200437.dff")), c.stored) << c.answer;
    }

    // Without changes the close box closes silently.
    shown.clear();
    // An unchanged dialog closed with Cancel must show no other form.
    Homework(2, [] { return int(mrCancel); });
    // Only the homework dialog was shown; the save question never appeared.
    EXPECT_EQ(shown, std::vector<TForm*>{Form5});
}

TEST_F(HomeworkDialogTest, CreateFileMakesAnEmptyDocumentAddsItAndOpensIt)
{
    const QString existing = Doc("old.txt");
    WriteLines(existing, {QStringLiteral("keep")});
    const QByteArray kept = Bytes(existing);
    Homework(2, [&] {
        // The first create attempt names a file that already exists; it is refused with a message.
        files = {existing};
        // Button4 is Create File.
        Form5->Button4->Click();
        EXPECT_EQ(Messages().back(), QStringLiteral("File exist! Use Add shortcut instead."));
        // "notes" has no file type, so the dialog asks again and takes "notes.txt".
        files = {Doc("notes"), Doc("notes.txt")};
        Form5->Button4->Click();
        return int(mrYes);
    });
    // The existing document is not overwritten by the refused attempt.
    EXPECT_EQ(Bytes(existing), kept);
    // Three file requests in all: one for the existing file, then "notes" and its retry.
    ASSERT_EQ(fileRequests.size(), 3u);
    EXPECT_EQ(fileRequests[0].title, QStringLiteral("Write filename for the new file"));
    // The retry request carries its own title and a filter of common document types.
    EXPECT_EQ(fileRequests[2].title, QStringLiteral("Filetype missing! ie. wordfile.doc instead of just wordfile"));
    EXPECT_EQ(fileRequests[2].filter,
              QStringLiteral("Word *.doc|*.doc|Notebook *.txt|*.txt|Works *.wks|*.wks|Paint *.bmp|*.bmp|*.*|*.*"));
    EXPECT_FALSE(QFile::exists(Doc("notes")));
    ASSERT_TRUE(QFile::exists(Doc("notes.txt")));
    // The created document is empty and is added as the lesson's only shortcut.
    EXPECT_EQ(QFileInfo(Doc("notes.txt")).size(), 0);
    EXPECT_EQ(form->WeekHomework->shortcuts(2, 0), QStringList{Doc("notes.txt")});

    ASSERT_EQ(shellCalls.size(), 1u);
    // The shell call is given the bare file name and its folder separately.
    EXPECT_EQ(shellCalls[0].file, QStringLiteral("notes.txt"));
    EXPECT_EQ(shellCalls[0].directory, docs);
    EXPECT_EQ(shellCalls[0].action, ShellAction::Open);

    // A double click opens the selected shortcut the same way.
    Homework(2, [&] {
        // A double click opens the selected shortcut; this shell call is checked by its full path.
        Form5->ListBox1->SetItemIndex(0);
        Form5->ListBox1->DblClick();
        return int(mrCancel);
    });
    ASSERT_EQ(shellCalls.size(), 2u);
    EXPECT_EQ(shellCalls[1].target, Doc("notes.txt"));
}

// A shortcut is always a document of its folder: one that is gone opens nothing, however
// its name reads, and a program is opened as a file, never started.
TEST_F(HomeworkDialogTest, AShortcutIsOpenedAsADocumentPresentOrNot)
{
    const QString program = Doc("tool");
    // The script is made executable, so opening it as a document rather than running it is visible
    // in the recorded action.
    writeBytes(program, "#!/bin/sh\necho started\n");
    ASSERT_TRUE(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // Each case pairs a path with the action the opener must report.
    const struct {
        QString path;
        ShellAction action;
    } cases[] = {
        {Doc("mailto:x.txt"), ShellAction::NotFound},
        {Doc("www.site.doc"), ShellAction::NotFound},
        {Doc("http:www.site.doc"), ShellAction::NotFound},
        {program, ShellAction::Open},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        shellCalls.clear();
        Homework(2, [&] {
            // The list is filled directly, so paths that were never added through the dialog are
            // also opened through the same code.
            Form5->ListBox1->Items().Clear();
            Form5->ListBox1->Items().Add(c.path);
            Form5->ListBox1->SetItemIndex(0);
            Form5->ListBox1->DblClick();
            return int(mrCancel);
        });
        // Exactly one shell call per double click, whether or not the file exists.
        ASSERT_EQ(shellCalls.size(), 1u);
        EXPECT_EQ(shellCalls[0].action, c.action);
    }
}

TEST_F(HomeworkDialogTest, DamagedWeekFileAndReminderListKeepWhatCanBeRead)
{
    ShowDate(2004, 9, 15);
    // Monday's record is readable; the next record claims day 9, so it and everything after it,
    // including Tuesday's "Lost", is dropped.
    WriteLines(userFolder + QStringLiteral("a200438.dff"),
               {"1", "1", "1", "Kept", "0", "9", "1", "0", "0", "2", "1", "1", "Lost", "0"});
    // The reminder list holds one triple that does not begin with a number, followed by a stray
    // line.
    WriteLines(Lek(), {"soon", "X", "x", "12"});
    Run([&] { form->LoadWeekFiles(); });
    EXPECT_EQ(form->WeekHomework->texts(0, 0), QStringList{"Kept"});
    EXPECT_TRUE(form->WeekHomework->texts(1, 0).isEmpty());

    const int L = Day(2004, 9, 15);
    Homework(2, [&] {
        AddShortcut(Doc("x.txt"));
        return int(mrYes);
    });
    EXPECT_TRUE(Errors().empty());
    // The new record goes to the front and the unreadable lines are kept behind it as they were,
    // with no error reported.
    EXPECT_EQ(Lines(Lek()), (QStringList{QString::number(L), "We", Doc("x.txt"), "soon", "X", "x", "12"}));
    // Saving Wednesday does not lose Monday's text that was read from the damaged file.
    EXPECT_EQ(form->WeekHomework->texts(0, 0), QStringList{"Kept"});
}

}  // namespace

TEST_F(HomeworkDialogTest, ADocumentWhoseNameHoldsALineBreakIsNotAttached)
{
    ShowDate(2004, 9, 15);  // the week after today: the lessons get reminders
    // A real file whose name contains a newline would break the line-based files if it were
    // stored.
    const QString broken = Doc("week\nplan.txt");
    WriteLines(broken, {QStringLiteral("plan")});
    const QString good = Doc("good.txt");
    WriteLines(good, {QStringLiteral("good")});
    const QString refused = QStringLiteral("This file can't be attached: its name holds a line break. Rename it first.");
    Homework(2, [&] {
        AddShortcut(broken);
        // Adding the file is refused with a single message.
        EXPECT_EQ(Messages(), std::vector<QString>{refused});
        ClearRecordedMessages();
        // Creating a file whose name holds CR LF is refused the same way, before anything is
        // written.
        files = {Doc("new\r\nfile.txt")};
        Form5->Button4->Click();
        EXPECT_EQ(Messages(), std::vector<QString>{refused});
        AddShortcut(good);
        // Only the good document ends up in the list.
        EXPECT_EQ(Form5->ListBox1->Items().Lines(), QStringList{good});
        return int(mrYes);
    });
    // The refused file was never created.
    EXPECT_FALSE(QFile::exists(Doc("new\r\nfile.txt")));
    EXPECT_EQ(Lines(userFolder + QStringLiteral("a200438.dff")), (QStringList{"3", "1", "0", "1", good}));
    // One record, for the good shortcut only.
    EXPECT_EQ(Lines(Lek()), Records({{Day(2004, 9, 15), "We", good}}));

    // The next homework of a later day keeps both files whole.
    Homework(4, [&] {
        AddShortcut(good);
        return int(mrYes);
    });
    // Friday's record follows Wednesday's, since Wednesday is the last record with a smaller day;
    // both records read back as whole triples.
    EXPECT_EQ(Lines(Lek()), Records({{Day(2004, 9, 15), "We", good}, {Day(2004, 9, 17), "Fr", good}}));
    EXPECT_EQ(form->WeekHomework->shortcuts(2, 0), QStringList{good});
}

TEST_F(HomeworkDialogTest, DocumentsNamedLikeAddressesOpenAsTheFiles)
{
    // Existing files whose names start like mail or web addresses.
    for (const char* name : {"mailto:x.txt", "http:notes.txt", "www.plan.txt"}) {
        const QString doc = Doc(name);
        WriteLines(doc, {QStringLiteral("x")});
        shellCalls.clear();
        Homework(2, [&] {
            Form5->ListBox1->Clear();
            AddShortcut(doc);
            Form5->ListBox1->SetItemIndex(0);
            Form5->ListBox1->DblClick();
            return int(mrYes);
        });
        ASSERT_EQ(shellCalls.size(), 1u) << name;
        // Each opens as a file at its full path, and is never reported as not found.
        EXPECT_EQ(shellCalls[0].action, ShellAction::Open) << name;
        EXPECT_EQ(shellCalls[0].target, doc) << name;
    }
}

// A document the desktop has no program for: the pupil is told, also once the dialog is closed.
TEST_F(HomeworkDialogTest, ADocumentNoProgramOpensIsReported)
{
    // An extension with no program for it, so the recorded shell call carries a failure callback.
    const QString doc = Doc("plan.xyz");
    WriteLines(doc, {QStringLiteral("x")});
    Homework(2, [&] {
        Form5->ListBox1->Items().Add(doc);
        Form5->ListBox1->SetItemIndex(0);
        Form5->ListBox1->DblClick();
        return int(mrCancel);
    });
    ASSERT_EQ(shellCalls.size(), 1u);
    ASSERT_TRUE(shellCalls[0].failed);
    // No message is shown before the opener reports its failure.
    EXPECT_TRUE(Messages().empty());
    shellCalls[0].failed();  // the opener found no program
    // The failure callback still produces the message after the dialog has closed.
    EXPECT_EQ(Messages(), std::vector<QString>{"The document " + doc + " could not be opened."});
}
