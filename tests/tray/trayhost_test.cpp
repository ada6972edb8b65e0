// The built program under a real X server with a notification-area host: its icon
// must be embedded in the host's panel.
#include <QPoint>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "fileutil.h"
#include "xsession.h"

namespace {

QString windowTree(const QProcessEnvironment& env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")});
    if (!p.waitForFinished(5000))
        return {};
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

int indentOf(const QString& line)
{
    int n = 0;
    while (n < line.size() && line[n] == QLatin1Char(' '))
        ++n;
    return n;
}

// The lines of the tree below the tray host's panel window.
QStringList panelSubtree(const QString& tree)
{
    const QStringList lines = tree.split(QLatin1Char('\n'));
    QStringList below;
    int panel = -1;
    for (const QString& line : lines) {
        if (panel < 0) {
            if (line.contains(QStringLiteral("(\"panel\" \"trayer\")")))
                panel = indentOf(line);
            continue;
        }
        if (!line.trimmed().isEmpty() && indentOf(line) <= panel)
            break;
        below << line;
    }
    return below;
}

// The tree line of the program's icon embedded in the host's panel, or "".
QString iconLine(const QString& tree)
{
    for (const QString& line : panelSubtree(tree))
        if (line.contains(QStringLiteral("\"notivo\": (\"notivo\"")))
            return line;
    return QString();
}

bool hasEmbeddedIcon(const QString& tree)
{
    return !iconLine(tree).isEmpty();
}

// The centre of the embedded icon on the screen, from its line "WxH+x+y  +X+Y".
QPoint iconCentre(const QString& tree)
{
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("(\\d+)x(\\d+)[+-]\\d+[+-]\\d+\\s+\\+(-?\\d+)\\+(-?\\d+)")).match(iconLine(tree));
    if (!m.hasMatch())
        return {-1, -1};
    return {m.captured(3).toInt() + m.captured(1).toInt() / 2, m.captured(4).toInt() + m.captured(2).toInt() / 2};
}

// A notification-area host at the bottom right of the session's screen. trayer now and
// then fails to come up on a fresh server; it is started again then, at most three times.
void startTrayHost(Child& host, const QProcessEnvironment& env)
{
    QString said;
    for (int attempt = 0; attempt < 3; ++attempt) {
        host.process.setProcessEnvironment(env);
        host.process.start(QStandardPaths::findExecutable(QStringLiteral("trayer")),
                           {QStringLiteral("--edge"), QStringLiteral("bottom"), QStringLiteral("--align"),
                            QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("pixel"),
                            QStringLiteral("--width"), QStringLiteral("100"), QStringLiteral("--heighttype"),
                            QStringLiteral("pixel"), QStringLiteral("--height"), QStringLiteral("32")});
        ASSERT_TRUE(host.process.waitForStarted(5000));
        if (waitFor([&] { return windowTree(env).contains("(\"panel\" \"trayer\")"); }, 15000))
            return;
        said += QStringLiteral("state %1: ").arg(int(host.process.state()))
                + QString::fromLocal8Bit(host.process.readAllStandardError()) + QLatin1Char('\n');
        host.process.kill();
        host.process.waitForFinished(3000);
    }
    FAIL() << "no tray host came up: " << said.toStdString();
}

}  // namespace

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
    startTrayHost(host, env);
    EXPECT_FALSE(hasEmbeddedIcon(windowTree(env)));

    Child program;
    program.process.setProcessEnvironment(env);
    program.process.setProgram(QStringLiteral(QUORVEL_PROGRAM_DIR "/notivo"));
    program.process.start();
    ASSERT_TRUE(program.process.waitForStarted(5000));
    EXPECT_TRUE(waitFor([&] { return hasEmbeddedIcon(windowTree(env)); }, 30000))
        << windowTree(env).toStdString();

    // The end of the session ends the program cleanly and takes the icon away.
    program.process.terminate();
    ASSERT_TRUE(program.process.waitForFinished(10000));
    EXPECT_EQ(program.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.process.exitCode(), 0);
    EXPECT_TRUE(waitFor([&] { return !hasEmbeddedIcon(windowTree(env)); }, 5000));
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
    startTrayHost(host, env);
    // A double click opens the popup, which slides up on its 2 ms timer within a few
    // milliseconds and then hands over to the 500 ms one. The session ends the moment the
    // click is done (the slide under way), and in a second run once the popup shows.
    for (const bool waitForPopup : {false, true}) {
        SCOPED_TRACE(waitForPopup ? "popup shown" : "right after the click");
        Child program;
        program.process.setProcessEnvironment(env);
        program.process.start(folder + QStringLiteral("/notivo"));
        ASSERT_TRUE(program.process.waitForStarted(5000));
        ASSERT_TRUE(waitFor([&] { return hasEmbeddedIcon(windowTree(env)); }, 30000));
        const QPoint icon = iconCentre(windowTree(env));
        ASSERT_GE(icon.x(), 0);
        session.xdotool({"mousemove", QString::number(icon.x()), QString::number(icon.y()), "click", "--repeat",
                         "2", "--delay", "60", "1"});
        if (waitForPopup) {
            ASSERT_FALSE(session.waitForWindow({"--name", "Form10"}).isEmpty());
        }
        endSessionOf(program);
        EXPECT_EQ(readBytes(folder + QStringLiteral("/Pupil/lek.flk")), reminders);
        EXPECT_TRUE(waitFor([&] { return !hasEmbeddedIcon(windowTree(env)); }, 5000));
    }
}
