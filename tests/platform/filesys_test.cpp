/*
 * Tests the file-system layer over temporary folders. It covers path joining and splitting,
 * wildcard search with attribute filters, a result cap and a name predicate, and the copy, rename,
 * delete, directory and attribute calls. A fault seam makes one chosen low-level call fail on one
 * chosen path. The seam tests follow a fixed order: a SeamGuard is created, FailFileCallForTest
 * arms a fault, and the guard's end removes it so the next call goes through. makeFile and names
 * build the fixtures and reduce search results to their names.
 */
#include "platform/core/filesys.h"

#include "platform/core/classes.h"
#include "platform/core/fileio.h"
#include "platform/core/seams.h"
#include "platform/core/sysutils.h"
#include "platform/core/wholefile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// A failed ASSERT here ends only this helper, not the calling test. The file is closed when f goes
// out of scope.
void makeFile(const QString& path, const QByteArray& bytes = "x")
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Keeps the order of the results, so tests that compare lists also check directory order.
QStringList names(const std::vector<TSearchRec>& found)
{
    QStringList out;
    for (const TSearchRec& r : found)
        out.append(r.Name);
    return out;
}

TEST(Paths, JoinWithOneSlashAndSplit)
{
    // Each case joins the parts with exactly one slash between them. An empty folder leaves the
    // name unchanged.
    const struct {
        const char *folder, *name, *joined;
    } cases[] = {
        {"/p", "a.dfd", "/p/a.dfd"},
        {"/p/", "a.dfd", "/p/a.dfd"},
        {"/p/", "/a.dfd", "/p/a.dfd"},
        {"/", "x", "/x"},
        {"", "x", "x"},
        {"/p", "u/lek.flk", "/p/u/lek.flk"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PathJoin(c.folder, c.name), c.joined) << c.folder << " + " << c.name;
    EXPECT_EQ(ExtractFilePath("/p/u/lek.flk"), "/p/u/");
    EXPECT_EQ(ExtractFileName("/p/u/lek.flk"), "lek.flk");
    EXPECT_EQ(ExtractFileExt("/p.d/lek"), "");
    EXPECT_EQ(ExtractFileExt("/p/fratil.dfd"), ".dfd");
    // A plain name is not empty, is not '.' or '..', and has no slash.
    for (const char* bad : {"", ".", "..", "a/b", "/x"})
        EXPECT_FALSE(IsPlainFileName(bad)) << bad;
    EXPECT_TRUE(IsPlainFileName("Anne Berg"));

    SetProgramFolderForTest(QString("/tmp/prog"));
    EXPECT_EQ(ProgramFolder(), "/tmp/prog/");
    SetProgramFolderForTest(std::nullopt);
    EXPECT_TRUE(ProgramFolder().endsWith('/'));
    // The root is the only fixed drive.
    EXPECT_EQ(FixedDrives(), QStringList{"/"});
    EXPECT_EQ(GetDriveType("/"), DRIVE_FIXED);
}

TEST(FindFiles, FiltersByPatternAndAttributesInDirectoryOrder)
{
    QTemporaryDir dir;
    const QString d = dir.path();
    makeFile(d + "/anne.dfd", "12345");
    makeFile(d + "/Bo.DFD");
    makeFile(d + "/.hidden.dfd");
    makeFile(d + "/noext");
    makeFile(d + "/ro.dfd");
    makeFile(d + "/x.dfdx");
    // A name with brackets must still be matched by '*.dfd' like any other name.
    makeFile(d + "/[a].dfd");
    makeFile(d + QString::fromUtf8("/\u00e6ble.txt"));
    // Owner read only, so the search reports faReadOnly for it. Write permission is given back at
    // the end of the test.
    QFile::setPermissions(d + "/ro.dfd", QFile::ReadOwner);
    QDir(d).mkdir("sub.dfd");
    QDir(d).mkdir(".hiddendir");

    // Compared as sets, since the cases below ignore order.
    const auto set = [](const std::vector<TSearchRec>& found) {
        const QStringList n = names(found);
        return QSet<QString>(n.begin(), n.end());
    };
    // Hidden entries (leading dot) need faHidden, directories need faDirectory, and faAnyFile
    // takes both. '*.*' also matches names without a dot, such as noext. Matching is
    // case-sensitive, so '*.dfd' misses Bo.DFD. A name without wildcards gives that entry only if
    // it passes the same filter. '.' and '..' are not returned even with faAnyFile, and '?' or '*'
    // match a whole non-ASCII character such as æ.
    const struct {
        const char* pattern;
        int attr;
        QSet<QString> expected;
    } cases[] = {
        {"*.dfd", 0, {"anne.dfd", "ro.dfd", "[a].dfd"}},
        {"*.dfd", faHidden, {"anne.dfd", "ro.dfd", "[a].dfd", ".hidden.dfd"}},
        {"*.dfd", faDirectory, {"anne.dfd", "ro.dfd", "[a].dfd", "sub.dfd"}},
        {"*.*", 0, {"anne.dfd", "Bo.DFD", "noext", "ro.dfd", "x.dfdx", "[a].dfd", QString::fromUtf8("\u00e6ble.txt")}},
        {"*.*", faAnyFile, {"anne.dfd", "Bo.DFD", "noext", "ro.dfd", "x.dfdx", "[a].dfd", QString::fromUtf8("\u00e6ble.txt"), ".hidden.dfd", "sub.dfd", ".hiddendir"}},
        {"?o.*", 0, {"Bo.DFD", "ro.dfd"}},
        {"anne.dfd", 0, {"anne.dfd"}},
        {"sub.dfd", 0, {}},
        {"*.DFD", 0, {"Bo.DFD"}},
        // A name without wildcards: the entry itself, under the same filter.
        {"ro.dfd", 0, {"ro.dfd"}},
        {"ANNE.dfd", 0, {}},
        {"missing.dfd", faAnyFile, {}},
        {".hidden.dfd", 0, {}},
        {".hidden.dfd", faHidden, {".hidden.dfd"}},
        {"sub.dfd", faDirectory, {"sub.dfd"}},
        {".hiddendir", faDirectory, {}},
        {".", faAnyFile, {}},
        {"..", faAnyFile, {}},
        // Names beyond ASCII around the pattern's plain head and tail.
        {"*ble.txt", 0, {QString::fromUtf8("\u00e6ble.txt")}},
        {"?ble.txt", 0, {QString::fromUtf8("\u00e6ble.txt")}},
        {"\u00e6*", 0, {QString::fromUtf8("\u00e6ble.txt")}},
        {"*e.txt*", 0, {QString::fromUtf8("\u00e6ble.txt")}},
        {"a*e.dfd", 0, {"anne.dfd"}},
        {"an*ne.dfd", 0, {"anne.dfd"}},
        {"ann*nne.dfd", 0, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(set(FindFiles(d, c.pattern, c.attr)), c.expected) << c.pattern << " " << c.attr;

    // The order is the file system's: the same as an unsorted listing.
    QStringList listed;
    // Hidden with NoDotAndDotDot selects the same entries as faAnyFile, so the two listings must
    // agree item by item.
    QDirIterator it(d, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    while (it.hasNext())
        listed.append(it.next().mid(d.size() + 1));
    // Folder and pattern can also be passed as one path, as here.
    EXPECT_EQ(names(FindFiles(d + "/*.*", faAnyFile)), listed);
    // The third argument caps the number of results: 3 keeps the first three listed, and 0 gives
    // none.
    EXPECT_EQ(names(FindFiles(d + "/*.*", faAnyFile, 3)), listed.mid(0, 3));
    EXPECT_TRUE(FindFiles(d + "/*.*", faAnyFile, 0).empty());
    // A refused name takes no place among the first ones.
    const auto notFirst = [&](const QString& name) { return name != listed[0]; };
    // A refused name is skipped before it counts toward the cap, so three results still come back,
    // starting from the second entry.
    EXPECT_EQ(names(FindFiles(d + "/*.*", faAnyFile, 3, notFirst)), listed.mid(1, 3));
    // A wildcard-free name that the predicate refuses yields nothing.
    EXPECT_TRUE(FindFiles(d, listed[0], faAnyFile, SIZE_MAX, notFirst).empty());
    EXPECT_EQ(names(FindFiles(d, listed[1], faAnyFile, SIZE_MAX, notFirst)), listed.mid(1, 1));

    // Size is the byte count, so anne.dfd holds the five bytes written above. Directories report
    // 0, and a hidden directory carries both faDirectory and faHidden.
    const struct {
        const char* name;
        qint64 size;
        int attr;
    } details[] = {{"anne.dfd", 5, 0}, {"ro.dfd", 1, faReadOnly}, {"sub.dfd", 0, faDirectory}, {".hiddendir", 0, faDirectory | faHidden}};
    const auto all = FindFiles(d, "*", faAnyFile);
    for (const auto& want : details) {
        const auto it = std::find_if(all.begin(), all.end(), [&](const TSearchRec& r) { return r.Name == want.name; });
        ASSERT_NE(it, all.end()) << want.name;
        EXPECT_EQ(it->Size, want.size) << want.name;
        EXPECT_EQ(it->Attr, want.attr) << want.name;
    }
    // A missing folder gives an empty result, not an error.
    EXPECT_TRUE(FindFiles(d + "/missing", "*.*", faAnyFile).empty());
    QFile::setPermissions(d + "/ro.dfd", QFile::ReadOwner | QFile::WriteOwner);
}

TEST(Files, CopyDeleteRenameAndAttributes)
{
    QTemporaryDir dir;
    const QString d = dir.path();
    // The owner execute bit is set so the copy can be checked for it.
    makeFile(d + "/prog", "binary");
    QFile::setPermissions(d + "/prog", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // true refuses to overwrite: the first copy succeeds, and the repeat fails because copy now
    // exists.
    EXPECT_TRUE(CopyFile(d + "/prog", d + "/copy", true));
    EXPECT_TRUE(QFile::permissions(d + "/copy") & QFile::ExeOwner);
    EXPECT_FALSE(CopyFile(d + "/prog", d + "/copy", true));
    makeFile(d + "/prog", "newer");
    // With false the existing copy is replaced with the new content.
    EXPECT_TRUE(CopyFile(d + "/prog", d + "/copy", false));
    QFile copy(d + "/copy");
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), "newer");
    EXPECT_FALSE(CopyFile(d + "/missing", d + "/other", false));
    // Only prog and copy remain, so copying left no extra file, hidden or not.
    EXPECT_EQ(QDir(d).entryList(QDir::Files | QDir::Hidden).size(), 2);  // no temporary left behind

    // The install step: clear read-only, set archive, write back.
    EXPECT_EQ(FileSetAttr(d + "/copy", faReadOnly), 0);
    // 0 from FileSetAttr means success, and read-only reads back as faReadOnly.
    EXPECT_EQ(FileGetAttr(d + "/copy"), faReadOnly);
    // A read-only target refuses both an overwriting copy and a delete.
    EXPECT_FALSE(CopyFile(d + "/prog", d + "/copy", false));
    EXPECT_FALSE(DeleteFile(d + "/copy"));
    // faArchive is accepted but not reported back: once read-only is cleared, FileGetAttr reads 0.
    EXPECT_EQ(FileSetAttr(d + "/copy", (FileGetAttr(d + "/copy") & ~faReadOnly) | faArchive), 0);
    EXPECT_EQ(FileGetAttr(d + "/copy"), 0);
    // -1 marks a missing file. FileSetAttr reports failure on it with a nonzero value.
    EXPECT_EQ(FileGetAttr(d + "/missing"), -1);
    EXPECT_NE(FileSetAttr(d + "/missing", 0), 0);

    // Rename does not replace an existing target.
    EXPECT_FALSE(RenameFile(d + "/copy", d + "/prog"));
    EXPECT_TRUE(RenameFile(d + "/copy", d + "/moved"));
    EXPECT_TRUE(FileExists(d + "/moved"));
    EXPECT_TRUE(DeleteFile(d + "/moved"));
    EXPECT_FALSE(DeleteFile(d + "/moved"));
    // FileExists is false for a directory, while DirectoryExists is true.
    EXPECT_FALSE(FileExists(d));
    EXPECT_TRUE(DirectoryExists(d));

    // CreateDir makes one level only and fails when the folder already exists. ForceDirectories
    // makes every missing level.
    EXPECT_FALSE(CreateDir(d + "/a/b"));
    EXPECT_TRUE(CreateDir(d + "/a"));
    EXPECT_FALSE(CreateDir(d + "/a"));
    // DeleteFile does not remove a directory.
    EXPECT_FALSE(DeleteFile(d + "/a"));
    EXPECT_TRUE(ForceDirectories(d + "/x/y/z"));
    EXPECT_TRUE(DirectoryExists(d + "/x/y/z"));

    // The working directory is process-wide, so it is put back for later tests.
    const QString before = GetCurrentDir();
    EXPECT_TRUE(SetCurrentDir(d + "/a"));
    // Compared as canonical paths so that different spellings of the same folder agree.
    EXPECT_EQ(QDir(GetCurrentDir()).canonicalPath(), QDir(d + "/a").canonicalPath());
    EXPECT_FALSE(SetCurrentDir(d + "/none"));
    SetCurrentDir(before);
}

}  // namespace

namespace {

// Every call of the seam's list, failed on the one path: the platform's file services
// report it (a throw, false, or an error string), never take it for a missing file, and
// leave the file as it was. The guard then lets every call through again.
TEST(FileCallSeam, FailsTheChosenCallOnTheChosenPathUntilTheGuardGoes)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/lek.flk");
    const QString other = dir.path() + QStringLiteral("/other.txt");
    makeFile(path, "1\r\nMath\r\n/m.doc\r\n");
    makeFile(other, "o\r\n");
    // Each of EIO, ESTALE and EACCES is tried, and none of them may be taken for a missing file.
    for (int error : {EIO, ESTALE, EACCES}) {
        SCOPED_TRACE(error);
        {
            SeamGuard guard;
            // Armed for the stat call on path only. Other paths pass, and a real ENOENT still
            // reads as absent.
            FailFileCallForTest(FileCall::Stat, path, error);
            EXPECT_THROW(FileIsThere(path), EFOpenError);
            EXPECT_TRUE(FileIsThere(other));
            EXPECT_FALSE(FileIsThere(dir.path() + QStringLiteral("/none")));  // ENOENT is an absence
        }
        // With the guard gone, the same check passes again.
        EXPECT_TRUE(FileIsThere(path));
        // Open and read failures both surface as EFOpenError, whose message holds the system's
        // text for the error number.
        for (FileCall call : {FileCall::Open, FileCall::Read}) {
            SeamGuard guard;
            FailFileCallForTest(call, path, error);
            TStringList lines;
            try {
                lines.LoadFromFile(path);
                ADD_FAILURE() << "read without its error";
            } catch (const EFOpenError& e) {
                EXPECT_TRUE(e.Message().contains(QString::fromLocal8Bit(std::strerror(error)))) << e.Message().toStdString();
            }
            // The armed fault was hit exactly once by the load.
            EXPECT_EQ(FileFaultsHitForTest(), 1);
        }
        // Each stage of the whole-file write is failed in turn. Each one makes WriteWholeFile
        // return false with the error text in why.
        for (FileCall call : {FileCall::Stat, FileCall::Open, FileCall::Write, FileCall::Fsync, FileCall::Rename}) {
            SeamGuard guard;
            FailFileCallForTest(call, path, error);
            QString why;
            EXPECT_FALSE(WriteWholeFile(path, "new\r\n", -1, &why));
            EXPECT_TRUE(why.contains(QString::fromLocal8Bit(std::strerror(error)))) << why.toStdString();
        }
        {
            SeamGuard guard;
            FailFileCallForTest(FileCall::Unlink, path, error);
            EXPECT_FALSE(DeleteFile(path));
            // Two faults can be armed under one guard. A failed directory read gives an empty
            // search, not an error.
            FailFileCallForTest(FileCall::Readdir, dir.path(), error);
            EXPECT_TRUE(FindFiles(dir.path(), QStringLiteral("*.txt"), 0).empty());
        }
        // After every failed call the file still holds its original bytes.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("1\r\nMath\r\n/m.doc\r\n"));
        // Nothing of a failed write stays beside the file.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
    }
    // A fault for later calls: the first passes.
    SeamGuard guard;
    // With the last two arguments the fault skips one call and then fails one, as the three checks
    // below show: pass, throw, pass.
    FailFileCallForTest(FileCall::Stat, path, EIO, 1, 1);
    EXPECT_TRUE(FileIsThere(path));
    EXPECT_THROW(FileIsThere(path), EFOpenError);
    EXPECT_TRUE(FileIsThere(path));
}

}  // namespace
