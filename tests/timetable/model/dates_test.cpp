/*
 * Checks the date functions against QDate over every day from 1970 to 2100, plus the edges of
 * years 1 and 9999. Covered are leap years and month lengths, weekday numbering, day numbers
 * counted from 1970, Monday-first and Sunday-first week numbers and week counts, two-letter day
 * abbreviations, the 30-character weekday header, and week file names. Invalid dates make
 * DayOfWeek throw EConvertError.
 */
#include "timetable/model/dates.h"

#include "platform/core/sysutils.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

// Calls f(date) for every day from..to inclusive.
template <typename F>
void ForEachDay(QDate from, QDate to, F f)
{
    // The loop is inclusive of the last day.
    for (QDate d = from; d <= to; d = d.addDays(1))
        f(d);
}

const QDate kFirst(1970, 1, 1);
const QDate kLast(2100, 12, 31);

TEST(Dates, LeapYearAndMonthLength)
{
    struct Case {
        int y;
        bool leap;
        int february;
    };
    // 1900 and 2100 are divisible by 100 but not by 400, so they are common years; 2000 is a leap
    // year.
    const Case cases[] = {{1900, false, 28}, {2000, true, 29}, {2100, false, 28}, {2004, true, 29}, {2001, false, 28}, {1970, false, 28}};
    for (const Case& c : cases) {
        EXPECT_EQ(dates::LeapYear(c.y), c.leap) << c.y;
        EXPECT_EQ(dates::MonthLength(c.y, 2), c.february) << c.y;
    }
    const int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int m = 1; m <= 12; ++m)
        EXPECT_EQ(dates::MonthLength(2001, m), lengths[m - 1]) << m;
    // Out-of-range months must not read past the table.
    EXPECT_EQ(dates::MonthLength(2001, 0), 0);
    EXPECT_EQ(dates::MonthLength(2001, 13), 0);
}

TEST(Dates, DayOfWeekAndIsoWeekdayMatchTheCalendar)
{
    auto check = [](QDate q) {
        const int dow = dates::DayOfWeek(q.year(), q.month(), q.day());
        // DayOfWeek numbers Sunday as 1 and Saturday as 7; QDate's Monday = 1 to Sunday = 7
        // becomes that scheme via % 7 + 1, so Sunday 7 maps to 1 and Monday 1 maps to 2.
        // IsoWeekday maps back.
        ASSERT_EQ(dow, q.dayOfWeek() % 7 + 1) << q.toString(Qt::ISODate).toStdString();
        ASSERT_EQ(dates::IsoWeekday(dow), q.dayOfWeek());
        ASSERT_EQ(dates::IsoWeekday(q.year(), q.month(), q.day()), q.dayOfWeek());
        ASSERT_EQ(dates::DayOfYear(q.year(), q.month(), q.day()), q.dayOfYear());
    };
    ForEachDay(kFirst, kLast, check);
    // Years 1 and 9999 are the accepted extremes; years 0 and 10000 are rejected further down.
    ForEachDay(QDate(1, 1, 1), QDate(1, 3, 31), check);
    ForEachDay(QDate(9999, 12, 1), QDate(9999, 12, 31), check);
}

TEST(Dates, DayOfWeekRejectsInvalidDates)
{
    struct Case {
        int y, m, d;
    };
    const Case cases[] = {{2001, 2, 29}, {2000, 2, 30}, {2001, 4, 31}, {2001, 13, 1}, {2001, 0, 1}, {2001, 1, 0}, {0, 1, 1}, {10000, 1, 1}};
    for (const Case& c : cases)
        EXPECT_THROW(dates::DayOfWeek(c.y, c.m, c.d), EConvertError) << c.y << "-" << c.m << "-" << c.d;
    // 2000 is a leap year, so 29 February is valid, unlike in 2001.
    EXPECT_NO_THROW(dates::DayOfWeek(2000, 2, 29));
}

