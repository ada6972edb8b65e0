// The installer as a new user meets it: a fresh account in a real X session with a
// notification-area host. Install with real clicks from a medium with wrong mode bits,
// the log-on entry and the menu entries, the installed program started from its entry,
// an update, the uninstaller and a second install.
#include "fileutil.h"
#include "xsession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>

namespace {

// Processes that run the program file, as /proc shows them (an ended one has no exe).
QList<qint64> running(const QString& program)
{
    QList<qint64> pids;
    for (const QString& pid : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 id = pid.toLongLong(&number);
        if (number && QFile::symLinkTarget("/proc/" + pid + "/exe") == program)
            pids << id;
    }
    return pids;
}

int modeOf(const QString& path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

QString entryValue(const QString& file, const QString& key)
{
    for (const QString& line : readText(file).split('\n'))
        if (line.startsWith(key + "="))
            return line.mid(key.size() + 1);
    return "<none>";
}

// Ends what the installed programs left running in the test's folder when the test leaves.
struct InstalledPrograms {
    QString folder;
    ~InstalledPrograms()
    {
        for (const char* name : {"notivo", "plandor"})
            for (qint64 pid : running(folder + "/" + name))
                ::kill(pid_t(pid), SIGTERM);
    }
};

class Cycle : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!XSession::available() || QStandardPaths::findExecutable("trayer").isEmpty() || QStandardPaths::findExecutable("xdotool").isEmpty() || QStandardPaths::findExecutable("gio").isEmpty())
            GTEST_SKIP() << "Xvfb, trayer, xdotool or gio is not installed";
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(session.start());
        ASSERT_TRUE(session.startTrayHost(host)) << host.process.readAllStandardError().toStdString()
                                                 << session.windowTree().toStdString();
        home = dir.filePath("home");
        ASSERT_TRUE(QDir().mkpath(home));
        ASSERT_TRUE(QDir().mkpath(dir.filePath("runtime")));
        QFile::setPermissions(dir.filePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env = session.env();
        env.insert("HOME", home);
        // A fresh account: not even ~/.local/share or ~/.config exist.
        env.insert("XDG_CONFIG_HOME", home + "/.config");
        env.insert("XDG_DATA_HOME", home + "/.local/share");
        env.insert("XDG_RUNTIME_DIR", dir.filePath("runtime"));
        env.remove("QUORVEL_REGISTRY");
        programDir = home + "/.local/share/Quorvel";
        linkDir = home + "/.local/share/applications/Quorvel";
        store = home + "/.config/quorvel/registry/HKEY_LOCAL_MACHINE.reg";
        autostart = home + "/.config/autostart/Quorvel.desktop";
        left.folder = programDir;

        // The medium: programs without execute bits, documents with them.
        medium = dir.filePath("medium");
        ASSERT_TRUE(QDir().mkpath(medium));
        const QString built = QStringLiteral(QUORVEL_PROGRAM_DIR);
        for (const QString& name : QDir(built).entryList(QDir::Files)) {
            ASSERT_TRUE(QFile::copy(built + "/" + name, medium + "/" + name)) << name.toStdString();
            ::chmod(QFile::encodeName(medium + "/" + name).constData(), programs().contains(name) ? 0600 : 0755);
        }
    }
    static QStringList programs() { return {"notivo", "plandor", "unvexa"}; }

    // A window of the process, not one inside another of its windows (a native child).
    QString windowNamed(qint64 pid, const QString& name, bool wanted = true)
    {
        const QStringList all = session.windowsOf(pid);
        QSet<qulonglong> inner;
        for (const QString& w : all) {
            const QRegularExpression child(QStringLiteral("^\\s+(0x[0-9a-f]+) "), QRegularExpression::MultilineOption);
            for (auto it = child.globalMatch(session.run("xwininfo", {"-children", "-id", w})); it.hasNext();)
                inner.insert(it.next().captured(1).toULongLong(nullptr, 16));
        }
        for (const QString& w : all)
            if (!inner.contains(w.toULongLong()) && (session.xdotool({"getwindowname", w}).trimmed() == name) == wanted)
                return w;
        return {};
    }

