// Every writer of the platform on a disk that is full for real, and over symbolic links:
// a write that did not all reach the file reports failure and leaves the old file as it was.
#include "fileutil.h"
#include "platform/core/classes.h"
#include "platform/core/filesys.h"
#include "platform/core/registry.h"
#include "platform/core/shelllink.h"
#include "platform/core/sysutils.h"
#include "platform/core/wholefile.h"
#include "smalldisk.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Keeps an environment variable for a test and gives it back afterwards.
class EnvScope {
public:
    // Records whether the variable was set as well as its value, because qgetenv gives an empty
    // array both for an unset variable and for one set to empty, and the destructor needs to tell
    // them apart.
    EnvScope(const char* name, const QString& value) : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value.toUtf8());
    }
    ~EnvScope()
    {
        // A variable that existed gets its old value back, even an empty one; one that did not
        // exist is removed rather than left set to empty.
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    QByteArray old_;
    bool had_;
};

// One writer: replaces the file at path with content of about the given size; true when it
// reports success.
struct Writer {
    const char* name;
    // The name checked afterwards can differ from the one the writer is handed: the shortcut
    // writer is given Help.lnk, and Help.desktop is what the tests look for.
    QString file;  // below the folder it works in
    std::function<bool(const QString& folder, const QByteArray& content)> write;
};

// Gives size bytes of c broken by CR LF at positions 78 and 79 of every 80, so the text splits
// into lines; filled('a', 300) is three lines of 78 letters, each ending in CR LF, then 60 letters
// without one.
QByteArray filled(char c, int size)
{
    QByteArray bytes(size, c);
    for (int i = 78; i < size; i += 80)
        bytes[i] = '\r', bytes[i + 1] = '\n';
    return bytes;
}

// Each writer turns its own way of failing into false: the line buffer and the registry store
// throw, so their exceptions are caught, while the copy and the shortcut return their own result.
std::vector<Writer> writers()
{
    return {
        {"line buffer", "S1.dfd",
         [](const QString& folder, const QByteArray& content) {
             try {
                 TStringList lines;
                 lines.SetText(QString::fromUtf8(content));
                 lines.SaveToFile(folder + "S1.dfd");
                 return true;
             } catch (const EFCreateError&) {
                 return false;
             }
         }},
        {"file copy", "S2.dfd",
         [](const QString& folder, const QByteArray& content) {
             // The content first goes to a file in a temporary folder of its own, which is removed
             // when the lambda returns, after the copy has read it.
             QTemporaryDir source;
             writeBytes(source.filePath("from"), content);
             return CopyFile(source.filePath("from"), folder + "S2.dfd", false);
         }},
        {"shortcut", "Help.desktop",
         [](const QString& folder, const QByteArray& content) {
             // The content becomes the shortcut's description and TIMETABLE1.html its target,
             // which is why the full-disk test writes that file first.
             return CreateShortcut(folder + "TIMETABLE1.html", folder + "Help.lnk", QString::fromUtf8(content), folder);
         }},
        {"registry store", "reg/HKEY_LOCAL_MACHINE.reg",
         [](const QString& folder, const QByteArray& content) {
             // The store is pointed at the reg folder below the writer's folder only for this
             // call; EnvScope puts the variable back when the lambda returns.
             EnvScope store("QUORVEL_REGISTRY", folder + "reg");
             TRegistry reg;
             reg.SetRootKey(HKEY_LOCAL_MACHINE);
             if (!reg.OpenKey("\\software\\Quorvel", true))
                 return false;
             try {
                 // CR and LF are taken out so the stored string is a single line.
                 reg.WriteString("Notes", QString::fromUtf8(content).remove('\r').remove('\n'));
                 return true;
             } catch (const ERegistryException&) {
                 return false;
             }
         }},
    };
}

