// Main window: what a screen reader is told beyond the captions, in words for what the
// window shows by colour alone (homework, holidays, the shown day and week, the selected
// lesson). Worked out when a reader asks, never on a redraw.
#include "timetable/hovedform.h"

#include "timetable/model/dates.h"

#include <QStringList>

namespace plandor {

namespace {

// Gives the main window's day headers, lesson cells, week labels and month-day labels callbacks
// that describe them to a screen reader. Each callback reads the control's current colours,
// visibility and captions when a reader asks, and turns what the colour shows into words. The
// constants below are the words joined into each description.
const QString HomeworkWord = QStringLiteral("homework");
const QString ShownDayWord = QStringLiteral("shown day");
const QString ShownWeekWord = QStringLiteral("shown week");
const QString HolidayWord = QStringLiteral("holiday");

}  // namespace

void TForm1::DescribeForReaders()
{
    // Captions that are the pupil's own text show as typed.
    Panel1->SetShowAccelChar(false);
    for (TLabel* label : DetailLabels)
        label->SetShowAccelChar(false);

    for (int d = 0; d < 5; ++d) {
        HolidayLabels[d]->SetShowAccelChar(false);
        // The name is the day name, number, month and year captions joined by spaces. The
        // description lists the shown day and then the holiday with its caption, separated by
        // commas, and is empty when neither applies.
        DayHeaders[d]->OnAccessible = [this, d](TControl* header, TAccessibleState& s) {
            s.Name = QStringList{DayNameLabels[d]->Caption(), DayNumberLabels[d]->Caption(),
                                 MonthLabels[d]->Caption(), YearLabels[d]->Caption()}
                         .join(QLatin1Char(' '));
            QStringList words;
            if (header->Color() == clBlue)
                words << ShownDayWord;
            if (HolidayLabels[d]->Visible())
                words << HolidayWord + QLatin1Char(' ') + HolidayLabels[d]->Caption();
            s.Description = words.join(QStringLiteral(", "));
        };
        // Each of the 12 cells in a day column is described by that column's day name.
        for (int r = 0; r < 12; ++r) {
            TPanel* cell = LessonPanels[d][r];
            cell->SetShowAccelChar(false);
            cell->OnAccessible = [this, d](TControl* c, TAccessibleState& s) {
                s.Selectable = true;
                // A cell counts as selected only when it is the selected panel and still has the
                // button-face colour, so the panel pointer alone is not enough.
                s.Selected = c == SelectedLessonPanel && c->Color() == clBtnFace;
                QStringList words{DayNameLabels[d]->Caption()};
                // An empty cell is never reported as homework, even if its text is green.
                if (!c->Caption().isEmpty() && c->Font().Color() == clGreen)
                    words << HomeworkWord;
                s.Description = words.join(QStringLiteral(", "));
            };
        }
    }

    for (TLabel* label : WeekLabels) {
        label->OnAccessible = [this](TControl* c, TAccessibleState& s) {
            s.Name = WeekText + QLatin1Char(' ') + c->Caption().trimmed();
            QStringList words;
            // The shown week is drawn white on blue, so homework, which shows as blue text, is
            // reported only for weeks that are not shown.
            if (c->Color() == clBlue)
                words << ShownWeekWord;
            else if (c->Font().Color() == clBlue)
                words << HomeworkWord;
            s.Description = words.join(QStringLiteral(", "));
        };
    }

    for (int k = 0; k < 31; ++k) {
        MonthDayLabels[k]->OnAccessible = [this, k](TControl* c, TAccessibleState& s) {
            s.Name = c->Caption().trimmed();
            QStringList words;
            if (c->Color() == clBlue)
                words << ShownDayWord;
            // Days for which DayOfWeek gives 1 also get the long day name at index 0.
            if (dates::DayOfWeek(ShownDate.Year, ShownDate.Month, k + 1) == 1)
                words << DayMonthNames.LongDay(0);
            // Record 1 holds the shown month's holidays, and index k is day k+1.
            const feriedage& month = HolidayMonths[1];
            if (month.isHoliday[size_t(k)])
                words << HolidayWord + QLatin1Char(' ') + month.holidayName[size_t(k)];
            s.Description = words.join(QStringLiteral(", "));
        };
    }
}

}  // namespace plandor
