// Week notes in the main window: loaded at every date change, saved at every change of
// the text, deleted when emptied.
#include "periods_fixture.h"

#include "timetable/model/weeknotes.h"

#include "platform/core/wholefile.h"

#include <QKeyEvent>
#include <QTest>

#include <functional>

using namespace plandor;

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
    // Lets the message loop run until the saves of what was typed have run.
    static void Settle() { SettleTypedNotes(); }
    QString NotesPath(int year, int week) const { return userFolder + weeknotes::NotesFileName(year, week); }
};

TEST_F(WeekNotesTest, FirstCharacterCreatesTheWeekFileAndDeletingTheLastDeletesIt)
{
    Open(2005, 2, 16);  // week 7 of 2005
    EXPECT_TRUE(form->NotesMemo->Enabled());
    EXPECT_EQ(form->NotesMemo->Hint(), QStringLiteral("Notes week 7"));
    EXPECT_EQ(form->NotesFileName, QStringLiteral("a200507.dfz"));

    QTest::keyClick(Memo(), Qt::Key_A);
    Settle();
    EXPECT_EQ(Lines(NotesPath(2005, 7)), QStringList{QStringLiteral("a")});
    // Every keystroke saves the loaded period and the catalogue too.
    EXPECT_TRUE(QFile::exists(userFolder + QStringLiteral("fagl.txt")));
    EXPECT_FALSE(form->NotesModified);
    EXPECT_FALSE(form->TimetableModified);
    EXPECT_FALSE(form->Save1->Enabled());

    QTest::keyClick(Memo(), Qt::Key_Return);
    QTest::keyClick(Memo(), Qt::Key_B);
    Settle();
    EXPECT_EQ(Lines(NotesPath(2005, 7)), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));

    for (int i = 0; i < 3; ++i)
        QTest::keyClick(Memo(), Qt::Key_Backspace);
    Settle();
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
    Settle();
    EXPECT_EQ(Lines(NotesPath(2004, 38)), QStringList{QStringLiteral("typed")});
}

// Keys that are already waiting when one is typed are saved with it, in one write of the
// notes file; the period file and the catalogue, unchanged, are not written again.
TEST_F(WeekNotesTest, WaitingKeysAreSavedTogetherAndOnlyTheNotesFileIsWritten)
{
    Open(2005, 2, 16);
    QTest::keyClick(Memo(), Qt::Key_A);
    Settle();
    ASSERT_EQ(Lines(NotesPath(2005, 7)), QStringList{QStringLiteral("a")});

    QStringList replaced;
    SetFileStepHookForTest([&](const char* step, const QString& path) {
        if (QLatin1String(step) == QLatin1String("rename"))
            replaced << path;
    });
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::postEvent(Memo(), new QKeyEvent(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, QStringLiteral("b")));
        QCoreApplication::postEvent(Memo(), new QKeyEvent(QEvent::KeyRelease, Qt::Key_B, Qt::NoModifier, QStringLiteral("b")));
    }
    Settle();
    SetFileStepHookForTest(nullptr);

    EXPECT_EQ(Lines(NotesPath(2005, 7)), QStringList{QStringLiteral("abbbbb")});
    EXPECT_EQ(replaced, QStringList{NotesPath(2005, 7)});
    EXPECT_FALSE(form->NotesModified);
    EXPECT_FALSE(form->Save1->Enabled());
    EXPECT_TRUE(RecordedMessages().empty());
}

// A key whose save still waits is saved under its own week before anything else happens:
// a step to another week, by key or by a click on the week column.
TEST_F(WeekNotesTest, TypedNotesAreSavedInTheirWeekBeforeTheWeekChanges)
{
    struct Way {
        const char* name;
        std::function<void()> leave;
    };
    const Way ways[] = {
        {"Ctrl+W in the memo", [this] { QTest::keyClick(Memo(), Qt::Key_W, Qt::ControlModifier); }},
        {"a click on week 3", [this] { QTest::mouseClick(form->WeekLabels[2]->Widget(), Qt::LeftButton); }},
        {"a date change by the program", [this] { GoTo(2005, 1, 19); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        QFile::remove(NotesPath(2005, 7));
        Open(2005, 2, 16);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QApplication::sendEvent(Memo(), &press);
        ASSERT_EQ(form->NotesMemo->Text(), QStringLiteral("x"));
        way.leave();
        EXPECT_NE(form->NotesFileName, QStringLiteral("a200507.dfz"));
        EXPECT_TRUE(form->NotesMemo->Text().isEmpty());
        EXPECT_EQ(Lines(NotesPath(2005, 7)), QStringList{QStringLiteral("x")});
        EXPECT_FALSE(QFile::exists(userFolder + form->NotesFileName));
        Settle();
        EXPECT_EQ(Lines(NotesPath(2005, 7)), QStringList{QStringLiteral("x")});
        EXPECT_FALSE(QFile::exists(userFolder + form->NotesFileName));
    }
}

}  // namespace
