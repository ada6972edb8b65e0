/*
 * Drive the setup wizard in-process through Form1's controls, on a fixture whose registry is a
 * file store and whose program starts and messages are recorded. Each test clicks through the
 * pages, then checks the copied bytes and modes, the product, Run and uninstall values, the
 * desktop entries and the recorded starts. The failure tests expect each refused step to report
 * its message and to leave the file tree and the store as they were before the run. InstallRunTest
 * adds a reset to the first page and a check of a whole installation, and the last test forks a
 * child that dies part way so the parent can run the installer again.
 */
#include "fileutil.h"
#include "platform/core/wholefile.h"
#include "setup_fixture.h"

#include <QDirIterator>
#include <QProcess>
#include <QStandardPaths>

#include <cstring>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace setup;

namespace {

// The six files the installer must copy from dist; three of them are programs and must end with
// mode 0755.
const char* const AllFiles[] = {"notivo", "plandor", "TIMETABLE1.html", "sp06.txt", "readme.txt", "unvexa"};
// The last message of any run whose recording in the store fails; two tests expect it after the
// per-write errors.
const QString NotRecorded = "Can't record the installation in the settings, installation failed and was undone!";

// Returns the permission and special bits of path, or -1 when stat fails. For example, st_mode
// 0100755 masked with 07777 gives 0755.
int modeOf(const QString& path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// Finds the first line that begins with key followed by '='. For key "Exec", the line
// Exec="/p/notivo" yields "/p/notivo" with its quotes, taken from offset 5. The '=' in the prefix
// keeps a key such as "ExecX" from matching.
QString entryValue(const QString& text, const QString& key)
{
    for (const QString& line : text.split('\n'))
        if (line.startsWith(key + "="))
            return line.mid(key.size() + 1);
    return "<none>";
}

}  // namespace

TEST_F(SetupTest, FreshInstallCopiesRegistersLinksAndStartsTheTrayProgram)
{
    // A medium with wrong mode bits: a read-only document with execute bits, a program
    // without them. Programs are installed 0755, everything else 0644.
    ASSERT_TRUE(FileSetMode(PathJoin(dist, "readme.txt"), 0555));
    // plandor loses its execute bits here, so its expected 0755 proves that the installer sets the
    // mode and does not copy it.
    ASSERT_TRUE(FileSetMode(PathJoin(dist, "plandor"), 0600));
    Form1->Show();
    EXPECT_EQ(Form1->Label1->Caption(), "The Program will be placed here:");
    EXPECT_EQ(Form1->Edit1->Text(), ProgramFiles + "/Quorvel");
    // On the first page there is nothing to go back to, so Button3 is disabled.
    EXPECT_FALSE(Form1->Button3->Enabled());

    // The first Next only moves to the shortcut-folder page. Nothing is installed yet, and no
    // message is shown.
    Form1->Button1->Click();
    EXPECT_EQ(Form1->Label1->Caption(), "Create shortcut to the program here:");
    EXPECT_EQ(Form1->Edit1->Text(), Menu + "/Quorvel");
    EXPECT_TRUE(Form1->Button3->Enabled());
    EXPECT_FALSE(ProgramEnding);
    EXPECT_TRUE(messages().isEmpty());

    // The second Next runs the whole installation.
    Form1->Button1->Click();
    const QString target = ProgramFiles + "/Quorvel";
    const QString linkDir = Menu + "/Quorvel";
    EXPECT_EQ(Form1->Label1->Caption(), "This will only take a few seconds....");
    EXPECT_FALSE(Form1->Button1->Visible());
    EXPECT_TRUE(ProgramEnding);
    EXPECT_EQ(messages(), QStringList{"Program is installed!"});
    for (const char* name : AllFiles) {
        EXPECT_EQ(ReadBytes(PathJoin(target, name)), distContent(name)) << name;
        // Only the three programs get execute bits; the HTML page and the two text files end 0644,
        // whatever mode they had on the medium.
        const bool program = std::string(name) == "notivo" || std::string(name) == "plandor" || std::string(name) == "unvexa";
        EXPECT_EQ(modeOf(PathJoin(target, name)), program ? 0755 : 0644) << name;
    }

    EXPECT_EQ(product("Directory"), target);
    EXPECT_EQ(product("LinkDirectory"), linkDir);
    EXPECT_EQ(product("Version"), "121");
    // The Run value names the tray program by its full path in the target folder.
    EXPECT_EQ(RegValue(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\Run", "Quorvel"),
              target + "/notivo");
    // ... which is the desktop's log-on start.
    const QString autostart = root.filePath("config/autostart/Quorvel.desktop");
    // The autostart entry quotes the program path, so a folder with spaces still starts.
    EXPECT_EQ(entryValue(QString::fromUtf8(ReadBytes(autostart)), "Exec"), "\"" + target + "/notivo\"");
    const QString uninstall = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Zived";
    EXPECT_EQ(RegValue(HKEY_LOCAL_MACHINE, uninstall, "DisplayName"), "Quorvel");
    // The uninstall string is the uninstaller's path followed by its one argument.
    EXPECT_EQ(RegValue(HKEY_LOCAL_MACHINE, uninstall, "UninstallString"), target + "/unvexa unvexaall");

    const struct {
        const char* file;
        const char* comment;
        QString exec;
    } links[] = {
        {"Quorvel.desktop", "School Time Table", "\"" + target + "/plandor\""},
        {"Help.desktop", "Help for Quorvel", "xdg-open \"" + target + "/TIMETABLE1.html\""},
        {"readme.desktop", "Last minute info", "xdg-open \"" + target + "/readme.txt\""},
    };
    for (const auto& l : links) {
        const QString path = PathJoin(linkDir, l.file);
        const QString text = QString::fromUtf8(ReadBytes(path));
        EXPECT_EQ(entryValue(text, "Type"), "Application") << l.file;
        EXPECT_EQ(entryValue(text, "Comment"), l.comment) << l.file;
        EXPECT_EQ(entryValue(text, "Exec"), l.exec) << l.file;
        // The verdict is checked only when validateDesktopEntry returns one; an empty verdict
        // means the entry passed.
        if (const auto verdict = validateDesktopEntry(path)) {
            EXPECT_EQ(*verdict, QString()) << l.file;
        }
    }
    // Only the main shortcut carries a working folder, and it is the program folder.
    EXPECT_EQ(entryValue(QString::fromUtf8(ReadBytes(PathJoin(linkDir, "Quorvel.desktop"))), "Path"), target);

    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].file, "notivo");
    // The start is made with a single space as its parameters, not with an empty string.
    EXPECT_EQ(starts[0].parameters, " ");
    EXPECT_EQ(starts[0].directory, target);
    EXPECT_EQ(starts[0].show, SW_SHOW);
    EXPECT_EQ(starts[0].action, ShellAction::Start);
    EXPECT_EQ(starts[0].target, target + "/notivo");
}

