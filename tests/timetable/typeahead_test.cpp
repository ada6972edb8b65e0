// Date keys typed ahead: keys that wait in the queue while a step redraws (its period
// loading lets the queue run) each make exactly one step, and the window ends where the
// same keys pressed one at a time leave it, across period starts, with and without a
// lesson cell selected.
#include "fileutil.h"
#include "pupil_fixture.h"
#include "window_fixture.h"
#include "xsession.h"

#include "timetable/model/dates.h"
#include "timetable/model/document.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTest>

using namespace plandor;

namespace {

const Qt::KeyboardModifiers Ctrl = Qt::ControlModifier;
const Qt::KeyboardModifiers Alt = Qt::AltModifier;

// Today is Wednesday 29 September 2021; periods start on 4 January, on Monday 27
// September and on Monday 4 October, so every key crosses a period start in a few steps.
class TypeAheadTest : public WindowTest {
protected:
    TypeAheadTest() : WindowTest(QDate(2021, 9, 29), 1024, 768) {}

    void SetUp() override
    {
        WindowTest::SetUp();
        UseEnglishNames();
        AnswerMessages(IDOK);
        MakeUserFolder(QStringLiteral("Anna"));
        WritePeriod(programFolder + QStringLiteral("Anna.dfd"), QStringLiteral("Maths"));
        WritePeriod(userFolder + QStringLiteral("S1.dfd"), QStringLiteral("Music"));
        WritePeriod(userFolder + QStringLiteral("S2.dfd"), QStringLiteral("Art"));
        WriteLines(userFolder + QStringLiteral("fratil.dfd"),
                   {QString::number(dates::DayNumber(2021, 1, 4)), QString::number(dates::DayNumber(2021, 9, 27)),
                    QString::number(dates::DayNumber(2021, 10, 4))});
    }

    static void WritePeriod(const QString& path, const QString& subject)
    {
        document::skemadag days[document::DayCount];
        document::ClearDayRecords(days);
        for (int d = 0; d < document::DayCount; ++d) {
            days[d].start = 800;
            for (int j = 0; j < document::SlotCount; ++j)
                days[d].subject[j] = subject + QString::number(d) + QString::number(j);
        }
        TStringList lines;
        document::TimetableToLines(days, QStringLiteral("7b"), lines);
        lines.SaveToFile(path);
    }

    // A new window on Anna for today; with a cell, Wednesday's third row selected.
    void OpenWindow(bool cellSelected)
    {
        DestroyForms();
        CreateForms();
        ShowMainWindow();
        Form1->Show();
        QApplication::setActiveWindow(Form1->Widget());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form1->Widget()));
        Run([&] { Form1->OpenTimetable(programFolder + QStringLiteral("Anna.dfd")); });
        ASSERT_TRUE(Form1->TimetableOpen);
        if (cellSelected)
            Run([&] { Form1->LessonPanels[2][2]->Click(); });
        Form1->SetActiveControl(Form1->Panel1);
    }

    // What the window shows after the keys: the date, the week, the period, the selected
    // cell and the lessons of the grid and the details.
    static QString State()
    {
        QStringList s;
        s << QDate(Form1->ShownDate.Year, Form1->ShownDate.Month, Form1->ShownDate.Day).toString(Qt::ISODate)
          << QString::number(Form1->ShownWeek) << QString::number(Form1->LoadedPeriod)
          << Form1->MonthNameLabel->Caption() << Form1->DetailLabels[0]->Caption();
        for (int c = 0; c < 5; ++c) {
            s << Form1->DayNumberLabels[c]->Caption() + QLatin1Char('/') + QString::number(Form1->DayHeaders[c]->Color());
            for (int r = 0; r < 12; ++r)
                if (Form1->SelectedLessonPanel == Form1->LessonPanels[c][r])
                    s << QStringLiteral("selected %1,%2").arg(c).arg(r);
        }
        s << Form1->LessonPanels[0][0]->Caption() << Form1->LessonPanels[4][11]->Caption();
        return s.join(QLatin1Char(' '));
    }

    // The keys pressed one at a time: each step has ended before the next key comes.
    static void PressSlowly(Qt::Key key, Qt::KeyboardModifiers mods, int times)
    {
        for (int i = 0; i < times; ++i)
            QTest::keyClick(Form1->Widget(), key, mods);
    }

    // The keys typed ahead: every press and release waits in the queue before the first is
    // handled, as when they come faster than a step redraws.
    static void TypeAhead(Qt::Key key, Qt::KeyboardModifiers mods, int times)
    {
        for (int i = 0; i < times; ++i) {
            QCoreApplication::postEvent(Form1->Widget(), new QKeyEvent(QEvent::KeyPress, key, mods));
            QCoreApplication::postEvent(Form1->Widget(), new QKeyEvent(QEvent::KeyRelease, key, mods));
        }
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
};

