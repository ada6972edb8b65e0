#pragma once
// The timetable document: five school days of twelve lessons plus the class name, and its
// file of exactly 186 CRLF lines (".dfd"). Main file and period files share this format.
#include "platform/core/classes.h"

#include <QString>

namespace document {

constexpr int DayCount = 5;      // Monday..Friday
constexpr int SlotCount = 12;    // lesson slots of a day
constexpr int LinesPerDay = 37;  // start line + 12 x (subject, room, teacher)
constexpr int ClassNameLine = 185;
constexpr int TimetableLineCount = 186;

// One school day. An empty subject marks an empty slot.
struct skemadag {
    int start = 0;  // HHMM of the first lesson, 800 = 08:00
    QString subject[SlotCount];
    QString room[SlotCount];
    QString teacher[SlotCount];
};

// Line numbers inside the file, counted from 0.
inline int StartLine(int day) { return LinesPerDay * day; }
inline int SubjectLine(int day, int slot) { return LinesPerDay * day + 3 * slot + 1; }
inline int RoomLine(int day, int slot) { return SubjectLine(day, slot) + 1; }
inline int TeacherLine(int day, int slot) { return SubjectLine(day, slot) + 2; }

// Replaces the buffer's lines with the 186 lines of the document.
void TimetableToLines(const skemadag (&days)[DayCount], const QString& className, TStrings& lines);

// Reads the five days from a loaded buffer. A line past the end reads as empty text; lines
// after the class line are ignored. A start line that is not an integer throws
// EConvertError("'<line>' is not a valid integer value"): the days before it hold the
// file's values, that day and the later ones keep what they held.
// *daysRead, when given, is set to the number of days read whole (DayCount when none stopped).
void LinesToTimetable(const TStrings& lines, skemadag (&days)[DayCount], int* daysRead = nullptr);

// After TimetableToLines: every day from `from` on that a reading of fileLines could not
// take, and that is still blank in days (start 0, no text), gets its lines back as the file
// had them, so a save never blanks what it could not read. A day that the file does not
// reach keeps the blank lines.
void KeepUnreadDays(TStrings& lines, const QStringList& fileLines, int from, const skemadag (&days)[DayCount]);

// Line 185, empty when the buffer is shorter.
QString ClassNameFromLines(const TStrings& lines);

// The blank timetable of a new user: every start 800, slot 0 "Empty", all else empty.
void ClearTimetable(skemadag (&days)[DayCount]);

// Every start 0 and every text empty, as before a period is read.
void ClearDayRecords(skemadag (&days)[DayCount]);

// An ordinary, visible file at path (not a folder, the name not beginning with "."). Only
// "no such file" is an absence: any other error in looking throws EFOpenError, so a step
// that would rewrite the file stops before it writes.
bool FileIsPresent(const QString& path);

// Loads the file whole into the buffer when it is present; otherwise leaves the buffer as
// it is and returns false. A file that is there but cannot be looked at, opened or read
// throws EFOpenError.
bool LoadLinesIfPresent(const QString& path, TStrings& lines);

// Deletes the file when it is present. False when there was none; a file that could not
// be looked at or deleted throws (EFOpenError, EFCreateError), so the step stops there.
bool RemoveFileIfPresent(const QString& path);

// True when every start line reads as an integer, so the lines load as a document.
bool ReadsAsTimetable(const TStrings& lines);

// Copies a file byte for byte, replacing the target atomically. False when the source
// cannot be read or the target cannot be written (a folder or a read-only file).
bool CopyFileReplacing(const QString& from, const QString& to);

// Before a file that did not read back is replaced, its bytes are kept beside it as
// path + ".damaged" (replacing an older such copy), so what could not be read is not lost.
// A copy that cannot be made throws EFCreateError: the file is then not to be replaced.
QString DamagedCopyPath(const QString& path);
bool KeepDamagedCopy(const QString& path);

}  // namespace document
