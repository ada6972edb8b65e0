#pragma once
// File system services: paths, the program folder, existence, copying, attributes and
// finding files by pattern. Paths use "/" only.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <vector>

// Joins a folder and a name with exactly one "/" between them. Leading "/" of name are
// dropped, so the result always lies below folder as written.
QString PathJoin(const QString& folder, const QString& name);
// True for a single path component: not empty, no "/", not "." or "..".
bool IsPlainFileName(const QString& name);

// Folder part with its trailing "/" ("" when there is none), name part, extension with
// its dot ("" when there is none).
QString ExtractFilePath(const QString& path);
QString ExtractFileName(const QString& path);
QString ExtractFileExt(const QString& path);
QString IncludeTrailingPathDelimiter(const QString& path);
QString ExcludeTrailingPathDelimiter(const QString& path);

// Folder of the running executable, with a trailing "/".
QString ProgramFolder();
// Replaces ProgramFolder() until reset with std::nullopt; a missing trailing "/" is added.
void SetProgramFolderForTest(const std::optional<QString>& folder);

// A file (not a folder) exists at path.
bool FileExists(const QString& path);
// The same for a step that will rewrite the file: only "no such file" (ENOENT) is an
// absence. Any other error that keeps the system from saying (EIO, ESTALE, EACCES) throws
// EFOpenError with its reason, so the step stops before it writes.
bool FileIsThere(const QString& path);
bool DirectoryExists(const QString& path);
// Makes one folder; its parent must exist.
bool CreateDir(const QString& path);
// Makes the folder and every missing parent.
bool ForceDirectories(const QString& path);
// Copies through a temporary file beside dst that is then renamed over it, so dst is
// never half written. The copy gets src's permissions. Fails when dst exists and
// failIfExists is set, or when dst is read-only.
bool CopyFile(const QString& src, const QString& dst, bool failIfExists);
// Deletes a file; fails for folders, missing files and read-only files.
bool DeleteFile(const QString& path);
// Fails when newPath exists.
bool RenameFile(const QString& oldPath, const QString& newPath);

// File attributes. Read-only means the owner has no write permission; hidden means the
// name begins with "."; there are no system files and no archive flag.
constexpr int faReadOnly = 0x01;
constexpr int faHidden = 0x02;
constexpr int faSysFile = 0x04;
constexpr int faVolumeID = 0x08;
constexpr int faDirectory = 0x10;
constexpr int faArchive = 0x20;
constexpr int faAnyFile = 0x3F;

// Attributes of path, -1 when it does not exist.
int FileGetAttr(const QString& path);
// Only faReadOnly has an effect: set, it takes every write permission away; clear, it
// gives the owner write permission. Returns 0 on success, else an error number.
int FileSetAttr(const QString& path, int attr);
// Sets the file's permission bits to exactly mode (for example 0755); false when it fails.
bool FileSetMode(const QString& path, int mode);

struct TSearchRec {
    QString Name;
    qint64 Size = 0;
    int Attr = 0;
};

// Entries of folder whose names match pattern ("*" any run, "?" one character, "*.*"
// everything; case-sensitive), in the order the file system lists them. Ordinary files
// (read-only ones too) are always found; hidden entries and folders only when attr asks
// for them. "." and ".." are never listed. At most `most` entries: the first ones listed.
// A `keep` test, when given, leaves out a matching name it refuses before anything else
// is asked of it; a name left out does not count towards `most`.
using KeepName = std::function<bool(const QString& name)>;
std::vector<TSearchRec> FindFiles(const QString& folder, const QString& pattern, int attr, size_t most = SIZE_MAX,
                                  const KeepName& keep = {});
// The same for a path whose last part is the pattern ("/home/x/*.dfd").
std::vector<TSearchRec> FindFiles(const QString& pathPattern, int attr, size_t most = SIZE_MAX,
                                  const KeepName& keep = {});
bool MatchesMask(const QString& name, const QString& pattern);
// A change to a file or folder counts as settled once it is this old: two changes within
// one tick of the file system's clock may leave the same times, so only the times of a
// settled change tell it from the next one.
constexpr int SettledChangeMs = 2000;
// The change at that time (a modification or status change time) is settled.
bool ChangeSettled(const timespec& changed);
// Seam: the settled age in milliseconds instead of SettledChangeMs, until reset with std::nullopt.
void SetSettledChangeAgeForTest(std::optional<int> milliseconds);

// A stamp of the folder's list of names: two equal stamps mean that no entry was made,
// removed or renamed in between. Empty when the folder is missing or changed so lately
// that its stamp may not tell the next change apart; an empty stamp equals nothing.
QByteArray FolderNamesStamp(const QString& folder);

QString GetCurrentDir();
bool SetCurrentDir(const QString& path);

// Drives: the root "/" is the only fixed drive.
constexpr int DRIVE_UNKNOWN = 0;
constexpr int DRIVE_NO_ROOT_DIR = 1;
constexpr int DRIVE_FIXED = 3;
QStringList FixedDrives();
int GetDriveType(const QString& root);
// Replaces the fixed drives (folders standing in as drive roots, in drive order) until
// reset with std::nullopt.
void SetFixedDrivesForTest(const std::optional<QStringList>& roots);
