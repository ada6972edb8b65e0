// The uninstaller: "unvexa unvexaall" removes the installation it lies in, when the
// installer's settings name that folder: the tray reminder is ended, the installed files,
// the menu entries, the log-on entry, the uninstall entry and last the product key and the
// uninstaller itself go. What could not be removed is named and the run fails, keeping the
// product key and the uninstaller, so that a second run finishes the job. What the user
// made in the program folder (timetables and their folders) stays, and so does the folder
// when it still holds any of it.
#include "platform/core/autostart.h"
#include "platform/core/registry.h"
#include "setup/regkeys.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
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

// What could not be removed, one line each; the run fails when it holds any.
QStringList Failures;

void failed(const QString& what, const QString& path, int error)
{
    Failures << QStringLiteral("Can't remove ") + what + QStringLiteral(" ") + path + QStringLiteral(": ")
            + QString::fromLocal8Bit(std::strerror(error));
}

// Removes the file or link at path; only "no such file" counts as already gone.
// Anything else standing there (a folder of the same name) is not the installation's.
bool removeFile(const QString& what, const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st;
    if (::lstat(name.constData(), &st) != 0) {
        if (errno == ENOENT)
            return true;
        failed(what, path, errno);
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        failed(what, path, EISDIR);
        return false;
    }
    if (::unlink(name.constData()) != 0 && errno != ENOENT) {
        failed(what, path, errno);
        return false;
    }
    return true;
}

// A folder the installation made goes when nothing else is left in it.
bool removeFolder(const QString& what, const QString& path)
{
    if (::rmdir(QFile::encodeName(path).constData()) == 0 || errno == ENOENT || errno == ENOTEMPTY || errno == EEXIST)
        return true;
    failed(what, path, errno);
    return false;
}

// Whether the key is still in the store; a store that cannot be read may still hold it.
bool keyPresent(const QString& key)
{
    QFile store(RegistryFile(HKEY_LOCAL_MACHINE));
    if (store.exists() && !store.open(QIODevice::ReadOnly))
        return true;
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    return reg.KeyExists(key);
}

bool removeKey(const QString& what, const QString& key)
{
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    reg.DeleteKey(key);
    if (!keyPresent(key))
        return true;
    Failures << QStringLiteral("Can't remove ") + what + QStringLiteral(" ") + QString(key).remove(0, 1)
            + QStringLiteral(" from ") + RegistryFile(HKEY_LOCAL_MACHINE);
    return false;
}

// Everything of the installation but the product key and the uninstaller: the programs and
// their files, the menu entries, the log-on entry and the uninstall entry.
bool removeInstallation(const QString& folder)
{
    bool whole = true;
    for (const char* name : InstalledFiles)
        whole &= removeFile(QStringLiteral("the file"), folder + QLatin1Char('/') + QLatin1String(name));
    const QString links = productValue(QStringLiteral("LinkDirectory"));
    if (!links.isEmpty()) {
        bool entries = true;
        for (const char* name : Shortcuts)
            entries &= removeFile(QStringLiteral("the menu entry"), links + QLatin1Char('/') + QLatin1String(name));
        whole &= entries && removeFolder(QStringLiteral("the menu folder"), links);
    }
    // The log-on entry goes whatever the desktop's settings did to it (switched off too).
    whole &= removeFile(QStringLiteral("the log-on entry"), AutostartEntryFile(QLatin1String(LogonStartValue)));
    whole &= removeKey(QStringLiteral("the uninstall entry"), QStringLiteral("\\") + UninstallKey);
    return whole;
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
    // The product key and the uninstaller go last: while anything else is left, the
    // installation stays recorded and this uninstaller stays to finish the job.
    const bool recordGone = removeInstallation(folder) && removeKey(QStringLiteral("the product key"), ProductKey);
    if (recordGone) {
        removeFile(QStringLiteral("the uninstaller"), folder + QStringLiteral("/unvexa"));
        removeFolder(QStringLiteral("the program folder"), folder);
    }
    if (!Failures.isEmpty()) {
        for (const QString& line : Failures)
            std::fprintf(stderr, "%s\n", QFile::encodeName(line).constData());
        // Once the record is gone nothing of the installation is left to run again for.
        std::fprintf(stderr,
                     recordGone ? "Quorvel has been removed from %s, but for what is named above\n"
                                : "Quorvel has not been removed completely from %s: run the uninstaller again once "
                                  "what is named above is mended\n",
                     QFile::encodeName(folder).constData());
        return 1;
    }
    std::printf("Quorvel has been removed from %s\n", QFile::encodeName(folder).constData());
    return 0;
}
