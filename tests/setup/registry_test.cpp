/*
 * Test findsti's registry readers and writers, which pass values through Label1's caption. A
 * reader puts the stored string there, or "0" when there is none, and a folder reader reports a
 * failure and leaves the caption as it was. A writer takes the caption and, on success, sets it to
 * "k".
 */
#include "setup_fixture.h"

using namespace setup;

TEST_F(SetupTest, ProductReadersGiveZeroForNothingAndWritersMakeTheKey)
{
    // With no product key the reader gives "0", not an empty caption.
    findsti->ReadDirectory();
    EXPECT_EQ(findsti->Label1->Caption(), "0");
    findsti->Label1->SetCaption("/opt/q");
    findsti->WriteDirectory();
    EXPECT_EQ(findsti->Label1->Caption(), "k");
    findsti->ReadDirectory();
    EXPECT_EQ(findsti->Label1->Caption(), "/opt/q");

    // An empty stored string also reads as "0".
    SetRegValue(HKEY_LOCAL_MACHINE, ProductKey, "LinkDirectory", "");
    findsti->ReadLinkDirectory();
    EXPECT_EQ(findsti->Label1->Caption(), "0");
    {
        TRegistry reg;
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(reg.OpenKey(ProductKey, false));
        // The version is stored as an integer; the reader takes only string values and gives "0".
        reg.WriteInteger("Version", 121);
    }
    findsti->ReadVersion();
    EXPECT_EQ(findsti->Label1->Caption(), "0");
    // The version is written and read back verbatim, spaces included.
    findsti->Label1->SetCaption(" 121 ");
    findsti->WriteVersion();
    findsti->ReadVersion();
    EXPECT_EQ(findsti->Label1->Caption(), " 121 ");
}

TEST_F(SetupTest, FolderReadersReportFailuresAndKeepTheCaption)
{
    const QString shellFolders = "\\software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
    // An empty Programs value is a failure: the caption stays, and the message "Fejl 018 " has a
    // trailing space.
    SetRegValue(HKEY_CURRENT_USER, shellFolders, "Programs", "");
    findsti->Label1->SetCaption("before");
    findsti->ReadProgramsFolder();
    EXPECT_EQ(findsti->Label1->Caption(), "before");
    {
        TRegistry reg;
        reg.SetRootKey(HKEY_CURRENT_USER);
        reg.DeleteKey(shellFolders);
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(reg.OpenKey("\\software\\Microsoft\\Windows\\CurrentVersion", false));
        // A missing Shell Folders key and an integer ProgramFilesDir are the next two failures,
        // giving "Fejl 018" and "Fejl 019!".
        reg.WriteInteger("ProgramFilesDir", 3);
    }
    findsti->ReadProgramsFolder();
    findsti->ReadProgramFilesDir();
    EXPECT_EQ(findsti->Label1->Caption(), "before");
    EXPECT_EQ(messages(), (QStringList{"Fejl 018 ", "Fejl 018", "Fejl 019!"}));
    SetRegValue(HKEY_LOCAL_MACHINE, "\\software\\Microsoft\\Windows\\CurrentVersion", "ProgramFilesDir", "/pf");
    findsti->ReadProgramFilesDir();
    EXPECT_EQ(findsti->Label1->Caption(), "/pf");
}

TEST_F(SetupTest, TheUninstallCommandIsCutAt254Characters)
{
    const QString tail = "/unvexa unvexaall";
    for (const int length : {254, 255, 300}) {
        SCOPED_TRACE(length);
        // The suffix is 17 characters long, so the full command is exactly length long. For 300
        // the folder has 283 characters, 300 in all, and the write keeps the first 254. For 254
        // nothing is cut.
        const QString folder = "/" + QString(length - tail.size() - 1, 'x');
        findsti->Label1->SetCaption(folder);
        findsti->WriteUninstallEntry();
        EXPECT_EQ(findsti->Label1->Caption(), "k");
        const QString written = RegValue(HKEY_LOCAL_MACHINE, UninstallKey, "UninstallString");
        EXPECT_EQ(written, (folder + tail).left(254));
        EXPECT_EQ(written.size(), 254);
    }
    EXPECT_EQ(RegValue(HKEY_LOCAL_MACHINE, UninstallKey, "DisplayName"), "Quorvel");
}