TEST(Dates, DayNumberCountsDaysFrom1970)
{
    ForEachDay(kFirst, QDate(2149, 6, 5), [](QDate q) {
        // DayNumber is one-based, so 1 January 1970 is day 1.
        ASSERT_EQ(dates::DayNumber(q.year(), q.month(), q.day()), kFirst.daysTo(q) + 1)
            << q.toString(Qt::ISODate).toStdString();
    });
    struct Case {
        int y, m, d, n;
    };
    // Any date before 1970 gives -1 rather than a negative count; the loop's last day, 5 June
    // 2149, is number 65535.
    const Case cases[] = {{1970, 1, 1, 1}, {1969, 12, 31, -1}, {1900, 3, 1, -1}, {1, 1, 1, -1}, {2000, 3, 1, 11018}, {2149, 6, 5, 65535}};
    for (const Case& c : cases)
        EXPECT_EQ(dates::DayNumber(c.y, c.m, c.d), c.n) << c.y << "-" << c.m << "-" << c.d;
}

TEST(Dates, MondayFirstWeekNumberFollowsIsoWithinTheYear)
{
    ForEachDay(kFirst, kLast, [](QDate q) {
        const std::string text = q.toString(Qt::ISODate).toStdString();
        int isoYear = 0;
        const int iso = q.weekNumber(&isoYear);
        const int week = dates::WeekNumber(q.year(), q.month(), q.day(), false);
        // In the first branch the date lies in the ISO week of its own year and the numbers match.
        // In the second, early January before week 1 gives 0. In the third, late December keeps
        // counting one past the week before it.
        if (isoYear == q.year()) {
            ASSERT_EQ(week, iso) << text;
        } else if (isoYear < q.year()) {
            // Early January before week 1.
            ASSERT_EQ(week, 0) << text;
        } else {
            // Late December that ISO gives to the next year: numbering goes on.
            const QDate before = q.addDays(-7);
            ASSERT_EQ(week, dates::WeekNumber(before.year(), before.month(), before.day(), false) + 1) << text;
        }
    });
}

TEST(Dates, SundayFirstWeekNumberCountsSundaysFromTheFirstWeek)
{
    ForEachDay(kFirst, kLast, [](QDate q) {
        // QDate's dayOfWeek % 7 gives Sunday 0 up to Saturday 6. For 2005, where 1 January is a
        // Saturday, the offset is 6: 1 January gives (0 + 6) / 7 + 1 = 1 and 2 January gives 2.
        const int offset = QDate(q.year(), 1, 1).dayOfWeek() % 7;  // days of the first week before 1 January
        const int expected = (q.dayOfYear() - 1 + offset) / 7 + 1;
        ASSERT_EQ(dates::WeekNumber(q.year(), q.month(), q.day(), true), expected)
            << q.toString(Qt::ISODate).toStdString();
    });
}