    // Starts the installer from the medium; its wizard's window.
    QString startSetup(Child& setup)
    {
        setup.process.setProcessEnvironment(env);
        setup.process.start(medium + "/setup", {});
        if (!setup.process.waitForStarted(10000))
            return {};
        QString wizard;
        waitFor([&] { return !(wizard = windowNamed(setup.process.processId(), "Form1")).isEmpty(); }, 20000);
        return wizard;
    }

    // Clicks the wizard's button at (x, y) until a message box comes; answers it with Return
    // and waits for the installer's end.
    bool clickUntilMessageAndEnd(Child& setup, const QString& wizard, int x, int y, int status = 0)
    {
        const qint64 pid = setup.process.processId();
        QString box;
        for (int i = 0; i < 4 && box.isEmpty(); ++i) {
            session.click(wizard, x, y);
            waitFor([&] { return !(box = windowNamed(pid, "Form1", false)).isEmpty(); }, 2000);
        }
        if (box.isEmpty())
            return false;
        session.key(box, "Return");
        return setup.process.waitForFinished(20000) && setup.process.exitCode() == status;
    }

    void expectInstalled()
    {
        for (const char* name : {"notivo", "plandor", "TIMETABLE1.html", "sp06.txt", "readme.txt", "unvexa"})
            EXPECT_EQ(modeOf(programDir + "/" + name), programs().contains(name) ? 0755 : 0644) << name;
        for (const QString& entry : {linkDir + "/Quorvel.desktop", linkDir + "/Help.desktop",
                                     linkDir + "/readme.desktop", autostart}) {
            ASSERT_TRUE(QFileInfo(entry).isFile()) << entry.toStdString();
            if (const auto verdict = validateDesktopEntry(entry)) {
                EXPECT_EQ(*verdict, QString()) << entry.toStdString();
            }
        }
        EXPECT_EQ(entryValue(linkDir + "/Quorvel.desktop", "Exec"), "\"" + programDir + "/plandor\"");
        EXPECT_EQ(entryValue(linkDir + "/Help.desktop", "Exec"), "xdg-open \"" + programDir + "/TIMETABLE1.html\"");
        EXPECT_EQ(entryValue(linkDir + "/readme.desktop", "Exec"), "xdg-open \"" + programDir + "/readme.txt\"");
        EXPECT_EQ(entryValue(autostart, "Exec"), "\"" + programDir + "/notivo\"");
        EXPECT_TRUE(readText(store).contains("\"Version\"=\"121\""));
        // The tray reminder the installer started sits in the notification area. A loaded
        // machine may take long to start it; the wait ends as soon as the icon is there.
        EXPECT_TRUE(waitFor([&] { return running(programDir + "/notivo").size() == 1; }, 60000));
        EXPECT_TRUE(waitFor([&] { return !session.trayIcon("notivo").isEmpty(); }, 60000))
            << session.windowTree().toStdString();
    }

    QTemporaryDir dir;
    XSession session;
    Child host;
    QProcessEnvironment env;
    QString home, medium, programDir, linkDir, store, autostart;
    InstalledPrograms left;
};

