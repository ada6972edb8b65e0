// The built program as a process: it comes up on the offscreen platform and, when the
// session ends (SIGTERM), runs its closing sequence and exits with 0.
#include <QDir>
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

// Starts the program folder's plandor offscreen, with its registry and trace in root.
void StartPlandor(QProcess& p, const QString& root, const QString& folder, const QStringList& args)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QUORVEL_REGISTRY"), root + QStringLiteral("/registry"));
    env.insert(QStringLiteral("QUORVEL_TRACE_FORMS"), root + QStringLiteral("/trace"));
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(root);
    p.start(folder + QStringLiteral("plandor"), args);
}

TEST(PlandorProcess, ComesUpAndClosesAsAtLogOffOnSigterm)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString built = QStringLiteral(QUORVEL_PROGRAM_DIR);
    const QString folder = dir.path() + QStringLiteral("/program/");
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const QString& name : QDir(built).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(built + QLatin1Char('/') + name, folder + name)) << name.toStdString();
    ASSERT_TRUE(QFile::exists(folder + QStringLiteral("plandor")));
    const QString trace = dir.path() + QStringLiteral("/trace");

    QProcess p;
    StartPlandor(p, dir.path(), folder, {});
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

// A timetable on the command line whose period list is damaged: the start reports it and
// the window still lays itself out for the rest of the session; the session's end closes
// the report and the program.
TEST(PlandorProcess, DamagedTimetableOnTheCommandLineLeavesTheLayoutFree)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString built = QStringLiteral(QUORVEL_PROGRAM_DIR);
    const QString folder = dir.path() + QStringLiteral("/program/");
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("Bad")));
    for (const QString& name : QDir(built).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(built + QLatin1Char('/') + name, folder + name)) << name.toStdString();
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

    ASSERT_TRUE(WaitFor([&] { return !TraceLines(trace).isEmpty(); }, 30000)) << p.readAllStandardError().toStdString();
    EXPECT_EQ(TraceLines(trace).value(0), QStringLiteral("FormShow stopped"));

    ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_EQ(TraceLines(trace).mid(1), (QStringList{QStringLiteral("FormCloseQuery"), QStringLiteral("FormClose")}));
    EXPECT_TRUE(list.open(QIODevice::ReadOnly));
    EXPECT_EQ(list.readAll(), QByteArray("x\r\n"));  // nothing was written over it
}

}  // namespace
