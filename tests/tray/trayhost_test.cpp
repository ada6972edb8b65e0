// The built program under a real X server with a notification-area host: its icon
// must be embedded in the host's panel.
#include <QStandardPaths>
#include <QStringList>
#include <gtest/gtest.h>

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

bool hasEmbeddedIcon(const QString& tree)
{
    for (const QString& line : panelSubtree(tree))
        if (line.contains(QStringLiteral("\"notivo\": (\"notivo\"")))
            return true;
    return false;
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
    host.process.setProcessEnvironment(env);
    host.process.start(trayer, {QStringLiteral("--edge"), QStringLiteral("bottom"),
                                QStringLiteral("--align"), QStringLiteral("right"),
                                QStringLiteral("--widthtype"), QStringLiteral("pixel"),
                                QStringLiteral("--width"), QStringLiteral("100"),
                                QStringLiteral("--heighttype"), QStringLiteral("pixel"),
                                QStringLiteral("--height"), QStringLiteral("32")});
    ASSERT_TRUE(host.process.waitForStarted(5000));
    ASSERT_TRUE(waitFor([&] { return windowTree(env).contains("(\"panel\" \"trayer\")"); },
                        10000));
    EXPECT_FALSE(hasEmbeddedIcon(windowTree(env)));

    Child program;
    program.process.setProcessEnvironment(env);
    program.process.setProgram(QStringLiteral(QUORVEL_PROGRAM_DIR "/notivo"));
    program.process.start();
    ASSERT_TRUE(program.process.waitForStarted(5000));
    EXPECT_TRUE(waitFor([&] { return hasEmbeddedIcon(windowTree(env)); }, 15000))
        << windowTree(env).toStdString();

    // The end of the session ends the program cleanly and takes the icon away.
    program.process.terminate();
    ASSERT_TRUE(program.process.waitForFinished(10000));
    EXPECT_EQ(program.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.process.exitCode(), 0);
    EXPECT_TRUE(waitFor([&] { return !hasEmbeddedIcon(windowTree(env)); }, 5000));
}