TEST_F(Cycle, InstallStartUpdateUninstallAndInstallAgain)
{
    // Install: Next, Next, and the message's OK.
    {
        Child setup;
        const QString wizard = startSetup(setup);
        ASSERT_FALSE(wizard.isEmpty()) << setup.process.readAllStandardError().toStdString();
        ASSERT_TRUE(clickUntilMessageAndEnd(setup, wizard, 61, 276));
    }
    expectInstalled();
    const QList<qint64> tray = running(programDir + "/notivo");

    // The timetable program starts from its menu entry.
    {
        QProcess launch;
        launch.setProcessEnvironment(env);
        launch.start("gio", {"launch", linkDir + "/Quorvel.desktop"});
        ASSERT_TRUE(launch.waitForFinished(20000));
        EXPECT_EQ(launch.exitCode(), 0) << launch.readAllStandardError().toStdString();
        QList<qint64> plandor;
        ASSERT_TRUE(waitFor([&] { return !(plandor = running(programDir + "/plandor")).isEmpty(); }, 20000));
        EXPECT_TRUE(waitFor([&] { return !session.windowsOf(plandor.first()).isEmpty(); }, 20000));
        ::kill(pid_t(plandor.first()), SIGTERM);
        EXPECT_TRUE(waitFor([&] { return running(programDir + "/plandor").isEmpty(); }, 20000));
    }

    // Update over an older copy: OK and the message's OK; the tray reminder runs on.
    {
        QString text = readText(store);
        text.replace("\"Version\"=\"121\"", "\"Version\"=\"110\"");
        writeBytes(store, text.toUtf8());
        writeBytes(programDir + "/readme.txt", "old");
        Child setup;
        const QString wizard = startSetup(setup);
        ASSERT_FALSE(wizard.isEmpty());
        ASSERT_TRUE(clickUntilMessageAndEnd(setup, wizard, 101, 276));
    }
    EXPECT_EQ(readBytes(programDir + "/readme.txt"), readBytes(medium + "/readme.txt"));
    EXPECT_TRUE(readText(store).contains("\"Version\"=\"121\""));
    EXPECT_EQ(running(programDir + "/notivo"), tray);

    // The uninstaller of a copy of the program folder (the medium, a backup) is no
    // installation's: it removes nothing, says why, and fails.
    const QString backup = dir.filePath("backup");
    ASSERT_TRUE(copyFolderFiles(programDir, backup));
    ::chmod(QFile::encodeName(medium + "/unvexa").constData(), 0755);
    for (const QString& copy : {backup, medium}) {
        SCOPED_TRACE(copy.toStdString());
        const QStringList before = QDir(copy).entryList(QDir::Files, QDir::Name);
        QProcess unvexa;
        unvexa.setProcessEnvironment(env);
        unvexa.start(copy + "/unvexa", {"unvexaall"});
        ASSERT_TRUE(unvexa.waitForFinished(30000));
        EXPECT_EQ(unvexa.exitCode(), 1);
        EXPECT_EQ(QString::fromLocal8Bit(unvexa.readAllStandardError()),
                  "Quorvel is installed in " + programDir + ", not in " + copy + ": nothing has been removed\n");
        EXPECT_EQ(QDir(copy).entryList(QDir::Files, QDir::Name), before);
    }
    EXPECT_EQ(running(programDir + "/notivo"), tray);
    EXPECT_TRUE(readText(store).contains("\"Directory\"="));
    EXPECT_TRUE(QFileInfo(autostart).isFile());
    EXPECT_TRUE(QFileInfo(linkDir + "/Quorvel.desktop").isFile());

    // Uninstall: everything the install made goes; the user's timetables stay.
    writeBytes(programDir + "/mine.dfd", "my timetable");
    ASSERT_TRUE(QDir().mkpath(programDir + "/Class 7A"));
    writeBytes(programDir + "/Class 7A/S1.dfd", "a period");
    {
        QProcess unvexa;
        unvexa.setProcessEnvironment(env);
        unvexa.start(programDir + "/unvexa", {"unvexaall"});
        ASSERT_TRUE(unvexa.waitForFinished(30000));
        EXPECT_EQ(unvexa.exitCode(), 0) << unvexa.readAllStandardError().toStdString();
    }
    EXPECT_TRUE(running(programDir + "/notivo").isEmpty());
    EXPECT_TRUE(waitFor([&] { return session.trayIcon("notivo").isEmpty(); }, 10000));
    EXPECT_EQ(QDir(programDir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"Class 7A", "mine.dfd"}));
    EXPECT_EQ(readBytes(programDir + "/Class 7A/S1.dfd"), "a period");
    EXPECT_FALSE(QFileInfo::exists(linkDir));
    EXPECT_FALSE(QFileInfo::exists(autostart));
    EXPECT_FALSE(readText(store).contains("Quorvel", Qt::CaseInsensitive)) << readText(store).toStdString();

    // A second install finds nothing installed and installs again beside the timetables.
    {
        Child setup;
        const QString wizard = startSetup(setup);
        ASSERT_FALSE(wizard.isEmpty());
        ASSERT_TRUE(clickUntilMessageAndEnd(setup, wizard, 61, 276));
    }
    expectInstalled();
    EXPECT_EQ(readBytes(programDir + "/mine.dfd"), "my timetable");
}

