// The timetable program in a real X session, answered with real keys: the key that answers
// a message box goes to the box alone, and one step key does one step, whatever it shows.
// Each case also checks that nothing was written that the pupil did not confirm.
#include "fileutil.h"
#include "pupil_fixture.h"
#include "xsession.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

using namespace plandor;

namespace {

// The program with the timetable "Pupil" (a lesson in every cell, one period from 2004 on),
// its start and its handled keys traced, and Monday's top lesson selected.
class KeyAnswersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!XSession::drivable())
            GTEST_SKIP() << "Xvfb or xdotool is not installed";
        ASSERT_TRUE(root.isValid());
        folder = root.path() + "/program/";
        ASSERT_TRUE(copyFolderFiles(QUORVEL_PROGRAM_DIR, folder));
        ASSERT_TRUE(WritePupilTimetable(folder, 12668, [](int j) { return QString("Maths%1").arg(j); }));

        ASSERT_TRUE(session.start());
        QProcessEnvironment env = session.env();
        env.insert("QUORVEL_REGISTRY", root.path() + "/registry");
        env.insert("QUORVEL_TRACE_FORMS", root.path() + "/trace");
        env.insert("QUORVEL_TRACE_KEYS", "1");
        program.process.setProcessEnvironment(env);
        program.process.setWorkingDirectory(root.path());
        program.process.start(folder + "plandor", {"Pupil"});
        ASSERT_TRUE(program.process.waitForStarted(10000));
        ASSERT_TRUE(waitFor([&] { return trace().contains("FormShow"); }, 60000)) << errors().toStdString();
        window = session.waitForWindow({"--all", "--pid", pid(), "--name", "^Pupil.dfd$"}, 60000);
        ASSERT_FALSE(window.isEmpty());
        session.key(window, "alt+l");
        ASSERT_TRUE(waitFor([&] { return steps() == 1; }, 20000));
    }

    void TearDown() override
    {
        if (program.process.state() == QProcess::Running)
            endSessionOf(program, errors());
    }

    QString pid() const { return QString::number(program.process.processId()); }
    QStringList trace() const { return readText(root.path() + "/trace").split('\n', Qt::SkipEmptyParts); }
    int steps() const { return int(trace().filter(QRegularExpression("^KeyDown ")).size()); }
    QString errors() { return errorText += QString::fromLocal8Bit(program.process.readAllStandardError()); }

    // The program's visible windows of that title.
    QStringList windowsNamed(const QString& title) const
    {
        return session.windows({"--all", "--pid", pid(), "--name", "^" + QRegularExpression::escape(title) + "$"});
    }

    // The program's visible windows.
    QStringList shown() const { return session.windows({"--all", "--pid", pid()}); }
    // Waits until the program shows a window more than it did: the menu that pops up.
    bool waitForMenu(const QStringList& before) const
    {
        return waitFor([&] { return shown().size() > before.size(); }, 20000);
    }

    // Waits for the program's one message box of that title and answers it as given:
    // "Return", "space", "Escape" or "click" (on its OK button, at its bottom right).
    // False when no box came or the box stayed.
    bool answerBox(const QString& title, const QString& answer)
    {
        const QString box = session.waitForWindow({"--all", "--pid", pid(), "--name", "^" + title + "$"}, 20000);
        if (box.isEmpty())
            return false;
        if (answer == "click") {
            const QStringList shell = session.xdotool({"getwindowgeometry", "--shell", box}).split('\n');
            const int w = shell.filter("WIDTH=").value(0).section('=', 1).toInt();
            const int h = shell.filter("HEIGHT=").value(0).section('=', 1).toInt();
            session.click(box, w - 52, h - 23);
        } else {
            session.key(box, answer);
        }
        return waitFor([&] { return !session.windows({"--all", "--pid", pid(), "--name", "^" + title + "$"})
                                         .contains(box); },
                       10000);
    }

    // No further box of that title shows.
    bool noBoxFollows(const QString& title)
    {
        return !waitFor([&] { return !windowsNamed(title).isEmpty(); }, 1000);
    }

    // The names of the files below the program folder with their bytes (the programs' own
    // by name alone).
    QMap<QString, QByteArray> files() const
    {
        QMap<QString, QByteArray> out;
        for (const QString& dir : {folder, folder + "Pupil/"})
            for (const QFileInfo& file : QDir(dir).entryInfoList(QDir::Files))
                out[file.filePath()] = file.isExecutable() ? QByteArray() : readBytes(file.filePath());
        for (const QString& name : QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            out[folder + name + "/"] = QByteArray();
        return out;
    }

    QTemporaryDir root;
    QString folder;
    XSession session;
    Child program;
    QString window;
    QString errorText;
};

const char* const Answers[] = {"Return", "space", "Escape", "click"};

