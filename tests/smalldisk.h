#pragma once
// A real full disk for tests: a small tmpfs mounted on a temporary folder (only root may
// mount; elsewhere the tests that need it skip with a message), filled up by a filler file.
#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <string>

#include <cerrno>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

class SmallDisk {
public:
    explicit SmallDisk(const char* size = "1m")
    {
        if (::geteuid() != 0)
            return;
        mounted_ = ::mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs", 0,
                           (QByteArray("size=") + size + ",mode=0755").constData())
            == 0;
    }
    ~SmallDisk()
    {
        if (mounted_)
            ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    // The disk's root folder, with a trailing "/".
    QString path() const { return dir_.path() + QLatin1Char('/'); }

    // Takes every free block, then gives back `leave` bytes (rounded to whole blocks).
    void fill(qint64 leave = 0)
    {
        const QByteArray filler = QFile::encodeName(path() + QStringLiteral(".filler"));
        const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        ASSERT_GE(fd, 0);
        static const QByteArray block(4096, 'f');
        while (::write(fd, block.constData(), size_t(block.size())) > 0) {
        }
        while (::write(fd, "f", 1) > 0) {
        }
        const off_t size = ::lseek(fd, 0, SEEK_END);
        ::close(fd);
        if (leave > 0) {
            ASSERT_EQ(::truncate(filler.constData(), size - leave), 0);
        }
    }
    // Frees the disk again.
    void empty() { QFile::remove(path() + QStringLiteral(".filler")); }

    // Every file below the disk's root (the filler aside) with its size and checksum.
    std::map<std::string, std::string> snapshot() const
    {
        std::map<std::string, std::string> files;
        collect(path(), files);
        files.erase(".filler");
        return files;
    }

private:
    void collect(const QString& folder, std::map<std::string, std::string>& files) const
    {
        const QDir dir(folder);
        for (const QFileInfo& info : dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System)) {
            if (info.isDir() && !info.isSymLink()) {
                collect(info.filePath() + QLatin1Char('/'), files);
                continue;
            }
            QFile f(info.filePath());
            const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("?");
            files[info.filePath().mid(path().size()).toStdString()] =
                std::to_string(bytes.size()) + " bytes, md5 "
                + QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toStdString();
        }
    }

    QTemporaryDir dir_;
    bool mounted_ = false;
};

#define SKIP_WITHOUT_SMALL_DISK(disk) \
    if (!(disk).mounted())            \
    GTEST_SKIP() << "a full disk needs a small tmpfs, and only root with mount rights may mount one: not run here"
