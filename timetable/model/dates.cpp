/*
 * Gregorian calendar arithmetic on dates held as three plain integers. Month lengths and leap
 * years feed the weekday count, which WeekColumnDates, WeekNumber and WeekCount build on, while
 * DayOfYear feeds both DayNumber and WeekNumber. Of the shown functions only DayOfWeek checks a
 * date: it throws EConvertError outside the years 1..9999, so each function that calls it can
 * throw the same way. The name helpers turn years, week numbers and day names into the fixed-width
 * texts that the views and the file names use.
 */
#include "timetable/model/dates.h"

#include "platform/core/sysutils.h"

namespace dates {

namespace {

// Month lengths of a common year, January first; MonthLength adds February's leap day.
const int kMonthLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Leap years among 1..n.
int LeapYearsUpTo(int n) { return n / 4 - n / 100 + n / 400; }

int DaysInYear(int y) { return LeapYear(y) ? 366 : 365; }

}  // namespace

bool LeapYear(int y) { return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0); }

int MonthLength(int y, int m)
{
    if (m < 1 || m > 12)
        return 0;
    return kMonthLengths[m - 1] + (m == 2 && LeapYear(y) ? 1 : 0);
}

int DayOfWeek(int y, int m, int d)
{
    // The month is tested before MonthLength is called, so the day bound is only looked up for a
    // month in 1..12.
    if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > MonthLength(y, m))
        throw EConvertError(QStringLiteral("'%1-%2-%3' is not a valid date").arg(y).arg(m).arg(d));
    // Offsets of the months' first days, with January and February counted in the year before.
    static const int kOffsets[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    // January and February count in the year before, so the leap day of y, which falls after them,
    // is not yet added.
    const int yy = m < 3 ? y - 1 : y;
    // 0 = Sunday .. 6 = Saturday. Example, 1 January 2000: yy = 1999, 1999 + 499 - 19 + 4 + 0 + 1
    // = 2484, and 2484 % 7 = 6 is a Saturday, so 7 is returned.
    const int sunday0 = (yy + yy / 4 - yy / 100 + yy / 400 + kOffsets[m - 1] + d) % 7;
    return sunday0 + 1;
}

// Example: Sunday (1) becomes 7, Monday (2) becomes 1 and Saturday (7) becomes 6.
int IsoWeekday(int dayOfWeek) { return dayOfWeek == 1 ? 7 : dayOfWeek - 1; }

int IsoWeekday(int y, int m, int d) { return IsoWeekday(DayOfWeek(y, m, d)); }

std::array<WeekColumnDate, 5> WeekColumnDates(int y, int m, int d, bool sundayFirst)
{
    std::array<WeekColumnDate, 5> cols;
    const int iso = IsoWeekday(y, m, d);
    // Back to the first day of the week, counting the month record along, then forwards
    // through the week.
    const int firstOffset = sundayFirst ? DayOfWeek(y, m, d) - 1 : iso - 1;
    // record starts at 1 for the shown date's month. Each month boundary crossed backwards takes
    // one off and each one crossed forwards adds one, so a week that dips into the month before
    // and comes back gives its later days 1 again.
    int cy = y, cm = m, cd = d, record = 1;
    // Example, Monday first, Wednesday 1 December 2004: firstOffset = 2, so the walk goes back to
    // 29 November and record becomes 0.
    for (int i = 0; i < firstOffset; ++i) {
        if (--cd < 1) {
            if (--cm < 1) {
                cm = 12;
                --cy;
            }
            cd = MonthLength(cy, cm);
            --record;
        }
    }
    for (int i = 0; i < 7; ++i) {
        // Step 0 is the start reached above and is not advanced. In the example, 29 and 30
        // November fill columns 1 and 2 with record 0, then the day rolls over to 1 December with
        // record 1, and columns 3..5 get 1..3 December.
        if (i > 0 && ++cd > MonthLength(cy, cm)) {
            cd = 1;
            if (++cm > 12) {
                cm = 1;
                ++cy;
            }
            ++record;
        }
        // Counted along, not looked up: the weekend around the first and last years lies
        // outside the calendar.
        const int ciso = (iso - 1 - firstOffset + i + 7) % 7 + 1;
        // ISO 6 and 7 are Saturday and Sunday, which have no column.
        if (ciso > 5)
            continue;
        WeekColumnDate& c = cols[size_t(ciso - 1)];
        c.filled = true;
        c.year = cy;
        c.month = cm;
        c.day = cd;
        c.monthRecord = record;
    }
    return cols;
}

int ColumnOffset(int isoWeekday, bool sundayFirst, int column)
{
    // Example: Wednesday (3) with column 5 gives +2, its Friday. A Sunday gives column 1 - 7 = -6
    // under Monday first, the Monday before it, but +1 under Sunday first, the Monday after it.
    return isoWeekday == 7 && sundayFirst ? column : column - isoWeekday;
}

int DayOfYear(int y, int m, int d)
{
    int doy = d;
    for (int i = 1; i < m; ++i)
        doy += MonthLength(y, i);
    return doy;
}

