#pragma once
// A real X session for process tests: an Xvfb server of its own (its display number picked
// by the server, so parallel tests never meet), started programs that end with the test,
// and real keys and clicks through xdotool.
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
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

    // False when the server did not come up. The display number is picked at random far
    // above the low numbers other servers on the machine take and give up all the time, so
    // a server that ends elsewhere never takes this one's socket with it; a number in use
    // makes the server fail at once and the next is tried.
    bool start(const QString& screen = QStringLiteral("800x600x24"))
    {
        for (int attempt = 0; attempt < 10; ++attempt) {
            const QString number = QString::number(1000 + QRandomGenerator::global()->bounded(30000));
            server_.process.start(QStandardPaths::findExecutable("Xvfb"),
                                  {":" + number, "-displayfd", "1", "-screen", "0", screen, "-nolisten", "tcp"});
            if (!server_.process.waitForStarted(5000))
                return false;
            QString display;
            waitFor(
                [&] {
                    server_.process.waitForReadyRead(50);
                    display += QString::fromLatin1(server_.process.readAllStandardOutput());
                    return display.contains(QLatin1Char('\n')) || server_.process.state() == QProcess::NotRunning;
                },
                10000);
            if (display.trimmed() == number) {
                env_ = QProcessEnvironment::systemEnvironment();
                env_.insert("DISPLAY", ":" + number);
                env_.insert("QT_QPA_PLATFORM", "xcb");
                // Started programs find leaks as the tests do, also when a test runs outside ctest.
#ifdef QUORVEL_SOURCE_DIR
                if (!env_.contains("LSAN_OPTIONS"))
                    env_.insert("LSAN_OPTIONS", "suppressions=" QUORVEL_SOURCE_DIR "/tests/lsan.supp");
#endif
                return true;
            }
            server_.process.kill();
            server_.process.waitForFinished(3000);
        }
        return false;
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

    // Mapped windows of a process, or with a name matching the pattern.
    QStringList windowsOf(qint64 pid) const { return windows({"--pid", QString::number(pid)}); }
    QStringList windowsNamed(const QString& pattern) const { return windows({"--name", pattern}); }
    // A real click of the button at (x, y) of the window.
    void click(const QString& window, int x, int y, int button = 1) const
    {
        xdotool({"mousemove", "--window", window, QString::number(x), QString::number(y), "click",
                 QString::number(button)});
    }
    // Real keys into the window, given the input focus first.
    void key(const QString& window, const QString& keys) const
    {
        xdotool({"windowfocus", "--sync", window});
        xdotool({"key", keys});
    }

    // Starts openbox as the window manager, so that a click on a window activates it.
    bool startWindowManager(Child& wm) const
    {
        const QString openbox = QStandardPaths::findExecutable("openbox");
        if (openbox.isEmpty())
            return false;
        wm.process.setProcessEnvironment(env_);
        wm.process.start(openbox, {});
        return wm.process.waitForStarted(5000)
            && waitFor([&] { return run("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).contains("window id"); },
                       15000);
    }

    // Shows a small window of another program (xmessage) at the top left, to click on
    // elsewhere; "" when none shows. A window mapped while the window manager still starts
    // may stay unmanaged: it is tried again.
    QString startOtherWindow(Child& other) const
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            other.process.setProcessEnvironment(env_);
            other.process.start("xmessage", {"-geometry", "+20+20", "elsewhere"});
            const QString window = waitForWindow({"--class", "xmessage"}, 5000);
            if (!window.isEmpty())
                return window;
            other.process.kill();
            other.process.waitForFinished(3000);
        }
        return {};
    }

    QString windowTree() const { return run("xwininfo", {"-root", "-tree"}, 5000); }

    // Starts trayer as the notification-area host: a panel at the bottom right.
    bool startTrayHost(Child& host) const
    {
        const QString trayer = QStandardPaths::findExecutable("trayer");
        if (trayer.isEmpty())
            return false;
        for (int attempt = 0; attempt < 3; ++attempt) {
            host.process.setProcessEnvironment(env_);
            host.process.start(trayer, {"--edge", "bottom", "--align", "right", "--widthtype", "pixel", "--width", "100", "--heighttype", "pixel", "--height", "32"});
            if (!host.process.waitForStarted(5000))
                return false;
            if (waitFor([&] { return windowTree().contains("(\"panel\" \"trayer\")"); }, 15000))
                return true;
            host.process.kill();
            host.process.waitForFinished(3000);
        }
        return false;
    }

    // The window of the program's icon embedded in the tray host's panel; "" when none.
    QString trayIcon(const QString& program) const
    {
        const QStringList lines = windowTree().split(QLatin1Char('\n'));
        int panel = -1;
        for (const QString& line : lines) {
            const int indent = int(line.size() - line.trimmed().size());
            if (panel < 0) {
                if (line.contains("(\"panel\" \"trayer\")"))
                    panel = indent;
                continue;
            }
            if (!line.trimmed().isEmpty() && indent <= panel)
                break;
            if (line.contains("\"" + program + "\": (\"" + program + "\""))
                return line.trimmed().section(QLatin1Char(' '), 0, 0);
        }
        return {};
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
