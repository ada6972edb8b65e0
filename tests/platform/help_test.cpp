/*
 * Checks the help system three ways. A missing file makes the help command fail and record one
 * message that names the path. With a recorder installed, the file, command and data go to the
 * recorder and no box appears. WinHelp on the program's own help file shows a titled browser
 * window holding its text, hides it on HELP_QUIT and shows it again for a context request.
 */
#include "platform/widgets/forms.h"
#include "platform/widgets/help.h"
#include "platform/widgets/seams.h"

#include <QTextBrowser>
#include <QWidget>
#include <gtest/gtest.h>

#include <vector>

namespace {
// The path is joined at compile time from the QUORVEL_SOURCE_DIR macro, so the test reads the help
// file kept in the source tree's dist folder.
const QString kHelpFile = QStringLiteral(QUORVEL_SOURCE_DIR "/dist/TIMETABLE1.html");
}

TEST(Help, MissingFileIsReportedInMessageBox)
{
    SeamGuard guard;
    AnswerMessages(1);
    InstallHelpSystem();
    Application->SetHelpFile("/no/such/folder/TIMETABLE1.html");
    EXPECT_FALSE(Application->HelpCommand(HELP_CONTENTS, 0));
    ASSERT_EQ(RecordedMessages().size(), 1u);
    EXPECT_EQ(RecordedMessages()[0].text,
              "Cannot find the help file /no/such/folder/TIMETABLE1.html.");
}

TEST(Help, RecorderTakesCommandsInsteadOfWindow)
{
    SeamGuard guard;
    AnswerMessages(1);
    std::vector<HelpCall> calls;
    SetHelpRecorder([&](const HelpCall& c) { calls.push_back(c); });
    InstallHelpSystem();
    Application->SetHelpFile("/prog/TIMETABLE1.html");
    // The path is not on disk, yet the command succeeds and no message is recorded, so the
    // recorder takes the call without the file being reported missing.
    EXPECT_TRUE(Application->HelpCommand(HELP_CONTENTS, 0));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].file, "/prog/TIMETABLE1.html");
    EXPECT_EQ(calls[0].command, HELP_CONTENTS);
    EXPECT_EQ(calls[0].data, 0);
    EXPECT_TRUE(RecordedMessages().empty());
}

TEST(Help, ContentsOfTheProgramsHelpFileInHelpWindow)
{
    SeamGuard guard;
    AnswerMessages(1);
    ASSERT_TRUE(WinHelp(kHelpFile, HELP_CONTENTS, 0));
    QTextBrowser* viewer = HelpViewer();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->window()->isVisible());
    EXPECT_EQ(viewer->window()->windowTitle(), "Help for Quorvel");
    const QString text = viewer->toPlainText();
    for (const char* words : {"New Time-table", "Ctrl+I", "Homework", "Week notes", "Holidays",
                              "Monday first", "Start in system tray"})
        EXPECT_TRUE(text.contains(words)) << words;
    EXPECT_TRUE(RecordedMessages().empty());

    EXPECT_TRUE(WinHelp(kHelpFile, HELP_QUIT, 0));
    EXPECT_FALSE(viewer->window()->isVisible());

    // The name the program gives differs from the installed file in letter case only.
    QString upper = kHelpFile;
    upper.replace("TIMETABLE1.html", "TIMETABLE1.HTML");
    // The context request carries data 200 and must show the window again from the hidden state
    // that HELP_QUIT left.
    ASSERT_TRUE(WinHelp(upper, HELP_CONTEXT, 200));
    EXPECT_TRUE(viewer->window()->isVisible());
    EXPECT_TRUE(RecordedMessages().empty());
    // Hides the window again so it does not stay visible after the test; the result is not
    // checked.
    WinHelp(kHelpFile, HELP_QUIT, 0);
}
