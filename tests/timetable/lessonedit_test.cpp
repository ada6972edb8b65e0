// The five lesson edits through the Edit and popup menus and their dialogs, checked in
// the timetable file they save; the time dialog's check, the lesson dialog's lookup and
// refused characters, and removing a subject from the catalogue.
#include "files_fixture.h"

#include <QTest>

using namespace plandor;

namespace {

// Fixture on FilesWindowTest that writes a timetable "Team", opens it in the window, and reads
// back what each edit saved. AnswerLesson sets in advance how the lesson dialog (Form11) is filled
// and closed, and Choose clicks a menu item.
class LessonEditTest : public FilesWindowTest {
protected:
    // Monday..Friday start at 8:00; each day's subjects as given ("" for an empty slot).
    void OpenTeam(const std::vector<QStringList>& subjects, const QStringList& list = {QString::number(Monday)})
    {
        // The days are cleared first, so any slot or day the caller leaves out is saved as empty.
        document::skemadag days[document::DayCount];
        document::ClearDayRecords(days);
        for (int d = 0; d < document::DayCount; ++d) {
            // Start times are hours times 100 plus minutes, so 800 is 8:00; the start-time test
            // shows "07:45" stored as 745.
            days[d].start = 800;
            // The d < subjects.size() check lets a case give fewer days than DayCount; the days
            // after it stay without lessons.
            for (int j = 0; d < int(subjects.size()) && j < subjects[d].size(); ++j) {
                days[d].subject[j] = subjects[d][j];
                // Each room is "r" plus its subject ("A" gets "rA"), so a case can see that a room
                // moved with its lesson; an empty slot gets no room.
                days[d].room[j] = subjects[d][j].isEmpty() ? QString() : QStringLiteral("r") + subjects[d][j];
            }
        }
        WriteTimetable(QStringLiteral("Team"), days, list);
        // The caption check below confirms the timetable really opened before any edit runs.
        Run([&] { form->OpenTimetable(programFolder + QStringLiteral("Team.dfd")); });
        ASSERT_EQ(form->Caption(), QStringLiteral("Team.dfd"));
    }
    QString MainFile() const { return programFolder + QStringLiteral("Team.dfd"); }
    // Reads the subjects back from the saved file rather than from the window, so each case checks
    // what was written; the first six slots unless told otherwise.
    QStringList SavedSubjects(int d, int count = 6)
    {
        document::skemadag days[document::DayCount];
        ReadDays(MainFile(), days);
        QStringList out;
        for (int j = 0; j < count; ++j)
            out << days[d].subject[j];
        return out;
    }
    void Choose(TMenuItem* item)
    {
        Run([&] { item->Click(); });
    }
    void AnswerLesson(const QString& subject, const QString& room = QString(), int result = mrYes)
    {
        // Captured by value, so the answer outlives this call and is used when the dialog opens
        // later; it returns mrYes unless another result is given.
        answers[Form11] = [=] {
            Form11->ComboBox1->SetText(subject);
            Form11->Edit2->SetText(room);
            return result;
        };
    }
    // d counts Monday as 0, while LongDay is given d + 1.
    QString DayName(int d) const { return form->DayMonthNames.LongDay(d + 1); }
};

TEST_F(LessonEditTest, DeleteMovesTheLaterSlotsUpAndKeepsTheirGaps)
{
    // Deleting C at slot 2 of A, B, C, "", E moves each later slot up one place, so the gap that
    // was at 3 is now at 2, and the end is padded with empty slots.
    OpenTeam({{"A", "B", "C", "", "E"}, {"X"}});
    ClickCell(0, 2);
    // The text typed into the dialog is not used by a delete.
    AnswerLesson(QStringLiteral("typed, not used"));
    Choose(form->Delete1);
    EXPECT_EQ(Form11->Caption(), QStringLiteral("Delete class C, ") + DayName(0));
    EXPECT_EQ(SavedSubjects(0), (QStringList{"A", "B", "", "E", "", ""}));
    EXPECT_EQ(form->LessonPanels[0][3]->Caption(), QStringLiteral("E"));
    // The period list still holds only Monday after the save.
    EXPECT_EQ(Lines(programFolder + QStringLiteral("Team/fratil.dfd")), QStringList{QString::number(Monday)});
}

TEST_F(LessonEditTest, DeleteOfTheDaysOnlyLessonIsRefusedAndTwoLessonsMayLoseOne)
{
    // Monday has one lesson and Tuesday has two, so one delete is refused and the other is
    // allowed.
    OpenTeam({{"A"}, {"A", "B"}});
    const QByteArray before = Bytes(MainFile());
    ClickCell(0, 0);
    AnswerLesson(QString());
    Choose(form->Delete2);  // the popup's twin
    EXPECT_EQ(Messages(), std::vector<QString>{QStringLiteral("There must be at least one hour a day, ie. create a course named holiday by "
                                                              "renaming the last hour to holiday.")});
    // After the refusal the file is unchanged, byte for byte.
    EXPECT_EQ(Bytes(MainFile()), before);

    ClickCell(1, 0);
    Choose(form->Delete1);
    EXPECT_EQ(SavedSubjects(1, 2), (QStringList{"B", ""}));
}

TEST_F(LessonEditTest, InsertTakesTheSelectedSlotAndMovesTheRestDown)
{
    OpenTeam({{"Z"}, {"A", "", "C"}});
    ClickCell(1, 0);
    AnswerLesson(QStringLiteral("New"), QStringLiteral("R9"));
    Choose(form->Insert2);
    EXPECT_EQ(Form11->Caption(), QStringLiteral("Put a new lesson in before A, ") + DayName(1));
    // The new lesson takes slot 0, and A, the gap and C each move down one place.
    EXPECT_EQ(SavedSubjects(1, 5), (QStringList{"New", "A", "", "C", ""}));
    document::skemadag days[document::DayCount];
    ReadDays(MainFile(), days);
    EXPECT_EQ(days[1].room[0], QStringLiteral("R9"));
    // The room of A moved down with it, while the new lesson got the room typed into the dialog.
    EXPECT_EQ(days[1].room[1], QStringLiteral("rA"));
}

TEST_F(LessonEditTest, AddGoesAfterTheLastLessonNotIntoAGap)
{
    OpenTeam({{"Z"}, {"Z"}, {"A", "", "", "D"}});
    ClickCell(2, 0);
    AnswerLesson(QStringLiteral("New"));
    Choose(form->Add1);
    EXPECT_EQ(Form11->Caption(), QStringLiteral("Add a new lesson to ") + DayName(2));
    // The new lesson goes to slot 4, after D, and not into the first gap at slot 1.
    EXPECT_EQ(SavedSubjects(2), (QStringList{"A", "", "", "D", "New", ""}));
}

TEST_F(LessonEditTest, AddOnADayWithoutLessonsChangesNothingButStillSaves)
{
    // The list starts a week later, so the save shows itself in the list's first line.
    OpenTeam({{"Z"}, {"Z"}, {"Z"}, {}}, {QString::number(Monday + 7)});
    ClickCell(3, 0);
    // On a day without lessons Add stays enabled while Change lesson is disabled.
    ASSERT_TRUE(form->Add1->Enabled());
    ASSERT_FALSE(form->Lesson1->Enabled());
    AnswerLesson(QStringLiteral("New"));
    Choose(form->Add2);
    EXPECT_EQ(SavedSubjects(3, 2), (QStringList{"", ""}));
    // The list was written starting at Monday + 7, so finding Monday here shows that the save
    // still happened.
    EXPECT_EQ(Lines(programFolder + QStringLiteral("Team/fratil.dfd")), QStringList{QString::number(Monday)});
}

TEST_F(LessonEditTest, AddAndInsertDoNothingOnADayWhoseTwelfthSlotHoldsALesson)
{
    // Twelve lessons, so the twelfth slot, index 11, is taken.
    const QStringList full{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"};
    OpenTeam({full});
    const QByteArray before = Bytes(MainFile());
    ClickCell(0, 3);
    Choose(form->Add1);
    Choose(form->Insert1);
    // No dialog opened for either item.
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(Bytes(MainFile()), before);
}

TEST_F(LessonEditTest, StartTimeIsStoredAsHoursAndMinutesAndShownAgain)
{
    OpenTeam({{"A"}});
    ClickCell(0, 0);
    for (const auto& [typed, stored] :
         std::vector<std::pair<QString, int>>{{"07:45", 745}, {"00:30", 30}, {"23:59", 2359}, {"12:05", 1205}}) {
        QString opened;
        // A structured binding can't be captured in C++17, so each typed time is copied into t.
        answers[Form10] = [&, t = typed] {
            opened = Form10->MaskEdit1->Text();
            Form10->MaskEdit1->SetText(t);
            return int(mrYes);
        };
        Choose(form->moedetid1);
        document::skemadag days[document::DayCount];
        ReadDays(MainFile(), days);
        EXPECT_EQ(days[0].start, stored) << typed.toStdString();
        // FormatStartTime turns the stored number back into the text that was typed, so "00:30"
        // and 30 go both ways.
        EXPECT_EQ(form->FormatStartTime(days[0].start), typed);
    }
    EXPECT_EQ(Form10->Caption(), DayName(0));

    // The next opening shows the stored time.
    QString opened;
    answers[Form10] = [&] {
        opened = Form10->MaskEdit1->Text();
        return int(mrCancel);
    };
    // The popup's twin of the time item opens the same dialog, now showing the last stored time.
    Choose(form->moedetid2);
    EXPECT_EQ(opened, QStringLiteral("12:05"));
}

TEST_F(LessonEditTest, TimeOutOfRangeJumpsBackToTheTimeShownAtOpening)
{
    OpenTeam({{"A"}});
    ClickCell(0, 0);
    std::vector<QString> after;
    answers[Form10] = [&] {
        // Hour 24, minute 60 and minute 99 each send the field back to "08:00", the time shown
        // when the dialog opened; only "23:59" stays.
        for (const char* t : {"24:00", "12:60", "09:99", "23:59"}) {
            Form10->MaskEdit1->SetText(QString::fromLatin1(t));
            after.push_back(Form10->MaskEdit1->Text());
        }
        return int(mrCancel);
    };
    Choose(form->moedetid1);
    EXPECT_EQ(after, (std::vector<QString>{"08:00", "08:00", "08:00", "23:59"}));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(LessonEditTest, IncompleteTimeIsNotTakenByOk)
{
    OpenTeam({{"A"}});
    const QByteArray before = Bytes(MainFile());
    ClickCell(0, 0);
    answers[Form10] = [] {
        // The trailing space leaves the minutes incomplete, so OK saves nothing.
        Form10->MaskEdit1->SetText(QStringLiteral("07:4 "));
        return int(mrYes);
    };
    Choose(form->moedetid1);
    EXPECT_EQ(Bytes(MainFile()), before);
}

TEST_F(LessonEditTest, ChangeLessonFillsRoomAndTeacherFromTheLastCatalogueRecord)
{
    OpenTeam({{"A"}});
    // The catalogue holds subject, room and teacher triples, and Math appears twice.
    WriteLines(programFolder + QStringLiteral("Team/fagl.txt"),
               {"Math", "R1", "T1", "Art", "R2", "T2", "Math", "R3", "T3"});
    ClickCell(0, 0);
    QStringList offered;
    answers[Form11] = [&] {
        offered = Form11->ComboBox1->Items().Lines();
        Form11->ComboBox1->SetText(QString());
        // Typed key by key, so the lookup runs as it would for real typing; the room and teacher
        // come from the later Math record, R3 and T3.
        QTest::keyClicks(Form11->ComboBox1->Widget(), QStringLiteral("Math"));
        return int(mrYes);
    };
    Choose(form->Lesson1);
    EXPECT_EQ(Form11->Caption(), QStringLiteral("Change lesson A, ") + DayName(0));
    // The offered subjects keep the catalogue's order and its duplicates.
    EXPECT_EQ(offered, (QStringList{"Math", "Art", "Math"}));
    document::skemadag days[document::DayCount];
    ReadDays(MainFile(), days);
    EXPECT_EQ(days[0].subject[0], QStringLiteral("Math"));
    EXPECT_EQ(days[0].room[0], QStringLiteral("R3"));
    EXPECT_EQ(days[0].teacher[0], QStringLiteral("T3"));
}

TEST_F(LessonEditTest, SubjectLosesARefusedCharacterAtTheKeyRelease)
{
    QTest::keyClicks(Form11->ComboBox1->Widget(), QStringLiteral("Math/"));
    EXPECT_EQ(Form11->ComboBox1->Text(), QStringLiteral("Math"));
    EXPECT_EQ(Messages(), std::vector<QString>{QStringLiteral("Illigal character: /")});

    ClearRecordedMessages();
    // With "a/b" set and End pressed, the release removes the field's last character, b, and not
    // the refused "/", leaving "a/".
    Form11->ComboBox1->SetText(QStringLiteral("a/b"));
    QTest::keyClick(Form11->ComboBox1->Widget(), Qt::Key_End);
    EXPECT_EQ(Form11->ComboBox1->Text(), QStringLiteral("a/"));
    EXPECT_EQ(Messages(), std::vector<QString>{QStringLiteral("Illigal character: /")});
}

TEST_F(LessonEditTest, EditWithoutAnOpenTimetableRunsSaveAsInstead)
{
    for (TMenuItem* item : {form->Lesson1, form->Delete1, form->Add1, form->Insert1, form->moedetid1}) {
        fileRequests.clear();
        // OnClick is called directly; without an open timetable each item asks for exactly one
        // Save file dialog instead of editing.
        Run([&] { item->OnClick(item); });
        EXPECT_EQ(fileRequests.size(), 1u) << item->Name().toStdString();
        EXPECT_EQ(fileRequests[0].kind, FileDialogKind::Save);
    }
    EXPECT_TRUE(shown.empty());
}

TEST_F(LessonEditTest, RemoveFromListRefusesEmptyAndTakesTheLaterOfTwoRecords)
{
    OpenTeam({{"A"}});
    const QString fagl = programFolder + QStringLiteral("Team/fagl.txt");
    // "Empty" has an empty room and teacher, and Math appears twice with different rooms.
    WriteLines(fagl, {"Math", "R1", "T1", "Empty", "", "", "Math", "R3", "T3"});
    for (const char* subject : {"Empty", ""}) {
        AnswerLesson(QString::fromLatin1(subject));
        Choose(form->Removelesson1);
        // Both an empty-detailed subject and an empty name are refused with the same message.
        EXPECT_EQ(Messages().back(), QStringLiteral("You can't delete this."));
    }
    EXPECT_EQ(Form11->Caption(), QStringLiteral("Delete from list"));
    AnswerLesson(QStringLiteral("Math"));
    Choose(form->Removelesson1);
    // Only the later Math record (R3, T3) is removed; the first one stays.
    EXPECT_EQ(Lines(fagl), (QStringList{"Math", "R1", "T1", "Empty", "", ""}));
}

}  // namespace
