/*
 * Tests the date picker dialog. It lays out a month's day labels under the main window's weekday
 * header for Monday-first and Sunday-first weeks. Its month and year steppers cut the day to the
 * target month's length and stop at the ends of the calendar. It colours the picked day and
 * Sundays, and clicking a day and then its button closes it with mrYes. Each test writes the
 * picked year, month and day straight into Form9 and calls FormShow to lay the month out.
 */
#include "holidays_fixture.h"

#include <QDate>

using namespace plandor;

namespace {

class DatePickerTest : public HolidayWindowTest {
protected:
    // The weekday rule must be set on Form1 and its header rebuilt before FormShow, because the
    // picker copies that header and places the days by it.
    static void Open(QDate date, bool sundayFirst)
    {
        Form1->SundayFirst = sundayFirst;
        Form1->BuildWeekdayHeader();
        Form9->PickedYear = date.year();
        Form9->PickedMonth = date.month();
        Form9->PickedDay = date.day();
        Form9->FormShow(Form9);
    }

    static QDate Picked() { return QDate(Form9->PickedYear, Form9->PickedMonth, Form9->PickedDay); }
    // Days are numbered from 1 here but stored from index 0, so Day(1) is DayLabels[0].
    static TLabel* Day(int k) { return Form9->DayLabels[k - 1]; }
};

TEST_F(DatePickerTest, WeeksUnderBothRules)
{
    struct Case {
        QDate month;
        bool sundayFirst;
        int firstLeft, lastLeft, lastTop;  // day 1 always sits in row 2 (Top 41)
        bool visible29, visible30, visible31;
    };
    // Columns step 22 from Left 6 to 138, and rows step 13 from Top 41. Example: May 2005 with
    // Monday first puts day 1 in column 7. Day 31 is then 30 cells on, which is row 5, column 2,
    // so Left 28 and Top 41+5*13=106.
    const Case cases[] = {
        {QDate(2005, 5, 1), false, 138, 28, 106, true, true, true},  // starts on a Sunday
        {QDate(2005, 5, 1), true, 6, 50, 93, true, true, true},
        {QDate(2004, 2, 1), false, 138, 138, 93, true, false, false},  // 29 days
        {QDate(2005, 2, 1), true, 50, 28, 93, false, false, false},    // 28 days
        {QDate(2005, 1, 1), true, 138, 28, 106, true, true, true},     // starts on a Saturday
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.month.toString(Qt::ISODate) + (c.sundayFirst ? " Sunday first" : " Monday first")).toStdString());
        Open(c.month, c.sundayFirst);
        const int last = c.month.daysInMonth();
        EXPECT_EQ(Day(1)->Left(), c.firstLeft);
        EXPECT_EQ(Day(1)->Top(), 41);
        EXPECT_EQ(Day(last)->Left(), c.lastLeft);
        EXPECT_EQ(Day(last)->Top(), c.lastTop);
        EXPECT_EQ(Day(29)->Visible(), c.visible29);
        EXPECT_EQ(Day(30)->Visible(), c.visible30);
        EXPECT_EQ(Day(31)->Visible(), c.visible31);
        EXPECT_EQ(Form9->Panel3->Caption(), Form1->WeekdayHeader);
    }
    // The last case is Sunday first, so the header left behind starts with Sunday.
    EXPECT_EQ(Form9->Panel3->Caption(), "su  mo  tu   we  th   fr  sa  ");
}

