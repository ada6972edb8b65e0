#pragma once
// A real X session for process tests: an Xvfb server of its own (its display number picked
// by the server, so parallel tests never meet), started programs that end with the test,
// and real keys and clicks through xdotool.
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>


// Ends a started helper when the test leaves, whatever happened.
struct Child {
    QProcess process;
    ~Child()
    {
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            if (!process.waitForFinished(3000)) {
                process.kill();
                process.waitForFinished(3000);
            }
        }
    }
};

template <class F>
bool waitFor(F done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        if (done())
            return true;
        QThread::msleep(50);
    }
    return done();
}

// An Xvfb server; env() is the system environment pointed at it, on Qt's xcb platform.
class XSession {
public:
    static bool available() { return !QStandardPaths::findExecutable("Xvfb").isEmpty(); }
    // A session that can also be driven with real keys and clicks.
    static bool drivable() { return available() && !QStandardPaths::findExecutable("xdotool").isEmpty(); }

    // False when the server did not come up.
    bool start(const QString& screen = QStringLiteral("800x600x24"))
    {
        server_.process.start(QStandardPaths::findExecutable("Xvfb"),
                              {"-displayfd", "1", "-screen", "0", screen, "-nolisten", "tcp"});
        if (!server_.process.waitForStarted(5000))
            return false;
        QString display;
        if (!waitFor(
                [&] {
                    server_.process.waitForReadyRead(50);
                    display += QString::fromLatin1(server_.process.readAllStandardOutput());
                    return display.contains(QLatin1Char('\n'));
                },
                10000))
            return false;
        env_ = QProcessEnvironment::systemEnvironment();
        env_.insert("DISPLAY", ":" + display.trimmed());
        env_.insert("QT_QPA_PLATFORM", "xcb");
        // Started programs find leaks as the tests do, also when a test runs outside ctest.
#ifdef QUORVEL_SOURCE_DIR
        if (!env_.contains("LSAN_OPTIONS"))
            env_.insert("LSAN_OPTIONS", "suppressions=" QUORVEL_SOURCE_DIR "/tests/lsan.supp");
#endif
        return true;
    }

    QProcessEnvironment env() const { return env_; }

    // Runs a tool of the session (xdotool, xwininfo, ...) to its end; its standard output.
    QString run(const QString& tool, const QStringList& args, int ms = 10000) const
    {
        QProcess p;
        p.setProcessEnvironment(env_);
        p.start(tool, args);
        if (!p.waitForFinished(ms))
            return {};
        return QString::fromLocal8Bit(p.readAllStandardOutput());
    }

    QString xdotool(const QStringList& args) const { return run("xdotool", args); }

    // The visible windows that xdotool's search finds ("--pid", "123" or "--name", "Homework").
    QStringList windows(const QStringList& criteria) const
    {
        return xdotool(QStringList{"search", "--onlyvisible"} + criteria).split('\n', Qt::SkipEmptyParts);
    }

    // The first such window once one shows; empty when none does within ms.
    QString waitForWindow(const QStringList& criteria, int ms = 20000) const
    {
        QStringList found;
        waitFor([&] { return !(found = windows(criteria)).isEmpty(); }, ms);
        return found.value(0);
    }

private:
    Child server_;
    QProcessEnvironment env_;
};

// What the sanitizers said in a program's error output: the lines of their reports.
inline QString sanitizerReport(const QString& errors)
{
    QStringList found;
    for (const QString& line : errors.split('\n'))
        if (line.contains("ERROR: AddressSanitizer") || line.contains("ERROR: LeakSanitizer")
            || line.contains("runtime error:") || line.contains("SUMMARY: "))
            found << line;
    return found.join('\n');
}

// Ends the session of a started program as at log-off (SIGTERM): it must exit by itself
// with 0 and without a sanitizer report. Gives its error output (with `before`, what was
// read of it earlier).
inline QString endSessionOf(Child& program, const QString& before = QString(), int ms = 120000)
{
    ::kill(pid_t(program.process.processId()), SIGTERM);
    const bool ended = program.process.waitForFinished(ms);
    const QString said = before + QString::fromLocal8Bit(program.process.readAllStandardError());
    EXPECT_TRUE(ended) << said.toStdString();
    EXPECT_EQ(program.process.exitStatus(), QProcess::NormalExit) << said.toStdString();
    EXPECT_EQ(program.process.exitCode(), 0) << said.toStdString();
    EXPECT_EQ(sanitizerReport(said).toStdString(), "");
    return said;
}