TEST(WholeFile, EveryWriterOnAFullDiskKeepsTheOldFileAndReportsFailure)
{
    struct Room {
        const char* name;
        qint64 leave;
    };
    // 0 leaves no room to start the new content, while 4096 lets part of the 12000 bytes land
    // before the disk runs out, so failures both at the start and in the middle of a write are
    // covered.
    for (const Room room : {Room{"no free block", 0}, Room{"one free block", 4096}}) {
        for (const Writer& writer : writers()) {
            SCOPED_TRACE(std::string(writer.name) + ", " + room.name);
            // A fresh disk for each writer and each amount of room keeps one case's leftovers out
            // of the next case's snapshots.
            SmallDisk disk("256k");
            SKIP_WITHOUT_SMALL_DISK(disk);
            writeBytes(disk.path() + "TIMETABLE1.html", "<html></html>\n");
            ASSERT_TRUE(writer.write(disk.path(), filled('a', 300)));
            // Taken after a successful small write, so the failed write is measured against a
            // known whole old file; the count check makes sure the writer's file really is in it.
            const auto before = disk.snapshot();
            ASSERT_EQ(before.count(writer.file.toStdString()), 1u);

            disk.fill(room.leave);
            EXPECT_FALSE(writer.write(disk.path(), filled('b', 12000)));
            EXPECT_EQ(disk.snapshot(), before) << "the old file stays whole and nothing is left beside it";

            // Writing the same 12000 bytes after the filler is gone shows that the failure above
            // came from the lack of room and not from the writer.
            disk.empty();
            EXPECT_TRUE(writer.write(disk.path(), filled('c', 12000)));
            EXPECT_TRUE(readBytes(disk.path() + writer.file).contains("ccccc"));
        }
    }
}

// Each writer's target is a symbolic link to a file outside the folder; the write must put a
// regular file of its own in the link's place and leave the outside file unchanged.
TEST(WholeFile, ALinkInTheFolderIsReplacedNotWrittenThrough)
{
    for (const Writer& writer : writers()) {
        SCOPED_TRACE(writer.name);
        QTemporaryDir dir;
        const QString folder = dir.path() + "/folder/";
        // mkpath makes the folder as well; the reg folder below it lets the registry store's
        // target link be created.
        QDir().mkpath(folder + "reg");
        const QString outside = dir.filePath("outside");
        writeBytes(outside, "kept outside\n");
        ASSERT_TRUE(QFile::link(outside, folder + writer.file));

        EXPECT_TRUE(writer.write(folder, filled('n', 200)));
        EXPECT_EQ(readBytes(outside), "kept outside\n");
        EXPECT_FALSE(QFileInfo(folder + writer.file).isSymLink());
        EXPECT_TRUE(readBytes(folder + writer.file).contains("nnnn"));
    }
}

TEST(WholeFile, KeepsTheModeOfTheFileItReplacesAndRefusesAFolder)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.txt");
    writeBytes(path, "old");
    // Owner read and write plus group read is 0640, which differs from the 0644 a new file gets
    // under the common umask 022, so the check below shows that the mode was carried over.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    ASSERT_TRUE(WriteWholeFile(path, "new"));
    EXPECT_EQ(readBytes(path), "new");
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    // Masking with 07777 drops the file-type bits and keeps the permission, set-id and sticky
    // bits.
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    QDir().mkpath(dir.filePath("folder/inside"));
    QString error;
    // A folder with a child in it must be refused with an error text, keep its child, and leave no
    // entry beside it; listing hidden entries too makes any leftover visible.
    EXPECT_FALSE(WriteWholeFile(dir.filePath("folder"), "x", -1, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QFileInfo(dir.filePath("folder/inside")).isDir());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({"a.txt", "folder"}));
}

}  // namespace