TEST(Dates, WeekNumberEdgeCases)
{
    struct Case {
        bool sundayFirst;
        int y, m, d, week;
    };
    // 29 December 2014 is ISO week 1 of 2015, but here it is week 53 of 2014. 31 December 2000
    // under Sunday-first gives (365 + 6) / 7 + 1 = 54.
    const Case cases[] = {
        {false, 2010, 1, 1, 0},
        {false, 2010, 1, 4, 1},
        {false, 2021, 1, 3, 0},
        {false, 2014, 12, 29, 53},
        {false, 2014, 12, 31, 53},
        {false, 2015, 12, 31, 53},
        {false, 2012, 12, 31, 53},
        {false, 1984, 12, 31, 53},
        {true, 2005, 1, 1, 1},
        {true, 2005, 1, 2, 2},
        {true, 2000, 12, 31, 54},
        {true, 2006, 12, 31, 53},
        {true, 2006, 1, 1, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dates::WeekNumber(c.y, c.m, c.d, c.sundayFirst), c.week)
            << (c.sundayFirst ? "Sunday" : "Monday") << " first " << c.y << "-" << c.m << "-" << c.d;
}

TEST(Dates, WeekCountByWeekdayOfFirstJanuary)
{
    // Rows by ISO weekday of 1 January (Monday..Sunday); columns: Sunday first common,
    // Sunday first leap, Monday first common, Monday first leap.
    const int counts[7][4] = {
        {52, 52, 52, 52},  // Monday
        {52, 52, 52, 52},  // Tuesday
        {52, 52, 52, 53},  // Wednesday
        {52, 52, 53, 53},  // Thursday
        {52, 53, 52, 52},  // Friday
        {53, 54, 52, 52},  // Saturday
        {52, 52, 52, 53},  // Sunday
    };
    // This confirms that 1970 to 2100 covers every weekday of 1 January in both common and leap
    // years, so every cell of the table is tested.
    bool seen[7][2] = {};
    for (int y = 1970; y <= 2100; ++y) {
        const int row = QDate(y, 1, 1).dayOfWeek() - 1;
        const int leap = QDate::isLeapYear(y) ? 1 : 0;
        seen[row][leap] = true;
        EXPECT_EQ(dates::WeekCount(y, true), counts[row][leap]) << y;
        EXPECT_EQ(dates::WeekCount(y, false), counts[row][2 + leap]) << y;
        // Monday first agrees with ISO 8601 except for leap years beginning on a Sunday.
        const int isoCount = QDate(y, 12, 28).weekNumber();
        EXPECT_EQ(dates::WeekCount(y, false), isoCount + (leap && row == 6 ? 1 : 0)) << y;
    }
    for (int row = 0; row < 7; ++row)
        EXPECT_TRUE(seen[row][0] && seen[row][1]) << row;

    struct Case {
        bool sundayFirst;
        int y, count;
    };
    const Case cases[] = {{false, 2014, 52}, {false, 2015, 53}, {false, 2012, 53}, {false, 1984, 53}, {false, 2040, 53}, {true, 2000, 54}, {true, 2006, 52}};
    for (const Case& c : cases)
        EXPECT_EQ(dates::WeekCount(c.y, c.sundayFirst), c.count) << c.y;
}

TEST(Dates, DayAbbreviation)
{
    struct Case {
        const char* name;
        const char* abbreviation;
    };
    // As the cases show, the first two characters are taken and a single character is padded with
    // a blank; ASCII capitals are lowered, but Ö is kept as it is.
    const Case cases[] = {{"Mon", "mo"}, {"TUE", "tu"}, {"M", "m "}, {"", "  "}, {"søn", "sø"}, {"Ön", "Ön"}, {"1x", "1x"}};
    for (const Case& c : cases)
        EXPECT_EQ(dates::DayAbbreviation(QString::fromUtf8(c.name)), QString::fromUtf8(c.abbreviation)) << c.name;
}

TEST(Dates, WeekdayHeaderUnderBothRules)
{
    dates::DayMonthNames names;
    const char* shortDays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    for (int k = 0; k < 7; ++k) {
        names.LongDay(k) = QStringLiteral("long%1").arg(k);
        names.ShortDay(k) = QString::fromLatin1(shortDays[k]);
    }

    // Sunday-first puts su at the start of the header. The spacing between the abbreviations is
    // uneven, yet the total length is always 30.
    const dates::WeekdayHeaderTexts sunday = dates::BuildWeekdayHeader(true, names);
    EXPECT_EQ(sunday.header, QStringLiteral("su  mo  tu   we  th   fr  sa  "));
    EXPECT_EQ(sunday.header.size(), 30);
    const std::array<QString, 7> sundayOrder = {"su", "mo", "tu", "we", "th", "fr", "sa"};
    EXPECT_EQ(sunday.abbreviations, sundayOrder);

    const dates::WeekdayHeaderTexts monday = dates::BuildWeekdayHeader(false, names);
    EXPECT_EQ(monday.header, QStringLiteral("mo   tu  we   th   fr  sa   su"));
    EXPECT_EQ(monday.header.size(), 30);
    const std::array<QString, 7> mondayOrder = {"mo", "tu", "we", "th", "fr", "sa", "su"};
    EXPECT_EQ(monday.abbreviations, mondayOrder);

    // Short names of one character still give a 30-character header.
    dates::DayMonthNames plain;
    for (int k = 0; k < 7; ++k)
        plain.ShortDay(k) = QString(QChar('A' + k));
    // ShortDay(0) is A, so Sunday abbreviates to "a " and comes last in a Monday-first header.
    EXPECT_EQ(dates::BuildWeekdayHeader(false, plain).header, QStringLiteral("b    c   d    e    f   g    a "));
}

TEST(Dates, WeekFileName)
{
    struct Case {
        int y, n;
        const char* name;
    };
    // A week file name is a, then the four-digit year, then the week as two digits with a leading
    // zero, then .dff.
    const Case cases[] = {{2005, 3, "a200503.dff"}, {2005, 12, "a200512.dff"}, {2005, 0, "a200500.dff"}, {2015, 53, "a201553.dff"}, {1999, 9, "a199909.dff"}, {2000, 10, "a200010.dff"}};
    for (const Case& c : cases)
        EXPECT_EQ(dates::WeekFileName(c.y, c.n), QString::fromLatin1(c.name));
}

}  // namespace
