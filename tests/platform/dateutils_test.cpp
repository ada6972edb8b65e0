/*
 * Checks the date helpers against two test seams: a fixed current time that Now and Date return
 * until it is cleared, and locale names that replace the system's until they are cleared. Each
 * test clears the seam it set, so later tests see the real clock and locale.
 */
#include "platform/core/dateutils.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

TEST(Dates, TodayCanBeFixedAndWeekdaysCountFromSunday)
{
    const QDateTime fixed(QDate(2004, 12, 24), QTime(8, 15));
    SetNowForTest(fixed);
    EXPECT_EQ(Now(), fixed);
    EXPECT_EQ(Date(), QDate(2004, 12, 24));
    SetNowForTest(std::nullopt);
    // Once cleared, Now follows the system clock again, within five seconds.
    EXPECT_LE(qAbs(Now().secsTo(QDateTime::currentDateTime())), 5);

    EXPECT_EQ(DayOfWeek(QDate(2004, 12, 26)), 1);  // Sunday
    EXPECT_EQ(DayOfWeek(QDate(2004, 12, 27)), 2);
    EXPECT_EQ(DayOfWeek(QDate(2005, 1, 1)), 7);  // Saturday
    // An invalid date gives 0, outside the range 1 to 7.
    EXPECT_EQ(DayOfWeek(QDate()), 0);
}

TEST(Dates, NamesComeFromTheLocaleUnlessATestSetsThem)
{
    ASSERT_EQ(LongDayNames().size(), 7);
    ASSERT_EQ(ShortMonthNames().size(), 12);
    EXPECT_EQ(LongDayNames()[0], QLocale::system().dayName(Qt::Sunday));
    EXPECT_EQ(LongMonthNames()[11], QLocale::system().monthName(12));

    SetLocaleNamesForTest(TLocaleNames{{"sø", "ma"}, {}, {}, QStringList(13, "m")});
    // Given lists are padded with empty names or cut to seven days and twelve months, as the sizes
    // checked here show.
    EXPECT_EQ(ShortDayNames(), (QStringList{"sø", "ma", "", "", "", "", ""}));
    EXPECT_EQ(LongDayNames().size(), 7);
    EXPECT_EQ(LongMonthNames().size(), 12);
    SetLocaleNamesForTest(std::nullopt);
    EXPECT_EQ(ShortDayNames()[1], QLocale::system().dayName(Qt::Monday, QLocale::ShortFormat));
}

}  // namespace
