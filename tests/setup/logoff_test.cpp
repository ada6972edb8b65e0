// The installer in a real X session, ended as at log-off (SIGTERM) while the folder
// chooser is open or while it copies. It exits with 0 without a sanitizer report and
// leaves either nothing or a whole installation.
#include "fileutil.h"
#include "xsession.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class SetupLogOffTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!XSession::drivable())
            GTEST_SKIP() << "Xvfb or xdotool is not installed";
        ASSERT_TRUE(root.isValid());
        source = root.path() + "/dist";
        ASSERT_TRUE(copyFolderFiles(QUORVEL_PROGRAM_DIR, source));
        // The tray program that the end of an installation starts only says it ran.
        ASSERT_TRUE(QFile::remove(source + "/notivo"));
        writeBytes(source + "/notivo", "#!/bin/sh\nexit 0\n");
        QFile(source + "/notivo").setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The default program folder lies below the data home, the menu folder beside it.
        programFolder = root.path() + "/data/Quorvel";
        ASSERT_TRUE(QDir().mkpath(root.path() + "/data/applications"));

        ASSERT_TRUE(session.start());
        QProcessEnvironment env = session.env();
        env.insert("QUORVEL_REGISTRY", root.path() + "/registry");
        env.insert("XDG_DATA_HOME", root.path() + "/data");
        env.insert("XDG_CONFIG_HOME", root.path() + "/config");
        program.process.setProcessEnvironment(env);
        program.process.setWorkingDirectory(root.path());
        program.process.start(source + "/setup", QStringList());
        ASSERT_TRUE(program.process.waitForStarted(10000));
        window = session.waitForWindow({"--pid", QString::number(program.process.processId())}, 60000);
        ASSERT_FALSE(window.isEmpty()) << "state " << program.process.state() << ", windows "
                                       << session.xdotool({"search", "--name", "."}).toStdString() << ", "
                                       << errors().toStdString();
    }

    QString errors() { return errorText += QString::fromLocal8Bit(program.process.readAllStandardError()); }

    // A click on the wizard at a point of its client area.
    void Click(int x, int y)
    {
        session.xdotool({"mousemove", "--window", window, QString::number(x), QString::number(y), "click", "1"});
    }

    void EndSession()
    {
        endSessionOf(program, errors());
    }

    QString registryText() const { return readText(root.path() + "/registry/HKEY_LOCAL_MACHINE.reg"); }

    QTemporaryDir root;
    QString source, programFolder;
    XSession session;
    Child program;
    QString window;
    QString errorText;
};

TEST_F(SetupLogOffTest, WithTheFolderChooserOpenNothingIsInstalled)
{
    Click(456 + 12, 232 + 10);  // "...."
    ASSERT_FALSE(session.waitForWindow({"--name", "Dirbox"}).isEmpty());
    EndSession();
    EXPECT_FALSE(QFileInfo::exists(programFolder));
    EXPECT_FALSE(registryText().contains("Quorvel"));
    EXPECT_FALSE(QFileInfo::exists(root.path() + "/config/autostart"));
}

TEST_F(SetupLogOffTest, DuringTheCopyTheInstallationEndsWhole)
{
    Click(24 + 37, 264 + 12);  // ">>> Next" to the shortcut folder
    QThread::msleep(700);      // two clicks, not a double click
    Click(24 + 37, 264 + 12);  // ">>> Next": the installation runs
    QElapsedTimer clock;
    clock.start();
    while (!QFileInfo::exists(programFolder) && clock.elapsed() < 20000)
        QThread::usleep(500);
    ASSERT_TRUE(QFileInfo::exists(programFolder)) << errors().toStdString();
    EndSession();
    // Every file beside the installer is installed, whole.
    const QStringList sources = QDir(source).entryList(QDir::Files);
    ASSERT_TRUE(sources.contains("plandor") && sources.contains("notivo"));
    for (const QString& name : sources) {
        if (name == "setup")
            continue;
        EXPECT_EQ(readBytes(programFolder + '/' + name), readBytes(source + '/' + name)) << name.toStdString();
    }
    EXPECT_TRUE(registryText().contains("\"Version\"=\"121\"")) << registryText().toStdString();
}

}  // namespace
