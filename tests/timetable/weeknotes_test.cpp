// Week notes in the main window: loaded at every date change, saved at every change of
// the text, deleted when emptied.
#include "periods_fixture.h"

#include "timetable/model/weeknotes.h"

#include <QTest>

namespace {

class WeekNotesTest : public PeriodsWindowTest {
protected:
    void SetUp() override
    {
        PeriodsWindowTest::SetUp();
        WriteMain(QStringLiteral("Main"));
        WriteList({Day(2004, 9, 6)});
    }
    QWidget* Memo() const { return form->NotesMemo->Widget(); }
    QString NotesPath(int year, int week) const { return userFolder + weeknotes::NotesFileName(year, week); }
};

TEST_F(WeekNotesTest, FirstCharacterCreatesTheWeekFileAndDeletingTheLastDeletesIt)
{
    Open(2005, 2, 16);  // week 7 of 2005
    EXPECT_TRUE(form->NotesMemo->Enabled());
    EXPECT_EQ(form->NotesMemo->Hint(), QStringLiteral("Notes week 7"));
    EXPECT_EQ(form->NotesFileName, QStringLiteral("a200507.dfz"));

    QTest::keyClick(Memo(), Qt::Key_A);
    EXPECT_EQ(Lines(NotesPath(2005, 7)), QStringList{QStringLiteral("a")});
    // Every keystroke saves the loaded period and the catalogue too.
    EXPECT_TRUE(QFile::exists(userFolder + QStringLiteral("fagl.txt")));
    EXPECT_FALSE(form->NotesModified);
    EXPECT_FALSE(form->TimetableModified);
    EXPECT_FALSE(form->Save1->Enabled());

    QTest::keyClick(Memo(), Qt::Key_Return);
    QTest::keyClick(Memo(), Qt::Key_B);
    EXPECT_EQ(Lines(NotesPath(2005, 7)), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));

    for (int i = 0; i < 3; ++i)
        QTest::keyClick(Memo(), Qt::Key_Backspace);
    EXPECT_FALSE(QFile::exists(NotesPath(2005, 7)));
    EXPECT_TRUE(RecordedMessages().empty());
}

TEST_F(WeekNotesTest, LoadingNotesSavesNothingAndEveryDateChangeLoadsTheShownWeek)
{
    TStringList(QStringList{QStringLiteral("first"), QStringLiteral("second")}).SaveToFile(NotesPath(2004, 37));
    const QByteArray mainBefore = [&] {
        QFile f(programFolder + QStringLiteral("Team.dfd"));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();

    Open(2004, 9, 8);
    EXPECT_EQ(form->NotesMemo->Lines().Lines(), (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
    GoTo(2004, 9, 10);  // another day of the same week
    EXPECT_EQ(form->NotesMemo->Lines().Lines(), (QStringList{QStringLiteral("first"), QStringLiteral("second")}));

    GoTo(2004, 9, 15);  // a week without notes
    EXPECT_TRUE(form->NotesMemo->Text().isEmpty());
    EXPECT_EQ(form->NotesMemo->Hint(), QStringLiteral("Notes week 38"));

    EXPECT_FALSE(form->NotesModified);
    EXPECT_FALSE(QFile::exists(NotesPath(2004, 38)));
    EXPECT_EQ(Lines(NotesPath(2004, 37)), (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
    EXPECT_FALSE(QFile::exists(userFolder + QStringLiteral("fagl.txt")));
    QFile main(programFolder + QStringLiteral("Team.dfd"));
    ASSERT_TRUE(main.open(QIODevice::ReadOnly));
    EXPECT_EQ(main.readAll(), mainBefore);

    // While a timetable is being loaded the memo's changes are no edits.
    form->LoadingTimetable = true;
    form->NotesMemo->SetText(QStringLiteral("filled by a load"));
    EXPECT_FALSE(QFile::exists(NotesPath(2004, 38)));
    form->LoadingTimetable = false;
    form->NotesMemo->SetText(QStringLiteral("typed"));
    EXPECT_EQ(Lines(NotesPath(2004, 38)), QStringList{QStringLiteral("typed")});
}

}  // namespace