TEST_F(SetupTest, BrowseBackAndCancelKeepTheFoldersAsTheUserLeftThem)
{
    const QString drive = root.filePath("drive");
    QDir().mkpath(drive + "/apps");
    SetFixedDrivesForTest(QStringList{drive});
    ASSERT_TRUE(SetCurrentDir(drive));
    Form1->Show();

    // Cancel in the chooser changes nothing; OK takes its status text + "/Quorvel".
    SetModalHandler([](TForm*) { return mrCancel; });
    // With Cancel the chooser leaves the edit as it was.
    Form1->BitBtn1->Click();
    EXPECT_EQ(Form1->Edit1->Text(), ProgramFiles + "/Quorvel");
    SetModalHandler([](TForm*) { return mrOk; });
    Form1->BitBtn1->Click();
    EXPECT_EQ(Form1->Edit1->Text(), drive + "/Quorvel");

    Form1->Button1->Click();  // page 1
    SetModalHandler([&](TForm*) {
        // The first child of the drive's node is apps, its only subfolder.
        TTreeNode* apps = Dirbox->TreeView1->Items().GetFirstNode()->GetFirstChild();
        Dirbox->TreeView1->SetSelected(apps);
        return mrOk;
    });
    Form1->BitBtn1->Click();
    EXPECT_EQ(Form1->Edit1->Text(), drive + "/apps/Quorvel");
    // Back restores page 0's own folder, while LinkDir keeps the shortcut folder chosen on page 1.
    // The next Next shows that choice again.
    Form1->Button3->Click();  // back to page 0
    EXPECT_EQ(Form1->Edit1->Text(), drive + "/Quorvel");
    EXPECT_FALSE(Form1->Button3->Enabled());
    EXPECT_EQ(LinkDir, drive + "/apps/Quorvel");
    Form1->Button1->Click();
    EXPECT_EQ(Form1->Edit1->Text(), drive + "/apps/Quorvel");

    // The store is saved before Cancel, so the byte-for-byte comparison proves that Cancel wrote
    // nothing.
    const QByteArray store = ReadBytes(RegistryFile(HKEY_LOCAL_MACHINE));
    Form1->Button2->Click();
    EXPECT_TRUE(ProgramEnding);
    EXPECT_FALSE(QFileInfo::exists(drive + "/Quorvel"));
    EXPECT_EQ(ReadBytes(RegistryFile(HKEY_LOCAL_MACHINE)), store);
    EXPECT_TRUE(starts.empty());
}

