/*
 * Offers path handling, existence checks, copying, deleting, renaming, attribute mapping and
 * folder listing on POSIX. Stat, open, read, unlink, rename and readdir go through the fileio
 * wrappers, so test faults apply to them. Three overrides (program folder, fixed drives, settled
 * age) sit in function-local optionals that the seam reset clears. Attribute bits are derived from
 * the stat mode and the name. FindFiles either looks up one name directly or scans the folder,
 * prefiltering raw names on the pattern's ASCII head and tail before decoding and matching
 * wildcards.
 */
#include "platform/core/filesys.h"

#include "platform/core/fileio.h"
#include "platform/core/seams.h"
#include "platform/core/sysutils.h"
#include "platform/core/wholefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace {

std::optional<QString>& programFolderOverride()
{
    static std::optional<QString> folder;
    return folder;
}

std::optional<QStringList>& fixedDrivesOverride()
{
    static std::optional<QStringList> roots;
    return roots;
}

std::optional<int>& settledAgeOverride()
{
    static std::optional<int> milliseconds;
    return milliseconds;
}

const bool seamResetRegistered = [] {
    RegisterSeamReset([] {
        programFolderOverride().reset();
        fixedDrivesOverride().reset();
        settledAgeOverride().reset();
    });
    return true;
}();

// An empty path is false without a system call.
bool statPath(const QString& path, struct stat& st)
{
    if (path.isEmpty())
        return false;
    return FileStat(path, st) == 0;
}

// A missing owner write bit gives read-only, and a leading dot gives hidden. faSysFile is never
// set here.
int attributesOf(const QString& name, const struct stat& st)
{
    int attr = 0;
    if (!(st.st_mode & S_IWUSR))
        attr |= faReadOnly;
    if (name.startsWith(QLatin1Char('.')))
        attr |= faHidden;
    if (S_ISDIR(st.st_mode))
        attr |= faDirectory;
    return attr;
}

bool isReadOnly(const QString& path)
{
    struct stat st;
    return statPath(path, st) && !(st.st_mode & S_IWUSR);
}

// "*" and "?" wildcards over the whole name; iterative with one backtrack point.
bool wildcardMatch(const QString& name, const QString& pattern)
{
    // Example: name "ab.c" with pattern "*.c". The star records starP 0 and starN 0. '.' fails
    // against 'a', so the star takes one more character, then another. At n = 2 ".c" matches, and
    // p reaches the end: true.
    int n = 0, p = 0, starP = -1, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == QLatin1Char('?') || pattern[p] == name[n])) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == QLatin1Char('*')) {
            starP = p++;
            starN = n;
        } else if (starP >= 0) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Trailing stars match nothing, so "abc" matches "abc*".
    while (p < pattern.size() && pattern[p] == QLatin1Char('*'))
        ++p;
    return p == pattern.size();
}

}  // namespace

// Leading slashes are stripped from name, so ("/tmp", "/x") gives "/tmp/x" rather than a root
// path. An empty folder gives the bare name.
QString PathJoin(const QString& folder, const QString& name)
{
    QString tail = name;
    while (tail.startsWith(QLatin1Char('/')))
        tail.remove(0, 1);
    if (folder.isEmpty())
        return tail;
    if (folder.endsWith(QLatin1Char('/')))
        return folder + tail;
    return folder + QLatin1Char('/') + tail;
}

bool IsPlainFileName(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && name != QLatin1String(".")
        && name != QLatin1String("..") && !name.contains(QChar(0));
}