TEST_F(TypeAheadTest, EachKeyTypedAheadIsOneStep)
{
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int times;
        bool cellSelected;
        QDate expected;  // an invalid date: only the same as pressed slowly
    } cases[] = {
        {Qt::Key_D, Alt, 3, false, QDate(2021, 10, 4)},
        {Qt::Key_D, Alt, 3, true, QDate(2021, 10, 4)},
        {Qt::Key_D, Alt, 10, true, QDate(2021, 10, 13)},
        {Qt::Key_D, Ctrl, 3, false, QDate(2021, 9, 24)},
        {Qt::Key_D, Ctrl, 10, true, QDate(2021, 9, 15)},
        {Qt::Key_W, Alt, 3, false, QDate(2021, 10, 18)},
        {Qt::Key_W, Alt, 10, true, QDate()},
        {Qt::Key_W, Ctrl, 2, true, QDate()},
        {Qt::Key_W, Ctrl, 10, false, QDate()},
        {Qt::Key_M, Ctrl, 3, false, QDate(2021, 6, 29)},
        {Qt::Key_M, Ctrl, 3, true, QDate()},
        {Qt::Key_M, Ctrl, 10, true, QDate()},
        {Qt::Key_M, Alt, 10, false, QDate(2022, 7, 28)},  // 28 from February on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((QStringLiteral("%1%2 %3 times%4")
                          .arg(c.mods == Alt ? QStringLiteral("Alt+") : QStringLiteral("Ctrl+"))
                          .arg(QKeySequence(c.key).toString())
                          .arg(c.times)
                          .arg(c.cellSelected ? QStringLiteral(", a cell selected") : QString()))
                         .toStdString());
        OpenWindow(c.cellSelected);
        PressSlowly(c.key, c.mods, c.times);
        const QString slowly = State();
        if (c.expected.isValid()) {
            EXPECT_TRUE(slowly.startsWith(c.expected.toString(Qt::ISODate))) << slowly.toStdString();
        }

        OpenWindow(c.cellSelected);
        TypeAhead(c.key, c.mods, c.times);
        EXPECT_EQ(State().toStdString(), slowly.toStdString());
        EXPECT_TRUE(Messages().empty());
    }
}

// A step that fails (a damaged period file) still is its key's one step: its error shows,
// and the keys typed after it make their own steps.
TEST_F(TypeAheadTest, AKeyTypedAfterAFailedStepStillMakesItsStep)
{
    QStringList damaged = Lines(userFolder + QStringLiteral("S2.dfd"));
    damaged[74] = QString();
    WriteLines(userFolder + QStringLiteral("S2.dfd"), damaged);
    // Friday 1 October, so the first Alt+D steps into the damaged period.
    OpenWindow(false);
    PutShownDate(2021, 10, 1);
    Run([&] { Form1->RedrawShownDate(); });
    TypeAhead(Qt::Key_D, Alt, 3);
    EXPECT_EQ(QDate(Form1->ShownDate.Year, Form1->ShownDate.Month, Form1->ShownDate.Day), QDate(2021, 10, 6));
    EXPECT_EQ(Messages(MessageKind::Exception), std::vector<QString>{QStringLiteral("'' is not a valid integer value")});
}

}  // namespace

// The program in a real X session: keys sent without a pause (xdotool's --delay 0) to one
// window, and the same keys one at a time, each after the step before it ended, to a
// twin window on a copy of the timetable: both end on the same date after every run of
// keys. The timetables start a period every Monday around today.
namespace {

class TypeAheadProcessTest : public ::testing::Test {
protected:
    struct Program {
        Child child;
        QString trace;
        QString window;
    };

    void SetUp() override
    {
        if (!XSession::drivable())
            GTEST_SKIP() << "Xvfb or xdotool is not installed";
        ASSERT_TRUE(root.isValid());
        folder = root.path() + QStringLiteral("/program/");
        ASSERT_TRUE(copyFolderFiles(QStringLiteral(QUORVEL_PROGRAM_DIR), folder));
        const QDate today = QDate::currentDate();
        const QDate monday = today.addDays(1 - today.dayOfWeek());
        QStringList list{QString::number(dates::DayNumber(2004, 9, 6))};
        for (int w = -12; w <= 12; ++w) {
            const QDate start = monday.addDays(7 * w);
            list << QString::number(dates::DayNumber(start.year(), start.month(), start.day()));
        }
        for (const QString& name : {QStringLiteral("Twin"), QStringLiteral("Pupil")}) {
            ASSERT_TRUE(WritePupilTimetable(folder, 12668, [](int j) { return QStringLiteral("Maths%1").arg(j); }));
            if (name != QStringLiteral("Pupil")) {
                ASSERT_TRUE(QFile::rename(folder + QStringLiteral("Pupil.dfd"), folder + name + QStringLiteral(".dfd")));
                ASSERT_TRUE(QDir(folder).rename(QStringLiteral("Pupil"), name));
            }
            TStringList(list).SaveToFile(folder + name + QStringLiteral("/fratil.dfd"));
            for (int i = 1; i < list.size(); ++i) {
                document::skemadag days[document::DayCount];
                document::ClearTimetable(days);
                days[0].subject[0] = QStringLiteral("Period %1").arg(i);
                TStringList lines;
                document::TimetableToLines(days, QStringLiteral("7b"), lines);
                lines.SaveToFile(folder + name + QStringLiteral("/S%1.dfd").arg(i));
            }
        }
        ASSERT_TRUE(session.start());
        Start(slow, QStringLiteral("Twin"));
        Start(fast, QStringLiteral("Pupil"));
    }