// The stored Directory and Version decide the first page. An InstalledVersion below 121 offers an
// update, and 121 or more ends the program.
TEST_F(SetupTest, TheInstalledVersionDecidesThePage)
{
    const struct {
        const char* directory;  // nullptr: no product key
        const char* version;    // nullptr: no version value
        int installedVersion;
        const char* page;  // "install", "update" or "ends"
    } cases[] = {
        {nullptr, nullptr, 0, "install"},
        {"0", nullptr, 0, "install"},
        {"", "121", 0, "install"},
        {"/opt/q", nullptr, 10, "update"},
        {"/opt/q", "1.2", 1, "update"},
        {"/opt/q", "abc", 0, "update"},
        {"/opt/q", "  -7x", -7, "update"},
        {"/opt/q", "120", 120, "update"},
        {"/opt/q", "121", 121, "ends"},
        {"/opt/q", "200", 200, "ends"},
    };
    for (const auto& c : cases) {
        // "-" marks a null field in the trace label.
        SCOPED_TRACE(std::string(c.directory ? c.directory : "-") + " / " + (c.version ? c.version : "-"));
        {
            TRegistry reg;
            reg.SetRootKey(HKEY_LOCAL_MACHINE);
            // The key is dropped before each case so that values from the previous case do not
            // carry over.
            reg.DeleteKey(ProductKey);
        }
        if (c.directory)
            SetRegValue(HKEY_LOCAL_MACHINE, ProductKey, "Directory", c.directory);
        if (c.version)
            SetRegValue(HKEY_LOCAL_MACHINE, ProductKey, "Version", c.version);
        ClearRecordedMessages();
        ProgramEnding = false;
        // Hiding and showing again repeats the version check, with Edit1 and Button4 first put
        // back into their fresh-start visibility so each page's changes can be seen.
        Form1->Hide();
        Form1->Edit1->Show();
        Form1->Button4->Hide();
        Form1->Show();
        EXPECT_EQ(InstalledVersion, c.installedVersion);
        const std::string page = c.page;
        if (page == "install") {
            EXPECT_EQ(Form1->Label1->Caption(), "The Program will be placed here:");
            EXPECT_TRUE(Form1->Edit1->Visible());
            EXPECT_FALSE(ProgramEnding);
        } else if (page == "update") {
            EXPECT_EQ(Form1->Label1->Caption(), "Update to version 1.2");
            EXPECT_TRUE(Form1->Button4->Visible());
            EXPECT_FALSE(Form1->Edit1->Visible());
            EXPECT_TRUE(Form1->Button2->Visible());
            // On the update page the folder comes from the store, not from the default.
            EXPECT_EQ(ProgramDir, c.directory);
            EXPECT_FALSE(ProgramEnding);
        } else {
            EXPECT_EQ(messages(), QStringList{"Installed version is higher than this version. Check new version on " + QString(ProductWebAddress)});
            EXPECT_TRUE(ProgramEnding);
        }
    }
}

TEST_F(SetupTest, AMissingSourceFileEndsTheInstallAtOnce)
{
    // The program is removed from the medium, so the copy fails after some files may already be
    // copied.
    QFile::remove(PathJoin(dist, "plandor"));
    recordShortcuts();
    Form1->Show();
    Form1->Button1->Click();
    Form1->Button1->Click();
    const QString target = ProgramFiles + "/Quorvel";
    EXPECT_EQ(messages(), QStringList{"Can't locate source files, program terminates now!"});
    EXPECT_TRUE(ProgramEnding);
    EXPECT_TRUE(SetupFailed);
    // What the run copied and made before goes again.
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_FALSE(QFileInfo::exists(Menu + "/Quorvel"));
    EXPECT_TRUE(shortcuts.empty());
    EXPECT_EQ(product("Directory"), "<none>");
    EXPECT_TRUE(starts.empty());
}

