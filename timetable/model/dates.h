#pragma once
// Calendar arithmetic of the timetable program: leap years, month lengths, day numbers
// counted from 1 January 1970, week numbers and week counts under both week rules, the
// dates of the week's day columns, the weekday header above the month calendars and the
// dated names of week and month files.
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

// The date a day column 1..5 of the shown week holds, and which month record holds it:
// 0 the month before the shown date's, 1 its own, 2 the month after.
struct WeekColumnDate {
    bool filled = false;  // false for a column the week walk does not reach
    int year = 0;
    int month = 0;
    int day = 0;
    int monthRecord = 1;
};

// The Monday..Friday of the week a shown date lies in under the week rule, element 0 for
// Monday. Throws EConvertError as DayOfWeek does.
std::array<WeekColumnDate, 5> WeekColumnDates(int y, int m, int d, bool sundayFirst);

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

// The day and month names the views show, long and short: days from Sunday = 0 to
// Saturday = 6, months from January = 1 to December = 12.
class DayMonthNames {
public:
    QString& LongDay(int day) { return longDays_[size_t(day)]; }
    QString& ShortDay(int day) { return shortDays_[size_t(day)]; }
    QString& LongMonth(int month) { return longMonths_[size_t(month - 1)]; }
    QString& ShortMonth(int month) { return shortMonths_[size_t(month - 1)]; }
    const QString& LongDay(int day) const { return longDays_[size_t(day)]; }
    const QString& ShortDay(int day) const { return shortDays_[size_t(day)]; }
    const QString& LongMonth(int month) const { return longMonths_[size_t(month - 1)]; }
    const QString& ShortMonth(int month) const { return shortMonths_[size_t(month - 1)]; }

private:
    std::array<QString, 7> longDays_;
    std::array<QString, 7> shortDays_;
    std::array<QString, 12> longMonths_;
    std::array<QString, 12> shortMonths_;
};

// Builds the abbreviations and the header from the short day names Sunday..Saturday.
WeekdayHeaderTexts BuildWeekdayHeader(bool sundayFirst, const std::array<QString, 7>& shortDayNames);
WeekdayHeaderTexts BuildWeekdayHeader(bool sundayFirst, const DayMonthNames& names);

}  // namespace dates
