/*
 * Builds a temporary world for each installer test inside a QTemporaryDir. SetUp points the
 * registry store and XDG_CONFIG_HOME into that folder, writes ProgramFilesDir and the Programs
 * shell folder into the store, fills a dist folder with six small files, sends messages and starts
 * to recorders, and creates the four setup forms. TearDown undoes this: it restores the working
 * folder, deletes the forms and nulls their globals, clears the test hooks and seams, and restores
 * the environment. installedCopy adds an older installation for the update tests to work on, and
 * product reads back what the installer recorded under ProductKey.
 */
#pragma once
// A temporary world for the installer: its distribution folder, a registry store, the
// system folders the registry names, and recorders for messages, shortcuts and starts.
#include "platform/core/filesys.h"
#include "platform/core/registry.h"
#include "platform/core/shell.h"
#include "platform/core/shelllink.h"
#include "platform/widgets/msgbox.h"
#include "platform/widgets/seams.h"
#include "setup/Unit1.h"
#include "setup/nytdir.h"
#include "setup/regunit2.h"
#include "setup/vlgdir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

using namespace setup;

// A file that cannot be opened reads as "<missing>", so one EXPECT_EQ can check that a file is
// absent as well as compare its content.
inline QByteArray ReadBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Parent folders are made first, so a nested path can be written in one call. A failed ASSERT_TRUE
// here returns only from this helper, and the calling test goes on. Permissions are set after
// closing: owner read and write, group and others read, and owner execute only when executable is
// true.
inline void WriteBytes(const QString& path, const QByteArray& content, bool executable = false)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(content);
    f.close();
    QFile::Permissions p = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    if (executable)
        p |= QFile::ExeOwner;
    f.setPermissions(p);
}

// A registry value, or "<none>" when the key or value is missing.
inline QString RegValue(HKEY root, const QString& key, const QString& name)
{
    TRegistry reg;
    reg.SetRootKey(root);
    if (!reg.OpenKey(key, false) || !reg.ValueExists(name))
        return "<none>";
    return reg.ReadString(name);
}

inline void SetRegValue(HKEY root, const QString& key, const QString& name, const QString& value)
{
    TRegistry reg;
    reg.SetRootKey(root);
    // The key is opened with the create flag set, and the test fails if the store refuses it.
    ASSERT_TRUE(reg.OpenKey(key, true));
    reg.WriteString(name, value);
}

class SetupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        startDir = GetCurrentDir();
        dist = root.filePath("dist");
        ProgramFiles = root.filePath("pf");
        Menu = root.filePath("menu");
        QDir().mkpath(ProgramFiles);
        QDir().mkpath(Menu);
        // The store must be redirected before the SetRegValue calls below, or those writes would
        // go to whichever store the variable named before.
        qputenv("QUORVEL_REGISTRY", root.filePath("registry").toUtf8());
        // The previous value is kept so that TearDown can put it back.
        savedConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", root.filePath("config").toUtf8());
        SetRegValue(HKEY_LOCAL_MACHINE, "\\software\\Microsoft\\Windows\\CurrentVersion", "ProgramFilesDir",
                    ProgramFiles);
        SetRegValue(HKEY_CURRENT_USER,
                    "\\software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", "Programs", Menu);
        for (const char* name : {"notivo", "plandor", "TIMETABLE1.html", "sp06.txt", "readme.txt", "unvexa"})
            distFile(name, QByteArray("new ") + name);
        // The installer's program folder becomes dist, so its source files are the six just
        // written.
        SetProgramFolderForTest(dist);
        // Every message box is answered with IDOK; messages() still reads the texts through
        // RecordedMessages.
        SetMessageHandler([](const MessageCall&) { return IDOK; });
        SetShellExecuteRecorder([this](const ShellCall& c) { starts.push_back(c); });
        // These globals outlive a single test, so they are reset to keep one test's ending or
        // failure from reaching the next.
        ProgramEnding = false;
        SetupFailed = false;
        Application->CreateForm(Form1);
        Application->CreateForm(Dirbox);
        Application->CreateForm(nytdirform);
        Application->CreateForm(findsti);
    }
    void TearDown() override
    {
        // The working folder goes back to what SetUp saw, because the code under test may change
        // it.
        SetCurrentDir(startDir);
        delete findsti;
        delete nytdirform;
        delete Dirbox;
        delete Form1;
        // The globals are nulled so that no later code reaches a deleted form.
        findsti = nullptr;
        nytdirform = nullptr;
        Dirbox = nullptr;
        Form1 = nullptr;
        SetShortcutHookForTest(nullptr);
        SetProgramFolderForTest(std::nullopt);
        SetFixedDrivesForTest(std::nullopt);
        ResetSeams();
        qunsetenv("QUORVEL_REGISTRY");
        qputenv("XDG_CONFIG_HOME", savedConfig);
    }

    void distFile(const QString& name, const QByteArray& content)
    {
        // Only the three programs get the executable bit. distContent must build exactly the bytes
        // written here, because tests compare replaced files against it.
        const bool program = name == "notivo" || name == "plandor" || name == "unvexa";
        WriteBytes(PathJoin(dist, name), "#!/bin/sh\n# " + content + "\n", program);
    }
    static QByteArray distContent(const char* name) { return QByteArray("#!/bin/sh\n# new ") + name + "\n"; }

    // Shortcuts are recorded instead of written.
    void recordShortcuts()
    {
        SetShortcutHookForTest([this](const TShortcutRequest& r) {
            shortcuts.push_back(r);
            return true;
        });
    }
    QStringList messages() const
    {
        QStringList out;
        for (const MessageCall& c : RecordedMessages())
            out << c.text;
        return out;
    }
    // An installed copy of the given version ("" for none) in its program folder.
    void installedCopy(const QString& version, bool withHelpLink = true)
    {
        // These files hold "old <name>" instead of the dist files' script form, so a test can tell
        // a replaced file from a kept one.
        installed = root.filePath("installed");
        links = root.filePath("links");
        for (const char* name : {"notivo", "plandor", "TIMETABLE1.html", "sp06.txt", "readme.txt", "unvexa"})
            WriteBytes(PathJoin(installed, name), QByteArray("old ") + name);
        WriteBytes(PathJoin(links, "Quorvel.desktop"), "old");
        if (withHelpLink)
            WriteBytes(PathJoin(links, "Help.desktop"), "old");
        // Directory and LinkDirectory point the installer at this copy. An empty version leaves
        // the Version value unwritten.
        SetRegValue(HKEY_LOCAL_MACHINE, ProductKey, "Directory", installed);
        SetRegValue(HKEY_LOCAL_MACHINE, ProductKey, "LinkDirectory", links);
        if (!version.isEmpty())
            SetRegValue(HKEY_LOCAL_MACHINE, ProductKey, "Version", version);
    }
    QString product(const QString& name) const { return RegValue(HKEY_LOCAL_MACHINE, ProductKey, name); }

    // Removed, with everything in it, when the fixture is destroyed after TearDown.
    QTemporaryDir root;
    QByteArray savedConfig;
    QString startDir, dist, ProgramFiles, Menu, installed, links;
    std::vector<ShellCall> starts;
    std::vector<TShortcutRequest> shortcuts;
};

// Lets gtest print QString values in failure messages as quoted text.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