// A copy that fails (a folder where the program must go) is reported, and nothing of
// it is recorded: no settings, no log-on entry, no tray reminder.
TEST_F(Cycle, AFailedCopyIsReportedAndNotRecorded)
{
    ASSERT_TRUE(QDir().mkpath(programDir + "/plandor"));
    {
        Child setup;
        const QString wizard = startSetup(setup);
        ASSERT_FALSE(wizard.isEmpty());
        ASSERT_TRUE(clickUntilMessageAndEnd(setup, wizard, 61, 276, 1));
    }
    EXPECT_FALSE(readText(store).contains("Quorvel", Qt::CaseInsensitive));
    EXPECT_FALSE(QFileInfo::exists(autostart));
    // Nothing it made is left: no menu entries, no copied files.
    EXPECT_FALSE(QFileInfo::exists(linkDir));
    EXPECT_EQ(QDir(programDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"plandor"});
    // The installer has ended, and it starts a program only as far as its exec: a tray
    // reminder it started would be running now.
    EXPECT_TRUE(running(programDir + "/notivo").isEmpty());
    EXPECT_TRUE(session.trayIcon("notivo").isEmpty());
}

// Installed into folders whose names hold "%", blanks, quotes, "$" and letters outside
// ASCII, every entry the installer wrote starts what it names through GLib's launcher.
TEST_F(Cycle, EveryEntryStartsWithGioWhateverTheFolderIsNamed)
{
    // The desktop's opener for documents, recording what it is given.
    const QString bin = dir.filePath("bin");
    ASSERT_TRUE(QDir().mkpath(bin));
    writeBytes(bin + "/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$OPENED.tmp\"; mv \"$OPENED.tmp\" \"$OPENED\"\n");
    ::chmod(QFile::encodeName(bin + "/xdg-open").constData(), 0755);
    env.insert("PATH", bin + ":" + env.value("PATH"));
    const QString names[] = {"50% done", "say \"hi\" 'x'  $HOME `id`", "\u00C6r\u00F8 \u00FF"};
    int n = 0;
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const QString data = home + "/" + name + "/share";
        const QString config = home + "/config" + QString::number(++n);
        env.insert("XDG_DATA_HOME", data);
        env.insert("XDG_CONFIG_HOME", config);
        programDir = data + "/Quorvel";
        linkDir = data + "/applications/Quorvel";
        InstalledPrograms here{programDir};
        {
            Child setup;
            const QString wizard = startSetup(setup);
            ASSERT_FALSE(wizard.isEmpty()) << setup.process.readAllStandardError().toStdString();
            ASSERT_TRUE(clickUntilMessageAndEnd(setup, wizard, 61, 276));
        }
        ASSERT_TRUE(waitFor([&] { return running(programDir + "/notivo").size() == 1; }, 15000));
        for (qint64 pid : running(programDir + "/notivo"))
            ::kill(pid_t(pid), SIGTERM);
        ASSERT_TRUE(waitFor([&] { return running(programDir + "/notivo").isEmpty(); }, 15000));

        const auto launch = [&](const QString& entry) {
            QProcess gio;
            gio.setProcessEnvironment(env);
            gio.start("gio", {"launch", entry});
            EXPECT_TRUE(gio.waitForFinished(20000));
            EXPECT_EQ(gio.exitCode(), 0) << entry.toStdString() << gio.readAllStandardError().toStdString();
        };
        // Programs: the process runs the installed program file.
        const struct {
            QString entry, program;
        } programs[] = {
            {linkDir + "/Quorvel.desktop", programDir + "/plandor"},
            {config + "/autostart/Quorvel.desktop", programDir + "/notivo"},
        };
        for (const auto& p : programs) {
            SCOPED_TRACE(p.entry.toStdString());
            launch(p.entry);
            QList<qint64> pids;
            EXPECT_TRUE(waitFor([&] { return (pids = running(p.program)).size() == 1; }, 20000));
            for (qint64 pid : pids)
                ::kill(pid_t(pid), SIGTERM);
            EXPECT_TRUE(waitFor([&] { return running(p.program).isEmpty(); }, 20000));
        }
        // Documents: the opener gets the installed file as its one argument.
        for (const char* name : {"Help", "readme"}) {
            const QString doc = QString::fromLatin1(name);
            const QString opened = dir.filePath("opened-" + doc + QString::number(n));
            env.insert("OPENED", opened);
            launch(linkDir + "/" + doc + ".desktop");
            EXPECT_TRUE(waitFor([&] { return QFileInfo::exists(opened); }, 20000)) << doc.toStdString();
            const QString file = programDir + (doc == QLatin1String("Help") ? "/TIMETABLE1.html" : "/readme.txt");
            EXPECT_EQ(readText(opened), "1\n" + file + "\n");
        }
    }
}

}  // namespace
