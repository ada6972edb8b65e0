#include "platform/core/shelllink.h"

#include "platform/core/seams.h"
#include "platform/core/wholefile.h"

#include <QFileInfo>

namespace {

TShortcutHook& hook()
{
    static TShortcutHook h;
    return h;
}

const bool seamResetRegistered = [] {
    RegisterSeamReset([] { hook() = nullptr; });
    return true;
}();

}  // namespace

QString DesktopEntryValue(const QString& text)
{
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\\'))
            out += QLatin1String("\\\\");
        else if (c == QLatin1Char('\n'))
            out += QLatin1String("\\n");
        else if (c == QLatin1Char('\r'))
            out += QLatin1String("\\r");
        else if (c == QLatin1Char('\t'))
            out += QLatin1String("\\t");
        else if (c == QLatin1Char(' ') && i == 0)
            out += QLatin1String("\\s");
        else
            out += c;
    }
    return out;
}

// One Exec argument, always quoted: inside the quotes ", `, $ and \ take a backslash,
// and % is doubled so it is no field code.
QString DesktopExecArgument(const QString& arg)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : arg) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        if (c == QLatin1Char('%'))
            out += QLatin1Char('%');
        out += c;
    }
    out += QLatin1Char('"');
    return out;
}

// GLib looks for the first Exec word as a file before it turns "%%" back into "%", so a
// program whose path holds "%" is started by env from its own folder: env is found on
// every path, and "./name" is no variable assignment whatever "=" the folder holds.
QString DesktopExecLine(const QStringList& words)
{
    QStringList exec;
    if (!words.isEmpty() && words.first().contains(QLatin1Char('%'))) {
        const QFileInfo program(words.first());
        exec << QStringLiteral("env") << QStringLiteral("-C") << DesktopExecArgument(program.absolutePath())
             << DesktopExecArgument(QStringLiteral("./") + program.fileName());
    } else if (!words.isEmpty()) {
        exec << DesktopExecArgument(words.first());
    }
    for (int i = 1; i < words.size(); ++i)
        exec << DesktopExecArgument(words[i]);
    return exec.join(QLatin1Char(' '));
}

QString ShortcutFileName(const QString& linkPath)
{
    if (linkPath.endsWith(QLatin1String(".lnk"), Qt::CaseInsensitive))
        return linkPath.left(linkPath.size() - 4) + QLatin1String(".desktop");
    if (linkPath.endsWith(QLatin1String(".desktop")))
        return linkPath;
    return linkPath + QLatin1String(".desktop");
}

QString DesktopEntryText(const QString& target, const QString& linkPath, const QString& description,
                         const QString& workingDir, ShortcutTarget kind)
{
    const QString file = ShortcutFileName(linkPath);
    const QString name = QFileInfo(file).completeBaseName();
    const QString absTarget = QFileInfo(target).absoluteFilePath();
    // Every desktop lists an application entry; a document opens with its own program.
    const QString exec = kind == ShortcutTarget::Document ? QStringLiteral("xdg-open ") + DesktopExecArgument(absTarget)
                                                          : DesktopExecLine({absTarget});
    QString text = QStringLiteral("[Desktop Entry]\nType=Application\nVersion=1.0\n");
    text += QStringLiteral("Name=") + DesktopEntryValue(name) + QLatin1Char('\n');
    if (!description.isEmpty())
        text += QStringLiteral("Comment=") + DesktopEntryValue(description) + QLatin1Char('\n');
    text += QStringLiteral("Exec=") + DesktopEntryValue(exec) + QLatin1Char('\n');
    if (!workingDir.isEmpty())
        text += QStringLiteral("Path=") + DesktopEntryValue(workingDir) + QLatin1Char('\n');
    return text;
}

bool CreateShortcut(const QString& target, const QString& linkPath, const QString& description,
                    const QString& workingDir, ShortcutTarget kind)
{
    const QString file = ShortcutFileName(linkPath);
    if (hook())
        return hook()({target, file, description, workingDir, kind});
    if (target.isEmpty() || linkPath.isEmpty())
        return false;
    return WriteWholeFile(file, DesktopEntryText(target, linkPath, description, workingDir, kind).toUtf8());
}

void SetShortcutHookForTest(TShortcutHook h)
{
    hook() = std::move(h);
}
