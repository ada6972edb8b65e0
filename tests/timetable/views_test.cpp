/*
 * Tests of the main window's week column, day headers and month calendar. Each case sets a date
 * and week rule with ShowDate or SetRule, then reads colours, captions, positions and visibility
 * off Form1's labels. "Highlighted" means a blue background with white text. HeaderDate turns a
 * header column back into a date. Holiday cases fill Form1->HolidayMonths directly with SetHoliday
 * before calling ShowWeekDays or ShowMonthCalendar, so no holiday file is involved.
 */
#include "views_fixture.h"

#include <QFile>

using namespace plandor;

namespace {

// Values for the rule argument of ShowDate and SetRule, which store them in Form1->SundayFirst.
constexpr bool MondayFirst = false;
constexpr bool SundayFirst = true;

// Returns the index of the highlighted week label, or -1 when none is. In the cases shown, label k
// carries week k+1, so week 11 gives 10. A second highlighted label fails the test, and the later
// index is returned.
int HighlightedWeekLabel()
{
    int found = -1;
    // All 53 labels are scanned, including the week-53 label when it is hidden.
    for (int k = 0; k < 53; ++k)
        if (ViewsTest::Highlighted(Form1->WeekLabels[k])) {
            EXPECT_EQ(found, -1) << "two weeks highlighted";
            found = k;
        }
    return found;
}

// Marks day (1-based, stored at day - 1) of one holiday record with a colour name and a text. The
// holiday-header test uses record 1 for a day in the shown month, 0 for an earlier month and 2 for
// a later one.
void SetHoliday(int record, int day, const QString& colour, const QString& name)
{
    feriedage& r = Form1->HolidayMonths[record];
    r.isHoliday[day - 1] = true;
    r.colourName[day - 1] = colour;
    r.holidayName[day - 1] = name;
}

}  // namespace

TEST_F(ViewsTest, FirstDrawingShowsTodaysWeekDayAndMonth)
{
    // Today is Wednesday 13 March 2024, week 11 under the default Monday-first rule.
    EXPECT_FALSE(Form1->SundayFirst);
    EXPECT_EQ(Form1->ShownWeek, 11);
    // Columns 0..4 are Monday 11 to Friday 15 March, and only column 2 (Wednesday 13) is blue.
    // MonthDayLabels[12] is day 13.
    EXPECT_EQ(HighlightedWeekLabel(), 10);
    EXPECT_EQ(Form1->WeekYearPanel->Caption(), "2024");
    EXPECT_FALSE(Form1->WeekLabels[52]->Visible());
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(HeaderDate(c), QDate(2024, 3, 11 + c)) << c;
        EXPECT_EQ(Form1->DayHeaders[c]->Color(), c == 2 ? clBlue : clWhite) << c;
    }
    EXPECT_TRUE(Highlighted(Form1->MonthDayLabels[12]));
    EXPECT_EQ(Form1->MonthNameLabel->Caption(), "March");
    EXPECT_EQ(Form1->WeekdayStrip->Caption(), "mo   tu  we   th   fr  sa   su");
}