TEST_F(DatePickerTest, SteppersKeepTheDayInsideTheMonth)
{
    struct Case {
        QDate from;
        // A pointer to member lets each case call its stepper handler directly, with a null
        // sender.
        void (TForm9::*step)(TObject*);
        QDate to;
    };
    // mdop and mdned step a month, and op and ned step a year. The day is cut to the target
    // month's last day, so 31 March plus a month gives 30 April. At 9999-12-31 and 0001-01-01 the
    // date does not move.
    const Case cases[] = {
        {QDate(2004, 3, 31), &TForm9::mdopClick, QDate(2004, 4, 30)},
        {QDate(2004, 3, 31), &TForm9::mdnedClick, QDate(2004, 2, 29)},
        {QDate(2005, 3, 31), &TForm9::mdnedClick, QDate(2005, 2, 28)},
        {QDate(2004, 2, 29), &TForm9::opClick, QDate(2005, 2, 28)},
        {QDate(2004, 2, 29), &TForm9::nedClick, QDate(2003, 2, 28)},
        {QDate(2004, 12, 15), &TForm9::mdopClick, QDate(2005, 1, 15)},
        {QDate(2005, 1, 15), &TForm9::mdnedClick, QDate(2004, 12, 15)},
        {QDate(9999, 12, 31), &TForm9::opClick, QDate(9999, 12, 31)},  // the calendar ends here
        {QDate(9999, 12, 31), &TForm9::mdopClick, QDate(9999, 12, 31)},
        {QDate(1, 1, 1), &TForm9::mdnedClick, QDate(1, 1, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from.toString(Qt::ISODate).toStdString());
        Open(c.from, false);
        (Form9->*c.step)(nullptr);
        EXPECT_EQ(Picked(), c.to);
        // The year and short month are shown with two leading spaces.
        EXPECT_EQ(Form9->Edit1->Text(), "  " + QString::number(c.to.year()));
        EXPECT_EQ(Form9->Edit2->Text(), "  " + Form1->DayMonthNames.ShortMonth(c.to.month()));
        EXPECT_EQ(Form9->Label1->Caption(), Form1->DayMonthNames.LongMonth(c.to.month()));
        EXPECT_EQ(Day(c.to.day())->Color(), clBlue);
    }
    // The buttons are wired to them.
    Open(QDate(2004, 3, 31), false);
    Form9->mdop->Click();
    Form9->op->Click();
    Form9->ned->Click();
    Form9->mdned->Click();
    EXPECT_EQ(Picked(), QDate(2004, 3, 30));
}

TEST_F(DatePickerTest, CaptionsColoursAndAClickedDay)
{
    Open(QDate(2005, 1, 9), false);  // a Sunday; the 2nd and 16th are Sundays too
    // Captions are four characters wide: one digit gets two leading spaces, two digits get one.
    EXPECT_EQ(Day(5)->Caption(), "  5 ");
    EXPECT_EQ(Day(12)->Caption(), " 12 ");
    EXPECT_EQ(Day(9)->Color(), clBlue);
    EXPECT_EQ(Day(9)->Font().Color(), clWhite);
    EXPECT_EQ(Day(2)->Font().Color(), clRed);
    EXPECT_EQ(Day(2)->Color(), clWhite);
    EXPECT_EQ(Day(3)->Font().Color(), clBlack);
    EXPECT_TRUE(Day(1)->Font().Style().Contains(fsBold));

    // Clicking a day moves the blue highlight. The old day, a Sunday, goes back to white with red
    // text.
    Day(16)->Click();
    EXPECT_EQ(Picked(), QDate(2005, 1, 16));
    EXPECT_EQ(Day(16)->Color(), clBlue);
    EXPECT_EQ(Day(9)->Color(), clWhite);
    EXPECT_EQ(Day(9)->Font().Color(), clRed);
    EXPECT_EQ(Form9->Edit1->Text(), "  2005");
    EXPECT_EQ(Form9->Edit2->Text(), "  Jan");
}

TEST_F(DatePickerTest, ResultOfTheDialog)
{
    Form9->SetCaption("Pick new date");
    Form9->PickedYear = 2004;
    Form9->PickedMonth = 12;
    Form9->PickedDay = 22;
    SetModalHandler([](TForm* f) {
        EXPECT_EQ(f, Form9);
        EXPECT_EQ(Form9->Label1->Caption(), "December");
        Form9->mdop->Click();
        // DayLabels[2] is day 3 of January 2005. Button1's click sets the modal result that the
        // handler returns.
        Form9->DayLabels[2]->Click();
        Form9->Button1->Click();
        return Form9->ModalResult();
    });
    EXPECT_EQ(Form9->ShowModal(), mrYes);
    // December 22 steps one month to January 22, and the click then picks day 3.
    EXPECT_EQ(Picked(), QDate(2005, 1, 3));
}

}  // namespace