namespace {

// Only files whose names start with a dot are listed; folders are not.
QStringList hiddenEntries(const QString& folder)
{
    return QDir(folder).entryList({".*"}, QDir::Files | QDir::Hidden | QDir::System);
}

// Writes path in a child that stops dead once its fresh file is on the disk.
void writeStoppedBeforeRename(const QString& path)
{
    const pid_t child = ::fork();
    if (child == 0) {
        // The hook exists only in the forked child, and _exit ends the child at once without exit
        // handlers or destructors, so the fresh file stays on disk unrenamed.
        SetFileStepHookForTest([](const char* step, const QString&) {
            if (std::strcmp(step, "write") == 0)
                ::_exit(0);
        });
        // Reaching the _exit(1) below means the write ended without the hook ever seeing its write
        // step.
        WriteWholeFile(path, "stopped\r\n");
        ::_exit(1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Only a normal exit with status 0 proves that the child stopped at the write step and left
    // its fresh file.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace

TEST(WholeFile, AnyNameTheFolderTakesCanBeWritten)
{
    QTemporaryDir dir;
    // Lengths run up to 255, the usual limit for one name on Linux filesystems; at every length a
    // replacing write must succeed and leave no hidden file.
    for (int length : {1, 200, 240, 251, 255}) {
        SCOPED_TRACE(length);
        const QString path = dir.filePath(QString(length, QLatin1Char('n')));
        ASSERT_TRUE(WriteWholeFile(path, "a\r\n"));
        QString error;
        EXPECT_TRUE(WriteWholeFile(path, "b\r\n", -1, &error)) << error.toStdString();
        EXPECT_EQ(readBytes(path), "b\r\n");
    }
    EXPECT_EQ(hiddenEntries(dir.path()), QStringList());
}

TEST(WholeFile, AStoppedWritesFreshFileGoesWithTheNextWriteOfThatFile)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("Team.dfd");
    const QString other = dir.filePath("Other.dfd");
    writeBytes(target, "old\r\n");
    writeStoppedBeforeRename(target);
    writeStoppedBeforeRename(target);  // takes the first one's leftover away
    writeStoppedBeforeRename(other);
    // One left by the earlier naming, one of a longer name, and a user's own hidden file.
    writeBytes(dir.filePath(".Team.dfd.k3x9.tmp"), "earlier\r\n");
    writeBytes(dir.filePath(".Team.dfd.new.k3x9.tmp"), "another target\r\n");
    writeBytes(dir.filePath(".Team.dfd.notes"), "mine\r\n");
    // Five: one leftover of Team.dfd, because the second stopped write removed the first, one of
    // Other.dfd, and the three written just above.
    ASSERT_EQ(hiddenEntries(dir.path()).size(), 5);
    EXPECT_EQ(readBytes(target), "old\r\n");

    // A write of the same file going on now keeps its fresh file.
    TWholeFile running(target);
    ASSERT_TRUE(running.open());
    // Taken while the open write's fresh file exists, so every name left after the next write can
    // be checked to have been there already: the write below leaves nothing new.
    const QStringList withRunning = hiddenEntries(dir.path());

    ASSERT_TRUE(WriteWholeFile(target, "new\r\n"));
    EXPECT_EQ(readBytes(target), "new\r\n");
    QStringList left = hiddenEntries(dir.path());
    // Four of the six remain: the Team.dfd leftover and the earlier-named .Team.dfd.k3x9.tmp go,
    // while the longer name, the user's file, the running write's fresh file and Other.dfd's
    // leftover stay.
    EXPECT_EQ(left.size(), 4) << left.join(' ').toStdString();
    EXPECT_TRUE(left.contains(".Team.dfd.new.k3x9.tmp"));
    EXPECT_TRUE(left.contains(".Team.dfd.notes"));
    for (const QString& name : left)
        EXPECT_TRUE(withRunning.contains(name)) << name.toStdString();
    // The open write still commits after the other write has finished, and its 6 bytes replace the
    // target.
    ASSERT_TRUE(running.write("mine\r\n", 6) && running.commit());
    EXPECT_EQ(readBytes(target), "mine\r\n");

    // The other file's leftover goes with its own next write.
    RemoveStoppedWrites(dir.path(), {"Other.dfd"});
    left = hiddenEntries(dir.path());
    // The running write's commit used up its fresh file, and Other.dfd's leftover is gone, so only
    // the other target's file and the user's own file are left.
    EXPECT_EQ(left, (QStringList{".Team.dfd.new.k3x9.tmp", ".Team.dfd.notes"}));
}

namespace {

ino_t inodeOf(const QString& path)
{
    struct stat st;
    // lstat describes a link itself, not what it points to; a path that cannot be examined gives
    // 0.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

void setTimes(const QString& path, time_t when)
{
    // Both the access time and the modification time get when, with zero nanoseconds; flag 0
    // follows a symbolic link.
    const timespec times[2] = {{when, 0}, {when, 0}};
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
}

}  // namespace

TEST(WholeFile, AnUnchangedFileIsLeftAsItIsAndAnyOtherIsWritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("notes.dfz");
    ASSERT_TRUE(WriteWholeFile(path, "same\r\n"));
    const ino_t first = inodeOf(path);
    QStringList steps;
    // The hook records each step name, and it is installed before the unchanged write so that an
    // empty list proves that write took no step at all.
    SetFileStepHookForTest([&](const char* step, const QString&) { steps << step; });
    EXPECT_TRUE(WriteWholeFileIfChanged(path, "same\r\n"));
    EXPECT_EQ(inodeOf(path), first);
    EXPECT_TRUE(steps.isEmpty());

    const struct {
        const char* name;
        QByteArray bytes;
    } changes[] = {{"same size", "sane\r\n"}, {"longer", "same\r\nmore\r\n"}, {"shorter", "s"}, {"empty", ""}};
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(WriteWholeFileIfChanged(path, c.bytes));
        EXPECT_EQ(readBytes(path), c.bytes);
    }
    SetFileStepHookForTest(nullptr);
    // Four renames, one for each change; the unchanged write added none.
    EXPECT_EQ(steps.count("rename"), 4);

    // A link with the same content behind it is still replaced by a file of its own.
    const QString outside = dir.filePath("outside");
    writeBytes(outside, "linked");
    const QString link = dir.filePath("link.dfz");
    ASSERT_TRUE(QFile::link(outside, link));
    EXPECT_TRUE(WriteWholeFileIfChanged(link, "linked"));
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readBytes(link), "linked");
}

// A line buffer reads a file again whenever it is no longer the file it read: replaced,
// or rewritten in place with the same size and its old modification time put back.
TEST(WholeFile, ALineBufferNeverReadsAnOutdatedFile)
{
    QTemporaryDir dir;
    const QString replaced = dir.filePath("replaced.txt"), inPlace = dir.filePath("inplace.txt");
    writeBytes(replaced, "one\r\n");
    writeBytes(inPlace, "one\r\n");
    // An hour back; setting both files to it before and after the change keeps their modification
    // times equal.
    const time_t old = ::time(nullptr) - 3600;
    setTimes(replaced, old);
    setTimes(inPlace, old);
    // Change times cannot be set back: wait until they are old enough to be kept.
    SeamGuard seams;
    ASSERT_TRUE(waitUntilSettled({replaced, inPlace}));
    TStringList lines;
    for (int i = 0; i < 2; ++i) {
        lines.LoadFromFile(replaced);
        lines.LoadFromFile(inPlace);
    }
    ASSERT_EQ(lines.Lines(), QStringList{"one"});

    // Replaced by a new file of the same 5 bytes with the old time put back, so only the file's
    // identity differs.
    ASSERT_TRUE(WriteWholeFile(replaced, "two\r\n"));
    setTimes(replaced, old);
    {
        // Overwritten in place: the same file and the same 5 bytes, with the old time put back
        // afterwards. Only the change time moves, and setTimes cannot reset it.
        QFile f(inPlace);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.write("six\r\n");
    }
    setTimes(inPlace, old);
    lines.LoadFromFile(replaced);
    EXPECT_EQ(lines.Lines(), QStringList{"two"});
    lines.LoadFromFile(inPlace);
    EXPECT_EQ(lines.Lines(), QStringList{"six"});
    QFile::remove(inPlace);
    // Once the file is gone, the load throws instead of keeping the old lines.
    EXPECT_THROW(lines.LoadFromFile(inPlace), EFOpenError);
}
