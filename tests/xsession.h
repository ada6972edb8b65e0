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

    // Mapped windows of a process, or with a name matching the pattern.
    QStringList windowsOf(qint64 pid) const
    {
        return xdotool({"search", "--onlyvisible", "--pid", QString::number(pid)})
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    QStringList windowsNamed(const QString& pattern) const
    {
        return xdotool({"search", "--onlyvisible", "--name", pattern}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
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

    QString windowTree() const { return run("xwininfo", {"-root", "-tree"}, 5000); }

    // Starts trayer as the notification-area host: a panel at the bottom right.
    bool startTrayHost(Child& host) const
    {
        const QString trayer = QStandardPaths::findExecutable("trayer");
        if (trayer.isEmpty())
            return false;
        for (int attempt = 0; attempt < 3; ++attempt) {
            host.process.setProcessEnvironment(env_);
            host.process.start(trayer, {"--edge", "bottom", "--align", "right", "--widthtype", "pixel", "--width",
                                        "100", "--heighttype", "pixel", "--height", "32"});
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
