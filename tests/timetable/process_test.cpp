// The built program as a process: it comes up on the offscreen platform and, when the
// session ends (SIGTERM), runs its closing sequence and exits with 0; it takes its command
// line as it was given.
#include "platform/classes.h"
#include "timetable/document.h"
#include "xsession.h"

#include <QDir>
#include <QRegularExpression>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <csignal>

namespace {

QStringList TraceLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

bool WaitFor(const std::function<bool()>& done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QThread::msleep(50);
    }
    return true;
}

// A copy of the built program folder, as an installation has it.
void CopyProgramFolder(const QString& folder)
{
    const QString built = QStringLiteral(QUORVEL_PROGRAM_DIR);
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const QString& name : QDir(built).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(built + QLatin1Char('/') + name, folder + name)) << name.toStdString();
}

TEST(PlandorProcess, ComesUpAndClosesAsAtLogOffOnSigterm)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path() + QStringLiteral("/program/");
    CopyProgramFolder(folder);
    ASSERT_TRUE(QFile::exists(folder + QStringLiteral("plandor")));
    const QString trace = dir.path() + QStringLiteral("/trace");

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QUORVEL_REGISTRY"), dir.path() + QStringLiteral("/registry"));
    env.insert(QStringLiteral("QUORVEL_TRACE_FORMS"), trace);
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(dir.path());
    p.start(folder + QStringLiteral("plandor"), {});
    ASSERT_TRUE(p.waitForStarted(10000));

    ASSERT_TRUE(WaitFor([&] { return TraceLines(trace).contains(QStringLiteral("FormShow")); }, 30000))
        << p.readAllStandardError().toStdString();
    EXPECT_EQ(p.state(), QProcess::Running);

    ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_EQ(TraceLines(trace),
              (QStringList{QStringLiteral("FormShow"), QStringLiteral("FormCloseQuery"), QStringLiteral("FormClose")}));
    // Nothing was changed, so the closing wrote no option.
    EXPECT_FALSE(QFile::exists(dir.path() + QStringLiteral("/registry/HKEY_LOCAL_MACHINE.reg")));
}

}  // namespace

namespace {

// The program sees its arguments as they were passed: names the toolkit would take as its
// own options open the timetables of those names.
TEST(PlandorProcess, OpensTheTimetableNamedOnTheCommandLineWhateverTheWords)
{
    if (!XSession::available())
        GTEST_SKIP() << "no Xvfb";
    XSession x;
    ASSERT_TRUE(x.start());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path() + QStringLiteral("/program/");
    CopyProgramFolder(folder);

    const struct {
        QStringList arguments;
        QString name;
    } cases[] = {
        {{"-style"}, "-style"},
        {{"-reverse"}, "-reverse"},
        {{"Anna", "-platform", "offscreen"}, "Anna -platform offscreen"},
    };
    for (const auto& c : cases) {
        document::skemadag days[document::DayCount];
        document::ClearTimetable(days);
        TStringList lines;
        document::TimetableToLines(days, QStringLiteral("7b"), lines);
        lines.SaveToFile(folder + c.name + QStringLiteral(".dfd"));
        ASSERT_TRUE(QDir().mkpath(folder + c.name));
        TStringList(QStringList{QStringLiteral("12668")}).SaveToFile(folder + c.name + QStringLiteral("/fratil.dfd"));

        QProcessEnvironment env = x.env();
        env.insert(QStringLiteral("QUORVEL_REGISTRY"), dir.path() + QStringLiteral("/registry"));
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        Child plandor;
        plandor.process.setProcessEnvironment(env);
        plandor.process.setWorkingDirectory(dir.path());
        plandor.process.start(folder + QStringLiteral("plandor"), c.arguments);
        ASSERT_TRUE(plandor.process.waitForStarted(10000));
        const QString title = QRegularExpression::escape(c.name + QStringLiteral(".dfd"));
        const bool opened = waitFor(
            [&] { return !x.xdotool({"search", "--name", "^" + title + "$"}).trimmed().isEmpty(); }, 60000);
        EXPECT_TRUE(opened) << c.name.toStdString() << ", state " << plandor.process.state() << ", windows: "
                            << x.xdotool({"search", "--name", "."}).toStdString()
                            << plandor.process.readAllStandardError().toStdString();
        plandor.process.terminate();
        EXPECT_TRUE(plandor.process.waitForFinished(30000));
        EXPECT_EQ(plandor.process.exitCode(), 0) << plandor.process.readAllStandardError().toStdString();
    }
}

}  // namespace
