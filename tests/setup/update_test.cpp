/*
 * Drives the update path of the setup form with the SetupTest fixture. Each test lays down an
 * older installation with installedCopy, shows Form1 so that Button4 is offered, and clicks it. It
 * then checks the recorded messages, the installed files, the recorded shortcuts, ProgramEnding
 * and the Version value. A successful update replaces the four files in Replaced, leaves notivo
 * and sp06.txt old, requests the help and readme shortcuts and writes Version 121; every failure
 * keeps the old Version, so the same click can be tried again.
 */
#include "setup_fixture.h"

using namespace setup;

namespace {

const char* const Replaced[] = {"plandor", "TIMETABLE1.html", "readme.txt", "unvexa"};

// Returns the file names of the recorded shortcut paths, in the order they were requested.
QStringList linkFiles(const std::vector<TShortcutRequest>& shortcuts)
{
    QStringList out;
    for (const TShortcutRequest& s : shortcuts)
        out << QFileInfo(s.LinkPath).fileName();
    return out;
}

}  // namespace

TEST_F(SetupTest, UpdateReplacesFourFilesRelinksAndRecordsTheVersion)
{
    const struct {
        bool helpLinkPresent;
        QStringList links;
        // Defaults to false, so only the third case makes the installed files read-only.
        bool readOnly = false;  // the installed files were made read-only
    } cases[] = {
        {true, {"Help.desktop", "readme.desktop"}},
        // A missing help shortcut is made before the copies and again after the help file.
        {false, {"Help.desktop", "Help.desktop", "readme.desktop"}},
        {true, {"Help.desktop", "readme.desktop"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.helpLinkPresent);
        SCOPED_TRACE(c.readOnly);
        // The fixture is shared by all cases, so the hook is set again and the recorders and
        // ProgramEnding are reset; the previous case ended with ProgramEnding true.
        recordShortcuts();
        shortcuts.clear();
        starts.clear();
        ProgramEnding = false;
        // The links folder is removed so that installedCopy rebuilds it with or without
        // Help.desktop. The installed files are simply overwritten.
        QDir(root.filePath("links")).removeRecursively();
        installedCopy("110", c.helpLinkPresent);
        if (c.readOnly) {
            for (const char* name : Replaced)
                ASSERT_TRUE(FileSetMode(PathJoin(installed, name), 0444));
        }
        // Hiding and then showing the form shows it afresh after the new installation has been
        // recorded.
        Form1->Hide();
        Form1->Show();
        // Cleared so that messages() holds only what the click reports.
        ClearRecordedMessages();
        ASSERT_TRUE(Form1->Button4->Visible());
        Form1->Button4->Click();

        EXPECT_EQ(messages(), QStringList{"Quorvel updated to version 1.2"});
        EXPECT_TRUE(ProgramEnding);
        for (const char* name : Replaced) {
            EXPECT_EQ(ReadBytes(PathJoin(installed, name)), distContent(name)) << name;
            // A replaced file ends up not read-only, even when the old copy was made read-only
            // with mode 0444.
            EXPECT_EQ(FileGetAttr(PathJoin(installed, name)) & faReadOnly, 0) << name;
        }
        EXPECT_EQ(ReadBytes(PathJoin(installed, "notivo")), "old notivo");
        EXPECT_EQ(ReadBytes(PathJoin(installed, "sp06.txt")), "old sp06.txt");
        EXPECT_EQ(linkFiles(shortcuts), c.links);
        // The first shortcut requested points at the help file and the last at the readme, and the
        // readme shortcut lies in the recorded links folder.
        EXPECT_EQ(shortcuts.front().Target, installed + "/TIMETABLE1.html");
        EXPECT_EQ(shortcuts.back().Target, installed + "/readme.txt");
        EXPECT_EQ(QFileInfo(shortcuts.back().LinkPath).path(), links);
        EXPECT_EQ(product("Version"), "121");
        EXPECT_EQ(product("Directory"), installed);
        // An update starts no program.
        EXPECT_TRUE(starts.empty());
    }
}

TEST_F(SetupTest, UpdateWithoutItsFoldersFailsAndStaysOnThePage)
{
    const struct {
        const char* what;
        bool removeLinks, emptyProgramFolder, noLinkValue;
        // Records whether plandor holds the new content after the failed click: the missing-folder
        // and missing-value cases still replace the files, but the empty program folder does not.
        bool filesReplaced;
    } cases[] = {
        {"shortcut folder deleted", true, false, false, true},
        {"program folder empty", false, true, false, false},
        {"no LinkDirectory value", false, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        recordShortcuts();
        shortcuts.clear();
        ProgramEnding = false;
        // Both folders are cleared so that each case starts from a fresh installation.
        QDir(root.filePath("installed")).removeRecursively();
        QDir(root.filePath("links")).removeRecursively();
        installedCopy("100");
        if (c.removeLinks)
            QDir(links).removeRecursively();
        if (c.emptyProgramFolder) {
            QDir(installed).removeRecursively();
            QDir().mkpath(installed);
        }
        if (c.noLinkValue) {
            TRegistry reg;
            reg.SetRootKey(HKEY_LOCAL_MACHINE);
            ASSERT_TRUE(reg.OpenKey(ProductKey, false));
            reg.DeleteValue("LinkDirectory");
        }
        Form1->Hide();
        Form1->Show();
        ClearRecordedMessages();
        Form1->Button4->Click();
        EXPECT_EQ(messages(), QStringList{"Can't locate target files Update failed!"});
        EXPECT_FALSE(ProgramEnding);
        EXPECT_TRUE(Form1->Button4->Visible());
        EXPECT_EQ(product("Version"), "100");
        EXPECT_EQ(ReadBytes(PathJoin(installed, "plandor")),
                  c.filesReplaced ? distContent("plandor") : QByteArray("<missing>"));
        if (c.noLinkValue) {
            // Without a LinkDirectory value, no shortcut is requested at all.
            EXPECT_TRUE(shortcuts.empty());
        }
    }
}

TEST_F(SetupTest, UpdateWithAMissingSourceFileEndsAfterWhatWasCopied)
{
    recordShortcuts();
    QFile::remove(PathJoin(dist, "readme.txt"));
    installedCopy("100");
    Form1->Show();
    Form1->Button4->Click();
    EXPECT_EQ(messages(), QStringList{"Can't locate source files, program terminates now!"});
    // The copies run in the order plandor, TIMETABLE1.html, readme.txt, unvexa and stop at the
    // first missing source. The first two files are new, the last two stay old, and only the help
    // shortcut, which follows the help file, is requested.
    EXPECT_TRUE(ProgramEnding);
    EXPECT_EQ(ReadBytes(PathJoin(installed, "plandor")), distContent("plandor"));
    EXPECT_EQ(ReadBytes(PathJoin(installed, "TIMETABLE1.html")), distContent("TIMETABLE1.html"));
    EXPECT_EQ(ReadBytes(PathJoin(installed, "readme.txt")), "old readme.txt");
    EXPECT_EQ(ReadBytes(PathJoin(installed, "unvexa")), "old unvexa");
    EXPECT_EQ(linkFiles(shortcuts), QStringList{"Help.desktop"});
    EXPECT_EQ(product("Version"), "100");
}

// An update whose copy fails keeps the old version recorded, so it can be run again.
TEST_F(SetupTest, UpdateWhoseCopyFailsIsReportedAndCanBeRetried)
{
    recordShortcuts();
    installedCopy("100");
    QFile::remove(PathJoin(installed, "readme.txt"));
    // A folder at the file's path makes the copy fail.
    QDir().mkpath(PathJoin(installed, "readme.txt/notes"));  // a folder in the way
    Form1->Show();
    ClearRecordedMessages();
    Form1->Button4->Click();
    EXPECT_EQ(messages(), QStringList{"Can't replace " + PathJoin(installed, "readme.txt") + ", update failed!"});
    EXPECT_FALSE(ProgramEnding);
    EXPECT_TRUE(Form1->Button4->Visible());
    EXPECT_EQ(product("Version"), "100");
    // unvexa, which comes after readme.txt, is left old, so copying stops at the file that failed.
    EXPECT_EQ(ReadBytes(PathJoin(installed, "unvexa")), "old unvexa");

    // Once the obstacle is gone, the same button works again without showing the form afresh.
    QDir(PathJoin(installed, "readme.txt")).removeRecursively();
    ClearRecordedMessages();
    Form1->Button4->Click();
    EXPECT_EQ(messages(), QStringList{"Quorvel updated to version 1.2"});
    EXPECT_EQ(product("Version"), "121");
    for (const char* name : Replaced)
        EXPECT_EQ(ReadBytes(PathJoin(installed, name)), distContent(name)) << name;
    // The last shortcut, the readme one, is of the Document kind.
    EXPECT_EQ(shortcuts.back().Kind, ShortcutTarget::Document);
}

// A version the store refuses is reported: the update is not done, and is offered again.
TEST_F(SetupTest, UpdateWhoseVersionCannotBeWrittenIsReportedAndCanBeRetried)
{
    installedCopy("100");
    Form1->Show();
    // The store turns read-only after the copies: only the version write meets it.
    SetShortcutHookForTest([this](const TShortcutRequest& r) {
        shortcuts.push_back(r);
        if (r.LinkPath.endsWith("readme.desktop"))
            QFile::setPermissions(RegistryFile(HKEY_LOCAL_MACHINE), QFile::ReadOwner | QFile::ReadGroup);
        return true;
    });
    ClearRecordedMessages();
    Form1->Button4->Click();
    // Write permission is restored before the checks, so the retry below can write the store.
    QFile::setPermissions(RegistryFile(HKEY_LOCAL_MACHINE), QFile::ReadOwner | QFile::WriteOwner);
    // Replacing the hook keeps the second click from locking the store again.
    recordShortcuts();
    EXPECT_EQ(messages(), QStringList{"Error 20E"});
    EXPECT_FALSE(ProgramEnding);
    // SetupFailed stays set after this failure, and the successful retry below clears it.
    EXPECT_TRUE(SetupFailed);
    EXPECT_TRUE(Form1->Button4->Visible());
    EXPECT_EQ(product("Version"), "100");

    ClearRecordedMessages();
    Form1->Button4->Click();
    EXPECT_EQ(messages(), QStringList{"Quorvel updated to version 1.2"});
    EXPECT_FALSE(SetupFailed);
    EXPECT_EQ(product("Version"), "121");
}
