// A timetable is open in one window at a time: while another window has it open, a start
// on it, its Open, a New or a Save As of its name say so and leave the window as it was;
// a lock that no window holds any more (one that crashed) is taken over; the window lets
// its timetable go when it opens another or closes.
#include "files_fixture.h"
#include "fileutil.h"
#include "pupil_fixture.h"
#include "xsession.h"

#include "platform/core/filelock.h"
#include "timetable/klasse.h"

#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <csignal>

using namespace plandor;

namespace {

const QString OpenElsewhere = QStringLiteral("Time-Table already open in another window: ");

class OneWindowTest : public FilesWindowTest {
protected:
    void SetUp() override
    {
        FilesWindowTest::SetUp();
        for (const QString& name : {QStringLiteral("Team"), QStringLiteral("Blue")}) {
            document::skemadag days[document::DayCount];
            document::ClearTimetable(days);
            days[0].subject[0] = name + QStringLiteral(" lesson");
            WriteTimetable(name, days, {QString::number(Monday)}, name + QStringLiteral(" class"));
        }
    }

    QString LockPath(const QString& name) const { return programFolder + name + QStringLiteral("/.plandor.lock"); }

    // The lock as another window takes it: Locked when no window holds it.
    TFileLock::Result OtherWindowLocks(TFileLock& lock, const QString& name) const { return lock.Lock(LockPath(name)); }
    bool FreeForAnotherWindow(const QString& name) const
    {
        TFileLock lock;
        return OtherWindowLocks(lock, name) == TFileLock::Result::Locked;
    }

    void OpenByDialog(const QString& name)
    {
        files = {programFolder + name + QStringLiteral(".dfd")};
        Run([&] { form->Open1Click(nullptr); });
    }

