#include "platform/core/shell.h"
#include "platform/core/seams.h"

#include <QByteArray>
#include <QChar>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QLatin1Char>
#include <QLatin1String>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <utility>

#include <csignal>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

// ---- Command lines -------------------------------------------------------------------------

QStringList SplitCommandLine(const QString& line)
{
    QStringList words;
    QString word;
    bool inWord = false;  // a word has begun, possibly empty ("")
    bool quoted = false;
    const int n = static_cast<int>(line.size());
    for (int i = 0; i < n;) {
        const QChar c = line[i];
        if (c == QLatin1Char('\\')) {
            int count = 0;
            while (i < n && line[i] == QLatin1Char('\\')) {
                ++count;
                ++i;
            }
            if (i < n && line[i] == QLatin1Char('"')) {
                word.append(QString(count / 2, QLatin1Char('\\')));
                if (count % 2 == 1) {
                    word.append(QLatin1Char('"'));
                    ++i;
                }
                // an even run leaves the quote to the code below
            } else {
                word.append(QString(count, QLatin1Char('\\')));
            }
            inWord = true;
            continue;
        }
        if (c == QLatin1Char('"')) {
            inWord = true;
            if (quoted && i + 1 < n && line[i + 1] == QLatin1Char('"')) {
                word.append(QLatin1Char('"'));
                i += 2;
                continue;
            }
            quoted = !quoted;
            ++i;
            continue;
        }
        if (!quoted && (c == QLatin1Char(' ') || c == QLatin1Char('\t'))) {
            if (inWord) {
                words.append(word);
                word.clear();
                inWord = false;
            }
            ++i;
            continue;
        }
        word.append(c);
        inWord = true;
        ++i;
    }
    if (inWord)
        words.append(word);
    return words;
}

// ---- Shell execution -----------------------------------------------------------------------

namespace {

ShellExecuteRecorder& shellRecorder()
{
    static ShellExecuteRecorder recorder;
    return recorder;
}

// How long the opener may take to say it found no program. An opener still running after
// that has started one (xdg-open may wait for the program to end); its end is not a failure.
constexpr int kOpenerVerdictMs = 10000;
constexpr int kOpenerPollMs = 50;
constexpr int kOpenerReapMs = 1000;

// Watches one opener process from the event loop: reports a failed end within the verdict
// time and reaps the process whenever it ends. Belongs to the application, so a program
// that ends leaves the opener (and what it started) running.
class OpenerWatch : public QObject {
public:
    OpenerWatch(pid_t pid, ShellOpenFailed failed) : QObject(QCoreApplication::instance()), pid_(pid), failed_(std::move(failed))
    {
        clock_.start();
        timer_.setInterval(kOpenerPollMs);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { poll(); });
        timer_.start();
    }

private:
    void poll()
    {
        int status = 0;
        const pid_t got = ::waitpid(pid_, &status, WNOHANG);
        if (got == 0) {
            if (failed_ && clock_.elapsed() > kOpenerVerdictMs) {
                failed_ = nullptr;
                timer_.setInterval(kOpenerReapMs);
            }
            return;
        }
        timer_.stop();
        const bool ok = got == pid_ && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        ShellOpenFailed failed = std::move(failed_);
        deleteLater();
        if (!ok && failed)
            failed();
    }

    pid_t pid_;
    ShellOpenFailed failed_;
    QElapsedTimer clock_;
    QTimer timer_;
};

// The desktop's program for a file or address: xdg-open in a process of its own, in a
// session of its own, without a shell. When it cannot open the target (no program for the
// type, no opener at all), failed is called from the event loop.
bool openWithDesktop(const QString& target, const ShellOpenFailed& failed)
{
    if (target.isEmpty())
        return false;
    const QByteArray program("xdg-open");
    const QByteArray argument = QFile::encodeName(target);
    char* argv[] = {const_cast<char*>(program.constData()), const_cast<char*>(argument.constData()), nullptr};
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    const bool started = ::posix_spawnp(&pid, argv[0], nullptr, &attr, argv, environ) == 0;
    posix_spawnattr_destroy(&attr);
    // Without an event loop nobody would hear of the end: the opener is left to itself.
    if (!QCoreApplication::instance())
        return started;
    if (started)
        new OpenerWatch(pid, failed);
    else if (failed)
        QTimer::singleShot(0, QCoreApplication::instance(), failed);
    return started;
}

// Any "scheme:" address (RFC 3986: a letter, then letters, digits, "+", "-" or ".") goes
// to the program the desktop has for its scheme as it stands, never looked for as a file.
bool hasScheme(const QString& file)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    return scheme.match(file).hasMatch();
}

// Script addresses would run in whatever opens them and are no link.
bool isScriptAddress(const QString& file)
{
    static const QRegularExpression script(QStringLiteral("^(javascript|vbscript|data):"),
                                           QRegularExpression::CaseInsensitiveOption);
    return script.match(file).hasMatch();
}

// The shell takes a name that starts with "www." as a web address without its scheme.
bool isWebHostName(const QString& file)
{
    return file.startsWith(QLatin1String("www."), Qt::CaseInsensitive) && file.size() > 4;
}

