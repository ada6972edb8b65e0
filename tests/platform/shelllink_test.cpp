/*
 * Tests the desktop entries that CreateShortcut and WriteAutostartEntry write. Their Exec and Path
 * lines are read back by a small reader built here (unescaped, specExecWords, entryKey) and also
 * run through gio launch. Both must start the right program with no arguments, from folders with
 * awkward names. A second test checks that ShortcutTarget, not the file's mode bits, decides
 * between an xdg-open line and a direct start. It also checks that a hook set with
 * SetShortcutHookForTest receives the request and no file is written. XDG_CONFIG_HOME is
 * redirected so autostart entries land in a temporary folder.
 */
#include "fileutil.h"
#include "platform/core/autostart.h"
#include "platform/core/shelllink.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// A string value's escapes undone, as the entry rules give them.
QString unescaped(const QString& raw)
{
    QString value;
    for (int i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\\' && i + 1 < raw.size()) {
            const QChar c = raw[++i];
            value += c == 's' ? QChar(' ') : (c == 'n' ? QChar('\n') : (c == 't' ? QChar('\t') : (c == 'r' ? QChar('\r') : c)));
        } else {
            value += raw[i];
        }
    }
    return value;
}

// Exec as a desktop that follows the entry rules reads it: quoted words with the escapes
// \" \` \$ \\ inside quotes, then "%%" as "%".
QStringList specExecWords(const QString& value)
{
    // A double quote toggles quoting and starts a word even if nothing follows, so "" yields an
    // empty word. Only unquoted blanks separate words, and a run of them gives one break.
    QStringList words;
    QString word;
    bool quoted = false, inWord = false;
    for (int i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        // Inside quotes, a backslash escapes only " ` $ and \; anywhere else it stays as text.
        if (quoted && c == '\\' && i + 1 < value.size() && QString("\"`$\\").contains(value[i + 1])) {
            word += value[++i];
        } else if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if (!quoted && c == ' ') {
            if (inWord)
                words << word;
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words << word;
    // %% becomes % only after splitting, so field codes such as %f are left as plain text. For
    // example, "a b" 50%% gives the words a b and 50%.
    for (QString& w : words)
        w.replace("%%", "%");
    return words;
}

// Returns the unescaped value of the first line that begins with key=, so Exec= never matches
// TryExec=. Returns an empty string when no line matches.
QString entryKey(const QString& file, const QString& key)
{
    for (const QString& line : readText(file).split('\n'))
        if (line.startsWith(key + "="))
            return unescaped(line.mid(key.size() + 1));
    return {};
}

// The program a marker names: its $0, taken in the folder it ran in when relative.
QString startedProgram(const QString& mark)
{
    const QStringList parts = readText(mark).trimmed().split('|');
    if (parts.size() != 3)
        return "<none>";
    // A relative $0 is resolved against the folder it ran in; canonicalFilePath is empty when no
    // such file exists.
    return QFileInfo(QDir(parts[2]).filePath(parts[0])).canonicalFilePath();
}

// Every entry the system writes starts its program, whatever the folder's name: through
// GLib's launcher (gio launch, as GLib menus and sessions start them), and read by the
// entry rules as any other desktop does.
TEST(Shortcut, EntriesStartTheirProgramInFoldersOfAnyName)
{
    if (QStandardPaths::findExecutable("gio").isEmpty())
        GTEST_SKIP() << "gio is not installed";
    QTemporaryDir dir;
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    // WriteAutostartEntry now writes to config/autostart under the temporary folder.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath("config")));
    // The names hold a %, doubled blanks, both quote kinds, $, backquotes, a backslash, non-ASCII
    // letters, = and field codes.
    const QString names[] = {"50% done", "Pro gram  two", "say \"hi\" 'x'", "$HOME `id` \\n", "\u00C6r\u00F8 \u00FF",
                             "a=b 100%", "%f %u"};
    int n = 0;
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        // The number prefix keeps every folder distinct.
        const QString folder = dir.path() + "/" + QString::number(++n) + " " + name;
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString program = folder + "/plandor";
        writeBytes(program, "#!/bin/sh\nprintf '%s|%s|' \"$0\" \"$#\" > \"$MARK.tmp\"; pwd >> \"$MARK.tmp\"; mv \"$MARK.tmp\" \"$MARK\"\n");
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The .lnk name yields an entry of the same stem with .desktop, which is the file checked
        // below.
        ASSERT_TRUE(CreateShortcut(program, folder + "/Quorvel.lnk", "School timetable", folder, ShortcutTarget::Program));
        ASSERT_TRUE(WriteAutostartEntry("Quorvel", program));
        const QString entries[] = {folder + "/Quorvel.desktop", dir.filePath("config/autostart/Quorvel.desktop")};
        for (const QString& entry : entries) {
            SCOPED_TRACE(entry.toStdString());
            // If the validator gives a verdict, it must be the empty string.
            if (const auto verdict = validateDesktopEntry(entry)) {
                EXPECT_EQ(*verdict, QString());
            }
            // The words a desktop following the rules runs.
            const QStringList words = specExecWords(entryKey(entry, "Exec"));
            ASSERT_FALSE(words.isEmpty());
            QString mark = dir.filePath("mark-spec");
            QProcess run;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("MARK", mark);
            run.setProcessEnvironment(env);
            const QString path = entryKey(entry, "Path");
            // The entry's Path is used when it has one, otherwise the temporary folder.
            run.setWorkingDirectory(path.isEmpty() ? dir.path() : path);
            // Started directly with no shell, the first word being the program.
            run.start(words.first(), words.mid(1));
            ASSERT_TRUE(run.waitForFinished(10000));
            EXPECT_EQ(run.exitCode(), 0);
            // $# is 0: nothing in the folder name became an argument.
            EXPECT_EQ(readText(mark).section('|', 1, 1), "0");
            EXPECT_EQ(startedProgram(mark), QFileInfo(program).canonicalFilePath());
            // GLib's launcher.
            mark = dir.filePath("mark-gio");
            // The old marker is removed so the wait below only sees this launch.
            QFile::remove(mark);
            QProcess gio;
            env.insert("MARK", mark);
            gio.setProcessEnvironment(env);
            gio.setWorkingDirectory(dir.path());
            gio.start("gio", {"launch", entry});
            ASSERT_TRUE(gio.waitForFinished(20000));
            EXPECT_EQ(gio.exitCode(), 0) << gio.readAllStandardError().toStdString();
            QElapsedTimer clock;
            clock.start();
            // gio may exit before the program has written its marker, so the test polls for up to
            // 10 s.
            while (!QFile::exists(mark) && clock.elapsed() < 10000)
                QThread::msleep(20);
            EXPECT_EQ(readText(mark).section('|', 1, 1), "0");
            EXPECT_EQ(startedProgram(mark), QFileInfo(program).canonicalFilePath());
        }
    }
    qputenv("XDG_CONFIG_HOME", savedConfig);
}

// What the caller says decides, never the mode bits: a document with an execute bit is
// opened, a program without one is started; both are entries every menu lists.
TEST(Shortcut, DocumentOpensWithTheDesktopProgramWhateverItsModeAndTheHookRecordsInstead)
{
    QTemporaryDir dir;
    const QString target = dir.path() + "/read me.txt";
    // Creates an empty file whose name contains a blank.
    QFile(target).open(QIODevice::WriteOnly);
    const struct {
        QFile::Permissions mode;
        ShortcutTarget kind;
        QString exec;
    } cases[] = {
        {QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner, ShortcutTarget::Document,
         "xdg-open \"" + target + "\""},
        {QFile::ReadOwner | QFile::WriteOwner, ShortcutTarget::Document, "xdg-open \"" + target + "\""},
        {QFile::ReadOwner | QFile::WriteOwner, ShortcutTarget::Program, "\"" + target + "\""},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(QFile::setPermissions(target, c.mode));
        // The same link path is written for each case, and the .desktop text is read back each
        // time.
        ASSERT_TRUE(CreateShortcut(target, dir.path() + "/readme", "", dir.path(), c.kind));
        const QString text = readText(dir.path() + "/readme.desktop");
        SCOPED_TRACE(text.toStdString());
        // Each case must be an Application entry with a Path and no URL line.
        EXPECT_TRUE(text.contains("\nType=Application\n"));
        EXPECT_TRUE(text.contains("\nExec=" + c.exec + "\n"));
        EXPECT_TRUE(text.contains("\nPath=" + dir.path() + "\n"));
        EXPECT_FALSE(text.contains("URL="));
        if (const auto verdict = validateDesktopEntry(dir.path() + "/readme.desktop")) {
            EXPECT_EQ(*verdict, QString()) << verdict->toStdString();
        }
    }

    std::vector<TShortcutRequest> calls;
    // The hook receives each request instead of a file being written; returning false makes
    // CreateShortcut fail.
    SetShortcutHookForTest([&](const TShortcutRequest& r) {
        calls.push_back(r);
        return false;
    });
    EXPECT_FALSE(CreateShortcut(target, dir.path() + "/Help.lnk", "Help", dir.path()));
    SetShortcutHookForTest(nullptr);
    ASSERT_EQ(calls.size(), 1u);
    // The .lnk extension was turned into .desktop before the hook saw the request.
    EXPECT_EQ(calls[0].LinkPath, dir.path() + "/Help.desktop");
    EXPECT_EQ(calls[0].Target, target);
    EXPECT_EQ(calls[0].Description, "Help");
    // With no kind given, the request is treated as a document.
    EXPECT_EQ(calls[0].Kind, ShortcutTarget::Document);
    EXPECT_FALSE(QFile::exists(dir.path() + "/Help.desktop"));
    // The hook is cleared and the link's folder does not exist, so no entry can be written.
    EXPECT_FALSE(CreateShortcut(target, dir.path() + "/no folder/x.lnk", "", dir.path()));
}

}  // namespace
