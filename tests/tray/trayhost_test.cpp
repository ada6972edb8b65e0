// The built program under a real X server with a notification-area host: its icon
// must be embedded in the host's panel.
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "fileutil.h"
#include "xsession.h"

TEST(TrayHost, IconAppearsInTheNotificationAreaAndGoesWithTheProgram)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString trayer = QStandardPaths::findExecutable(QStringLiteral("trayer"));
    if (xvfb.isEmpty() || trayer.isEmpty())
        GTEST_SKIP() << "Xvfb or trayer is not installed";
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("xwininfo")).isEmpty());

    XSession session;
    ASSERT_TRUE(session.start());
    const QProcessEnvironment env = session.env();

    Child host;
    ASSERT_TRUE(session.startTrayHost(host));
    EXPECT_EQ(session.trayIcon("notivo"), QString());

    Child program;
    program.process.setProcessEnvironment(env);
    program.process.setProgram(QStringLiteral(QUORVEL_PROGRAM_DIR "/notivo"));
    program.process.start();
    ASSERT_TRUE(program.process.waitForStarted(5000));
    EXPECT_TRUE(waitFor([&] { return !session.trayIcon("notivo").isEmpty(); }, 15000))
        << session.windowTree().toStdString();

    // In the XEmbed tray a single left click opens nothing; a double click opens the popup
    // with its right edge at the cursor, and a click elsewhere hides it.
    const QString icon = session.trayIcon("notivo");
    Child wm, other;
    if (XSession::drivable() && session.startWindowManager(wm)) {
        const QString elsewhere = session.startOtherWindow(other);
        ASSERT_FALSE(elsewhere.isEmpty());
        session.xdotool({"mousemove", "--window", icon, "5", "5", "click", "1"});
        EXPECT_FALSE(waitFor([&] { return !session.windowsNamed("^Form10$").isEmpty(); }, 1500));
        session.xdotool({"mousemove", "--window", icon, "5", "5", "click", "--repeat", "2", "--delay", "60", "1"});
        const QString popup = session.waitForWindow({"--name", "^Form10$"}, 10000);
        ASSERT_FALSE(popup.isEmpty());
        const QString cursorX = session.xdotool({"getmouselocation", "--shell"}).section("X=", 1).section('\n', 0, 0);
        QString geometry;
        EXPECT_TRUE(waitFor(
            [&] {
                geometry = session.xdotool({"getwindowgeometry", "--shell", popup});
                const int x = geometry.section("X=", 1).section('\n', 0, 0).toInt();
                const int w = geometry.section("WIDTH=", 1).section('\n', 0, 0).toInt();
                return x + w == cursorX.toInt();
            },
            5000))
            << geometry.toStdString() << " cursor " << cursorX.toStdString();
        EXPECT_FALSE(waitFor([&] { return session.windowsNamed("^Form10$").isEmpty(); }, 1500));
        session.click(elsewhere, 10, 10);
        EXPECT_TRUE(waitFor([&] { return session.windowsNamed("^Form10$").isEmpty(); }, 10000));
    }

    // A press over the icon released elsewhere opens nothing.
    session.xdotool({"mousemove", "--window", icon, "5", "5", "mousedown", "3"});
    QThread::msleep(300);
    session.xdotool({"mousemove", "400", "300"});
    QThread::msleep(300);
    session.xdotool({"mouseup", "3"});
    EXPECT_FALSE(waitFor([&] { return !session.windowsNamed("^Form10$").isEmpty(); }, 1500));

    // The popup opens at the right button's release over the icon, not at its press.
    session.xdotool({"mousemove", "--window", icon, "5", "5", "mousedown", "3"});
    QThread::msleep(700);
    EXPECT_TRUE(session.windowsNamed("^Form10$").isEmpty());
    session.xdotool({"mouseup", "3"});
    EXPECT_TRUE(waitFor([&] { return !session.windowsNamed("^Form10$").isEmpty(); }, 10000));

    // The end of the session ends the program cleanly and takes the icon away.
    program.process.terminate();
    ASSERT_TRUE(program.process.waitForFinished(10000));
    EXPECT_EQ(program.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.process.exitCode(), 0);
    EXPECT_TRUE(waitFor([&] { return session.trayIcon("notivo").isEmpty(); }, 5000));
}

TEST(TrayHost, EndOfSessionWhileThePopupSlidesOrIsOpen)
{
    if (QStandardPaths::findExecutable(QStringLiteral("trayer")).isEmpty() || !XSession::drivable())
        GTEST_SKIP() << "Xvfb, trayer or xdotool is not installed";
    // A program folder with a timetable and one reminder, so the popup lists both.
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString folder = root.path() + QStringLiteral("/program");
    ASSERT_TRUE(copyFolderFiles(QStringLiteral(QUORVEL_PROGRAM_DIR), folder));
    writeBytes(folder + QStringLiteral("/Pupil.dfd"), QByteArray());
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/Pupil")));
    const QByteArray reminders = "99999\r\nMaths\r\n" + folder.toUtf8() + "/readme.txt\r\n";
    writeBytes(folder + QStringLiteral("/Pupil/lek.flk"), reminders);

    XSession session;
    ASSERT_TRUE(session.start());
    const QProcessEnvironment env = session.env();
    Child host;
    ASSERT_TRUE(session.startTrayHost(host));
    // A double click opens the popup, which slides up on its 2 ms timer within a few
    // milliseconds and then hands over to the 500 ms one. The session ends the moment the
    // click is done (the slide under way), and in a second run once the popup shows.
    for (const bool waitForPopup : {false, true}) {
        SCOPED_TRACE(waitForPopup ? "popup shown" : "right after the click");
        Child program;
        program.process.setProcessEnvironment(env);
        program.process.start(folder + QStringLiteral("/notivo"));
        ASSERT_TRUE(program.process.waitForStarted(5000));
        ASSERT_TRUE(waitFor([&] { return !session.trayIcon("notivo").isEmpty(); }, 30000));
        session.xdotool({"mousemove", "--window", session.trayIcon("notivo"), "5", "5", "click", "--repeat", "2",
                         "--delay", "60", "1"});
        if (waitForPopup) {
            ASSERT_FALSE(session.waitForWindow({"--name", "Form10"}).isEmpty());
        }
        endSessionOf(program);
        EXPECT_EQ(readBytes(folder + QStringLiteral("/Pupil/lek.flk")), reminders);
        EXPECT_TRUE(waitFor([&] { return session.trayIcon("notivo").isEmpty(); }, 5000));
    }
}
