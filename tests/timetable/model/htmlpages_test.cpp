// The exported pages built from plain inputs: the week page line by line, the school
// line, the month grids of the calendar page under both week rules, and the escaping of
// every text that comes from the user.
#include "timetable/model/dates.h"
#include "timetable/model/htmlpages.h"

#include <gtest/gtest.h>

#include <vector>

using namespace htmlpages;

namespace {

// Week page input with every HTML special character in one subject, start times given as hours
// times 100 plus minutes, and three filled cells of the 5 by 12 grid indexed by day, then row.
WeekPageInput WeekFixture()
{
    WeekPageInput in;
    in.pageName = QStringLiteral("Ann");
    in.className = QStringLiteral("7b");
    in.schoolText = QStringLiteral("?");
    in.dayNames = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday"};
    in.startTimes = {800, 1345, 905, 0, 2359};
    in.cells[0][0] = QStringLiteral("<b>&\"x\"");
    in.cells[0][1] = QStringLiteral("Maths");
    in.cells[4][11] = QStringLiteral("Art");
    return in;
}

TEST(HtmlPagesTest, WeekPageLinesWithStartTimesBlanksAndEscapedSubjects)
{
    const QStringList page = WeekPage(WeekFixture());
    ASSERT_EQ(page.size(), 103);
    EXPECT_EQ(page[0], "<html>");
    EXPECT_EQ(page[2], "<title>Ann</title>");
    EXPECT_EQ(page[4], R"(<body bgcolor="#FFFFFF">)");
    EXPECT_EQ(page[6], "<p>Ann 7b ?</p>");
    EXPECT_EQ(page[7], R"(<table border="2" cellpadding="2" cellspacing="3" width="100%">)");
    // Each day's header puts its start time, zero padded as HH:MM, before its bold name: 800 gives
    // 08:00 and 905 gives 09:05.
    EXPECT_EQ(page[9], R"(<td align="center" width="20%">08:00<font size="4"><strong> Monday</strong></font></td>)");
    EXPECT_EQ(page[10], R"(<td align="center" width="20%">13:45<font size="4"><strong> Tuesday</strong></font></td>)");
    EXPECT_EQ(page[11], R"(<td align="center" width="20%">09:05<font size="4"><strong> Wednesday</strong></font></td>)");
    EXPECT_EQ(page[14], "</tr>");

    // Row r, day d stands at line 16 + 7r + 1 + d (1-based).
    const auto cell = [&page](int d, int r) { return page[15 + 7 * r + 1 + d]; };
    // Every row opens with <tr> and closes with </tr> six lines later, with the five day cells
    // between.
    for (int r = 0; r < 12; ++r) {
        EXPECT_EQ(page[15 + 7 * r], "<tr>");
        EXPECT_EQ(page[15 + 7 * r + 6], "</tr>");
    }
    // The characters <, >, & and the double quote are each written as an entity.
    EXPECT_EQ(cell(0, 0), R"(<td align="center" width="20%">&lt;b&gt;&amp;&quot;x&quot;</td>)");
    EXPECT_EQ(cell(0, 1), R"(<td align="center" width="20%">Maths</td>)");
    EXPECT_EQ(cell(4, 11), R"(<td align="center" width="20%">Art</td>)");
    // A cell with no subject holds &nbsp; so that the table cell is not left empty.
    EXPECT_EQ(cell(1, 0), R"(<td align="center" width="20%">&nbsp;</td>)");
    EXPECT_EQ(page[99], "</table>");
    EXPECT_EQ(page[100], "</center></div>");
    EXPECT_EQ(page[102], "</html>");
}

TEST(HtmlPagesTest, NamesAndSchoolCardAreEscapedAroundTheLineBreak)
{
    WeekPageInput in = WeekFixture();
    in.pageName = QStringLiteral("O'Neil");
    in.className = QStringLiteral("<7b>");
    // SchoolText joins the first, fifth and sixth entries with single spaces and ends with <BR>.
    // On the page the user's text is escaped while that <BR> stays markup.
    in.schoolText = SchoolText(QStringList{"A&B School", "street", "zip", "town", "555", "<666>"});
    const QStringList page = WeekPage(in);
    // The single quote becomes &#39; in both the title and the paragraph.
    EXPECT_EQ(page[2], "<title>O&#39;Neil</title>");
    EXPECT_EQ(page[6], "<p>O&#39;Neil &lt;7b&gt; A&amp;B School 555 &lt;666&gt;<BR></p>");

    // Without a school card the text is a question mark, as the fixture uses. Entries missing from
    // a short list read as empty, hence the two spaces in "Only  <BR>".
    EXPECT_EQ(SchoolText(std::nullopt), "?");
    EXPECT_EQ(SchoolText(QStringList{"Only"}), "Only  <BR>");
    EXPECT_EQ(SchoolText(QStringList{}), "  <BR>");
    // PageName drops the ".dfd" ending, and a name without that ending gives an empty string.
    EXPECT_EQ(PageName(QStringLiteral("Ann.dfd")), "Ann");
    EXPECT_EQ(PageName(QStringLiteral("abc")), "");
}

// One calendar case: the date shown, the week rule, the expected month of the first grid and, for
// both grids, the week number of each of the six rows and the rows framed as the shown week.
struct GridCase {
    const char* name;
    int y, m, d;
    bool sundayFirst;
    int firstYear, firstMonth;
    int firstColumn;          // column of the 1st in the first grid, 1..7
    std::vector<int> weeks1;  // per row; 0 for a row without days
    std::vector<int> weeks2;
    std::vector<int> framed1;  // row indexes 0..5
    std::vector<int> framed2;
};

// Week numbers run across year ends: the first row of January 2027 is still week 53 and the last
// row of December 2025 is already week 1. The 2 April 2026, 3 March 2027 and 2 January 2027 cases
// expect a first grid one month before the shown month. For 2 January 2027 no row of either grid
// is framed.
const GridCase gridCases[] = {
    {"March 2026", 2026, 3, 11, false, 2026, 3, 7, {9, 10, 11, 12, 13, 14}, {14, 15, 16, 17, 18, 0}, {2}, {}},
    {"week of 1 April", 2026, 4, 2, false, 2026, 3, 7, {9, 10, 11, 12, 13, 14}, {14, 15, 16, 17, 18, 0}, {5}, {0}},
    {"January 2027 before week 1", 2027, 1, 15, false, 2027, 1, 5, {53, 1, 2, 3, 4, 0}, {5, 6, 7, 8, 0, 0}, {2}, {}},
    {"December 2025 into week 1", 2025, 12, 10, false, 2025, 12, 1, {49, 50, 51, 52, 1, 0}, {1, 2, 3, 4, 5, 0}, {1}, {}},
    {"February 2027 of four rows", 2027, 3, 3, false, 2027, 2, 1, {5, 6, 7, 8, 0, 0}, {9, 10, 11, 12, 13, 0}, {}, {0}},
    {"May 2026 ends on a Sunday", 2026, 5, 13, false, 2026, 5, 5, {18, 19, 20, 21, 22, 0}, {23, 24, 25, 26, 27, 0}, {2}, {}},
    {"Sunday first March 2026", 2026, 3, 11, true, 2026, 3, 1, {10, 11, 12, 13, 14, 0}, {14, 15, 16, 17, 18, 0}, {1}, {}},
    {"week 0 of 2027", 2027, 1, 2, false, 2026, 12, 2, {49, 50, 51, 52, 53, 0}, {53, 1, 2, 3, 4, 0}, {}, {}},
};

TEST(HtmlPagesTest, MonthGridsWeekNumbersAndTheFramedWeek)
{
    for (const GridCase& c : gridCases) {
        SCOPED_TRACE(c.name);
        // CalendarMonths gets only the year, the month and this week number, not the day, so the
        // framed rows follow from the week number.
        const int shownWeek = dates::WeekNumber(c.y, c.m, c.d, c.sundayFirst);
        const auto grids = CalendarMonths(c.y, c.m, shownWeek, c.sundayFirst);
        EXPECT_EQ(grids[0].year, c.firstYear);
        EXPECT_EQ(grids[0].month, c.firstMonth);
        // The second grid is the month after the first, wrapping from December to January of the
        // next year.
        EXPECT_EQ(grids[1].month, c.firstMonth % 12 + 1);
        EXPECT_EQ(grids[1].year, c.firstMonth == 12 ? c.firstYear + 1 : c.firstYear);
        // Row 0 is blank before the column of the 1st and counts up from 1 after it. March 2026,
        // Monday first, has the 1st in column 7, so columns 0 to 5 hold 0 and column 6 gives 6 + 2
        // - 7 = 1.
        for (int col = 0; col < 7; ++col)
            EXPECT_EQ(grids[0].day[0][col], col + 1 < c.firstColumn ? 0 : col + 2 - c.firstColumn);

        const std::vector<int>* weeks[] = {&c.weeks1, &c.weeks2};
        const std::vector<int>* framed[] = {&c.framed1, &c.framed2};
        for (int g = 0; g < 2; ++g) {
            int lastDay = 0;
            // A row without days must report hasDays false, and its week number is not checked.
            for (int r = 0; r < 6; ++r) {
                const int expected = (*weeks[g])[r];
                EXPECT_EQ(grids[g].hasDays[r], expected != 0) << "grid " << g << " row " << r;
                if (expected != 0) {
                    EXPECT_EQ(grids[g].week[r], expected) << "grid " << g << " row " << r;
                }
                bool isFramed = false;
                for (int f : *framed[g])
                    isFramed = isFramed || f == r;
                EXPECT_EQ(grids[g].framed[r], isFramed) << "grid " << g << " row " << r;
                // Days must rise by exactly one across columns and rows, with zeros only as
                // blanks, and end on the month's length.
                for (int col = 0; col < 7; ++col)
                    if (grids[g].day[r][col] != 0) {
                        EXPECT_EQ(grids[g].day[r][col], lastDay + 1);
                        lastDay = grids[g].day[r][col];
                    }
            }
            EXPECT_EQ(lastDay, dates::MonthLength(grids[g].year, grids[g].month));
        }
    }
    // Sunday first: 1 April 2026, a Wednesday, in column 4.
    const auto sunday = CalendarMonths(2026, 3, 11, true);
    EXPECT_EQ(sunday[1].day[0][3], 1);
    EXPECT_EQ(sunday[1].day[0][2], 0);
}

// Calendar input for March and April 2026 with week 11 shown, the text needing escapes at day 2,
// row 3, and five day boxes for 9 to 13 March without a visible holiday.
CalendarPageInput CalendarFixture()
{
    CalendarPageInput in;
    in.pageName = QStringLiteral("Ann");
    in.year = 2026;
    in.month = 3;
    in.shownWeek = 11;
    in.weekText = QStringLiteral("week");
    in.weekdayAbbreviations = {"mo", "tu", "we", "th", "fr", "sa", "su"};
    in.longMonthNames = {"January", "February", "March", "April", "May", "June", "July",
                         "August", "September", "October", "November", "December"};
    in.dayNames = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday"};
    in.cells[2][3] = QStringLiteral("<b>&\"x\"");
    for (int k = 0; k < 5; ++k)
        in.dayBoxes[k] = {in.dayNames[k], QStringLiteral("Mar"), QString::number(9 + k), QStringLiteral("2026"), {}, false};
    return in;
}

TEST(HtmlPagesTest, CalendarPageBlocksInOrder)
{
    const QStringList page = CalendarPage(CalendarFixture());
    ASSERT_EQ(page.size(), 341);
    EXPECT_EQ(page[2], "<title>Ann</title>");
    EXPECT_EQ(page[6], R"(<table border="0" cellpadding="0" cellspacing="0" width="100%">)");
    EXPECT_EQ(page[8], R"(<td width="8%"><div align="left"><table border="1" cellspacing="0" width="100%">)");
    // First grid header after its four opening lines.
    EXPECT_EQ(page[16], R"(<td width="12%"><font size="2">week</font></td>)");
    EXPECT_EQ(page[17], R"(<td align="right" width="12%"><font size="2"><strong>mo</strong></font></td>)");
    EXPECT_EQ(page[23], R"(<td align="right" width="12%"><font size="2"><strong>su</strong></font></td>)");
    // Week rows of March: row 1 begins at line 26, 13 lines each.
    const auto row = [&page](int first, int r, int line) { return page[first + 13 * r + line - 1]; };
    EXPECT_EQ(row(25, 0, 1), R"(<div align="left"><table border="0" cellpadding="0" cellspacing="0" width="100%">)");
    EXPECT_EQ(row(25, 0, 5), R"(<td width="12%"><font size="2">9</font></td>)");
    EXPECT_EQ(row(25, 0, 6), R"(<td align="right" width="12%"><font size="2">&nbsp;</font></td>)");
    EXPECT_EQ(row(25, 0, 12), R"(<td align="right" width="12%"><font size="2">1</font></td>)");
    // Row 2 is week 11, the shown week, so its table has border 1 to frame it.
    EXPECT_EQ(row(25, 2, 1), R"(<div align="left"><table border="1" cellpadding="0" cellspacing="0" width="100%">)");
    EXPECT_EQ(row(25, 2, 5), R"(<td width="12%"><font size="2">11</font></td>)");
    EXPECT_EQ(row(25, 5, 13), "</tr></table></div></td></tr></table></div>");
    // Each grid ends with its month title, the long name and the year, then a closing line. The
    // first grid's closing line ends the table row, the second grid's ends its cell.
    EXPECT_EQ(page[105], R"(<td align="center" width="100%"><font size="2">March 2026</font></td>)");
    EXPECT_EQ(page[106], "</tr></table></div></td></tr></table></center></div></td></tr>");
    EXPECT_EQ(page[108], R"(<td width="100%"><div align="left"><table border="0" cellpadding="0" cellspacing="1" width="100%">)");
    // April's sixth row is empty: no week, no days.
    EXPECT_EQ(row(121, 5, 1), R"(<div align="left"><table border="0" cellpadding="0" cellspacing="0" width="100%">)");
    // An empty row writes &nbsp; where the week number would be.
    EXPECT_EQ(row(121, 5, 5), R"(<td width="12%"><font size="2">&nbsp;</font></td>)");
    EXPECT_EQ(row(121, 0, 5), R"(<td width="12%"><font size="2">14</font></td>)");
    EXPECT_EQ(page[201], R"(<td align="center" width="100%"><font size="2">April 2026</font></td>)");
    EXPECT_EQ(page[202], "</tr></table></div></td></tr></table></div></td>");
    // Timetable cell.
    EXPECT_EQ(page[203], R"(<td width="20%"><div align="left"><table border="1" cellspacing="1" width="100%">)");
    EXPECT_EQ(page[205], R"(<td align="center" width="20%"><font size="2"><strong>Monday</strong></font></td>)");
    EXPECT_EQ(page[211 + 7 * 3 + 1 + 2], R"(<td align="center" width="20%"><font size="2">&lt;b&gt;&amp;&quot;x&quot;</font></td>)");
    EXPECT_EQ(page[212], R"(<td align="center" width="20%"><font size="2">&nbsp;</font></td>)");
    EXPECT_EQ(page[295], "</table></div></td></tr></table></center></div>");
    // Day boxes.
    EXPECT_EQ(page[296], R"(<div align="center"><center>)");
    // A day box's heading joins the day name, month, day and year with single spaces. Boxes are
    // eight lines apart: Monday's heading is at 302 and Tuesday's at 310.
    EXPECT_EQ(page[302], "Monday Mar 9 2026</td>");
    EXPECT_EQ(page[304], "</div><p><br><br><br><br><br></p></td>");
    EXPECT_EQ(page[338], "</table></center></div>");
    EXPECT_EQ(page[340], "</html>");
}

TEST(HtmlPagesTest, VisibleHolidayNamesAddEscapedLinesAndSundayFirstReordersTheHeader)
{
    CalendarPageInput in = CalendarFixture();
    in.dayBoxes[1].holiday = QStringLiteral("Spring <break> & more");
    in.dayBoxes[1].holidayVisible = true;
    in.dayBoxes[3].holiday = QStringLiteral("hidden");
    in.sundayFirst = true;
    in.weekdayAbbreviations = {"su", "mo", "tu", "we", "th", "fr", "sa"};
    const QStringList page = CalendarPage(in);
    // One line more than the fixture's 341: only the visible holiday adds a line, and the hidden
    // one writes nothing, as the last check shows.
    ASSERT_EQ(page.size(), 342);
    // Header abbreviations come out in the order given, so the caller passes them Sunday first.
    EXPECT_EQ(page[17], R"(<td align="right" width="12%"><font size="2"><strong>su</strong></font></td>)");
    // Sunday first: 1 March 2026 in the first column, week 10.
    EXPECT_EQ(page[25 + 4], R"(<td width="12%"><font size="2">10</font></td>)");
    EXPECT_EQ(page[25 + 5], R"(<td align="right" width="12%"><font size="2">1</font></td>)");
    // Row 1 holds week 11 under the Sunday rule and is framed.
    EXPECT_EQ(page[25 + 13], R"(<div align="left"><table border="1" cellpadding="0" cellspacing="0" width="100%">)");
    // Tuesday's box: its holiday line between the table close and the paragraph.
    EXPECT_EQ(page[310], "Tuesday Mar 10 2026</td>");
    EXPECT_EQ(page[311], "</tr></table>");
    // The holiday name is escaped like every text from the user.
    EXPECT_EQ(page[312], "Spring &lt;break&gt; &amp; more");
    EXPECT_EQ(page[313], "</div><p><br><br><br><br><br></p></td>");
    EXPECT_FALSE(page.contains("hidden"));
}

}  // namespace