QString ExtractFilePath(const QString& path)
{
    // The trailing slash is kept. A path without a slash gives "" (-1 + 1 = 0 characters).
    return path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString ExtractFileName(const QString& path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString ExtractFileExt(const QString& path)
{
    const QString name = ExtractFileName(path);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // The extension keeps its dot and is searched for only in the name: "a/b.tar.gz" gives ".gz",
    // and "dir.d/file" gives "".
    return dot < 0 ? QString() : name.mid(dot);
}

QString IncludeTrailingPathDelimiter(const QString& path)
{
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

QString ExcludeTrailingPathDelimiter(const QString& path)
{
    QString out = path;
    // The size > 1 test leaves "/" as it is.
    while (out.size() > 1 && out.endsWith(QLatin1Char('/')))
        out.chop(1);
    return out;
}

QString ProgramFolder()
{
    if (programFolderOverride())
        return *programFolderOverride();
    return IncludeTrailingPathDelimiter(QCoreApplication::applicationDirPath());
}

void SetProgramFolderForTest(const std::optional<QString>& folder)
{
    programFolderOverride() = folder ? std::optional<QString>(IncludeTrailingPathDelimiter(*folder))
                                     : std::nullopt;
}

bool FileExists(const QString& path)
{
    struct stat st;
    return statPath(path, st) && !S_ISDIR(st.st_mode);
}

bool FileIsThere(const QString& path)
{
    struct stat st;
    // An empty path skips stat and ends in false below.
    if (!path.isEmpty() && FileStat(path, st) != 0) {
        const int err = errno;
        // No such file, or a path through a file (a folder name taken by a file): nothing
        // can be there. Any other error is no answer.
        if (err != ENOENT && err != ENOTDIR)
            throw EFOpenError(FileErrorText(path, err));
        return false;
    }
    // Only regular files count, whereas FileExists accepts anything that is not a folder.
    return !path.isEmpty() && S_ISREG(st.st_mode);
}

bool DirectoryExists(const QString& path)
{
    struct stat st;
    return statPath(path, st) && S_ISDIR(st.st_mode);
}

bool CreateDir(const QString& path)
{
    return !path.isEmpty() && QDir().mkdir(path);
}

bool ForceDirectories(const QString& path)
{
    return !path.isEmpty() && QDir().mkpath(path);
}

bool CopyFile(const QString& src, const QString& dst, bool failIfExists)
{
    // A missing source, an empty destination or a destination that is a folder ends the copy
    // before anything is opened.
    if (!FileExists(src) || dst.isEmpty() || DirectoryExists(dst))
        return false;
    const bool exists = FileExists(dst);
    if (exists && (failIfExists || isReadOnly(dst)))
        return false;
    const int in = FileOpen(src, O_RDONLY);
    if (in < 0)
        return false;
    struct CloseIn {
        int fd;
        ~CloseIn() { ::close(fd); }
    } closeIn{in};
    TWholeFile out(dst);
    struct stat st;
    // Masking with 07777 carries the permission bits, plus setuid, setgid and sticky, from source
    // to destination.
    if (::fstat(in, &st) != 0 || !out.open(int(st.st_mode & 07777)))
        return false;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = FileRead(src, in, buffer, sizeof buffer);
        if (got < 0)
            return false;
        if (got == 0)
            break;
        if (!out.write(buffer, got))
            return false;
    }
    // The result is that of commit; every failure before it returns false without reaching it.
    return out.commit();
}

bool DeleteFile(const QString& path)
{
    // A file whose owner write bit is clear is refused before unlink is tried.
    if (!FileExists(path) || isReadOnly(path))
        return false;
    if (FileUnlink(path) != 0)
        return false;
    ReportFileStep("delete", path);
    return true;
}

bool RenameFile(const QString& oldPath, const QString& newPath)
{
    struct stat st;
    // Refuses when the old path is missing or anything already exists at the new path.
    if (oldPath.isEmpty() || newPath.isEmpty() || !statPath(oldPath, st) || statPath(newPath, st))
        return false;
    if (FileRename(oldPath, newPath) != 0)
        return false;
    ReportFileStep("rename", newPath);
    return true;
}

int FileGetAttr(const QString& path)
{
    struct stat st;
    if (!statPath(path, st))
        return -1;
    // The trailing slash is removed so that "/tmp/.cache/" still yields the name ".cache" and the
    // hidden bit.
    return attributesOf(QFileInfo(ExcludeTrailingPathDelimiter(path)).fileName(), st);
}

int FileSetAttr(const QString& path, int attr)
{
    struct stat st;
    // Returns an errno-style code: ENOENT when missing, chmod's errno on failure, 0 on success.
    if (!statPath(path, st))
        return ENOENT;
    mode_t mode = st.st_mode & 07777;
    // Setting read-only clears all three write bits; clearing it restores only the owner's.
    if (attr & faReadOnly)
        mode &= ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH);
    else
        mode |= S_IWUSR;
    if (::chmod(QFile::encodeName(path).constData(), mode) != 0)
        return errno;
    return 0;
}

bool FileSetMode(const QString& path, int mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode_t(mode) & 07777) == 0;
}

