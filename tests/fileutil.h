#pragma once
// Small file helpers the tests share: whole files as bytes or text, and the desktop-entry
// validator's verdict.
#include "platform/core/filesys.h"
#include "platform/core/seams.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QStringList>
#include <QThread>

#include <optional>
#include <sys/stat.h>

// The file's bytes; empty when it cannot be read.
inline QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline QString readText(const QString& path)
{
    return QString::fromUtf8(readBytes(path));
}

inline void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Copies the files of a folder (not its subfolders) into a new folder, as a user copies a
// program folder; false when a step fails.
// Waits until the last change of each path is settled (kept or searched once for several
// reads), the settled age shortened so that this takes a moment: the caller holds a
// SeamGuard that puts it back. False after ten seconds.
inline bool waitUntilSettled(const QStringList& paths, int settledMs = 100)
{
    SetSettledChangeAgeForTest(settledMs);
    QElapsedTimer clock;
    clock.start();
    const auto settled = [&] {
        for (const QString& path : paths) {
            struct stat st;
            if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !ChangeSettled(st.st_mtim)
                || !ChangeSettled(st.st_ctim))
                return false;
        }
        return true;
    };
    while (!settled()) {
        if (clock.elapsed() > 10000)
            return false;
        QThread::msleep(5);
    }
    return true;
}

inline bool copyFolderFiles(const QString& from, const QString& to)
{
    if (!QDir().mkpath(to))
        return false;
    for (const QString& name : QDir(from).entryList(QDir::Files))
        if (!QFile::copy(from + '/' + name, to + '/' + name))
            return false;
    return true;
}

// desktop-file-validate's complaints ("" when it accepts the entry); nothing without the tool.
inline std::optional<QString> validateDesktopEntry(const QString& path)
{
    const QString tool = QStandardPaths::findExecutable("desktop-file-validate");
    if (tool.isEmpty())
        return std::nullopt;
    QProcess p;
    p.start(tool, {path});
    p.waitForFinished(30000);
    const QString out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    return p.exitCode() == 0 && !out.contains("error") ? QString() : out;
}