    // Every file of the program folder and the user folders with its bytes.
    QMap<QString, QByteArray> AllFiles() const
    {
        QMap<QString, QByteArray> out;
        for (const QString& dir : {programFolder, programFolder + QStringLiteral("Team/"),
                                   programFolder + QStringLiteral("Blue/"), programFolder + QStringLiteral("Gone/")})
            for (const QFileInfo& f : QDir(dir).entryInfoList(QDir::Files | QDir::Hidden))
                out[f.filePath()] = Bytes(f.filePath());
        return out;
    }
};

// Blue open here, Team open in another window: every way to Team says so, in one message,
// and leaves Blue shown, locked and unchanged, and Team's files as they were.
TEST_F(OneWindowTest, EveryWayToATimetableOpenElsewhereSaysSoAndChangesNothing)
{
    OpenByDialog(QStringLiteral("Blue"));
    ASSERT_EQ(form->Caption(), QStringLiteral("Blue.dfd"));
    TFileLock other;
    ASSERT_EQ(OtherWindowLocks(other, QStringLiteral("Team")), TFileLock::Result::Locked);
    // A timetable whose main file has gone while a window shows it.
    ASSERT_TRUE(QDir().mkpath(programFolder + QStringLiteral("Gone")));
    TFileLock gone;
    ASSERT_EQ(OtherWindowLocks(gone, QStringLiteral("Gone")), TFileLock::Result::Locked);
    const QMap<QString, QByteArray> before = AllFiles();

    const struct {
        const char* way;
        std::function<void()> go;
        QString name;
    } ways[] = {
        {"Open", [&] { OpenByDialog(QStringLiteral("Team")); }, QStringLiteral("Team")},
        {"start", [&] { Run([&] { form->OpenTimetableFromArguments({QStringLiteral("Team")}); }); },
         QStringLiteral("Team")},
        {"New over the existing name",
         [&] {
             answers[newtime] = [] {
                 newtime->Edit1->SetText(QStringLiteral("Team"));
                 return int(mrYes);
             };
             Run([&] { form->opretskemaClick(nullptr); });
         },
         QStringLiteral("Team")},
        {"New of a name open elsewhere without its main file",
         [&] {
             answers[newtime] = [] {
                 newtime->Edit1->SetText(QStringLiteral("Gone"));
                 return int(mrYes);
             };
             Run([&] { form->opretskemaClick(nullptr); });
         },
         QStringLiteral("Gone")},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        ClearRecordedMessages();
        w.go();
        EXPECT_EQ(Messages(), std::vector<QString>{OpenElsewhere + w.name + QStringLiteral(".dfd")});
        EXPECT_EQ(form->Caption(), QStringLiteral("Blue.dfd"));
        EXPECT_EQ(form->UserFolder, programFolder + QStringLiteral("Blue/"));
        EXPECT_EQ(form->LessonPanels[0][0]->Caption(), QStringLiteral("Blue lesson"));
        EXPECT_EQ(form->Panel1->Caption(), QStringLiteral("Blue class"));
        EXPECT_FALSE(FreeForAnotherWindow(QStringLiteral("Blue")));
        EXPECT_EQ(AllFiles(), before);
    }

    // Once the other window has let Team go, its Open opens it here and frees Blue.
    other.Unlock();
    ClearRecordedMessages();
    OpenByDialog(QStringLiteral("Team"));
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(form->Caption(), QStringLiteral("Team.dfd"));
    EXPECT_EQ(form->LessonPanels[0][0]->Caption(), QStringLiteral("Team lesson"));
    EXPECT_FALSE(FreeForAnotherWindow(QStringLiteral("Team")));
    EXPECT_TRUE(FreeForAnotherWindow(QStringLiteral("Blue")));
}

// Save As over a timetable open in another window: the question to replace it, then the
// message; the window stays untitled and the timetable's files as they were.
TEST_F(OneWindowTest, SaveAsOverATimetableOpenElsewhereReplacesNothing)
{
    TFileLock other;
    ASSERT_EQ(OtherWindowLocks(other, QStringLiteral("Team")), TFileLock::Result::Locked);
    const QMap<QString, QByteArray> before = AllFiles();
    answers[Form4] = [] { return int(mrYes); };
    files = {programFolder + QStringLiteral("Team.dfd")};
    Run([&] { form->SaveAs1Click(nullptr); });
    EXPECT_EQ(Messages(), std::vector<QString>{OpenElsewhere + QStringLiteral("Team.dfd")});
    EXPECT_EQ(form->Caption(), QStringLiteral("Time-table"));
    EXPECT_EQ(AllFiles(), before);
}

// A lock file that no window holds (its window crashed, or the file was copied along) is
// taken over at once; the same timetable opened again in the same window is no other
// window's; closing the window lets it go.
TEST_F(OneWindowTest, AnUnheldLockIsTakenOverAndClosingLetsTheTimetableGo)
{
    WriteLines(LockPath(QStringLiteral("Team")), {QStringLiteral("left by a window that crashed")});
    OpenByDialog(QStringLiteral("Team"));
    EXPECT_EQ(form->Caption(), QStringLiteral("Team.dfd"));
    EXPECT_FALSE(FreeForAnotherWindow(QStringLiteral("Team")));
    OpenByDialog(QStringLiteral("Team"));
    EXPECT_EQ(form->Caption(), QStringLiteral("Team.dfd"));
    EXPECT_TRUE(Messages().empty());

    form->Close();
    EXPECT_TRUE(FreeForAnotherWindow(QStringLiteral("Team")));
}

// New of a name nobody has: the new timetable is this window's; the one shown before is free.
TEST_F(OneWindowTest, NewTakesTheNewTimetableAndFreesTheOneShownBefore)
{
    CreateForm(Form12);
    OpenByDialog(QStringLiteral("Blue"));
    answers[newtime] = [] {
        newtime->Edit1->SetText(QStringLiteral("Kim"));
        newtime->Edit2->SetText(QStringLiteral("7c"));
        return int(mrYes);
    };
    Run([&] { form->opretskemaClick(nullptr); });
    EXPECT_EQ(form->Caption(), QStringLiteral("Kim.dfd"));
    EXPECT_FALSE(FreeForAnotherWindow(QStringLiteral("Kim")));
    EXPECT_TRUE(FreeForAnotherWindow(QStringLiteral("Blue")));
    EXPECT_TRUE(Errors().empty());
}

// A timetable whose folder cannot hold the lock (a file stands where the folder must be)
// opens as before: nothing of it can be written there either. The one shown before is free.
TEST_F(OneWindowTest, ATimetableWhoseFolderCannotHoldTheLockOpensAsBefore)
{
    OpenByDialog(QStringLiteral("Blue"));
    ASSERT_TRUE(QDir(programFolder + QStringLiteral("Team")).removeRecursively());
    WriteLines(programFolder + QStringLiteral("Team"), {QStringLiteral("a file")});
    OpenByDialog(QStringLiteral("Team"));
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(form->Caption(), QStringLiteral("Team.dfd"));
    EXPECT_TRUE(FreeForAnotherWindow(QStringLiteral("Blue")));
}

}  // namespace