bool MatchesMask(const QString& name, const QString& pattern)
{
    if (pattern == QLatin1String("*.*") || pattern == QLatin1String("*"))
        return true;
    return wildcardMatch(name, pattern);
}

bool ChangeSettled(const timespec& changed)
{
    timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    // Age in nanoseconds. With an override of 1000 ms, a change made 0.4 s ago is not settled.
    const qint64 ageNs = (qint64(now.tv_sec) - changed.tv_sec) * 1'000'000'000 + (now.tv_nsec - changed.tv_nsec);
    return ageNs >= qint64(settledAgeOverride().value_or(SettledChangeMs)) * 1'000'000;
}

void SetSettledChangeAgeForTest(std::optional<int> milliseconds)
{
    settledAgeOverride() = milliseconds;
}

QByteArray FolderNamesStamp(const QString& folder)
{
    struct stat st;
    if (!statPath(folder, st) || !S_ISDIR(st.st_mode))
        return {};
    // Two changes inside one tick of the file system's clock leave the same times.
    if (!ChangeSettled(st.st_mtim) || !ChangeSettled(st.st_ctim))
        return {};
    // Six qint64 values, 48 raw bytes. An empty result means no usable stamp: missing, not a
    // folder, or changed too recently.
    const qint64 fields[] = {qint64(st.st_dev), qint64(st.st_ino), qint64(st.st_mtim.tv_sec), qint64(st.st_mtim.tv_nsec),
                             qint64(st.st_ctim.tv_sec), qint64(st.st_ctim.tv_nsec)};
    return QByteArray(reinterpret_cast<const char*>(fields), sizeof fields);
}

