#include "fileutil.h"
#include "platform/core/shelllink.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(Shortcut, ProgramTargetIsStartedByTheEntry)
{
    QTemporaryDir dir;
    // A folder name the Exec quoting must carry through unharmed.
    const QString folder = dir.path() + "/Pro gram $x \"q\" 100%";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString target = folder + "/plandor";
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    ASSERT_TRUE(CreateShortcut(target, dir.path() + "/Quorvel.lnk", "School timetable", folder, ShortcutTarget::Program));
    const QString entry = dir.path() + "/Quorvel.desktop";
    ASSERT_TRUE(QFile::exists(entry));
    const QString text = readText(entry);
    EXPECT_TRUE(text.startsWith("[Desktop Entry]\n"));
    EXPECT_TRUE(text.contains("\nType=Application\n"));
    EXPECT_TRUE(text.contains("\nName=Quorvel\n"));
    EXPECT_TRUE(text.contains("\nComment=School timetable\n"));
    // Inside the quotes $ and " take a backslash (doubled by the value escape) and % doubles.
    const QString quotedFolder = dir.path() + "/Pro gram \\\\$x \\\\\"q\\\\\" 100%%";
    EXPECT_TRUE(text.contains("\nExec=\"" + quotedFolder + "/plandor\"\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("\nPath=" + folder + "\n"));
    if (const auto verdict = validateDesktopEntry(entry)) {
        EXPECT_EQ(*verdict, QString()) << verdict->toStdString();
    }
}

// What the caller says decides, never the mode bits: a document with an execute bit is
// opened, a program without one is started; both are entries every menu lists.
TEST(Shortcut, DocumentOpensWithTheDesktopProgramWhateverItsModeAndTheHookRecordsInstead)
{
    QTemporaryDir dir;
    const QString target = dir.path() + "/read me.txt";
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
        ASSERT_TRUE(CreateShortcut(target, dir.path() + "/readme", "", dir.path(), c.kind));
        const QString text = readText(dir.path() + "/readme.desktop");
        SCOPED_TRACE(text.toStdString());
        EXPECT_TRUE(text.contains("\nType=Application\n"));
        EXPECT_TRUE(text.contains("\nExec=" + c.exec + "\n"));
        EXPECT_TRUE(text.contains("\nPath=" + dir.path() + "\n"));
        EXPECT_FALSE(text.contains("URL="));
        if (const auto verdict = validateDesktopEntry(dir.path() + "/readme.desktop")) {
            EXPECT_EQ(*verdict, QString()) << verdict->toStdString();
        }
    }

    std::vector<TShortcutRequest> calls;
    SetShortcutHookForTest([&](const TShortcutRequest& r) {
        calls.push_back(r);
        return false;
    });
    EXPECT_FALSE(CreateShortcut(target, dir.path() + "/Help.lnk", "Help", dir.path()));
    SetShortcutHookForTest(nullptr);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].LinkPath, dir.path() + "/Help.desktop");
    EXPECT_EQ(calls[0].Target, target);
    EXPECT_EQ(calls[0].Description, "Help");
    EXPECT_EQ(calls[0].Kind, ShortcutTarget::Document);
    EXPECT_FALSE(QFile::exists(dir.path() + "/Help.desktop"));
    EXPECT_FALSE(CreateShortcut(target, dir.path() + "/no folder/x.lnk", "", dir.path()));
}

} // namespace
