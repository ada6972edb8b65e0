/*
 * Maps Run-key values onto desktop autostart entries: each value name becomes a .desktop file in
 * the autostart folder, which holds the command both as an Exec line and under a private key.
 * Writing builds the entry text and replaces the file. Reading parses only the [Desktop Entry]
 * group, and counts an entry only when it has the private key and the desktop has not switched it
 * off. Deleting and listing both go through reading, so they skip files without that key.
 */
#include "platform/core/autostart.h"

#include "platform/core/shell.h"
#include "platform/core/shelllink.h"
#include "platform/core/wholefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Marks an entry as a Run value of this system and keeps the command as it was written.
const QString kCommandKey = QStringLiteral("X-Quorvel-Command");

// Undoes desktop-entry escapes: \s, \n, \t and \r become their characters, any other escaped
// character stands as itself, and a backslash that ends the text is kept. Example: "a\sb" gives "a
// b".
QString unescapeValue(const QString& text)
{
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('\\') || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const QChar c = text[++i];
        if (c == QLatin1Char('s'))
            out += QLatin1Char(' ');
        else if (c == QLatin1Char('n'))
            out += QLatin1Char('\n');
        else if (c == QLatin1Char('t'))
            out += QLatin1Char('\t');
        else if (c == QLatin1Char('r'))
            out += QLatin1Char('\r');
        else
            out += c;
    }
    return out;
}

// The keys of the entry's [Desktop Entry] group.
bool readGroup(const QString& file, QMap<QString, QString>& keys)
{
    QFile in(file);
    // An unreadable file counts as no entry in ReadAutostartEntry.
    if (!in.open(QIODevice::ReadOnly))
        return false;
    bool inGroup = false;
    for (const QByteArray& raw : in.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // Any other group header switches inGroup off, so keys of later groups are skipped.
            inGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        // A line whose '=' comes first has no key and is dropped; a repeated key keeps its last
        // value.
        if (inGroup && eq > 0)
            keys.insert(line.left(eq).trimmed(), unescapeValue(line.mid(eq + 1).trimmed()));
    }
    return true;
}

// The words the command runs: a whole command that names an existing file is one word
// (a program folder may hold blanks), otherwise the words of the command line.
QStringList commandWords(const QString& command)
{
    const QString whole = command.trimmed();
    // Example: an existing "/opt/My Tools/run" stays one word instead of splitting at the blank.
    if (QDir::isAbsolutePath(whole) && QFileInfo(whole).isFile())
        return {whole};
    return SplitCommandLine(command);
}

}  // namespace

bool IsRunKeyPath(const QStringList& path)
{
    static const QStringList run{"SOFTWARE", "Microsoft", "Windows", "CurrentVersion", "Run"};
    // Exactly five components are needed, so a subkey below Run does not match.
    if (path.size() != run.size())
        return false;
    for (int i = 0; i < run.size(); ++i)
        if (path[i].compare(run[i], Qt::CaseInsensitive) != 0)
            return false;
    return true;
}

QString AutostartFolder()
{
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // An empty or relative XDG_CONFIG_HOME is ignored and the home folder's .config is used.
    if (!config.isEmpty() && QDir::isAbsolutePath(config))
        return config + QStringLiteral("/autostart");
    return QDir::homePath() + QStringLiteral("/.config/autostart");
}

QString AutostartEntryFile(const QString& name)
{
    // Names that would leave the folder or are no file name get no entry.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(QLatin1Char('/')) || name.contains(QChar(0)))
        return {};
    // Value names are case-blind: an entry of another spelling is the same value.
    const QString wanted = name + QStringLiteral(".desktop");
    // Hidden files are listed so names starting with a dot are found. Sorting by name makes the
    // chosen file fixed when several spellings exist.
    const QStringList files = QDir(AutostartFolder()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& f : files)
        if (f.compare(wanted, Qt::CaseInsensitive) == 0)
            return AutostartFolder() + QLatin1Char('/') + f;
    // With no match, the file takes the name's own spelling.
    return AutostartFolder() + QLatin1Char('/') + wanted;
}

bool WriteAutostartEntry(const QString& name, const QString& command)
{
    const QString file = AutostartEntryFile(name);
    if (file.isEmpty())
        return false;
    const QStringList words = commandWords(command);
    // An empty command starts nothing: no entry.
    if (words.isEmpty())
        return !QFileInfo::exists(file) || DeleteAutostartEntry(name);
    QString text = QStringLiteral("[Desktop Entry]\nType=Application\n");
    text += QStringLiteral("Name=") + DesktopEntryValue(name) + QLatin1Char('\n');
    text += QStringLiteral("Exec=") + DesktopEntryValue(DesktopExecLine(words)) + QLatin1Char('\n');
    // The command is kept as given, so reading returns it unchanged rather than rebuilding it from
    // Exec.
    text += kCommandKey + QLatin1Char('=') + DesktopEntryValue(command) + QLatin1Char('\n');
    if (!QDir().mkpath(AutostartFolder()))
        return false;
    return WriteWholeFile(file, text.toUtf8());
}

bool ReadAutostartEntry(const QString& name, QString* command)
{
    const QString file = AutostartEntryFile(name);
    QMap<QString, QString> keys;
    if (file.isEmpty() || !readGroup(file, keys) || !keys.contains(kCommandKey))
        return false;
    // An entry the desktop's settings switched off starts nothing.
    if (keys.value(QStringLiteral("Hidden")) == QLatin1String("true")
        || keys.value(QStringLiteral("X-GNOME-Autostart-enabled")) == QLatin1String("false"))
        return false;
    if (command)
        *command = keys.value(kCommandKey);
    return true;
}

bool DeleteAutostartEntry(const QString& name)
{
    // Only enabled entries that hold the private key are removed.
    if (!ReadAutostartEntry(name, nullptr))
        return false;
    return QFile::remove(AutostartEntryFile(name));
}

QStringList AutostartEntryNames()
{
    QStringList names;
    const QStringList files = QDir(AutostartFolder()).entryList({QStringLiteral("*.desktop")}, QDir::Files, QDir::Name);
    for (const QString& f : files) {
        // Strips the ".desktop" suffix, giving the name as the file spells it.
        const QString name = f.left(f.size() - int(qstrlen(".desktop")));
        if (ReadAutostartEntry(name, nullptr))
            names << name;
    }
    return names;
}
