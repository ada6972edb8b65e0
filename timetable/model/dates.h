#pragma once
// Calendar arithmetic of the timetable program: leap years, month lengths, day numbers
// counted from 1 January 1970, week numbers and week counts under both week rules, the
// weekday header above the month calendars and the dated names of week and month files.
// Dates are three plain integers (year, month 1..12, day 1..31); nothing here keeps state.
#include <QString>
#include <array>

namespace dates {

// The years the window and the date picker move within; a step beyond them stays put.
constexpr int FirstYear = 1;
constexpr int LastYear = 9999;

// Gregorian rule.
bool LeapYear(int y);

// Days in month m of year y; 0 for a month outside 1..12.
int MonthLength(int y, int m);

// 1 = Sunday, 2 = Monday .. 7 = Saturday. Throws EConvertError for a date that is not
// a calendar date of the years 1..9999.
int DayOfWeek(int y, int m, int d);

// 1 = Monday .. 7 = Sunday, from a day of week as DayOfWeek gives it.
int IsoWeekday(int dayOfWeek);
int IsoWeekday(int y, int m, int d);

// Days from a shown date (ISO weekday 1..7) to the date of day column 1..5: the Monday..
// Friday of its week, which for a Sunday under the Sunday-first rule is the week after it.
int ColumnOffset(int isoWeekday, bool sundayFirst, int column);

// 1 January = 1.
int DayOfYear(int y, int m, int d);

// 1 January 1970 = 1, each later day one more; -1 for every date of a year before 1970.
// Month and day are taken as they are.
int DayNumber(int y, int m, int d);

// Week of a date, 0..54. Monday first: ISO 8601 within the year, early January days
// before week 1 get 0 and late December days go on counting (29 December 2014 is 53).
// Sunday first: the week holding 1 January is week 1.
int WeekNumber(int y, int m, int d, bool sundayFirst);

// Weeks of year y under the rule: 52, 53 or 54.
int WeekCount(int y, bool sundayFirst);

// The first two characters of a day name, A..Z lowered, blanks for missing ones.
QString DayAbbreviation(const QString& name);

// "a" + year + two-digit n + ".dff"; n is a week or a month number. Week notes and
// holiday month files use the same name with the last letter changed to "z" or "g".
QString WeekFileName(int y, int n);

struct WeekdayHeaderTexts {
    std::array<QString, 7> abbreviations;  // in display order of the week rule
    QString header;                        // 30 characters, the month calendar's headings
};

// Builds the abbreviations and the header from the short day names Sunday..Saturday.
WeekdayHeaderTexts BuildWeekdayHeader(bool sundayFirst, const std::array<QString, 7>& shortDayNames);
// The same from the 38 day and month names (entries 7..13 are the short day names).
WeekdayHeaderTexts BuildWeekdayHeader(bool sundayFirst, const QString (&dayMonthNames)[38]);
WeekdayHeaderTexts BuildWeekdayHeader(bool sundayFirst, const std::array<QString, 38>& dayMonthNames);

}  // namespace dates