    void TearDown() override
    {
        for (Program* p : {&slow, &fast})
            if (p->child.process.state() == QProcess::Running)
                endSessionOf(p->child);
    }

    void Start(Program& p, const QString& name)
    {
        p.trace = root.path() + QStringLiteral("/trace-") + name;
        QProcessEnvironment env = session.env();
        env.insert(QStringLiteral("QUORVEL_REGISTRY"), root.path() + QStringLiteral("/registry"));
        env.insert(QStringLiteral("QUORVEL_TRACE_FORMS"), p.trace);
        env.insert(QStringLiteral("QUORVEL_TRACE_KEYS"), QStringLiteral("1"));
        p.child.process.setProcessEnvironment(env);
        p.child.process.setWorkingDirectory(root.path());
        p.child.process.start(folder + QStringLiteral("plandor"), {name});
        ASSERT_TRUE(p.child.process.waitForStarted(10000));
        p.window = session.waitForWindow({"--all", "--pid", QString::number(p.child.process.processId()), "--name",
                                          "^" + name + "\\.dfd$"},
                                         60000);
        ASSERT_FALSE(p.window.isEmpty()) << p.child.process.readAllStandardError().toStdString();
        ASSERT_TRUE(waitFor([&] { return readText(p.trace).contains(QStringLiteral("FormShow")); }, 30000));
    }

    // The dates the program showed after each key, one a key.
    static QStringList Steps(const Program& p)
    {
        QStringList dates;
        for (const QString& line : readText(p.trace).split(QLatin1Char('\n')))
            if (line.startsWith(QStringLiteral("KeyDown ")))
                dates << line.mid(8);
        return dates;
    }

    // The keys one at a time, each once the step of the one before has ended.
    void PressSlowly(const QString& key, int times)
    {
        for (int i = 0; i < times; ++i) {
            const int before = int(Steps(slow).size());
            session.key(slow.window, key);
            ASSERT_TRUE(waitFor([&] { return Steps(slow).size() == before + 1; }, 20000));
        }
    }

    // The keys without a pause between them.
    void TypeAhead(const QString& key, int times)
    {
        const int before = int(Steps(fast).size());
        QStringList args{"key", "--delay", "0"};
        for (int i = 0; i < times; ++i)
            args << key;
        session.xdotool({"windowfocus", "--sync", fast.window});
        session.xdotool(args);
        ASSERT_TRUE(waitFor([&] { return Steps(fast).size() >= before + times; }, 60000));
        // No step more comes.
        EXPECT_FALSE(waitFor([&] { return Steps(fast).size() > before + times; }, 500));
    }

    QTemporaryDir root;
    QString folder;
    XSession session;
    Program slow;
    Program fast;
};

TEST_F(TypeAheadProcessTest, KeysWithoutAPauseEndWhereTheSameKeysOneAtATimeEnd)
{
    const QDate today = QDate::currentDate();
    const struct {
        const char* key;
        int times;
    } runs[] = {{"alt+d", 3}, {"alt+d", 10}, {"ctrl+d", 3}, {"ctrl+d", 10}, {"alt+w", 3}, {"alt+w", 10}, {"ctrl+m", 3}, {"ctrl+m", 10}};
    for (const auto& r : runs) {
        SCOPED_TRACE(std::string(r.key) + " " + std::to_string(r.times) + " times");
        PressSlowly(QString::fromLatin1(r.key), r.times);
        TypeAhead(QString::fromLatin1(r.key), r.times);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(Steps(fast).last().toStdString(), Steps(slow).last().toStdString());
        if (r.key == std::string("alt+d") && r.times == 3 && today == QDate::currentDate()) {
            QDate expected = today;
            for (int n = 0; n < 3;) {
                expected = expected.addDays(1);
                n += expected.dayOfWeek() <= 5;
            }
            EXPECT_EQ(Steps(fast).last().toStdString(), expected.toString(Qt::ISODate).toStdString());
        }
    }
}

}  // namespace
