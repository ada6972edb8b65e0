#pragma once
// Holidays: named, coloured school days, one file per calendar month in the program folder
// ("a" + year + two-digit month + ".dfg"), so every timetable of the folder sees them.
//
// A month file holds records of three lines in ascending day order: the day index (day of
// month - 1), the colour identifier ("clRed") and the holiday name. Whole groups of three
// lines are records; one or two lines left at the end are passed over. A record whose first
// line is not a day index of its month (a hand-edited or damaged file) is passed over too,
// so a damaged file reads as the holidays it still holds and never stops a redraw.
#include "platform/core/classes.h"

#include <QString>
#include <QStringList>
#include <functional>

// The holidays of one month in memory; entry d - 1 belongs to day d.
struct feriedage {
    bool isHoliday[31] = {};
    QString colourName[31];  // "clGreen", "clRed", ...
    QString holidayName[31];
};

namespace holidays {

// The colours a holiday can have, in the order the holiday dialog offers them.
QStringList ColourIdentifiers();
constexpr int DefaultColourItem = 1;  // "clBlack"

// "a" + year + two-digit month + ".dfg": a200412.dfg for December 2004.
QString MonthFileName(int y, int m);

// The month before and after (January steps back to December of the year before).
void PreviousMonth(int& y, int& m);
void NextMonth(int& y, int& m);

// No holiday on any day.
void ClearMonth(feriedage& month);

// The records of a month file's lines into month (which is cleared first).
void ReadMonth(const QStringList& lines, int monthLength, feriedage& month);
// The lines of a month file for the holidays of month, in ascending day order.
QStringList MonthLines(const feriedage& month, int monthLength);

enum class LoadResult {
    Missing,
    Loaded,
    Unreadable
};
// Reads the month file of y, m from folder through buffer into month. A missing or
// unreadable file (one that is there but cannot be looked at, opened or read) leaves month
// empty, with the reason in *error.
LoadResult LoadMonth(const QString& folder, int y, int m, feriedage& month, TStrings& buffer,
                     QString* error = nullptr);
// Records 0, 1, 2: the month before, the given month and the month after; gives how the
// given month's file was found, and why it could not be read in *error.
LoadResult LoadMonths(const QString& folder, int month, int year, feriedage (&months)[3], TStrings& buffer,
                      QString* error = nullptr);

// Marks day index i of month m of y when that date is Monday..Friday; weekend days are left
// as they are. Line breaks in the name become blanks, so the name stays one line of its
// record.
void MarkDay(feriedage& month, int y, int m, int i, const QString& colourName, const QString& name);

// Answers to the question asked when a day of a range already has a holiday.
constexpr int ReplaceHoliday = 6;  // Yes: the new holiday replaces it
constexpr int KeepHoliday = 7;     // No: the stored one stays
constexpr int StopRange = 2;       // Cancel: the month in hand is not written, the range ends

// Marks the n + 1 days from y-m-d on (none for n below 0) in the month files of folder.
// Each month the range touches is read, marked and written whole, old and new holidays
// together; a day that already has a holiday is marked only when ask, given its stored name,
// answers ReplaceHoliday. months ends holding the three months around the last month read.
// A month file that is present but cannot be read stops the range before that month is
// written (EFOpenError), so its holidays are never overwritten. Returns the names of the
// files written, in order.
QStringList AddRange(const QString& folder, int y, int m, int d, int n, const QString& colourName,
                     const QString& name, feriedage (&months)[3], TStrings& buffer,
                     const std::function<int(const QString& storedName)>& ask);

// Takes the first record of day d out of the lines of a month file; false when the lines
// hold none.
bool RemoveDayRecord(QStringList& lines, int d);

enum class DeleteResult {
    NoFile,
    NoRecord,
    Rewritten,
    FileDeleted
};
// Removes the record of day d from the month file of y, m; the file is deleted when no line
// is left. A missing file stays missing; one that cannot be read throws EFOpenError and
// stays as it is.
DeleteResult DeleteDay(const QString& folder, int y, int m, int d, TStrings& buffer);

}  // namespace holidays
