// The uninstaller as a process, over an installation of its own in a temporary world:
// with something in the way of one removal it names what it could not remove, fails, and
// keeps the record and itself; once that is mended a second run finishes the job.
#include "fileutil.h"
#include "platform/core/registry.h"
#include "setup/regkeys.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Each of these files is written with its own name as its content. unvexa is not listed here,
// because install() copies the real uninstaller program into its place.
const char* const Installed[] = {"notivo", "plandor", "TIMETABLE1.html", "sp06.txt", "readme.txt"};
const char* const MenuEntries[] = {"Quorvel.desktop", "Help.desktop", "readme.desktop"};

class UninstallTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        folder = root.filePath("program");
        links = root.filePath("menu/Quorvel");
        // This path lies under the config folder that XDG_CONFIG_HOME names a few lines below. The
        // autostart entry is expected to appear here.
        autostart = root.filePath("config/autostart/Quorvel.desktop");
        // Saved so that TearDown can restore it.
        savedConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", root.filePath("config").toUtf8());
        qputenv("QUORVEL_REGISTRY", root.filePath("registry").toUtf8());
        // Install runs before the pupil's files are added, so those files are never part of the
        // installation.
        install();
        // What the pupil made in the program folder.
        ASSERT_TRUE(QDir().mkpath(folder + "/Class 7A"));
        writeBytes(folder + "/mine.dfd", "my timetable");
        writeBytes(folder + "/Class 7A/S1.dfd", "a period");
    }
    void TearDown() override
    {
        qunsetenv("QUORVEL_REGISTRY");
        qputenv("XDG_CONFIG_HOME", savedConfig);
    }

    // The second test calls this again at the start of each case, over what the previous run left
    // behind. mkpath accepts folders that already exist, and the old uninstaller is removed first
    // because QFile::copy does not overwrite an existing file.
    void install()
    {
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(QDir().mkpath(links));
        for (const char* name : Installed)
            writeBytes(folder + "/" + name, name);
        const QString uninstaller = folder + "/unvexa";
        QFile::remove(uninstaller);
        ASSERT_TRUE(QFile::copy(QStringLiteral(QUORVEL_PROGRAM_DIR) + "/unvexa", uninstaller));
        // The owner execute bit is set so the copy can be started by uninstall().
        QFile::setPermissions(uninstaller, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        for (const char* name : MenuEntries)
            writeBytes(links + "/" + name, "[Desktop Entry]\n");
        TRegistry reg;
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(reg.OpenKey(ProductKey, true));
        reg.WriteString("Directory", folder);
        reg.WriteString("LinkDirectory", links);
        reg.WriteString("Version", "121");
        ASSERT_TRUE(reg.OpenKey("\\" + QString(UninstallKey), true));
        reg.WriteString("DisplayName", "Quorvel");
        // The recorded command is the uninstaller path followed by the same unvexaall argument
        // that uninstall() passes.
        reg.WriteString("UninstallString", uninstaller + " unvexaall");
        ASSERT_TRUE(reg.OpenKey("\\" + QString(RunKey), true));
        reg.WriteString(LogonStartValue, folder + "/notivo");
        // No code here writes this file, so this check shows that writing the log-on value through
        // TRegistry created it.
        ASSERT_TRUE(QFileInfo(autostart).isFile());
    }

    struct Run {
        // Stays at -1 after a timeout or an abnormal exit, so it cannot be confused with the exit
        // codes 0 and 1 that the tests expect.
        int status = -1;
        QString out, err;
    };
    Run uninstall()
    {
        QProcess p;
        // The child inherits the current environment, which carries the registry and config
        // redirections that SetUp made with qputenv.
        p.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
        p.start(folder + "/unvexa", {"unvexaall"});
        Run run;
        // If the process does not finish within 60 seconds, the Run is returned with status -1 and
        // empty output.
        if (!p.waitForFinished(60000))
            return run;
        run.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        run.out = QString::fromLocal8Bit(p.readAllStandardOutput());
        run.err = QString::fromLocal8Bit(p.readAllStandardError());
        return run;
    }

    static bool keyExists(const QString& key)
    {
        TRegistry reg;
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        return reg.KeyExists(key);
    }
    static QString directoryValue()
    {
        TRegistry reg;
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        return reg.OpenKey(ProductKey, false) ? reg.ReadString("Directory") : QString("<none>");
    }
    // Every part of the installation that is still there, by its path or key.
    QStringList left() const
    {
        // The order is fixed: installed files, menu entries, the links folder, autostart,
        // uninstall entry, product key, and the uninstaller last. The failure test builds its
        // expected list in this order, adding the uninstaller after c.kept.
        QStringList out;
        for (const char* name : Installed)
            if (QFileInfo::exists(folder + "/" + name))
                out << folder + "/" + name;
        for (const char* name : MenuEntries)
            if (QFileInfo::exists(links + "/" + name))
                out << links + "/" + name;
        if (QFileInfo::exists(links))
            out << links;
        if (QFileInfo::exists(autostart))
            out << autostart;
        if (keyExists("\\" + QString(UninstallKey)))
            out << "uninstall entry";
        if (keyExists(ProductKey))
            out << "product key";
        if (QFileInfo::exists(folder + "/unvexa"))
            out << folder + "/unvexa";
        return out;
    }
    void expectTimetablesKept() const
    {
        EXPECT_EQ(readBytes(folder + "/mine.dfd"), "my timetable");
        EXPECT_EQ(readBytes(folder + "/Class 7A/S1.dfd"), "a period");
    }

    QTemporaryDir root;
    QByteArray savedConfig;
    QString folder, links, autostart;
};

