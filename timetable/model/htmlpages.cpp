/*
 * Builds both export pages as lists of HTML lines, each helper appending one block of markup in
 * page order. Several helpers close tags that the caller or an earlier helper opened, so the calls
 * in CalendarPage must keep their order and each closing string must match what is open.
 * CalendarMonths works out both month grids before any markup: LayOutDays places the days,
 * NumberRows numbers the rows, and the framed flags tell AddWeekRows which row gets a border.
 * Input texts enter through EscapeHtml or CellText, except schoolText, which arrives as HTML.
 */
#include "timetable/model/htmlpages.h"

#include "timetable/model/dates.h"
#include "timetable/model/lessongrid.h"

namespace htmlpages {

namespace {

const QString Blank = QStringLiteral("&nbsp;");

QString CellText(const QString& caption)
{
    return caption.isEmpty() ? Blank : EscapeHtml(caption);
}

// Leaves a centred block open; WeekPage's closing lines or, on the calendar page, AddTimetableCell
// close it.
void AddPageHead(QStringList& out, const QString& pageName)
{
    out << QStringLiteral("<html>") << QStringLiteral("<head>")
        << QStringLiteral("<title>") + EscapeHtml(pageName) + QStringLiteral("</title>")
        << QStringLiteral("</head>") << QStringLiteral(R"(<body bgcolor="#FFFFFF">)")
        << QStringLiteral(R"(<div align="center"><center>)");
}

// Column 1..7 of a date in the grid: Monday first by ISO weekday, Sunday first by day of week.
int Column(int y, int m, int d, bool sundayFirst)
{
    const int dow = dates::DayOfWeek(y, m, d);
    return sundayFirst ? dow : dates::IsoWeekday(dow);
}

MonthGrid LayOutDays(int y, int m, bool sundayFirst)
{
    MonthGrid g;
    g.year = y;
    g.month = m;
    const int first = Column(y, m, 1, sundayFirst);
    const int length = dates::MonthLength(y, m);
    for (int i = 0; i < 42; ++i) {
        // day = i - first + 2, so the 1st lands in cell first - 1: with the 1st in column 3, cells
        // 0 and 1 keep 0 and cell 2 holds 1. Six rows suffice, as a 31-day month starting in
        // column 7 ends in cell 36.
        const int day = i - (first - 1) + 1;
        if (day >= 1 && day <= length) {
            g.day[i / 7][i % 7] = day;
            // A row left unflagged shows no week number, is never framed, and is passed over when
            // CalendarMonths looks for the last week.
            g.hasDays[i / 7] = true;
        }
    }
    return g;
}

// Rows 2..6 count on from row 1; the count starts again at 1 past the year's last week,
// tested before rows 2, 5 and 6 only.
void NumberRows(MonthGrid& g, int w, bool sundayFirst)
{
    const int count = dates::WeekCount(g.year, sundayFirst);
    g.week[0] = w;
    for (int r = 1; r < 6; ++r) {
        ++w;
        // With w = 52 in a 52-week year the rows read 52, 1, 2, 3, 4, 5. A number passing the
        // count in rows 3 or 4 is reset at row 5.
        if ((r == 1 || r == 4 || r == 5) && w > count)
            w = 1;
        g.week[r] = w;
    }
}

void AddGridHeader(QStringList& out, const CalendarPageInput& in)
{
    // Its last line closes its own inner table and then the table the caller opened just before
    // it, so it must follow such an open table.
    out << QStringLiteral("<tr>")
        << QStringLiteral(R"(<td width="100%"><div align="left"><table border="0" cellpadding="0" cellspacing="0" width="100%">)")
        << QStringLiteral("<tr>")
        << QStringLiteral(R"(<td width="12%"><font size="2">)") + EscapeHtml(in.weekText) + QStringLiteral("</font></td>");
    for (const QString& abbreviation : in.weekdayAbbreviations)
        out << QStringLiteral(R"(<td align="right" width="12%"><font size="2"><strong>)") + EscapeHtml(abbreviation)
                + QStringLiteral("</strong></font></td>");
    out << QStringLiteral("</tr></table></div></td></tr></table></div>");
}

void AddWeekRows(QStringList& out, const MonthGrid& g)
{
    for (int r = 0; r < 6; ++r) {
        // Each week row is a table of its own, so framing a week only sets that table's border to
        // 1.
        out << (g.framed[r]
                    ? QStringLiteral(R"(<div align="left"><table border="1" cellpadding="0" cellspacing="0" width="100%">)")
                    : QStringLiteral(R"(<div align="left"><table border="0" cellpadding="0" cellspacing="0" width="100%">)"))
            << QStringLiteral("<tr>")
            << QStringLiteral(R"(<td width="100%"><div align="left"><table border="0" cellpadding="0" cellspacing="0" width="100%">)")
            << QStringLiteral("<tr>")
            << QStringLiteral(R"(<td width="12%"><font size="2">)")
                + (g.hasDays[r] ? QString::number(g.week[r]) : Blank) + QStringLiteral("</font></td>");
        for (int c = 0; c < 7; ++c)
            out << QStringLiteral(R"(<td align="right" width="12%"><font size="2">)")
                    + (g.day[r][c] ? QString::number(g.day[r][c]) : Blank) + QStringLiteral("</font></td>");
        out << QStringLiteral("</tr></table></div></td></tr></table></div>");
    }
}

void AddGridCaption(QStringList& out, const CalendarPageInput& in, const MonthGrid& g, const QString& closing)
{
    // The caller's closing string shuts this caption and the tables around the grid, which differ
    // between the two grids; the month must lie in 1..12 to index the names.
    out << QStringLiteral(R"(<div align="left"><table border="0" cellpadding="0" cellspacing="0" width="100%">)")
        << QStringLiteral("<tr>")
        << QStringLiteral(R"(<td align="center" width="100%"><font size="2">)")
            + EscapeHtml(in.longMonthNames[static_cast<size_t>(g.month - 1)]) + QLatin1Char(' ')
            + QString::number(g.year) + QStringLiteral("</font></td>")
        << closing;
}

void AddTimetableCell(QStringList& out, const CalendarPageInput& in)
{
    // Fills the top row that the second grid's closing left open, then closes the top table and
    // the centred block of AddPageHead.
    out << QStringLiteral(R"(<td width="20%"><div align="left"><table border="1" cellspacing="1" width="100%">)")
        << QStringLiteral("<tr>");
    for (const QString& name : in.dayNames)
        out << QStringLiteral(R"(<td align="center" width="20%"><font size="2"><strong>)") + EscapeHtml(name)
                + QStringLiteral("</strong></font></td>");
    out << QStringLiteral("</tr>");
    for (int r = 0; r < 12; ++r) {
        out << QStringLiteral("<tr>");
        for (int d = 0; d < 5; ++d)
            out << QStringLiteral(R"(<td align="center" width="20%"><font size="2">)")
                    + CellText(in.cells[static_cast<size_t>(d)][static_cast<size_t>(r)])
                    + QStringLiteral("</font></td>");
        out << QStringLiteral("</tr>");
    }
    out << QStringLiteral("</table></div></td></tr></table></center></div>");
}

void AddDayBoxes(QStringList& out, const CalendarPageInput& in)
{
    out << QStringLiteral(R"(<div align="center"><center>)")
        << QStringLiteral(R"(<table border="1" cellspacing="1" width="100%">)");
    for (const DayBox& box : in.dayBoxes) {
        out << QStringLiteral("<tr>")
            << QStringLiteral(R"(<td width="100%"><div align="center"><table border="1" cellspacing="1" width="40%">)")
            << QStringLiteral("<tr>") << QStringLiteral(R"(<td align="center" width="100%">)")
            << EscapeHtml(box.dayName) + QLatin1Char(' ') + EscapeHtml(box.month) + QLatin1Char(' ')
                + EscapeHtml(box.dayNumber) + QLatin1Char(' ') + EscapeHtml(box.year) + QStringLiteral("</td>")
            << QStringLiteral("</tr></table>");
        if (box.holidayVisible)
            out << EscapeHtml(box.holiday);
        out << QStringLiteral("</div><p><br><br><br><br><br></p></td>") << QStringLiteral("</tr>");
    }
    out << QStringLiteral("</table></center></div>") << QStringLiteral("</body>") << QStringLiteral("</html>");
}

}  // namespace

QString EscapeHtml(const QString& text)
{
    QString out;
    out.reserve(text.size());
    // Everything outside ASCII goes in as a numeric reference: the page declares no
    // charset, and a browser guessing a local file's encoding then still shows the text.
    for (const uint c : text.toUcs4()) {
        switch (c) {
        case '&': out += QStringLiteral("&amp;"); break;
        case '<': out += QStringLiteral("&lt;"); break;
        case '>': out += QStringLiteral("&gt;"); break;
        case '"': out += QStringLiteral("&quot;"); break;
        case '\'': out += QStringLiteral("&#39;"); break;
        default:
            if (c < 128)
                out += QChar(char16_t(c));
            else
                out += QStringLiteral("&#") + QString::number(c) + QLatin1Char(';');
        }
    }
    return out;
}

QString SchoolText(const std::optional<QStringList>& schoolCard)
{
    if (!schoolCard)
        return QStringLiteral("?");
    const QStringList& lines = *schoolCard;
    // n counts from 1: a five-line card gives an empty last part but keeps both separating spaces.
    const auto line = [&lines](int n) { return n <= lines.size() ? EscapeHtml(lines[n - 1]) : QString(); };
    return line(1) + QLatin1Char(' ') + line(5) + QLatin1Char(' ') + line(6) + QStringLiteral("<BR>");
}

QString PageName(const QString& caption)
{
    // A caption of four characters or fewer gives an empty name rather than a negative length.
    return caption.left(qMax<qsizetype>(0, caption.size() - 4));
}

// Its lines: 6 of the head, 3 for the caption and table start, 5 day headers, 1 row end, 12 rows
// of 7 and 4 closing lines, 103 in all.
QStringList WeekPage(const WeekPageInput& in)
{
    QStringList out;
    AddPageHead(out, in.pageName);
    out << QStringLiteral("<p>") + EscapeHtml(in.pageName) + QLatin1Char(' ') + EscapeHtml(in.className)
            + QLatin1Char(' ') + in.schoolText + QStringLiteral("</p>")
        << QStringLiteral(R"(<table border="2" cellpadding="2" cellspacing="3" width="100%">)")
        << QStringLiteral("<tr>");
    for (int d = 0; d < 5; ++d)
        out << QStringLiteral(R"(<td align="center" width="20%">)")
                + lessongrid::FormatStartTime(in.startTimes[static_cast<size_t>(d)])
                + QStringLiteral(R"(<font size="4"><strong>)") + QLatin1Char(' ')
                + EscapeHtml(in.dayNames[static_cast<size_t>(d)]) + QStringLiteral("</strong></font></td>");
    out << QStringLiteral("</tr>");
    for (int r = 0; r < 12; ++r) {
        out << QStringLiteral("<tr>");
        for (int d = 0; d < 5; ++d)
            out << QStringLiteral(R"(<td align="center" width="20%">)")
                    + CellText(in.cells[static_cast<size_t>(d)][static_cast<size_t>(r)]) + QStringLiteral("</td>");
        out << QStringLiteral("</tr>");
    }
    out << QStringLiteral("</table>") << QStringLiteral("</center></div>") << QStringLiteral("</body>")
        << QStringLiteral("</html>");
    return out;
}

std::array<MonthGrid, 2> CalendarMonths(int year, int month, int shownWeek, bool sundayFirst)
{
    int y = year;
    int m = month;
    // The && steps m back only when the 1st lies in the shown week; from 1 it reaches 0 and wraps
    // to 12 of the year before. Otherwise the first grid is the shown month.
    if (dates::WeekNumber(y, m, 1, sundayFirst) == shownWeek && --m == 0) {
        m = 12;
        --y;
    }
    MonthGrid first = LayOutDays(y, m, sundayFirst);
    if (++m == 13) {
        m = 1;
        ++y;
    }
    MonthGrid second = LayOutDays(y, m, sundayFirst);

    int w = dates::WeekNumber(first.year, first.month, 1, sundayFirst);
    // 0 is taken as the 1st lying in the last week of the year before, so that year's week count
    // numbers row 1.
    if (w == 0)
        w = dates::WeekCount(first.year - 1, sundayFirst);
    NumberRows(first, w, sundayFirst);

    // The second grid goes on from the first one's last week, one further when that week
    // ended with the month.
    int last = 5;
    // Row 0 always holds the 1st, so the search ends there at the latest.
    while (!first.hasDays[static_cast<size_t>(last)])
        --last;
    w = first.week[static_cast<size_t>(last)];
    // A last day in column 7 ends its week, so the next month's first row starts one further; a
    // last day in column 3 shares its week with the next month's 1st.
    if (first.day[static_cast<size_t>(last)][6] != 0)
        ++w;
    if (w > dates::WeekCount(first.year, sundayFirst))
        w = 1;
    NumberRows(second, w, sundayFirst);

    for (MonthGrid* g : {&first, &second})
        for (size_t r = 0; r < 6; ++r)
            g->framed[r] = g->hasDays[r] && g->week[r] == shownWeek;
    return {first, second};
}

QStringList CalendarPage(const CalendarPageInput& in)
{
    const std::array<MonthGrid, 2> grids = CalendarMonths(in.year, in.month, in.shownWeek, in.sundayFirst);
    QStringList out;
    AddPageHead(out, in.pageName);
    // The top table's one row holds both grids in its first 8% cell and stays open until
    // AddTimetableCell.
    out << QStringLiteral(R"(<table border="0" cellpadding="0" cellspacing="0" width="100%">)")
        << QStringLiteral("<tr>")
        << QStringLiteral(R"(<td width="8%"><div align="left"><table border="1" cellspacing="0" width="100%">)");

    out << QStringLiteral("<tr>")
        << QStringLiteral(R"(<td width="100%"><div align="center"><center><table border="0" cellpadding="1" cellspacing="0" width="100%" bordercolor="#FFFFFF">)")
        << QStringLiteral("<tr>")
        << QStringLiteral(R"(<td width="12%"><div align="left"><table border="0" cellpadding="0" cellspacing="0" width="100%">)");
    AddGridHeader(out, in);
    AddWeekRows(out, grids[0]);
    // Leaves the 8% cell's table open, so the second grid goes in below the first.
    AddGridCaption(out, in, grids[0], QStringLiteral("</tr></table></div></td></tr></table></center></div></td></tr>"));

    out << QStringLiteral("<tr>")
        << QStringLiteral(R"(<td width="100%"><div align="left"><table border="0" cellpadding="0" cellspacing="1" width="100%">)");
    AddGridHeader(out, in);
    AddWeekRows(out, grids[1]);
    // Also ends the 8% cell's table and the cell itself, leaving the top row open for the
    // timetable.
    AddGridCaption(out, in, grids[1], QStringLiteral("</tr></table></div></td></tr></table></div></td>"));

    AddTimetableCell(out, in);
    AddDayBoxes(out, in);
    return out;
}

}  // namespace htmlpages
