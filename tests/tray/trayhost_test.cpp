// The built program under a real X server with a notification-area host: its icon
// must be embedded in the host's panel.
#include <QStandardPaths>
#include <QStringList>
#include <gtest/gtest.h>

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

    // The popup opens at the right button's release, not at its press.
    const QString icon = session.trayIcon("notivo");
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