TEST_F(SetupTest, ARegistryThatRefusesWritesGivesEachErrorAndRecordsNothing)
{
    recordShortcuts();
    const QString target = root.filePath("target");
    // A read-only store refuses every write, so each registry step fails in turn.
    QFile::setPermissions(RegistryFile(HKEY_LOCAL_MACHINE), QFile::ReadOwner | QFile::ReadGroup);
    Form1->Show();
    // The program-files folder cannot be read either: its message, and the user browses.
    EXPECT_EQ(messages(), QStringList{"Fejl 019"});
    // The program-files folder cannot be read, so the default falls back to the home folder.
    EXPECT_EQ(Form1->Edit1->Text(), QDir::homePath() + "/Quorvel");
    Form1->Edit1->SetText(target);
    Form1->Button1->Click();
    Form1->Button1->Click();
    // Each refused write has its message; nothing says installed, nothing is started.
    EXPECT_EQ(messages(), (QStringList{"Fejl 019", "Error 20B", "Error 20C", "Error 20D", "Error 20E", NotRecorded}));
    EXPECT_TRUE(SetupFailed);
    // The three shortcuts were made before the store writes failed.
    EXPECT_EQ(shortcuts.size(), 3u);
    EXPECT_TRUE(starts.empty());
    EXPECT_FALSE(QFileInfo::exists(target));
    // Owner write is given back before the store is read again.
    QFile::setPermissions(RegistryFile(HKEY_LOCAL_MACHINE), QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(product("Directory"), "<none>");
    EXPECT_FALSE(QFileInfo::exists(root.filePath("config/autostart/Quorvel.desktop")));
}

// Old files made read-only (by the pupil, a backup tool, a copy from a CD) are replaced, the
// next run over them too, and end writable as every installed file does.
TEST_F(SetupTest, ReadOnlyOldFilesAreReplaced)
{
    const QString target = ProgramFiles + "/Quorvel";
    for (const char* name : {"plandor", "readme.txt", "unvexa"}) {
        WriteBytes(PathJoin(target, name), "old");
        // Mode 0444 makes these old files read-only for their owner; the install must still
        // overwrite them.
        ASSERT_TRUE(FileSetMode(PathJoin(target, name), 0444));
    }
    Form1->Show();
    Form1->Button1->Click();
    Form1->Button1->Click();
    EXPECT_EQ(messages(), QStringList{"Program is installed!"});
    EXPECT_FALSE(SetupFailed);
    for (const char* name : {"plandor", "readme.txt", "unvexa"})
        EXPECT_EQ(ReadBytes(PathJoin(target, name)), distContent(name)) << name;
    // The replaced program gets 0755 and the replaced text 0644, not the old 0444.
    EXPECT_EQ(modeOf(PathJoin(target, "plandor")), 0755);
    EXPECT_EQ(modeOf(PathJoin(target, "readme.txt")), 0644);
    EXPECT_EQ(product("Directory"), target);
    EXPECT_EQ(starts.size(), 1u);
}

// A fresh account may lack the desktop's folders: they are made with their parents.
TEST_F(SetupTest, MissingFoldersAreMadeWithTheirParents)
{
    // Both default folders lie below a path where nothing exists yet, and the store is pointed at
    // them so the wizard picks them as defaults.
    ProgramFiles = root.filePath("fresh/.local/share");
    Menu = ProgramFiles + "/applications";
    SetRegValue(HKEY_LOCAL_MACHINE, "\\software\\Microsoft\\Windows\\CurrentVersion", "ProgramFilesDir",
                ProgramFiles);
    SetRegValue(HKEY_CURRENT_USER, "\\software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
                "Programs", Menu);
    Form1->Show();
    Form1->Button1->Click();
    Form1->Button1->Click();
    EXPECT_EQ(messages(), QStringList{"Program is installed!"});
    for (const char* name : AllFiles)
        EXPECT_TRUE(QFileInfo(PathJoin(ProgramFiles + "/Quorvel", name)).isFile()) << name;
    for (const char* link : {"Quorvel.desktop", "Help.desktop", "readme.desktop"})
        EXPECT_TRUE(QFileInfo(PathJoin(Menu + "/Quorvel", link)).isFile()) << link;
    EXPECT_EQ(product("Version"), "121");
}

namespace {

// Every file and folder below folder, as paths relative to it.
QStringList tree(const QString& folder)
{
    QStringList out;
    // Hidden entries are included, and the walk goes into subfolders, so nothing the installer
    // leaves behind can escape the comparison.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(folder).relativeFilePath(it.next());
    // Sorted, so two listings compare equal whatever order the iteration gives.
    out.sort();
    return out;
}

// The wizard and the installation it makes in the default folders.
class InstallRunTest : public SetupTest {
protected:
    void SetUp() override
    {
        SetupTest::SetUp();
        // These are the folders the wizard offers when nothing is stored, as the first test shows.
        target = ProgramFiles + "/Quorvel";
        linkDir = Menu + "/Quorvel";
        autostart = root.filePath("config/autostart/Quorvel.desktop");
    }
    // The wizard shown from its first page again.
    static void resetWizard()
    {
        Form1->Hide();
        for (TControl* control : std::initializer_list<TControl*>{Form1->Edit1, Form1->BitBtn1, Form1->Button1,
                                                                  Form1->Button2, Form1->Button3})
            control->Show();
    }
    // Checks every file, each of the three shortcuts, the autostart entry and the four stored
    // values of a whole installation.
    void expectWholeInstallation() const
    {
        for (const char* name : AllFiles)
            EXPECT_EQ(ReadBytes(PathJoin(target, name)), distContent(name)) << name;
        for (const char* link : {"Quorvel.desktop", "Help.desktop", "readme.desktop"})
            EXPECT_TRUE(QFileInfo(PathJoin(linkDir, link)).isFile()) << link;
        EXPECT_TRUE(QFileInfo(autostart).isFile());
        EXPECT_EQ(product("Directory"), target);
        EXPECT_EQ(product("LinkDirectory"), linkDir);
        EXPECT_EQ(product("Version"), "121");
        EXPECT_EQ(RegValue(HKEY_LOCAL_MACHINE, UninstallKey, "UninstallString"), target + "/unvexa unvexaall");
    }
    QString target, linkDir, autostart;
};

}  // namespace

// A failed install is reported, ends with a failure status and leaves nothing it made:
// no file, folder, shortcut or record. With the obstacle gone the next run installs whole.
TEST_F(InstallRunTest, AFailedInstallLeavesNothingAndTheNextRunEndsWhole)
{
    // The wizard from its first page again, then Next and Next.
    const auto installAgain = [] {
        // Clears the messages and the end and failure flags so each run is judged on its own.
        resetWizard();
        ClearRecordedMessages();
        ProgramEnding = false;
        SetupFailed = false;
        Form1->Show();
        Form1->Button1->Click();
        Form1->Button1->Click();
    };
    const struct {
        const char* what;
        std::function<void()> obstacle;
        QString left;  // the obstacle itself
        QStringList messages;
    } cases[] = {
        {"a file where the program folder must be", [&] { WriteBytes(target, "x"); }, target, {"Can't create the folder " + target + ", installation failed!"}},
        {"a folder where a document must be copied", [&] { QDir().mkpath(target + "/readme.txt/notes"); }, target + "/readme.txt", {"Can't copy " + PathJoin(dist, "readme.txt") + " to " + target + ", installation failed!"}},
        {"a file where the shortcut folder must be", [&] { WriteBytes(linkDir, "x"); }, linkDir, {"Can't make the shortcuts in " + linkDir + "!"}},
        {"a folder where one shortcut must be", [&] { QDir().mkpath(linkDir + "/Help.desktop/x"); }, linkDir + "/Help.desktop", {"Can't make the shortcuts in " + linkDir + "!"}},
        {"a folder where the log-on entry must be", [&] { QDir().mkpath(autostart + "/x"); }, autostart, {"Error 20D", NotRecorded}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each is removed as a file and as a folder, since an obstacle may be either.
        for (const QString& made : {target, linkDir, root.filePath("config")}) {
            QFile::remove(made);
            QDir(made).removeRecursively();
        }
        {
            TRegistry reg;
            reg.SetRootKey(HKEY_LOCAL_MACHINE);
            reg.DeleteKey(ProductKey);
            // The uninstall key is deleted with a leading backslash, as an absolute path.
            reg.DeleteKey("\\" + QString(UninstallKey));
        }
        c.obstacle();
        // The tree is taken after the obstacle is placed, so a run that undoes its work must leave
        // exactly this listing.
        const QStringList before = tree(root.path());
        starts.clear();
        installAgain();
        EXPECT_EQ(messages(), c.messages);
        EXPECT_TRUE(ProgramEnding);
        EXPECT_TRUE(SetupFailed);
        EXPECT_TRUE(starts.empty());
        EXPECT_EQ(tree(root.path()), before);
        EXPECT_EQ(product("Directory"), "<none>");
        EXPECT_EQ(product("LinkDirectory"), "<none>");
        EXPECT_EQ(product("Version"), "<none>");
        EXPECT_EQ(RegValue(HKEY_LOCAL_MACHINE, UninstallKey, "UninstallString"), "<none>");

        // The obstacle goes; the next run installs everything.
        if (QFileInfo(c.left).isFile())
            QFile::setPermissions(c.left, QFile::ReadOwner | QFile::WriteOwner);
        QFile::remove(c.left);
        QDir(c.left).removeRecursively();
        installAgain();
        EXPECT_EQ(messages(), QStringList{"Program is installed!"});
        EXPECT_FALSE(SetupFailed);
        expectWholeInstallation();
        EXPECT_EQ(starts.size(), 1u);
    }
    // What stood in the way keeps its mode.
    QDir(target).removeRecursively();
    {
        TRegistry reg;
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        reg.DeleteKey(ProductKey);
    }
    // A folder stands where readme.txt must be copied, with mode 0700; the failed install must not
    // change the mode of what it could not replace.
    QDir().mkpath(target + "/readme.txt/notes");
    ASSERT_TRUE(FileSetMode(target + "/readme.txt", 0700));
    installAgain();
    EXPECT_EQ(modeOf(target + "/readme.txt"), 0700);
}

// An installer that dies after any step (a crash, a kill, a power cut) leaves what a
// later run completes: the next run installs whole, or finds the installation whole.
TEST_F(InstallRunTest, AnInstallStoppedAfterAnyStepIsCompletedByTheNextRun)
{
    // stop counts renames: each child dies at one later rename than the one before, until a child
    // finishes with no stop reached.
    for (int stop = 1;; ++stop) {
        SCOPED_TRACE(stop);
        for (const QString& made : {target, linkDir, root.filePath("config")})
            QDir(made).removeRecursively();
        {
            TRegistry reg;
            reg.SetRootKey(HKEY_LOCAL_MACHINE);
            reg.DeleteKey(ProductKey);
            reg.DeleteKey("\\" + QString(UninstallKey));
        }
        resetWizard();
        ProgramEnding = false;
        // A child runs the install and dies after its stop-th replaced file.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int renames = 0;
            SetFileStepHookForTest([&](const char* step, const QString&) {
                // _exit(9) ends the child at once and skips atexit handlers and static
                // destructors, as a sudden death would. Exit status 0 means the child got past
                // every rename.
                if (std::strcmp(step, "rename") == 0 && ++renames == stop)
                    ::_exit(9);
            });
            Form1->Show();
            Form1->Button1->Click();
            Form1->Button1->Click();
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // A child that died by a signal, not through _exit, fails the test instead of being
        // counted.
        ASSERT_TRUE(WIFEXITED(status));
        const bool finished = WEXITSTATUS(status) == 0;

        // The next run, in this process.
        ClearRecordedMessages();
        starts.clear();
        ProgramEnding = false;
        SetupFailed = false;
        Form1->Show();
        // No recorded directory means the stopped run was not recorded, so this run installs from
        // the start. Otherwise the store already holds version 121, and the wizard ends at once.
        if (product("Directory") == "<none>") {
            Form1->Button1->Click();
            Form1->Button1->Click();
            EXPECT_EQ(messages(), QStringList{"Program is installed!"});
        } else {
            // Only a whole installation is recorded.
            EXPECT_TRUE(messages().value(0).startsWith("Installed version is higher than this version"));
        }
        // Either way the installation must now be whole.
        expectWholeInstallation();
        if (finished) {
            // Every step had its stop: six copies, three shortcuts, the store and the log-on entry.
            EXPECT_GE(stop, 15);
            break;
        }
        // Stops the loop if the child never finishes.
        ASSERT_LT(stop, 100);
    }
}
