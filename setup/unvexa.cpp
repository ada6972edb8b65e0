// The uninstaller: "unvexa unvexaall" removes the installation it lies in, when the
// installer's settings name that folder: the tray reminder is ended, the installed files,
// the shortcuts, the installer's settings and the log-on entry go. What the user made in the program folder (timetables and their
// folders) stays, and so does the folder when it still holds any of it.
#include "platform/core/registry.h"
#include "setup/regkeys.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/types.h>
#include <unistd.h>

namespace {

// What an installation puts into the program folder (the help file of older versions too).
const char* const InstalledFiles[] = {"notivo", "plandor", "TIMETABLE1.html", "TIMETABLE1.hlp", "sp06.txt", "readme.txt"};
const char* const Shortcuts[] = {"Quorvel.desktop", "Help.desktop", "readme.desktop"};

QString canonical(const QString& path)
{
    const QString c = QFileInfo(path).canonicalFilePath();
    return c.isEmpty() ? QDir::cleanPath(QDir(path).absolutePath()) : c;
}

QString productValue(const QString& name)
{
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    try {
        if (reg.OpenKey(ProductKey, false))
            return reg.ReadString(name);
    } catch (const ERegistryException&) {
    }
    return {};
}

bool processEnded(const QString& proc)
{
    QFile stat(proc + QStringLiteral("/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    const int close = text.lastIndexOf(')');
    return close >= 0 && text.mid(close + 2, 1) == "Z";
}

// Ends every process of this user that runs the tray reminder of this folder.
void endTrayProgram(const QString& program)
{
    QStringList ending;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : pids) {
        bool number = false;
        const pid_t id = pid.toInt(&number);
        if (!number || id == ::getpid())
            continue;
        QString exe = QFile::symLinkTarget(QStringLiteral("/proc/") + pid + QStringLiteral("/exe"));
        if (exe.endsWith(QLatin1String(" (deleted)")))
            exe.chop(10);
        if (exe == program && ::kill(id, SIGTERM) == 0)
            ending << QStringLiteral("/proc/") + pid;
    }
    QElapsedTimer clock;
    clock.start();
    for (const QString& proc : ending)
        while (!processEnded(proc) && clock.elapsed() < 10000)
            QThread::msleep(50);
}

void removeFile(const QString& path)
{
    const QFileInfo info(path);
    if (info.isFile() || info.isSymLink())
        QFile::remove(path);
}

// The installer's registrations: the log-on entry, the uninstall entry, the product key.
void removeSettings()
{
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (reg.OpenKey(QStringLiteral("\\") + RunKey, false))
        reg.DeleteValue(LogonStartValue);
    reg.CloseKey();
    reg.DeleteKey(QStringLiteral("\\") + UninstallKey);
    reg.DeleteKey(ProductKey);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2 || std::strcmp(argv[1], "unvexaall") != 0) {
        std::fprintf(stderr, "usage: %s unvexaall\n", argv[0]);
        return 2;
    }
    const QString folder = canonical(QCoreApplication::applicationDirPath());
    const QString directory = productValue(QStringLiteral("Directory"));
    // Only the installation the store names is removed, and only by its own uninstaller:
    // a copy of the program folder (the medium, a backup) is no installation.
    if (directory.isEmpty() || canonical(directory) != folder) {
        const QString why = directory.isEmpty()
            ? QStringLiteral("Quorvel is not installed")
            : QStringLiteral("Quorvel is installed in ") + directory;
        std::fprintf(stderr, "%s, not in %s: nothing has been removed\n", QFile::encodeName(why).constData(),
                     QFile::encodeName(folder).constData());
        return 1;
    }

    endTrayProgram(folder + QStringLiteral("/notivo"));
    for (const char* name : InstalledFiles)
        removeFile(folder + QLatin1Char('/') + QLatin1String(name));
    const QString links = productValue(QStringLiteral("LinkDirectory"));
    if (!links.isEmpty()) {
        for (const char* name : Shortcuts)
            removeFile(links + QLatin1Char('/') + QLatin1String(name));
        QDir().rmdir(links);
    }
    removeSettings();
    removeFile(folder + QStringLiteral("/unvexa"));
    QDir().rmdir(folder);
    std::printf("Quorvel has been removed from %s\n", QFile::encodeName(folder).constData());
    return 0;
}