TEST_F(ViewsTest, WeekColumnHighlightAndWeek53)
{
    struct Case {
        QDate date;
        bool rule;
        int week;
        int label;  // highlighted label, -1 for none
        bool week53Visible;
    };
    // Week 0 means the date lies before week 1, as on Friday 1 January 2010 under Monday first, so
    // no label is lit. Week 54 (Sunday 31 December 2000, Sunday first) has no label at all. On 29
    // December 2014 the week-53 label is highlighted although it stays hidden.
    const Case cases[] = {
        {QDate(2010, 1, 1), MondayFirst, 0, -1, false},
        {QDate(2010, 1, 4), MondayFirst, 1, 0, false},
        {QDate(2014, 12, 29), MondayFirst, 53, 52, false},  // hidden label highlighted
        {QDate(2015, 12, 31), MondayFirst, 53, 52, true},
        {QDate(2012, 12, 31), MondayFirst, 53, 52, true},
        {QDate(2000, 12, 31), SundayFirst, 54, -1, true},
        {QDate(2006, 12, 31), SundayFirst, 53, 52, false},
        {QDate(2005, 1, 1), SundayFirst, 1, 0, true},
        {QDate(2005, 1, 2), SundayFirst, 2, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.date.toString(Qt::ISODate) + (c.rule ? " Sunday first" : " Monday first")).toStdString());
        ShowDate(c.date, c.rule);
        EXPECT_EQ(Form1->ShownWeek, c.week);
        EXPECT_EQ(HighlightedWeekLabel(), c.label);
        EXPECT_EQ(Form1->WeekLabels[52]->Visible(), c.week53Visible);
        EXPECT_EQ(Form1->WeekYearPanel->Caption(), QString::number(c.date.year()));
        // Every label other than the expected one keeps a white background.
        for (int k = 0; k < 53; ++k) {
            if (k != c.label) {
                EXPECT_EQ(Form1->WeekLabels[k]->Color(), clWhite) << k;
            }
        }
    }
}

