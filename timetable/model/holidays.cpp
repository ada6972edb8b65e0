/*
 * Reads, edits and writes the holiday files, one per month, through a feriedage record of 31 days.
 * LoadMonth and LoadMonths bring in a month and its neighbours through a shared TStrings buffer,
 * and ReadMonth and MonthLines convert between the three-line records and the arrays. AddRange and
 * DeleteDay load, change and write each month they touch. A month file that cannot be read is
 * reported as Unreadable or thrown, and is not written over.
 */
#include "timetable/model/holidays.h"

#include "platform/core/filesys.h"
#include "platform/core/sysutils.h"
#include "timetable/model/dates.h"
#include "timetable/model/document.h"

namespace holidays {

namespace {

// The day index of a record's first line: decimal digits only, within the month.
bool ReadDayIndex(const QString& line, int monthLength, int& index)
{
    const QString text = line.trimmed();
    // No text over two characters can be a day index below 31, so such lines are refused before
    // parsing.
    if (text.isEmpty() || text.size() > 2)
        return false;
    // Digits only, so signs and inner blanks are refused before toInt is called.
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    index = text.toInt();
    // The index is day - 1, so it must stay below the month's length and the 31 array entries.
    // Example: in a 28-day February, "27" reads as day 28 and "28" is refused.
    return index < monthLength && index < 31;
}

QString OneLine(QString text)
{
    // CRLF is replaced first so that the pair becomes one blank, not two.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

}  // namespace

QStringList ColourIdentifiers()
{
    // The position in this list is the dialog item number; DefaultColourItem = 1 picks "clBlack".
    return {QStringLiteral("clGreen"), QStringLiteral("clBlack"), QStringLiteral("clRed"),
            QStringLiteral("clLime"), QStringLiteral("clYellow"), QStringLiteral("clAqua"),
            QStringLiteral("clMaroon"), QStringLiteral("clPurple")};
}

QString MonthFileName(int y, int m)
{
    QString name = dates::WeekFileName(y, m);
    // Example: 2004 with 12 gives "a200412.dff" from WeekFileName, and swapping the last letter
    // turns it into "a200412.dfg".
    name[name.size() - 1] = QLatin1Char('g');
    return name;
}

void PreviousMonth(int& y, int& m)
{
    if (--m < 1) {
        m = 12;
        --y;
    }
}

void NextMonth(int& y, int& m)
{
    if (++m > 12) {
        m = 1;
        ++y;
    }
}

void ClearMonth(feriedage& month)
{
    month = feriedage();
}

void ReadMonth(const QStringList& lines, int monthLength, feriedage& month)
{
    ClearMonth(month);
    // The test r + 2 < size keeps only whole records. A later record for the same day overwrites
    // an earlier one.
    for (int r = 0; r + 2 < lines.size(); r += 3) {
        int i = 0;
        if (!ReadDayIndex(lines[r], monthLength, i))
            continue;
        month.isHoliday[i] = true;
        month.colourName[i] = lines[r + 1];
        month.holidayName[i] = lines[r + 2];
    }
}

QStringList MonthLines(const feriedage& month, int monthLength)
{
    QStringList lines;
    // The index written is j, which ReadDayIndex reads back for the same month length.
    for (int j = 0; j < monthLength && j < 31; ++j) {
        if (!month.isHoliday[j])
            continue;
        lines << QString::number(j) << month.colourName[j] << month.holidayName[j];
    }
    return lines;
}

LoadResult LoadMonth(const QString& folder, int y, int m, feriedage& month, TStrings& buffer, QString* error)
{
    // Cleared before anything can fail, so Missing and Unreadable both leave month empty.
    ClearMonth(month);
    const QString path = PathJoin(folder, MonthFileName(y, m));
    try {
        if (!document::FileIsPresent(path))
            return LoadResult::Missing;
        buffer.LoadFromFile(path);
    } catch (const EFOpenError& e) {
        if (error)
            *error = e.Message();
        return LoadResult::Unreadable;
    }
    // Parsing uses the month's length, so records beyond its last day are dropped.
    ReadMonth(buffer.Lines(), dates::MonthLength(y, m), month);
    return LoadResult::Loaded;
}

LoadResult LoadMonths(const QString& folder, int month, int year, feriedage (&months)[3], TStrings& buffer,
                      QString* error)
{
    int py = year, pm = month, ny = year, nm = month;
    PreviousMonth(py, pm);
    NextMonth(ny, nm);
    // The neighbours' results and errors are ignored. The given month is loaded last, so the
    // return value, *error and the buffer's lines all belong to it.
    LoadMonth(folder, py, pm, months[0], buffer);
    LoadMonth(folder, ny, nm, months[2], buffer);
    return LoadMonth(folder, year, month, months[1], buffer, error);
}

void MarkDay(feriedage& month, int y, int m, int i, const QString& colourName, const QString& name)
{
    // i + 1 is the day of month. The weekday lookup throws EConvertError for a day past the
    // month's end; AddRange keeps i below the length.
    if (dates::IsoWeekday(y, m, i + 1) > 5)
        return;
    month.isHoliday[i] = true;
    month.colourName[i] = OneLine(colourName);
    month.holidayName[i] = OneLine(name);
}

QStringList AddRange(const QString& folder, int y, int m, int d, int n, const QString& colourName,
                     const QString& name, feriedage (&months)[3], TStrings& buffer,
                     const std::function<int(const QString& storedName)>& ask)
{
    QStringList written;
    int count = 0;
    // Each pass handles one month: it reloads the three months, marks from day d on, writes the
    // month, then moves to day 1 of the next month.
    for (;;) {
        const QString path = PathJoin(folder, MonthFileName(y, m));
        // A month whose file could not be read is never written over.
        QString error;
        if (LoadMonths(folder, m, y, months, buffer, &error) == LoadResult::Unreadable)
            throw EFOpenError(error);

        const int length = dates::MonthLength(y, m);
        feriedage& shown = months[1];
        // count takes every day passed, including weekend and kept days, so the range spans n + 1
        // calendar days. Example: starting on the 30th of a 31-day month with n = 3, days 30 and
        // 31 bring count to 2, then days 1 and 2 of the next month bring it to 4 and the range
        // ends.
        for (int i = d - 1; i < length && count <= n; ++i) {
            bool mark = true;
            if (shown.isHoliday[i]) {
                const int answer = ask(shown.holidayName[i]);
                // Months already written stay written; only the month in hand is dropped.
                if (answer == StopRange)
                    return written;
                // Any answer other than ReplaceHoliday, KeepHoliday included, leaves the day as it
                // is stored.
                mark = answer == ReplaceHoliday;
            }
            if (mark)
                MarkDay(shown, y, m, i, colourName, name);
            ++count;
        }

        // The month is written even when no day changed.
        buffer.SetLines(MonthLines(shown, length));
        buffer.SaveToFile(path);
        written << MonthFileName(y, m);
        if (count > n)
            return written;
        NextMonth(y, m);
        d = 1;
    }
}

bool RemoveDayRecord(QStringList& lines, int d)
{
    for (int r = 0; r + 2 < lines.size(); r += 3) {
        int i = 0;
        // The bound 31 accepts any day index the array can hold, and only the first matching
        // record is removed.
        if (ReadDayIndex(lines[r], 31, i) && i + 1 == d) {
            lines.erase(lines.begin() + r, lines.begin() + r + 3);
            return true;
        }
    }
    return false;
}

DeleteResult DeleteDay(const QString& folder, int y, int m, int d, TStrings& buffer)
{
    const QString path = PathJoin(folder, MonthFileName(y, m));
    if (!document::FileIsPresent(path))
        return DeleteResult::NoFile;
    buffer.LoadFromFile(path);
    QStringList lines = buffer.Lines();
    // When the day has no record, the file is left untouched.
    if (!RemoveDayRecord(lines, d))
        return DeleteResult::NoRecord;
    buffer.SetLines(lines);
    // An emptied month is deleted rather than written as an empty file; the buffer already holds
    // the empty lines.
    if (lines.isEmpty()) {
        document::RemoveFileIfPresent(path);
        return DeleteResult::FileDeleted;
    }
    buffer.SaveToFile(path);
    return DeleteResult::Rewritten;
}

}  // namespace holidays