// Real programs in an X session on one timetable: a second start on it says so in a box
// (answered with Return, Space or Escape) and shows its window without the timetable; the
// first window's edit is kept, and once that window has ended (at log-off, or killed) the
// next start opens the timetable, shows that edit and adds its own.
namespace {

class OneWindowProcessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!XSession::drivable())
            GTEST_SKIP() << "Xvfb or xdotool is not installed";
        ASSERT_TRUE(root.isValid());
        folder = root.path() + QStringLiteral("/program/");
        ASSERT_TRUE(copyFolderFiles(QStringLiteral(QUORVEL_PROGRAM_DIR), folder));
        ASSERT_TRUE(WritePupilTimetable(folder, 12668, [](int j) { return QStringLiteral("Maths%1").arg(j); }));
        ASSERT_TRUE(session.start());
    }

    static QString Pid(const Child& c) { return QString::number(c.process.processId()); }

    // A start of plandor on Pupil.
    void Start(Child& c)
    {
        QProcessEnvironment env = session.env();
        env.insert(QStringLiteral("QUORVEL_REGISTRY"), root.path() + QStringLiteral("/registry"));
        c.process.setProcessEnvironment(env);
        c.process.setWorkingDirectory(root.path());
        c.process.start(folder + QStringLiteral("plandor"), {QStringLiteral("Pupil")});
        ASSERT_TRUE(c.process.waitForStarted(10000));
    }

    QString WindowOf(const Child& c, const QString& title, int ms = 60000) const
    {
        return session.waitForWindow({"--all", "--pid", Pid(c), "--name", "^" + title + "$"}, ms);
    }

    // Monday's (day 0) or Tuesday's (day 1) top lesson changed through the lesson cell's
    // menu; true once the week's period file holds it.
    bool EditTopLesson(const Child& c, const QString& window, int day, const QString& subject)
    {
        const QPoint cell = MainWindowPoint(800, 600, [day](TForm1* w) {
            QWidget* p = w->LessonPanels[day][0]->Widget();
            return p->mapTo(w->Widget(), p->rect().center());
        });
        session.click(window, cell.x(), cell.y(), 3);
        QThread::msleep(500);
        session.xdotool({"key", "Down", "Down", "Return"});
        const QString dialog = WindowOf(
            c, QStringLiteral("Change lesson Maths0, ") + (day == 0 ? QStringLiteral("Monday") : QStringLiteral("Tuesday")),
            20000);
        if (dialog.isEmpty())
            return false;
        session.xdotool({"key", "ctrl+a"});
        session.xdotool({"type", "--delay", "20", subject});
        session.click(dialog, 45, 148);
        return waitFor([&] { return Period().contains(subject); }, 20000);
    }

    // The period file that this week's edits write.
    QStringList Period() const { return readText(folder + QStringLiteral("Pupil/S1.dfd")).split(QStringLiteral("\r\n")); }

    QTemporaryDir root;
    QString folder;
    XSession session;
};

TEST_F(OneWindowProcessTest, ASecondStartSaysSoAndNoEditIsLost)
{
    Child first;
    Start(first);
    const QString firstWindow = WindowOf(first, QStringLiteral("Pupil\\.dfd"));
    ASSERT_FALSE(firstWindow.isEmpty()) << first.process.readAllStandardError().toStdString();

    for (const char* answer : {"Return", "space", "Escape"}) {
        SCOPED_TRACE(answer);
        Child second;
        Start(second);
        const QString box = WindowOf(second, QStringLiteral("plandor"));
        ASSERT_FALSE(box.isEmpty()) << second.process.readAllStandardError().toStdString();
        session.key(box, QString::fromLatin1(answer));
        EXPECT_TRUE(waitFor([&] { return session.windows({"--all", "--pid", Pid(second), "--name", "^plandor$"}).isEmpty(); },
                            10000));
        EXPECT_FALSE(WindowOf(second, QStringLiteral("Time-table"), 20000).isEmpty());
        EXPECT_TRUE(session.windows({"--all", "--pid", Pid(second), "--name", "Pupil"}).isEmpty());
        endSessionOf(second);
    }

    ASSERT_TRUE(EditTopLesson(first, firstWindow, 0, QStringLiteral("FirstEdit")));
    endSessionOf(first);

    Child next;
    Start(next);
    const QString nextWindow = WindowOf(next, QStringLiteral("Pupil\\.dfd"));
    ASSERT_FALSE(nextWindow.isEmpty()) << next.process.readAllStandardError().toStdString();
    EXPECT_TRUE(session.windows({"--all", "--pid", Pid(next), "--name", "^plandor$"}).isEmpty());
    ASSERT_TRUE(EditTopLesson(next, nextWindow, 1, QStringLiteral("NextEdit")));
    EXPECT_EQ(Period().value(document::SubjectLine(0, 0)), QStringLiteral("FirstEdit"));
    EXPECT_EQ(Period().value(document::SubjectLine(1, 0)), QStringLiteral("NextEdit"));

    // A window that crashed: its timetable opens in the next start at once.
    ::kill(pid_t(next.process.processId()), SIGKILL);
    ASSERT_TRUE(next.process.waitForFinished(10000));
    Child after;
    Start(after);
    EXPECT_FALSE(WindowOf(after, QStringLiteral("Pupil\\.dfd")).isEmpty()) << after.process.readAllStandardError().toStdString();
    EXPECT_TRUE(session.windows({"--all", "--pid", Pid(after), "--name", "^plandor$"}).isEmpty());
    endSessionOf(after);
}

}  // namespace