// A refused character typed into a dialog that checks its characters: the box closes with
// the answer, the dialog stays open with the field less its last character and nothing is
// written; its Cancel then changes nothing. Its OK afterwards takes the field as it is.
TEST_F(KeyAnswersTest, ARefusedCharacterIsAnsweredInTheBoxAlone)
{
    // The middle of Monday's top lesson cell.
    const QPoint cell = MainWindowPoint(800, 600, [](TForm1* w) {
        QWidget* c = w->LessonPanels[0][0]->Widget();
        return c->mapTo(w->Widget(), c->rect().center());
    });
    const QMap<QString, QByteArray> before = files();

    // The lesson dialog's subject, with a room typed first.
    const QString lesson = "Change lesson Maths0, Monday";
    auto openLesson = [&] {
        const QStringList before = shown();
        session.click(window, cell.x(), cell.y(), 3);
        EXPECT_TRUE(waitForMenu(before));
        session.xdotool({"key", "Down", "Down", "Return"});
        const QString dialog = session.waitForWindow({"--all", "--pid", pid(), "--name", "^" + lesson + "$"});
        session.xdotool({"key", "Tab", "ctrl+a"});
        session.xdotool({"type", "--delay", "20", "ZZroom"});
        session.xdotool({"key", "shift+Tab", "End"});
        session.xdotool({"type", "--delay", "20", "/"});
        return dialog;
    };

    // The new-timetable dialog's user name.
    const QString create = "Create new user";
    auto openNew = [&] {
        const QStringList before = shown();
        session.key(window, "alt+f");
        EXPECT_TRUE(waitForMenu(before));
        session.xdotool({"key", "n"});
        const QString dialog = session.waitForWindow({"--all", "--pid", pid(), "--name", "^" + create + "$"});
        session.xdotool({"type", "--delay", "20", "Kim/"});
        return dialog;
    };
    const struct {
        QString title;
        QString box;
        std::function<QString()> open;
    } dialogs[] = {{lesson, "plandor", openLesson}, {create, "Information", openNew}};
    for (const auto& d : dialogs) {
        for (const char* answer : Answers) {
            SCOPED_TRACE((d.title + ", " + answer).toStdString());
            ASSERT_FALSE(d.open().isEmpty());
            EXPECT_TRUE(answerBox(d.box, answer));
            EXPECT_TRUE(noBoxFollows(d.box));
            EXPECT_EQ(windowsNamed(d.title).size(), 1);
            EXPECT_EQ(files(), before);
            session.key(windowsNamed(d.title).value(0), "Escape");
            EXPECT_TRUE(waitFor([&] { return windowsNamed(d.title).isEmpty(); }, 10000));
            EXPECT_EQ(files(), before);
        }
    }

    // Confirmed after the box, each dialog takes its field without the refused character.
    QString dialog = openLesson();
    ASSERT_FALSE(dialog.isEmpty());
    ASSERT_TRUE(answerBox("plandor", "Return"));
    session.click(dialog, 45, 148);
    ASSERT_TRUE(waitFor([&] { return QFile::exists(folder + "Pupil/S1.dfd"); }, 10000));
    const QStringList period = readText(folder + "Pupil/S1.dfd").split("\r\n");
    EXPECT_EQ(period.mid(1, 2), (QStringList{"Maths0", "ZZroom"}));

    dialog = openNew();
    ASSERT_FALSE(dialog.isEmpty());
    ASSERT_TRUE(answerBox("Information", "Return"));
    session.click(dialog, 45, 116);
    EXPECT_TRUE(waitFor([&] { return QFile::exists(folder + "Kim.dfd"); }, 10000));
    EXPECT_TRUE(QDir(folder + "Kim").exists());
    EXPECT_TRUE(waitFor([&] { return windowsNamed("Kim.dfd").size() == 1; }, 10000));
}

// A step key while the period list, or the period file of the day it steps to, is damaged:
// exactly one conversion box, whatever answers it, and exactly one step; nothing is written.
class StepKeyTest : public KeyAnswersTest, public ::testing::WithParamInterface<bool> {};

TEST_P(StepKeyTest, OneBoxAndOneStep)
{
    const bool damagedFile = GetParam();
    // A period file whose line 74 is empty fails at Wednesday.
    QStringList damaged = readText(folder + "Pupil.dfd").split("\r\n");
    damaged[74] = QString();
    const struct {
        const char* key;
        const char* answer;
    } cases[] = {
        {"alt+d", Answers[damagedFile ? 1 : 0]},
        {"alt+w", Answers[damagedFile ? 2 : 1]},
        {"alt+m", Answers[damagedFile ? 3 : 2]},
        {"alt+y", Answers[damagedFile ? 0 : 3]},
        {"ctrl+w", Answers[damagedFile ? 1 : 0]},
    };
    for (int i = 1; i <= int(std::size(cases)); ++i)
        writeBytes(folder + QString("Pupil/S%1.dfd").arg(i), damaged.join("\r\n").toUtf8());
    if (!damagedFile)
        writeBytes(folder + "Pupil/fratil.dfd", "12668\r\nxx\r\n");

    for (int i = 1; i <= int(std::size(cases)); ++i) {
        const auto& c = cases[i - 1];
        SCOPED_TRACE(std::string(c.key) + ", " + c.answer);
        // The day stepped to lies in period i, a period not loaded yet: its start is one no
        // period had before, so the window cannot take it for the one it holds.
        if (damagedFile) {
            QStringList list{"12668"};
            for (int k = 1; k < i; ++k)
                list << "60000";
            list << QString::number(12668 + i);
            writeBytes(folder + "Pupil/fratil.dfd", (list.join("\r\n") + "\r\n").toUtf8());
        }
        const QMap<QString, QByteArray> before = files();
        const int stepsBefore = steps();
        session.key(window, c.key);
        EXPECT_TRUE(answerBox("plandor", c.answer));
        EXPECT_TRUE(noBoxFollows("plandor"));
        EXPECT_EQ(steps(), stepsBefore + 1) << trace().join(' ').toStdString();
        EXPECT_EQ(files(), before);
    }
    EXPECT_EQ(windowsNamed("Pupil.dfd").size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Obstacles, StepKeyTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "DamagedPeriodFile" : "DamagedPeriodList"; });

}  // namespace