std::vector<TSearchRec> FindFiles(const QString& folder, const QString& pattern, int attr, size_t most,
                                  const KeepName& keep)
{
    std::vector<TSearchRec> found;
    // An empty folder means the current directory.
    const QString dirPath = folder.isEmpty() ? QStringLiteral(".") : folder;
    // A name without wildcards can match only itself: one look at it instead of the folder.
    if (most == 0)
        return found;
    if (!pattern.isEmpty() && !pattern.contains(QLatin1Char('*')) && !pattern.contains(QLatin1Char('?'))) {
        // Rejects ".", ".." and names with a slash, so the direct lookup never leaves the folder.
        if (pattern == QLatin1String(".") || pattern == QLatin1String("..") || pattern.contains(QLatin1Char('/'))
            || (keep && !keep(pattern)))
            return found;
        struct stat st;
        if (!statPath(PathJoin(dirPath, pattern), st) || (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)))
            return found;
        const int entryAttr = attributesOf(pattern, st);
        // An entry carrying an attribute the filter did not ask for is dropped. Without
        // faDirectory folders go, and without faHidden dot names go.
        if (entryAttr & ~attr & (faHidden | faSysFile | faDirectory))
            return found;
        found.push_back({pattern, S_ISDIR(st.st_mode) ? 0 : qint64(st.st_size), entryAttr});
        return found;
    }
    DIR* dir = ::opendir(QFile::encodeName(dirPath).constData());
    if (!dir)
        return found;
    // Attributes an entry may carry only when the filter asks for them.
    const int excluded = ~attr & (faHidden | faSysFile | faDirectory);
    // The pattern's plain ASCII head and tail, looked for in the raw name before it is
    // decoded: an ASCII byte of a name decodes to that character and nothing else does.
    QByteArray head, tail;
    // For "*.*", head and tail stay empty and every name passes the prefilter.
    if (pattern != QLatin1String("*.*")) {
        int h = 0;
        // Example: "log*.txt" gives head "log" and tail ".txt". "log1.txt" passes, while "app.txt"
        // is skipped without being decoded.
        while (h < pattern.size() && pattern[h] != QLatin1Char('*') && pattern[h] != QLatin1Char('?')
               && pattern[h].unicode() < 0x80)
            ++h;
        head = pattern.left(h).toLatin1();
        int t = pattern.size();
        while (t > h && pattern[t - 1] != QLatin1Char('*') && pattern[t - 1] != QLatin1Char('?')
               && pattern[t - 1].unicode() < 0x80)
            --t;
        tail = pattern.mid(t).toLatin1();
    }
    while (const dirent* entry = FileReaddir(dirPath, dir)) {
        const size_t length = std::strlen(entry->d_name);
        // The length check comes first, so the tail comparison never starts before the name.
        if (length < size_t(head.size() + tail.size()) || std::memcmp(entry->d_name, head.constData(), size_t(head.size())) != 0
            || std::memcmp(entry->d_name + length - size_t(tail.size()), tail.constData(), size_t(tail.size())) != 0)
            continue;
        const QString name = QFile::decodeName(entry->d_name);
        if (name == QLatin1String(".") || name == QLatin1String("..") || !MatchesMask(name, pattern)
            || (keep && !keep(name)))
            continue;
        struct stat st;
        // stat follows links, so a link to a file is listed with its target's size and mode.
        if (!statPath(PathJoin(dirPath, name), st))
            continue;  // dangling link or vanished meanwhile
        if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
            continue;
        const int entryAttr = attributesOf(name, st);
        if (entryAttr & excluded)
            continue;
        found.push_back({name, S_ISDIR(st.st_mode) ? 0 : qint64(st.st_size), entryAttr});
        // Stops after `most` entries. Which entries those are follows readdir's order.
        if (found.size() >= most)
            break;
    }
    ::closedir(dir);
    return found;
}

std::vector<TSearchRec> FindFiles(const QString& pathPattern, int attr, size_t most, const KeepName& keep)
{
    const int slash = pathPattern.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return FindFiles(QString(), pathPattern, attr, most, keep);
    return FindFiles(slash == 0 ? QStringLiteral("/") : pathPattern.left(slash), pathPattern.mid(slash + 1),
                     attr, most, keep);
}

QString GetCurrentDir()
{
    return QDir::currentPath();
}

bool SetCurrentDir(const QString& path)
{
    return !path.isEmpty() && QDir::setCurrent(path);
}

void SetFixedDrivesForTest(const std::optional<QStringList>& roots)
{
    fixedDrivesOverride() = roots;
}

QStringList FixedDrives()
{
    if (fixedDrivesOverride())
        return *fixedDrivesOverride();
    // Without an override, the root is the only fixed drive.
    return {QStringLiteral("/")};
}

int GetDriveType(const QString& root)
{
    // Override roots and "/" are fixed. Any other existing folder is unknown, and anything else
    // has no root.
    if (fixedDrivesOverride() && fixedDrivesOverride()->contains(root))
        return DRIVE_FIXED;
    if (root == QLatin1String("/"))
        return DRIVE_FIXED;
    return DirectoryExists(root) ? DRIVE_UNKNOWN : DRIVE_NO_ROOT_DIR;
}