// A file that can be started: executable by this user and a program or a "#!"
// script. Documents with the execute bit (as on many removable drives) are opened.
bool isProgram(const QFileInfo& info)
{
    if (!info.isFile() || !info.isExecutable())
        return false;
    QFile f(info.absoluteFilePath());
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(4);
    return head.startsWith("#!") || head == QByteArray("\x7f"
                                                       "ELF",
                                                       4);
}

ShellCall decide(const QString& verb, const QString& file, const QString& parameters,
                 const QString& directory, int show)
{
    ShellCall call{verb, file, parameters, directory, show, ShellAction::NotFound, {}, {}, {}, {}};
    if (file.isEmpty())
        return call;
    // An address is handed on as it stands: what lies at a path that reads like it (a
    // folder "https:" holding a program) is never looked at, let alone started.
    // "www.host:8080" reads as a scheme too, but is a host.
    if (isWebHostName(file)) {
        call.action = ShellAction::Url;
        call.target = QStringLiteral("http://") + file;
        return call;
    }
    if (hasScheme(file)) {
        if (!isScriptAddress(file)) {
            call.action = ShellAction::Url;
            call.target = file;
        }
        return call;
    }
    QString path = file;
    if (QDir::isRelativePath(path) && !directory.isEmpty())
        path = QDir(directory).filePath(path);
    const QFileInfo info(path);
    if (!info.exists())
        return call;
    call.target = info.absoluteFilePath();
    if (isProgram(info)) {
        call.action = ShellAction::Start;
        call.arguments = SplitCommandLine(parameters);
        call.workingDir = directory.isEmpty() ? QDir::currentPath() : directory;
    } else {
        call.action = ShellAction::Open;
    }
    return call;
}

const bool seamResetRegistered = [] {
    RegisterSeamReset([] { shellRecorder() = nullptr; });
    return true;
}();

}  // namespace

void SetShellExecuteRecorder(ShellExecuteRecorder recorder)
{
    shellRecorder() = std::move(recorder);
}

int ShellExecute(TComponent*, const QString& verb, const QString& file,
                 const QString& parameters, const QString& directory, int show, const ShellOpenFailed& failed)
{
    ShellCall call = decide(verb, file, parameters, directory, show);
    if (call.action == ShellAction::Open || call.action == ShellAction::Url)
        call.failed = failed;
    if (shellRecorder()) {
        shellRecorder()(call);
        return call.action == ShellAction::NotFound ? SHELL_FILE_NOT_FOUND : SHELL_EXECUTE_OK;
    }
    bool ok = false;
    switch (call.action) {
    case ShellAction::NotFound:
        break;
    case ShellAction::Start:
        ok = QProcess::startDetached(call.target, call.arguments, call.workingDir);
        break;
    case ShellAction::Open:
    case ShellAction::Url:
        // The address as one word, as it was given: a blank in it stays in it.
        ok = openWithDesktop(call.target, failed);
        break;
    }
    return ok ? SHELL_EXECUTE_OK : SHELL_FILE_NOT_FOUND;
}

// ---- Documents and single arguments --------------------------------------------------------

int ShellOpenDocument(TComponent*, const QString& file, const QString& directory, int show,
                      const ShellOpenFailed& failed)
{
    ShellCall call{QString(), file, QString(), directory, show, ShellAction::NotFound, {}, {}, {}, {}};
    if (!file.isEmpty()) {
        QString path = file;
        if (QDir::isRelativePath(path) && !directory.isEmpty())
            path = QDir(directory).filePath(path);
        const QFileInfo info(path);
        if (info.exists()) {
            call.action = ShellAction::Open;
            call.target = info.absoluteFilePath();
            call.failed = failed;
        }
    }
    if (shellRecorder()) {
        shellRecorder()(call);
        return call.action == ShellAction::NotFound ? SHELL_FILE_NOT_FOUND : SHELL_EXECUTE_OK;
    }
    const bool ok = call.action == ShellAction::Open && openWithDesktop(call.target, failed);
    return ok ? SHELL_EXECUTE_OK : SHELL_FILE_NOT_FOUND;
}

QString QuoteCommandLineArgument(const QString& word)
{
    QString quoted = QStringLiteral("\"");
    int backslashes = 0;
    for (const QChar c : word) {
        if (c == QLatin1Char('\\')) {
            ++backslashes;
            continue;
        }
        if (c == QLatin1Char('"')) {
            // 2n+1 backslashes before a quote give n backslashes and the quote itself.
            quoted.append(QString(2 * backslashes + 1, QLatin1Char('\\')));
            quoted.append(c);
        } else {
            quoted.append(QString(backslashes, QLatin1Char('\\')));
            quoted.append(c);
        }
        backslashes = 0;
    }
    // Backslashes before the closing quote are doubled so that it still closes.
    quoted.append(QString(2 * backslashes, QLatin1Char('\\')));
    quoted.append(QLatin1Char('"'));
    return quoted;
}
