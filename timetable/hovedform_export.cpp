// File > Convert to HTML: the shown week as a timetable page or as a calendar page, written
// into the user folder under the timetable's name and opened with the desktop's program
// for HTML pages. Both pages share the file name, so each export replaces the other.
#include "timetable/hovedform.h"

#include "platform/core/shell.h"
#include "timetable/model/htmlpages.h"

#include <optional>

namespace plandor {

namespace {

htmlpages::LessonCells GridCells(const TForm1& form)
{
    htmlpages::LessonCells cells;
    for (size_t d = 0; d < 5; ++d)
        for (size_t r = 0; r < 12; ++r)
            cells[d][r] = form.LessonPanels[d][r]->Caption();
    return cells;
}

// Saves the page lines of Memo2 and hands the page to the desktop. The page is a
// document: it is opened, never started, whatever its file's permissions say. A page
// that cannot be written throws before anything is opened.
void ShowPage(TForm1& form, const QString& pageName)
{
    const QString fileName = pageName + QStringLiteral(".html");
    form.Memo2.SaveToFile(form.UserFolder + fileName);
    ShellOpenDocument(&form, fileName, form.UserFolder, SW_SHOW);
}

}  // namespace

void TForm1::ConverttoClick(TObject* Sender)
{
    if (SaveAsWhenUntitled(Sender))
        return;

    std::optional<QStringList> schoolCard;
    const QString schoolPath = UserFolder + QStringLiteral("skol.dfd");
    if (FilePresent(schoolPath)) {
        Memo2.LoadFromFile(schoolPath);
        schoolCard = Memo2.Lines();
    }

    htmlpages::WeekPageInput in;
    in.pageName = htmlpages::PageName(Caption());
    in.className = SchoolClassName;
    in.schoolText = htmlpages::SchoolText(schoolCard);
    for (size_t d = 0; d < 5; ++d) {
        in.dayNames[d] = DayMonthNames.LongDay(int(d) + 1);
        in.startTimes[d] = DayRecords[d].start;
    }
    in.cells = GridCells(*this);

    Memo2.SetLines(htmlpages::WeekPage(in));
    ShowPage(*this, in.pageName);
}

void TForm1::Calendar1Click(TObject* Sender)
{
    if (SaveAsWhenUntitled(Sender))
        return;

    htmlpages::CalendarPageInput in;
    in.pageName = htmlpages::PageName(Caption());
    in.year = ShownDate.Year;
    in.month = ShownDate.Month;
    in.shownWeek = ShownWeek;
    in.sundayFirst = SundayFirst;
    in.weekText = WeekText;
    for (size_t i = 0; i < 7; ++i)
        in.weekdayAbbreviations[i] = WeekdayAbbreviations[i];
    for (size_t m = 0; m < 12; ++m)
        in.longMonthNames[m] = DayMonthNames.LongMonth(int(m) + 1);
    for (size_t d = 0; d < 5; ++d) {
        in.dayNames[d] = DayMonthNames.LongDay(int(d) + 1);
        htmlpages::DayBox& box = in.dayBoxes[d];
        box.dayName = DayNameLabels[d]->Caption();
        box.month = MonthLabels[d]->Caption();
        box.dayNumber = DayNumberLabels[d]->Caption();
        box.year = YearLabels[d]->Caption();
        box.holiday = HolidayLabels[d]->Caption();
        box.holidayVisible = HolidayLabels[d]->Visible();
    }
    in.cells = GridCells(*this);

    Memo2.SetLines(htmlpages::CalendarPage(in));
    ShowPage(*this, in.pageName);
}

}  // namespace plandor