int DayNumber(int y, int m, int d)
{
    if (y < 1970)
        return -1;
    // Adds 365 per whole year since 1970 plus the leap days of 1970..y-1. Example, 1 January 1973:
    // 3 x 365 + 1 (for 1972) = 1096, plus day of year 1, gives 1097.
    const int yearDays = 365 * (y - 1970) + LeapYearsUpTo(y - 1) - LeapYearsUpTo(1969);
    return yearDays + DayOfYear(y, m, d);
}

int WeekNumber(int y, int m, int d, bool sundayFirst)
{
    const int doy = DayOfYear(y, m, d);
    const int dow1 = DayOfWeek(y, 1, 1);
    if (sundayFirst) {
        // x counts the days after the year's first Saturday. For days up to that Saturday x lies
        // in -6..0, and truncating division and remainder turn that into week 1. Example, 2004
        // (dow1 = 5): 4 January gives x = 1 and week 2.
        const int x = doy + dow1 - 8;
        return 1 + x / 7 + (x % 7 > 0 ? 1 : 0);
    }
    const int iso1 = IsoWeekday(dow1);
    const int x = doy + iso1 - 8;
    // When 1 January falls on Monday..Thursday the partial first week is week 1, otherwise week 0.
    // Example, 2010 (iso1 = 5): 1 January gives x = -2 and week 0, while 4 January gives x = 1 and
    // week 1.
    return (iso1 <= 4 ? 1 : 0) + x / 7 + (x % 7 > 0 ? 1 : 0);
}

int WeekCount(int y, bool sundayFirst)
{
    const int days = DaysInYear(y);
    const int dow1 = DayOfWeek(y, 1, 1);
    if (sundayFirst) {
        // Weeks that end on a Saturday within the year, plus the one-day last week of
        // a leap year that begins on a Saturday.
        const int r = days - (8 - dow1);
        // Example, 2000, a leap year that begins on a Saturday: r = 366 - 1 = 365, so the count is
        // 1 + 52 + 1 = 54.
        return 1 + r / 7 + (r > 364 ? 1 : 0);
    }
    const int iso1 = IsoWeekday(dow1);
    int r;
    int w;
    if (iso1 <= 4) {
        r = days - (8 - iso1);
        w = 1;
    } else {
        r = days - (9 - iso1);
        w = 0;
    }
    w += r / 7;
    if (w == 0)
        return 1;
    // Example, 2015 (iso1 = 4): r = 365 - 4 = 361 and w = 1 + 51 = 52; since 361 - 357 = 4 > 3,
    // the result is 53.
    return r - 357 > 3 ? w + 1 : w;
}

QString DayAbbreviation(const QString& name)
{
    QString result(2, QLatin1Char(' '));
    for (int i = 0; i < 2 && i < name.size(); ++i) {
        const QChar c = name.at(i);
        // Only ASCII A..Z is lowered, so accented capitals pass as they are. Example: "Monday"
        // gives "mo", and an empty name gives two blanks.
        result[i] = (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ? QChar(c.unicode() + ('a' - 'A')) : c;
    }
    return result;
}

QString WeekFileName(int y, int n)
{
    QString name = QStringLiteral("a") + QString::number(y);
    // Example: 2004 with 7 gives "a200407.dff".
    if (n < 10)
        name += QLatin1Char('0');
    return name + QString::number(n) + QStringLiteral(".dff");
}

WeekdayHeaderTexts BuildWeekdayHeader(bool sundayFirst, const std::array<QString, 7>& shortDayNames)
{
    // Blanks after each abbreviation, Sunday..Saturday, so that the headings stand over the
    // calendar's day columns.
    static const int kSundayFirstGaps[7] = {2, 2, 3, 2, 3, 2, 2};
    static const int kMondayFirstGaps[7] = {0, 3, 2, 3, 3, 2, 3};

    WeekdayHeaderTexts texts;
    for (int i = 0; i < 7; ++i) {
        // The gap tables are indexed by day with Sunday = 0, not by position. Each abbreviation is
        // two characters and each table's gaps add up to 16, so the header is 7 x 2 + 16 = 30
        // characters.
        const int day = sundayFirst ? i : (i + 1) % 7;  // 0 = Sunday
        const int gap = sundayFirst ? kSundayFirstGaps[day] : kMondayFirstGaps[day];
        texts.abbreviations[i] = DayAbbreviation(shortDayNames[day]);
        texts.header += texts.abbreviations[i] + QString(gap, QLatin1Char(' '));
    }
    return texts;
}

WeekdayHeaderTexts BuildWeekdayHeader(bool sundayFirst, const DayMonthNames& names)
{
    std::array<QString, 7> shortNames;
    // DayMonthNames counts days from Sunday = 0, which is the order the array overload expects.
    for (int k = 0; k < 7; ++k)
        shortNames[k] = names.ShortDay(k);
    return BuildWeekdayHeader(sundayFirst, shortNames);
}

}  // namespace dates
