/*
 * Converts the five school days and the class name to and from the fixed 186-line layout whose
 * line numbers StartLine, SubjectLine, RoomLine and TeacherLine give, and wraps the file steps
 * around it. A save runs TimetableToLines, then KeepUnreadDays restores the file's lines for days
 * that a failed LinesToTimetable left blank. The existence, delete and damaged-copy helpers throw
 * instead of returning false when a file is there but cannot be handled, so the calling step stops
 * before it overwrites anything.
 */
#include "timetable/model/document.h"

#include "platform/core/filesys.h"
#include "platform/core/sysutils.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace document {

namespace {

QString lineAt(const TStrings& lines, int index)
{
    // An index past the end gives empty text, so a short file reads with empty trailing fields
    // instead of failing.
    return index < lines.Count() ? lines.Get(index) : QString();
}

}  // namespace

void TimetableToLines(const skemadag (&days)[DayCount], const QString& className, TStrings& lines)
{
    QStringList out;
    out.reserve(TimetableLineCount);
    for (const skemadag& day : days) {
        out.append(IntToStr(day.start));
        // Each day is written as its start, then subject, room and teacher for each slot. This
        // order must match SubjectLine, RoomLine and TeacherLine, or LinesToTimetable would read
        // the fields back into the wrong places.
        for (int j = 0; j < SlotCount; ++j) {
            out.append(day.subject[j]);
            out.append(day.room[j]);
            out.append(day.teacher[j]);
        }
    }
    out.append(className);
    lines.SetLines(out);
}

void LinesToTimetable(const TStrings& lines, skemadag (&days)[DayCount], int* daysRead)
{
    for (int d = 0; d < DayCount; ++d) {
        // Set before the day is read, so when its start line throws, *daysRead already names the
        // days that were completed. The start is read first, so a day that throws keeps all its
        // old fields.
        if (daysRead)
            *daysRead = d;
        skemadag& day = days[d];
        day.start = StrToInt(lineAt(lines, StartLine(d)));
        for (int j = 0; j < SlotCount; ++j) {
            day.subject[j] = lineAt(lines, SubjectLine(d, j));
            day.room[j] = lineAt(lines, RoomLine(d, j));
            day.teacher[j] = lineAt(lines, TeacherLine(d, j));
        }
    }
    if (daysRead)
        *daysRead = DayCount;
}

void KeepUnreadDays(TStrings& lines, const QStringList& fileLines, int from, const skemadag (&days)[DayCount])
{
    const auto blank = [](const skemadag& day) {
        for (int j = 0; j < SlotCount; ++j)
            if (!day.subject[j].isEmpty() || !day.room[j].isEmpty() || !day.teacher[j].isEmpty())
                return false;
        return day.start == 0;
    };
    for (int d = std::max(from, 0); d < DayCount; ++d) {
        // Days that read with any content are skipped, and so are days whose start line lies past
        // the file's end.
        if (!blank(days[d]) || StartLine(d) >= fileLines.size())
            continue;
        // lines must already hold the 186 lines that TimetableToLines writes; lines beyond the end
        // of fileLines come back empty.
        for (int i = StartLine(d); i < StartLine(d) + LinesPerDay; ++i)
            lines.Put(i, i < fileLines.size() ? fileLines[i] : QString());
    }
}

QString ClassNameFromLines(const TStrings& lines)
{
    return lineAt(lines, ClassNameLine);
}

void ClearTimetable(skemadag (&days)[DayCount])
{
    // The records are cleared first so that slots 1..11 and every room and teacher are empty
    // before the defaults go in.
    ClearDayRecords(days);
    for (skemadag& day : days) {
        day.start = 800;
        day.subject[0] = QStringLiteral("Empty");
    }
}

void ClearDayRecords(skemadag (&days)[DayCount])
{
    for (skemadag& day : days)
        day = skemadag();
}

bool FileIsPresent(const QString& path)
{
    // A name beginning with "." counts as absent without the disk being asked.
    return !ExtractFileName(path).startsWith(QLatin1Char('.')) && FileIsThere(path);
}

bool LoadLinesIfPresent(const QString& path, TStrings& lines)
{
    if (!FileIsPresent(path))
        return false;
    lines.LoadFromFile(path);
    return true;
}

bool RemoveFileIfPresent(const QString& path)
{
    if (!FileIsPresent(path))
        return false;
    // errno is cleared so that a stale value is not reported; a failure that sets no errno is
    // reported as EACCES.
    errno = 0;
    if (!DeleteFile(path)) {
        const int err = errno ? errno : EACCES;
        throw EFCreateError(
            QStringLiteral("Cannot delete file \"%1\". %2").arg(path, QString::fromLocal8Bit(std::strerror(err))));
    }
    return true;
}

bool ReadsAsTimetable(const TStrings& lines)
{
    for (int d = 0; d < DayCount; ++d) {
        // Only the start lines are checked, because slot lines are text and any text reads.
        if (StartLine(d) >= lines.Count())
            return false;
        try {
            StrToInt(lines.Get(StartLine(d)));
        } catch (const EConvertError&) {
            return false;
        }
    }
    return true;
}

bool CopyFileReplacing(const QString& from, const QString& to)
{
    return ::CopyFile(from, to, false);
}

QString DamagedCopyPath(const QString& path)
{
    return path + QLatin1String(".damaged");
}

bool KeepDamagedCopy(const QString& path)
{
    // Returns true or throws; it never returns false.
    if (!CopyFileReplacing(path, DamagedCopyPath(path)))
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\".").arg(DamagedCopyPath(path)));
    return true;
}

}  // namespace document