// Homework files are named a, year, two-digit week, .dff: a202403 is week 3 of 2024, and it marks
// label 2 with a blue font. They are created empty, so only their names matter here. a202305
// belongs to 2023 and shows only while a 2023 date is shown.
TEST_F(ViewsTest, HomeworkWeeksOfTheShownYearAreBlue)
{
    Form1->UserFolder = programFolder + "Anna/";
    QDir().mkpath(Form1->UserFolder);
    for (const char* name : {"a202403.dff", "a202411.dff", "a202305.dff"}) {
        QFile f(Form1->UserFolder + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ShowDate(QDate(2024, 3, 13), MondayFirst);
    EXPECT_EQ(Form1->WeekLabels[2]->Font().Color(), clBlue);
    EXPECT_EQ(Form1->WeekLabels[2]->Color(), clWhite);
    // Label 10 is both the shown week and the week of a202411; the highlight wins over the blue
    // font.
    EXPECT_TRUE(Highlighted(Form1->WeekLabels[10]));           // the shown week over its homework
    EXPECT_EQ(Form1->WeekLabels[4]->Font().Color(), clBlack);  // homework of 2023 only
    EXPECT_EQ(Form1->WeekLabels[3]->Font().Color(), clBlack);

    // Another year: its own files only, the old marks cleared.
    ShowDate(QDate(2023, 6, 1), MondayFirst);
    EXPECT_EQ(Form1->WeekLabels[4]->Font().Color(), clBlue);
    EXPECT_EQ(Form1->WeekLabels[2]->Font().Color(), clBlack);
}

TEST_F(ViewsTest, DayHeadersShowTheWeekOfTheRule)
{
    struct Case {
        QDate shown;
        bool rule;
        QDate monday;  // of the week shown in the headers
        int highlighted;
    };
    // A Sunday belongs to the next week under Sunday first and to the week before under Monday
    // first; a Saturday belongs to the week before under both. On a weekend no column is
    // highlighted (-1). The 2006 and 2004 rows cross a month and a year end.
    const Case cases[] = {
        {QDate(2005, 1, 2), SundayFirst, QDate(2005, 1, 3), -1},    // Sunday: the next week
        {QDate(2005, 1, 2), MondayFirst, QDate(2004, 12, 27), -1},  // Sunday: the week before
        {QDate(2005, 1, 1), SundayFirst, QDate(2004, 12, 27), -1},  // Saturday under both
        {QDate(2005, 1, 1), MondayFirst, QDate(2004, 12, 27), -1},
        {QDate(2006, 3, 1), MondayFirst, QDate(2006, 2, 27), 2},     // across a month end
        {QDate(2004, 12, 31), SundayFirst, QDate(2004, 12, 27), 4},  // across a year end
        {QDate(2005, 1, 3), SundayFirst, QDate(2005, 1, 3), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.shown.toString(Qt::ISODate) + (c.rule ? " Sunday first" : " Monday first")).toStdString());
        ShowDate(c.shown, c.rule);
        for (int col = 0; col < 5; ++col) {
            EXPECT_EQ(HeaderDate(col), c.monday.addDays(col)) << col;
            const bool on = col == c.highlighted;
            EXPECT_EQ(Form1->DayHeaders[col]->Color(), on ? clBlue : clWhite) << col;
            EXPECT_EQ(Form1->DayNameLabels[col]->Font().Color(), on ? clWhite : clBlack) << col;
            EXPECT_EQ(Form1->DayNumberLabels[col]->Font().Color(), on ? clWhite : clBlack) << col;
            // No holidays are set in this test, so every holiday label stays hidden.
            EXPECT_FALSE(Form1->HolidayLabels[col]->Visible());
        }
    }
}

TEST_F(ViewsTest, HolidaysInTheDayHeadersForEveryWeekdayAndBothRules)
{
    // The week of Monday 28 November 2005 reaches into December.
    const QDate monday(2005, 11, 28);
    // The week of Monday 28 November runs to Friday 2 December. Every pair of shown weekday s and
    // holiday weekday h is tried under both rules, which puts the two days in the same or in
    // different months.
    for (bool rule : {MondayFirst, SundayFirst}) {
        SetRule(rule);
        for (int s = 0; s < 5; ++s) {
            for (int h = 0; h < 5; ++h) {
                SCOPED_TRACE((QString("rule %1 shown %2 holiday %3").arg(rule).arg(s).arg(h)).toStdString());
                const QDate shown = monday.addDays(s), holiday = monday.addDays(h);
                for (feriedage& r : Form1->HolidayMonths)
                    r = feriedage();
                // Shown Wednesday 30 November (s 2) with holiday Friday 2 December (h 4): month 12
                // is later than 11, so record 2 is used. Two days in the same month use record 1.
                const int record = holiday.month() == shown.month() ? 1 : (holiday.month() < shown.month() ? 0 : 2);
                SetHoliday(record, holiday.day(), "clRed", "Feast");
                // slethelligdag is first set to the opposite of the expected result, so the check
                // after ShowWeekDays proves that ShowWeekDays enables it exactly when the shown
                // day is the holiday.
                Form1->slethelligdag->SetEnabled(s != h);
                Form1->ShowWeekDays(shown.year(), shown.month(), shown.day());

                EXPECT_EQ(Form1->slethelligdag->Enabled(), s == h);
                for (int c = 0; c < 5; ++c) {
                    const bool isShown = c == s, isHoliday = c == h;
                    EXPECT_EQ(Form1->DayHeaders[c]->Color(), isShown ? clBlue : clWhite) << c;
                    EXPECT_EQ(Form1->DayNameLabels[c]->Font().Color(), isShown ? clWhite : clBlack) << c;
                    EXPECT_EQ(Form1->YearLabels[c]->Font().Color(), isShown ? clWhite : clBlack) << c;
                    EXPECT_EQ(Form1->MonthLabels[c]->Font().Color(), isShown ? clWhite : clBlack) << c;
                    // The holiday colour on the day number overrides the white of the shown
                    // column.
                    const TColor number = isHoliday ? clRed : (isShown ? clWhite : clBlack);
                    EXPECT_EQ(Form1->DayNumberLabels[c]->Font().Color(), number) << c;
                    EXPECT_EQ(Form1->HolidayLabels[c]->Visible(), isHoliday) << c;
                    if (isHoliday) {
                        EXPECT_EQ(Form1->HolidayLabels[c]->Caption(), "Feast");
                        EXPECT_EQ(Form1->HolidayLabels[c]->Font().Color(), clRed);
                        EXPECT_EQ(Form1->HolidayLabels[c]->Color(), clWhite);
                    }
                }
            }
        }
    }
}

TEST_F(ViewsTest, WeekendKeepsTheHolidayDeleteItemAndDamagedColourPaintsBlack)
{
    // On Saturday 1 January 2005 ShowWeekDays leaves slethelligdag in whichever state it had.
    for (bool enabled : {true, false}) {
        Form1->slethelligdag->SetEnabled(enabled);
        Form1->ShowWeekDays(2005, 1, 1);  // Saturday
        EXPECT_EQ(Form1->slethelligdag->Enabled(), enabled);
    }
    // Day 5 of January is Wednesday, column 2 of the week of Monday 3 January. Its colour name is
    // one no colour matches, and the number is painted black.
    SetHoliday(1, 5, "no colour", "Odd");
    Form1->ShowWeekDays(2005, 1, 3);
    EXPECT_EQ(Form1->DayNumberLabels[2]->Font().Color(), clBlack);
    EXPECT_EQ(Form1->HolidayLabels[2]->Caption(), "Odd");
}

TEST_F(ViewsTest, MonthCalendarLayout)
{
    struct Case {
        int y, m;
        bool rule;
        int firstLeft, lastLeft, lastTop;  // day 1 always has Top 15
        bool visible29, visible30, visible31;
    };
    // Columns are 22 apart from Left 4 and rows 13 apart from Top 15. February 2005, Monday first:
    // 1 February is a Tuesday, so Left 26. 28 February is a Monday in the fifth row, so Left 4 and
    // Top 15 + 4 × 13 = 67. January 2005, Sunday first, starts on Saturday (136) and ends on
    // Monday 31 in the sixth row (Top 80).
    const Case cases[] = {
        {2005, 2, MondayFirst, 26, 4, 67, false, false, false},
        {2004, 2, SundayFirst, 4, 4, 67, true, false, false},
        {2005, 1, SundayFirst, 136, 26, 80, true, true, true},  // starts Saturday: six rows
        {2005, 5, MondayFirst, 136, 26, 80, true, true, true},  // starts Sunday: six rows
        {2005, 4, MondayFirst, 92, 114, 67, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((QString("%1-%2 rule %3").arg(c.y).arg(c.m).arg(c.rule)).toStdString());
        ShowDate(QDate(c.y, c.m, 1), c.rule);
        const int last = QDate(c.y, c.m, 1).daysInMonth();
        EXPECT_EQ(Form1->MonthDayLabels[0]->Left(), c.firstLeft);
        EXPECT_EQ(Form1->MonthDayLabels[0]->Top(), 15);
        EXPECT_EQ(Form1->MonthDayLabels[last - 1]->Left(), c.lastLeft);
        EXPECT_EQ(Form1->MonthDayLabels[last - 1]->Top(), c.lastTop);
        EXPECT_EQ(Form1->MonthDayLabels[28]->Visible(), c.visible29);
        EXPECT_EQ(Form1->MonthDayLabels[29]->Visible(), c.visible30);
        EXPECT_EQ(Form1->MonthDayLabels[30]->Visible(), c.visible31);
        EXPECT_EQ(Form1->MonthNameLabel->Caption(), Form1->DayMonthNames.LongMonth(c.m));
    }
    // Day captions are padded to four characters with a leading and a trailing blank.
    EXPECT_EQ(Form1->MonthDayLabels[4]->Caption(), "  5 ");
    EXPECT_EQ(Form1->MonthDayLabels[11]->Caption(), " 12 ");
    EXPECT_EQ(Form1->WeekdayStrip->Caption(), "mo   tu  we   th   fr  sa   su");
    // SetRule alone rebuilds the weekday strip through BuildWeekdayHeader, without a redraw of the
    // dates.
    SetRule(SundayFirst);
    EXPECT_EQ(Form1->WeekdayStrip->Caption(), "su  mo  tu   we  th   fr  sa  ");
}

TEST_F(ViewsTest, MonthCalendarColours)
{
    // January 2005: Sundays 2, 9, 16; Saturday 1.
    SetRule(MondayFirst);
    SetHoliday(1, 3, "clGreen", "Monday off");
    SetHoliday(1, 16, "clGreen", "Sunday off");
    SetHoliday(1, 9, "clGreen", "Shown");
    Form1->ShowMonthCalendar(2005, 1, 9);
    // Sunday 9 is both shown and a holiday, and the highlight wins. On Sunday 16 the Sunday red
    // wins over the holiday green, while the Monday holiday on the 3rd is green and Saturday the
    // 1st stays black.
    EXPECT_TRUE(Highlighted(Form1->MonthDayLabels[8]));  // shown Sunday and holiday
    const struct {
        int day;
        TColor text;
    } expected[] = {{1, clBlack}, {2, clRed}, {3, clGreen}, {4, clBlack}, {16, clRed}};
    for (const auto& e : expected) {
        EXPECT_EQ(Form1->MonthDayLabels[e.day - 1]->Font().Color(), e.text) << e.day;
        EXPECT_EQ(Form1->MonthDayLabels[e.day - 1]->Color(), clWhite) << e.day;
    }
}

TEST_F(ViewsTest, ClicksOnCalendarDaysAndWeekLabels)
{
    // Clicking day label 19 shows 20 January, a Thursday, in header column 3, and clears the
    // highlight of the 12th.
    ShowDate(QDate(2005, 1, 12), MondayFirst);
    Form1->MonthDayLabels[19]->Click();
    EXPECT_EQ(Shown(), QDate(2005, 1, 20));
    EXPECT_TRUE(Highlighted(Form1->MonthDayLabels[19]));
    EXPECT_EQ(Form1->MonthDayLabels[11]->Color(), clWhite);
    EXPECT_EQ(HeaderDate(3), QDate(2005, 1, 20));

    // Clicking label 9 goes to week 10 and shows its first day.
    Form1->WeekLabels[9]->Click();  // week 10 of 2005 begins on Monday 7 March
    EXPECT_EQ(Shown(), QDate(2005, 3, 7));
    EXPECT_EQ(Form1->ShownWeek, 10);
    EXPECT_EQ(HighlightedWeekLabel(), 9);
}

TEST_F(ViewsTest, GoToWeekFindsTheFirstDayOfTheWeek)
{
    struct Case {
        int year;
        bool rule;
        int week;
        QDate expected;  // invalid: the week does not occur, the date stays
    };
    // When 1 January lies in week 1, week 1 starts on 1 January even mid-week (2015, 2006). When
    // it lies in week 0, week 1 starts on the first Monday (4 January 2021). Weeks that do not
    // occur (53 in 2010 Monday first, -1, 0) leave the date unchanged.
    const Case cases[] = {
        {2015, MondayFirst, 1, QDate(2015, 1, 1)},
        {2015, MondayFirst, 52, QDate(2015, 12, 21)},
        {2015, MondayFirst, 53, QDate(2015, 12, 28)},
        {2021, MondayFirst, 1, QDate(2021, 1, 4)},  // 1 January lies in week 0
        {2021, MondayFirst, 52, QDate(2021, 12, 27)},
        {2012, MondayFirst, 53, QDate(2012, 12, 31)},
        {2006, SundayFirst, 1, QDate(2006, 1, 1)},
        {2006, SundayFirst, 52, QDate(2006, 12, 24)},
        {2006, SundayFirst, 53, QDate(2006, 12, 31)},
        {2010, SundayFirst, 53, QDate(2010, 12, 26)},
        {2000, SundayFirst, 54, QDate(2000, 12, 31)},
        {2010, MondayFirst, 53, QDate()},
        {2010, MondayFirst, -1, QDate()},
        {2010, SundayFirst, 0, QDate()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((QString("%1 week %2 rule %3").arg(c.year).arg(c.week).arg(c.rule)).toStdString());
        // Starting from 15 June lets an unchanged date be told apart from every expected one.
        const QDate start(c.year, 6, 15);
        ShowDate(start, c.rule);
        Form1->GoToWeek(c.week);
        EXPECT_EQ(Shown(), c.expected.isValid() ? c.expected : start);
        if (c.expected.isValid()) {
            EXPECT_EQ(Form1->ShownWeek, c.week);
            // The found day is highlighted in the month calendar, which shows the calendar was
            // redrawn for the new date.
            EXPECT_TRUE(Highlighted(Form1->MonthDayLabels[c.expected.day() - 1]));
        }
    }
}
