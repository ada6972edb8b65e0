// The built program as a process: it comes up on the offscreen platform and, when the
// session ends (SIGTERM), runs its closing sequence and exits with 0; it takes its command
// line as it was given.
#include "fileutil.h"
#include "platform/core/classes.h"
#include "timetable/model/document.h"
#include "xsession.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

namespace {

QStringList TraceLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Starts the program folder's plandor offscreen, with its registry and trace in root.
void StartPlandor(QProcess& p, const QString& root, const QString& folder, const QStringList& args)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QUORVEL_REGISTRY"), root + QStringLiteral("/registry"));
    env.insert(QStringLiteral("QUORVEL_TRACE_FORMS"), root + QStringLiteral("/trace"));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(root);
    p.start(folder + QStringLiteral("plandor"), args);
}

TEST(PlandorProcess, ComesUpAndClosesAsAtLogOffOnSigterm)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path() + QStringLiteral("/program/");
    ASSERT_TRUE(copyFolderFiles(QStringLiteral(QUORVEL_PROGRAM_DIR), folder));
    ASSERT_TRUE(QFile::exists(folder + QStringLiteral("plandor")));
    const QString trace = dir.path() + QStringLiteral("/trace");

    QProcess p;
    StartPlandor(p, dir.path(), folder, {});
    ASSERT_TRUE(p.waitForStarted(10000));

    ASSERT_TRUE(waitFor([&] { return TraceLines(trace).contains(QStringLiteral("FormShow")); }, 30000))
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

// A timetable on the command line whose period list is damaged: the start reports it and
// the window still lays itself out for the rest of the session; the session's end closes
// the report and the program.
TEST(PlandorProcess, DamagedTimetableOnTheCommandLineLeavesTheLayoutFree)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path() + QStringLiteral("/program/");
    ASSERT_TRUE(copyFolderFiles(QStringLiteral(QUORVEL_PROGRAM_DIR), folder));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("Bad")));
    QFile main(folder + QStringLiteral("Bad.dfd"));
    ASSERT_TRUE(main.open(QIODevice::WriteOnly));
    for (int i = 0; i < 186; ++i)
        main.write(i % 37 == 0 && i < 185 ? "800\r\n" : "\r\n");
    main.close();
    QFile list(folder + QStringLiteral("Bad/fratil.dfd"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write("x\r\n");
    list.close();
    const QString trace = dir.path() + QStringLiteral("/trace");

    QProcess p;
    StartPlandor(p, dir.path(), folder, {QStringLiteral("Bad")});
    ASSERT_TRUE(p.waitForStarted(10000));

    ASSERT_TRUE(waitFor([&] { return !TraceLines(trace).isEmpty(); }, 30000)) << p.readAllStandardError().toStdString();
    EXPECT_EQ(TraceLines(trace).value(0), QStringLiteral("FormShow stopped"));

    ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_EQ(TraceLines(trace).mid(1), (QStringList{QStringLiteral("FormCloseQuery"), QStringLiteral("FormClose")}));
    EXPECT_TRUE(list.open(QIODevice::ReadOnly));
    EXPECT_EQ(list.readAll(), QByteArray("x\r\n"));  // nothing was written over it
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
    ASSERT_TRUE(copyFolderFiles(QStringLiteral(QUORVEL_PROGRAM_DIR), folder));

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