// A folder holding a file stands where a file is to be removed: root cannot remove it either.
void folderInstead(const QString& path)
{
    // The file is removed first so that mkpath can make a folder at its path. The file inside
    // keeps the folder non-empty, so removing it as a folder fails too.
    QFile::remove(path);
    ASSERT_TRUE(QDir().mkpath(path));
    writeBytes(path + "/keep", "x");
}

}  // namespace

TEST_F(UninstallTest, RemovesEverythingButWhatThePupilMade)
{
    const Run run = uninstall();
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, "Quorvel has been removed from " + folder + "\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(left(), QStringList());
    // The filter includes hidden entries, so a hidden leftover would also show up here.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"Class 7A", "mine.dfd"}));
    expectTimetablesKept();
}

TEST_F(UninstallTest, WhatCannotBeRemovedIsNamedAndASecondRunFinishes)
{
    // This is the store file behind HKEY_LOCAL_MACHINE. Its path appears in the store-failure
    // messages, and in two cases a folder takes the place of its lock file.
    const QString store = RegistryFile(HKEY_LOCAL_MACHINE);
    const QString storeName = " from " + store;
    const QString lock = store + ".lock";
    // Each case names the path a folder will take, an optional step to run first, the expected
    // error line, and the parts of the installation that the failed run leaves.
    const struct {
        const char* what;
        QString inTheWay;
        std::function<void()> before;  // besides the obstacle
        QString message;
        QStringList kept;  // what the failed run leaves of the installation
    } cases[] = {
        {"a folder where the timetable program is", folder + "/plandor", {}, "Can't remove the file " + folder + "/plandor: Is a directory", {folder + "/plandor", "product key"}},
        {"a folder where a menu entry is", links + "/Help.desktop", {}, "Can't remove the menu entry " + links + "/Help.desktop: Is a directory", {links + "/Help.desktop", links, "product key"}},
        {"a folder where the log-on entry is", autostart, {}, "Can't remove the log-on entry " + autostart + ": Is a directory", {autostart, "product key"}},
        // A folder where the store's lock is made: the store can be read, not written.
        {"a store that takes no writes", lock, {}, "Can't remove the uninstall entry " + QString(UninstallKey) + storeName, {"uninstall entry", "product key"}},
        {"a store that takes no writes, the uninstall entry gone already", lock, [] {
             // The uninstall entry is deleted while the store is still writable. The lock folder
             // comes only afterwards, so the failure moves on to the product key.
             TRegistry reg;
             reg.SetRootKey(HKEY_LOCAL_MACHINE);
             reg.DeleteKey("\\" + QString(UninstallKey));
         },
         "Can't remove the product key " + QString(ProductKey).mid(1) + storeName,
         {"product key"}},
    };
    // Each case installs again over the state left by the previous case's second run.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        install();
        if (c.before)
            c.before();
        // The obstacle is made after before(), so the store can still be written while before()
        // runs.
        folderInstead(c.inTheWay);
        const Run first = uninstall();
        // Exit code 1 marks an incomplete removal, and nothing is written to standard output.
        EXPECT_EQ(first.status, 1);
        EXPECT_EQ(first.out, "");
        // The first line of standard error names the part that failed, and the second gives the
        // advice to run the uninstaller again.
        EXPECT_EQ(first.err, c.message + "\nQuorvel has not been removed completely from " + folder + ": run the uninstaller again once what is named above is mended\n");
        // Everything else is gone; the record and the uninstaller stay for the next run.
        EXPECT_EQ(left(), c.kept + QStringList{folder + "/unvexa"});
        // The Directory value survives, so the second run still knows which folder to clean.
        EXPECT_EQ(directoryValue(), folder);
        expectTimetablesKept();

        // The obstacle goes; the next run finishes the job.
        QDir(c.inTheWay).removeRecursively();
        const Run second = uninstall();
        EXPECT_EQ(second.status, 0) << second.err.toStdString();
        EXPECT_EQ(second.out, "Quorvel has been removed from " + folder + "\n");
        EXPECT_EQ(left(), QStringList());
        expectTimetablesKept();
    }
}
