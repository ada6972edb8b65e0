// New, Open and Save As through their dialogs: the files they write, the timetable they
// make open, and the names and folders they refuse.
#include "files_fixture.h"

#include "fileutil.h"
#include "timetable/klasse.h"

#include <QTest>

using namespace plandor;

namespace {

// Fixture for the New, Open and Save As tests, adding helpers that answer the New dialog and list
// what was written to the program folder and to its parent.
class NewOpenTest : public FilesWindowTest {
protected:
    // Registers a handler that runs when newtime is shown: it fills the name and class edits and
    // returns result as the dialog's answer; [=] copies the strings, so the handler stays valid
    // after this returns and must be set before New runs.
    void AnswerNew(const QString& name, const QString& className, int result = mrYes)
    {
        answers[newtime] = [=] {
            newtime->Edit1->SetText(name);
            newtime->Edit2->SetText(className);
            return result;
        };
    }
    // Clicks the New action inside Run, so any dialog it shows is answered by the handler that
    // AnswerNew set.
    void New()
    {
        Run([&] { form->opretskemaClick(nullptr); });
    }

    // Lists every entry, hidden ones included but not . and .., so an empty list proves that no
    // file or folder was made under the program folder.
    QStringList ProgramFolderEntries() const
    {
        return QDir(programFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    // Lists the parent of the program folder, so a name such as ../Evil that writes beside the
    // program folder shows up as a changed list.
    QStringList RootEntries() const
    {
        return QDir(root.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // Writes a Team timetable that is blank except for Monday's first subject; list becomes the
    // period list file, by default one line holding Monday's number.
    void WriteTeam(const QString& mondaySubject, const QStringList& list = {QString::number(Monday)})
    {
        // Cleared first so that only the one subject set below differs from a blank timetable.
        document::skemadag days[document::DayCount];
        document::ClearTimetable(days);
        days[0].subject[0] = mondaySubject;
        WriteTimetable(QStringLiteral("Team"), days, list);
    }
};

// New with a fresh name writes a 186-line main file whose last line is the typed class, writes a
// one-line period list, and shows the new timetable as open with blank lessons.
TEST_F(NewOpenTest, NewMakesTheBlankTimetableWithOneListLineAndItsClass)
{
    AnswerNew(QStringLiteral("Team"), QStringLiteral("7B"));
    New();

    const QStringList main = Lines(programFolder + QStringLiteral("Team.dfd"));
    ASSERT_EQ(main.size(), 186);
    EXPECT_EQ(main[0], QStringLiteral("800"));
    EXPECT_EQ(main[1], QStringLiteral("Empty"));
    EXPECT_EQ(main[37], QStringLiteral("800"));
    EXPECT_EQ(main[185], QStringLiteral("7B"));
    // The period list holds exactly one line, Monday's number.
    EXPECT_EQ(Lines(programFolder + QStringLiteral("Team/fratil.dfd")), QStringList{QString::number(Monday)});
    EXPECT_EQ(form->Caption(), QStringLiteral("Team.dfd"));
    EXPECT_EQ(form->Panel1->Caption(), QStringLiteral("7B"));
    EXPECT_EQ(newtime->Caption(), QStringLiteral("Create new user"));
    EXPECT_TRUE(form->TimetableOpen);
    EXPECT_TRUE(form->Removelesson1->Enabled());
    EXPECT_EQ(form->LessonPanels[0][0]->Caption(), QStringLiteral("Empty"));
    EXPECT_TRUE(Errors().empty());
}

// A Team folder left behind with a two-line period list and a period file whose subject is Old
// must not leak into the new timetable: the list is rewritten and frada counts one period.
TEST_F(NewOpenTest, NewOverAFolderLeftFromAnEarlierTimetableTakesNoneOfItsPeriods)
{
    ASSERT_TRUE(QDir().mkpath(programFolder + QStringLiteral("Team")));
    WriteLines(programFolder + QStringLiteral("Team/fratil.dfd"), {QStringLiteral("100"), QStringLiteral("12000")});
    document::skemadag old[document::DayCount];
    document::ClearTimetable(old);
    old[0].subject[0] = QStringLiteral("Old");
    TStringList oldLines;
    document::TimetableToLines(old, QStringLiteral("x"), oldLines);
    oldLines.SaveToFile(programFolder + QStringLiteral("Team/S1.dfd"));

    // An empty class name still makes the timetable, so the name alone is what New needs.
    AnswerNew(QStringLiteral("Team"), QString());
    New();

    EXPECT_EQ(Lines(programFolder + QStringLiteral("Team/fratil.dfd")), QStringList{QString::number(Monday)});
    EXPECT_EQ(form->frada.count, 1);
    EXPECT_EQ(form->DayRecords[0].subject[0], QStringLiteral("Empty"));
    EXPECT_EQ(Lines(programFolder + QStringLiteral("Team.dfd")).value(document::SubjectLine(0, 0)),
              QStringLiteral("Empty"));
    EXPECT_TRUE(Errors().empty());
}

// When Team.dfd exists, New opens it: the class comes from the file (7b), the typed class is
// ignored, and both files keep their bytes.
TEST_F(NewOpenTest, NewWithTheNameOfAnExistingTimetableOpensItUnchanged)
{
    WriteTeam(QStringLiteral("Math"));
    const QByteArray main = Bytes(programFolder + QStringLiteral("Team.dfd"));
    const QByteArray list = Bytes(programFolder + QStringLiteral("Team/fratil.dfd"));

    AnswerNew(QStringLiteral("Team"), QStringLiteral("ignored"));
    New();

    EXPECT_EQ(form->Caption(), QStringLiteral("Team.dfd"));
    EXPECT_EQ(form->LessonPanels[0][0]->Caption(), QStringLiteral("Math"));
    EXPECT_EQ(form->SchoolClassName, QStringLiteral("7b"));
    EXPECT_EQ(form->StudentsButton->Hint(), QStringLiteral("School mates 7b"));
    EXPECT_EQ(Bytes(programFolder + QStringLiteral("Team.dfd")), main);
    EXPECT_EQ(Bytes(programFolder + QStringLiteral("Team/fratil.dfd")), list);
}

// Runs twice: Cancel with a name, then Yes with an empty name; neither may write anything or open
// a timetable.
TEST_F(NewOpenTest, NewCancelledOrWithoutANameChangesNothing)
{
    for (int result : {int(mrCancel), int(mrYes)}) {
        // The name is empty only for the Yes answer, so each pass tests one way of refusing.
        AnswerNew(result == mrYes ? QString() : QStringLiteral("Team"), QStringLiteral("7B"), result);
        New();
        EXPECT_TRUE(ProgramFolderEntries().isEmpty()) << result;
        EXPECT_EQ(form->Caption(), QStringLiteral("Time-table"));
        EXPECT_FALSE(form->TimetableOpen);
    }
}

// Each case types text key by key; every refused character is removed as it arrives and gives one
// message, while a dot is refused only at the start (a.b is kept).
TEST_F(NewOpenTest, TypedNameLosesEachRefusedCharacterWithItsMessage)
{
    struct Case {
        const char* typed;
        const char* left;
        std::vector<QString> messages;
    } cases[] = {
        {"Team/", "Team", {QStringLiteral("Illigal character: /")}},
        {"a:b*", "ab", {QStringLiteral("Illigal character: :"), QStringLiteral("Illigal character: *")}},
        {".x", "x", {QStringLiteral("Illigal character: .")}},
        {"a.b", "a.b", {}},
    };
    // The edit and the recorded messages are reset per case, so each case sees only its own
    // messages.
    for (const Case& c : cases) {
        newtime->Edit1->SetText(QString());
        ClearRecordedMessages();
        // keyClicks sends one key event per character, so the filter runs once for each character
        // typed.
        QTest::keyClicks(newtime->Edit1->Widget(), QString::fromLatin1(c.typed));
        EXPECT_EQ(newtime->Edit1->Text(), QString::fromLatin1(c.left)) << c.typed;
        EXPECT_EQ(Messages(), c.messages) << c.typed;
    }

    // Pasted, the last character goes first, not the refused one; the next release takes the slash.
    newtime->Edit1->SetText(QStringLiteral("a/b"));
    ClearRecordedMessages();
    QTest::keyClick(newtime->Edit1->Widget(), Qt::Key_End);
    EXPECT_EQ(newtime->Edit1->Text(), QStringLiteral("a/"));
    QTest::keyClick(newtime->Edit1->Widget(), Qt::Key_End);
    EXPECT_EQ(newtime->Edit1->Text(), QStringLiteral("a"));
    // Both messages name the slash, though the first End removed the b.
    EXPECT_EQ(Messages(), (std::vector<QString>{QStringLiteral("Illigal character: /"), QStringLiteral("Illigal character: /")}));
}

// Names that would climb out of the program folder, make a hidden file, or reach a subfolder are
// each refused with exactly one message, and nothing appears in the program folder or its parent.
TEST_F(NewOpenTest, NameThatWouldLeaveTheProgramFolderOrHideIsRefusedHoweverItArrives)
{
    const QStringList before = RootEntries();
    for (const char* name : {"../Evil", "..", ".", ".hidden", "a\\b", "sub/Team"}) {
        ClearRecordedMessages();
        AnswerNew(QString::fromLatin1(name), QString());
        New();
        EXPECT_TRUE(ProgramFolderEntries().isEmpty()) << name;
        // Comparing the parent's entries catches a write that escaped to ../Evil.
        EXPECT_EQ(RootEntries(), before) << name;
        ASSERT_EQ(Messages().size(), 1u) << name;
        EXPECT_TRUE(Messages()[0].startsWith(QStringLiteral("Illigal character: "))) << name;
        EXPECT_EQ(form->Caption(), QStringLiteral("Time-table"));
    }

    // Nor does a command line, an open dialog or a save dialog make one.
    WriteLines(root.path() + QStringLiteral("/Evil.dfd"), {QStringLiteral("800")});
    // Evil.dfd does exist, so the refusal comes from the path and not from a missing file; a bare
    // .dfd would be hidden.
    Run([&] { form->OpenTimetable(programFolder + QStringLiteral("../Evil.dfd")); });
    Run([&] { form->OpenTimetable(programFolder + QStringLiteral(".dfd")); });
    EXPECT_EQ(form->Caption(), QStringLiteral("Time-table"));
    // Each refused name brings the dialog back; the third answer, std::nullopt, ends it, and three
    // requests prove that both names were refused.
    files = {programFolder + QStringLiteral(".x.dfd"), programFolder + QStringLiteral(".dfd"), std::nullopt};
    Run([&] { form->SaveAs1Click(nullptr); });
    EXPECT_EQ(fileRequests.size(), 3u);
    EXPECT_TRUE(ProgramFolderEntries().isEmpty());
}

// Save As onto an existing Team.dfd asks in Form4; Cancel ends at once, No brings the file dialog
// back, and in both cases Team.dfd keeps its bytes and no timetable opens.
TEST_F(NewOpenTest, SaveAsOverAnExistingFileAnsweredCancelOrNoWritesNothing)
{
    WriteTeam(QStringLiteral("Math"));
    const QByteArray main = Bytes(programFolder + QStringLiteral("Team.dfd"));

    answers[Form4] = [] { return int(mrCancel); };
    files = {programFolder + QStringLiteral("Team.dfd")};
    Run([&] { form->SaveAs1Click(nullptr); });
    EXPECT_EQ(Form4->Caption(), QStringLiteral("Save Team.dfd"));
    EXPECT_EQ(Form4->Label1->Caption(), QStringLiteral("File exist! Replace?"));
    EXPECT_EQ(fileRequests.size(), 1u);
    // The first dialog starts in the program folder with the untitled caption, Time-table, as its
    // file name.
    EXPECT_EQ(fileRequests[0].initialDir, programFolder);
    EXPECT_EQ(fileRequests[0].fileName, QStringLiteral("Time-table"));

    answers[Form4] = [] { return int(mrNo); };
    files = {programFolder + QStringLiteral("Team.dfd"), std::nullopt};
    Run([&] { form->SaveAs1Click(nullptr); });
    EXPECT_EQ(fileRequests.size(), 3u);  // No opened the dialog again

    EXPECT_EQ(Bytes(programFolder + QStringLiteral("Team.dfd")), main);
    EXPECT_EQ(form->Caption(), QStringLiteral("Time-table"));
    EXPECT_FALSE(form->TimetableOpen);
}

// Yes replaces Team with the blank timetable shown, not Math: class line Class, and the two-line
// list reset to Monday alone; the new file must open again with one period.
TEST_F(NewOpenTest, SaveAsAnsweredYesMakesATimetableThatOpensAgain)
{
    WriteTeam(QStringLiteral("Math"), {QStringLiteral("100"), QStringLiteral("200")});
    answers[Form4] = [] { return int(mrYes); };
    files = {programFolder + QStringLiteral("Team.dfd")};
    // Reached through the guard of a per-timetable action.
    Run([&] { form->HomeworkClick(nullptr); });

    const QStringList main = Lines(programFolder + QStringLiteral("Team.dfd"));
    ASSERT_EQ(main.size(), 186);
    EXPECT_EQ(main[0], QStringLiteral("800"));
    EXPECT_EQ(main[1], QStringLiteral("Empty"));
    EXPECT_EQ(main[185], QStringLiteral("Class"));
    EXPECT_EQ(Lines(programFolder + QStringLiteral("Team/fratil.dfd")), QStringList{QString::number(Monday)});
    EXPECT_EQ(form->Caption(), QStringLiteral("Team.dfd"));
    EXPECT_TRUE(form->TimetableOpen);
    EXPECT_EQ(form->LessonPanels[0][0]->Caption(), QStringLiteral("Empty"));
    // Only Form4 was shown, so the homework action stopped after its guard saved the timetable.
    EXPECT_TRUE(shown.size() == 1u && shown[0] == Form4);  // no homework dialog

    files = {programFolder + QStringLiteral("Team.dfd")};
    Run([&] { form->Open1Click(nullptr); });
    // One period matches the one-line list written by Save As.
    EXPECT_EQ(form->frada.count, 1);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(NewOpenTest, SaveAsAndOpenInsistOnTheProgramFolderAsTheFileSystemSeesIt)
{
    const QString elsewhere = root.path() + QStringLiteral("/elsewhere/");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    files = {elsewhere + QStringLiteral("Bob.dfd"), programFolder + QStringLiteral("./Bob.dfd")};
    Run([&] { form->SaveAs1Click(nullptr); });
    EXPECT_EQ(Messages(), std::vector<QString>{QStringLiteral("Your Time-Table MUST be saved in ") + programFolder});
    EXPECT_TRUE(QDir(elsewhere).isEmpty());
    EXPECT_EQ(Lines(programFolder + QStringLiteral("Bob.dfd")).size(), 186);
    EXPECT_EQ(form->Caption(), QStringLiteral("Bob.dfd"));

    // A copy elsewhere is not opened; the dialog comes again.
    ASSERT_TRUE(QFile::copy(programFolder + QStringLiteral("Bob.dfd"), elsewhere + QStringLiteral("Ann.dfd")));
    ClearRecordedMessages();
    // The copy has a valid timetable, so the refusal can only come from its folder; std::nullopt
    // ends the reopened dialog.
    files = {elsewhere + QStringLiteral("Ann.dfd"), std::nullopt};
    Run([&] { form->Open1Click(nullptr); });
    EXPECT_EQ(Messages().size(), 1u);
    EXPECT_EQ(form->Caption(), QStringLiteral("Bob.dfd"));
}

// Bad's period list has x as its second line; opening it reports the conversion error and leaves
// Team open with its folder and lessons.
TEST_F(NewOpenTest, OpenOfATimetableWithADamagedListReportsItAndKeepsTheOpenOne)
{
    WriteTeam(QStringLiteral("Math"));
    files = {programFolder + QStringLiteral("Team.dfd")};
    Run([&] { form->Open1Click(nullptr); });
    ASSERT_EQ(form->Caption(), QStringLiteral("Team.dfd"));
    // The filter is given as pattern|pattern.
    EXPECT_EQ(fileRequests[0].filter, QStringLiteral("*.dfd|*.dfd"));

    document::skemadag days[document::DayCount];
    document::ClearTimetable(days);
    WriteTimetable(QStringLiteral("Bad"), days, {QStringLiteral("12668"), QStringLiteral("x")});
    files = {programFolder + QStringLiteral("Bad.dfd")};
    Run([&] { form->Open1Click(nullptr); });
    EXPECT_EQ(Errors(), std::vector<QString>{QStringLiteral("'x' is not a valid integer value")});
    EXPECT_EQ(form->Caption(), QStringLiteral("Team.dfd"));
    EXPECT_EQ(form->UserFolder, programFolder + QStringLiteral("Team/"));
    EXPECT_EQ(form->LessonPanels[0][0]->Caption(), QStringLiteral("Math"));
    // The loading flag is cleared even though the load failed part way.
    EXPECT_FALSE(form->LoadingTimetable);
}

// New under a name whose user folder cannot be made, and Open of a file that is no
// timetable: each is refused before the window changes, and the next save still writes
// the timetable that the window shows, and only that one.
TEST_F(NewOpenTest, RefusedNewOrOpenLeavesTheOpenTimetableAndEveryOtherFileAlone)
{
    // Form12 is made here because klasse1Click below shows it.
    CreateForm(Form12);
    WriteTeam(QStringLiteral("Math"));
    // Files that are not timetables but sit in the program folder; each must keep its bytes
    // through every refused action below.
    writeBytes(programFolder + QStringLiteral("setup"), "a program\n");
    writeBytes(programFolder + QStringLiteral("notivo"), "another program\n");
    WriteLines(programFolder + QStringLiteral("sp06.txt"), {QStringLiteral("names")});
    const QByteArray names = readBytes(programFolder + QStringLiteral("sp06.txt"));
    files = {programFolder + QStringLiteral("Team.dfd")};
    Run([&] { form->Open1Click(nullptr); });
    ASSERT_EQ(form->Caption(), QStringLiteral("Team.dfd"));

    // A file named setup stands where its user folder would go, so New fails with a Cannot create
    // file error.
    AnswerNew(QStringLiteral("setup"), QStringLiteral("7C"));
    New();
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_TRUE(Errors()[0].startsWith(QStringLiteral("Cannot create file")));
    // Neither file is a .dfd, and each is refused with the same message as a file outside the
    // folder; std::nullopt closes the third dialog.
    files = {programFolder + QStringLiteral("notivo"), programFolder + QStringLiteral("sp06.txt"), std::nullopt};
    Run([&] { form->Open1Click(nullptr); });
    EXPECT_EQ(Messages(MessageKind::ShowMessage),
              std::vector<QString>(2, QStringLiteral("Your Time-Table MUST be saved in ") + programFolder));
    // Opening by path, as from a start, must also refuse notivo.
    Run([&] { form->OpenTimetable(programFolder + QStringLiteral("notivo")); });

    EXPECT_EQ(form->Caption(), QStringLiteral("Team.dfd"));
    EXPECT_EQ(form->TimetablePath, programFolder + QStringLiteral("Team.dfd"));
    EXPECT_EQ(form->UserFolder, programFolder + QStringLiteral("Team/"));
    EXPECT_EQ(form->LessonPanels[0][0]->Caption(), QStringLiteral("Math"));

    // A change of the class saves the timetable shown.
    answers[Form12] = [] {
        Form12->Edit1->SetText(QStringLiteral("8A"));
        return int(mrYes);
    };
    // The save must write Team with Math and the new class, leave the other files alone, make no
    // setup.dfd, and add no error beyond the one from New.
    Run([&] { form->klasse1Click(nullptr); });
    document::skemadag days[document::DayCount];
    ReadDays(programFolder + QStringLiteral("Team.dfd"), days);
    EXPECT_EQ(days[0].subject[0], QStringLiteral("Math"));
    EXPECT_EQ(Lines(programFolder + QStringLiteral("Team.dfd")).value(185), QStringLiteral("8A"));
    EXPECT_EQ(readBytes(programFolder + QStringLiteral("setup")), "a program\n");
    EXPECT_EQ(readBytes(programFolder + QStringLiteral("notivo")), "another program\n");
    EXPECT_EQ(readBytes(programFolder + QStringLiteral("sp06.txt")), names);
    EXPECT_FALSE(QFile::exists(programFolder + QStringLiteral("setup.dfd")));
    EXPECT_EQ(Errors().size(), 1u);
}

// A period list that cannot be read stops a date change; the homework lists still follow
// the shown week, so confirming a lesson's homework keeps that week's own.
TEST_F(NewOpenTest, HomeworkAfterADateChangeStoppedByTheListIsTheShownWeeks)
{
    WriteTeam(QStringLiteral("Math"));
    const QString week37 = programFolder + QStringLiteral("Team/a200437.dff");
    const QString week38 = programFolder + QStringLiteral("Team/a200438.dff");
    WriteLines(week37, {"1", "1", "1", "old week", "0"});
    WriteLines(week38, {"1", "1", "1", "this week", "0", "2", "1", "1", "also this week", "0"});
    const QByteArray own = readBytes(week38);
    files = {programFolder + QStringLiteral("Team.dfd")};
    Run([&] { form->Open1Click(nullptr); });
    // Selects Monday's top lesson, the lesson whose homework is confirmed below.
    ClickCell(0, 0);
    // A non-integer list makes the next date change fail when the list is read.
    WriteLines(programFolder + QStringLiteral("Team/fratil.dfd"), {QStringLiteral("x")});
    ShowDate(2004, 9, 15);
    ASSERT_EQ(Errors(), std::vector<QString>{QStringLiteral("'x' is not a valid integer value")});

    // Yes confirms the homework; week38 must keep its exact bytes and week37 its lines, so neither
    // file is taken from the date that failed.
    answers[Form5] = [] { return int(mrYes); };
    Run([&] { form->HomeworkClick(nullptr); });
    EXPECT_EQ(readBytes(week38), own);
    EXPECT_EQ(Lines(week37), (QStringList{"1", "1", "1", "old week", "0"}));
}

}  // namespace
