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

private:
    Child server_;
    QProcessEnvironment env_;
};
