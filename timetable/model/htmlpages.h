#pragma once
// The two HTML pages the timetable program exports: the week timetable page and the
// calendar page with two month grids, the week's lessons and a box per school day. Both
// are built as the page's lines from plain inputs; every text that comes from the user
// or from the names file is escaped where it enters the page.
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace htmlpages {

// The lesson cells of the grid as shown: day d (Monday..Friday), row r from the top.
using LessonCells = std::array<std::array<QString, 12>, 5>;

// &, <, >, " and ' as character references, every character outside ASCII as its
// numeric reference (&#198;); ASCII otherwise unchanged.
QString EscapeHtml(const QString& text);

// The school line of the week page from the lines of the school card: its name and two
// phone numbers (lines 1, 5 and 6; a missing line reads as empty) and "<BR>"; "?" when
// there is no card. The card's texts are escaped.
QString SchoolText(const std::optional<QStringList>& schoolCard);

// The window caption less its last four characters (".dfd"): the timetable's name.
QString PageName(const QString& caption);

struct WeekPageInput {
    QString pageName;
    QString className;
    QString schoolText;                  // as SchoolText gives it: already HTML
    std::array<QString, 5> dayNames;     // long names of Monday..Friday
    std::array<int, 5> startTimes = {};  // HHMM of Monday..Friday
    LessonCells cells;
};

// The 103 lines of the week page.
QStringList WeekPage(const WeekPageInput& in);

// One month grid of the calendar page: six rows of a week number and seven days.
struct MonthGrid {
    int year = 0;
    int month = 0;
    std::array<int, 6> week = {};                // running week number of each row
    std::array<bool, 6> hasDays = {};            // the row holds at least one day
    std::array<bool, 6> framed = {};             // the row of the shown week
    std::array<std::array<int, 7>, 6> day = {};  // day of month, 0 for a blank cell
};

// The two grids for a shown date: its month (or the month before, when the shown week
// holds the 1st of its month) and the month after that.
std::array<MonthGrid, 2> CalendarMonths(int year, int month, int shownWeek, bool sundayFirst);

// The captions of one day header above the grid.
struct DayBox {
    QString dayName, month, dayNumber, year;
    QString holiday;
    bool holidayVisible = false;
};

struct CalendarPageInput {
    QString pageName;
    int year = 0;  // of the shown date
    int month = 0;
    int shownWeek = 0;
    bool sundayFirst = false;
    QString weekText;                             // "week"
    std::array<QString, 7> weekdayAbbreviations;  // in display order of the week rule
    std::array<QString, 12> longMonthNames;       // January..December
    std::array<QString, 5> dayNames;              // long names of Monday..Friday
    LessonCells cells;
    std::array<DayBox, 5> dayBoxes;  // Monday..Friday of the shown week
};

// The lines of the calendar page: 341, and one more for each visible holiday name.
QStringList CalendarPage(const CalendarPageInput& in);

}  // namespace htmlpages
