// The timetable program in a real X session, ended as at log-off (SIGTERM) while it is
// busy: a dialog open, a burst of navigation keys, notes typed just before. Each time it
// exits with 0, without a sanitizer report, and its files are whole.
#include "fileutil.h"
#include "pupil_fixture.h"
#include "xsession.h"

#include "timetable/model/dates.h"
#include "timetable/model/weeknotes.h"

#include <QDate>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

using namespace plandor;

namespace {

// A point inside the notes memo of the main window as it lays itself out on a screen of
// the session's size, in the window's coordinates.
QPoint NotesMemoPoint(int screenWidth, int screenHeight)
{
    return MainWindowPoint(screenWidth, screenHeight,
                           [](TForm1* w) { return w->NotesMemo->Widget()->mapTo(w->Widget(), QPoint(20, 10)); });
}

class LogOffTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!XSession::drivable())
            GTEST_SKIP() << "Xvfb or xdotool is not installed";
        ASSERT_TRUE(root.isValid());
        folder = root.path() + "/program/";
        ASSERT_TRUE(copyFolderFiles(QUORVEL_PROGRAM_DIR, folder));
        // The timetable "Pupil", one period from 2000 on, a lesson in every cell.
        ASSERT_TRUE(WritePupilTimetable(folder, dates::DayNumber(2000, 1, 3),
                                        [](int j) { return QString("Maths %1").arg(j); }));
        timetableBefore = readBytes(folder + "Pupil.dfd");
        listBefore = readBytes(folder + "Pupil/fratil.dfd");

        ASSERT_TRUE(session.start());
        QProcessEnvironment env = session.env();
        env.insert("QUORVEL_REGISTRY", root.path() + "/registry");
        env.insert("QUORVEL_TRACE_FORMS", root.path() + "/trace");
        program.process.setProcessEnvironment(env);
        program.process.setWorkingDirectory(root.path());
        program.process.start(folder + "plandor", {"Pupil"});
        ASSERT_TRUE(program.process.waitForStarted(10000));
        ASSERT_TRUE(waitFor([&] { return trace().contains("FormShow"); }, 60000)) << errors().toStdString();
        window = session.waitForWindow({"--pid", QString::number(program.process.processId())}, 60000);
        ASSERT_FALSE(window.isEmpty());
        session.xdotool({"windowfocus", "--sync", window});
    }

    QStringList trace() const { return readText(root.path() + "/trace").split('\n', Qt::SkipEmptyParts); }
    QString errors() { return errorText += QString::fromLocal8Bit(program.process.readAllStandardError()); }

    // Ends the session and checks what every log-off must leave.
    void EndSession()
    {
        endSessionOf(program, errors());
        EXPECT_EQ(trace().join(' ').toStdString(), "FormShow FormCloseQuery FormClose");
        EXPECT_EQ(readBytes(folder + "Pupil.dfd"), timetableBefore);
        EXPECT_EQ(readBytes(folder + "Pupil/fratil.dfd"), listBefore);
    }

    QTemporaryDir root;
    QString folder;
    QByteArray timetableBefore, listBefore;
    XSession session;
    Child program;
    QString window;
    QString errorText;
};

TEST_F(LogOffTest, WithTheHomeworkDialogOpen)
{
    session.xdotool({"key", "alt+l", "alt+e"});
    ASSERT_FALSE(session.waitForWindow({"--name", "Homework"}).isEmpty());
    EndSession();
}

TEST_F(LogOffTest, DuringABurstOfNavigationKeys)
{
    QStringList keys{"key", "--delay", "0"};
    for (int i = 0; i < 300; ++i)
        keys << "alt+d";
    session.xdotool(keys);
    EndSession();
}

TEST_F(LogOffTest, NotesTypedJustBeforeAreOnDisk)
{
    const QPoint memo = NotesMemoPoint(800, 600);
    session.xdotool({"mousemove", "--window", window, QString::number(memo.x()), QString::number(memo.y()),
                     "click", "1"});
    session.xdotool({"type", "--delay", "1", "Pack the atlas"});
    // Every change of the notes is saved at once: the file shows the typed text has
    // reached the program, and the log-off must leave it whole.
    const QDate today = QDate::currentDate();
    const int week = dates::WeekNumber(today.year(), today.month(), today.day(), false);
    const QString notes = folder + "Pupil/" + weeknotes::NotesFileName(today.year(), week);
    ASSERT_TRUE(waitFor([&] { return readText(notes) == "Pack the atlas\r\n"; }, 30000))
        << readText(notes).toStdString();
    EndSession();
    EXPECT_EQ(readText(notes).toStdString(), "Pack the atlas\r\n");
}

}  // namespace
