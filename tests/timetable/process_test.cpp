// The built program as a process: it comes up on the offscreen platform and, when the
// session ends (SIGTERM), runs its closing sequence and exits with 0.
#include "fileutil.h"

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

TEST(PlandorProcess, ComesUpAndClosesAsAtLogOffOnSigterm)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString built = QStringLiteral(QUORVEL_PROGRAM_DIR);
    const QString folder = dir.path() + QStringLiteral("/program/");
    ASSERT_TRUE(copyFolderFiles(built, folder));
    ASSERT_TRUE(QFile::exists(folder + QStringLiteral("plandor")));
    const QString trace = dir.path() + QStringLiteral("/trace");

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QUORVEL_REGISTRY"), dir.path() + QStringLiteral("/registry"));
    env.insert(QStringLiteral("QUORVEL_TRACE_FORMS"), trace);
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
