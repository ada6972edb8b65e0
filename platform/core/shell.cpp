#include "platform/core/shell.h"
#include "platform/core/seams.h"

#include <QByteArray>
#include <QChar>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QLatin1Char>
#include <QLatin1String>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <utility>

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

// The desktop's program for a file or address, started as the desktop services do on
// Linux: xdg-open in a process of its own, without a shell.
bool openWithDesktop(const QString& target)
{
    if (target.isEmpty())
        return false;
    return QProcess::startDetached(QStringLiteral("xdg-open"), {target});
}

// Any "scheme:" address goes to the program the desktop has for its scheme, as the
// shell hands it on. A single letter is a drive, not a scheme; script addresses would
// run in whatever opens them and are no link.
bool isAddress(const QString& file)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    static const QRegularExpression script(QStringLiteral("^(javascript|vbscript|data):"),
                                           QRegularExpression::CaseInsensitiveOption);
    return scheme.match(file).hasMatch() && !script.match(file).hasMatch();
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
    ShellCall call{verb, file, parameters, directory, show, ShellAction::NotFound, {}, {}, {}};
    if (file.isEmpty())
        return call;
    QString path = file;
    if (QDir::isRelativePath(path) && !directory.isEmpty())
        path = QDir(directory).filePath(path);
    const QFileInfo info(path);
    // A file that is there is that file, also when its name reads like an address
    // ("mailto:x.txt" in its folder); only what names no file is taken as an address.
    if (!info.exists()) {
        if (isWebHostName(file)) {
            call.action = ShellAction::Url;
            call.target = QStringLiteral("http://") + file;
        } else if (isAddress(file)) {
            call.action = ShellAction::Url;
            call.target = file;
        }
        return call;
    }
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
                 const QString& parameters, const QString& directory, int show)
{
    const ShellCall call = decide(verb, file, parameters, directory, show);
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
        ok = openWithDesktop(call.target);
        break;
    case ShellAction::Url:
        // The address as one word, as it was given: a blank in it stays in it.
        ok = openWithDesktop(call.target);
        break;
    }
    return ok ? SHELL_EXECUTE_OK : SHELL_FILE_NOT_FOUND;
}

// ---- Documents and single arguments --------------------------------------------------------

int ShellOpenDocument(TComponent*, const QString& file, const QString& directory, int show)
{
    ShellCall call{QString(), file, QString(), directory, show, ShellAction::NotFound, {}, {}, {}};
    if (!file.isEmpty()) {
        QString path = file;
        if (QDir::isRelativePath(path) && !directory.isEmpty())
            path = QDir(directory).filePath(path);
        const QFileInfo info(path);
        if (info.exists()) {
            call.action = ShellAction::Open;
            call.target = info.absoluteFilePath();
        }
    }
    if (shellRecorder()) {
        shellRecorder()(call);
        return call.action == ShellAction::NotFound ? SHELL_FILE_NOT_FOUND : SHELL_EXECUTE_OK;
    }
    const bool ok = call.action == ShellAction::Open
        && openWithDesktop(call.target);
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
