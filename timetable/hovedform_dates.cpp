// Main window: calendar arithmetic, the week column, the day headers, the month calendar,
// date navigation by buttons, labels and keys, and the week rule.
#include "timetable/hovedform.h"

#include "platform/core/colors.h"
#include "platform/core/sysutils.h"
#include "timetable/datovaelg.h"
#include "timetable/model/dates.h"
#include "timetable/model/homework.h"
#include "timetable/steps.h"

#include <algorithm>
#include <array>
#include <functional>

namespace plandor {

namespace {

void StepForward(int& y, int& m, int& d, int monthLength)
{
    if (++d > monthLength) {
        d = 1;
        if (++m > 12) {
            m = 1;
            ++y;
        }
    }
}

// The number formed by the characters of a caption other than blanks.
int CaptionNumber(const QString& caption)
{
    QString digits = caption;
    digits.remove(QLatin1Char(' '));
    return StrToInt(digits);
}

// A holiday's colour by its stored name; a damaged name paints black instead of stopping
// every redraw with a conversion error.
TColor HolidayColour(const QString& name)
{
    TColor c = clBlack;
    if (IdentToColor(name, c))
        return c;
    try {
        return StringToColor(name);
    } catch (const EConvertError&) {
        return clBlack;
    }
}

// A redraw repaints every label of the views; setting only what changes spares the
// widgets a restyle each time. A control that still follows its parent's colour or font
// is always set, so it stops following as a set does.
void SetBackground(TControl* c, TColor colour)
{
    if (c->ParentColor() || c->Color() != colour)
        c->SetColor(colour);
}

void SetTextColour(TControl* c, TColor colour)
{
    if (c->ParentFont() || c->Font().Color() != colour)
        c->Font().SetColor(colour);
}

void SetCaptionText(TControl* c, const QString& text)
{
    if (c->Caption() != text)
        c->SetCaption(text);
}

void SetShowing(TControl* c, bool on)
{
    if (c->Visible() != on)
        c->SetVisible(on);
}

// Marks the shown date as drawn for the length of a redraw, or of the cell selection
// after one, and gives back the mark of a redraw around it when it ends.
class DrawnDateMark {
public:
    DrawnDateMark(TForm1* form, bool drawn) : form_(form), valid_(form->DrawnDateValid), date_(form->DrawnDate)
    {
        form->DrawnDateValid = drawn;
        form->DrawnDate = form->ShownDate;
    }
    ~DrawnDateMark()
    {
        form_->DrawnDateValid = valid_;
        form_->DrawnDate = date_;
    }
    DrawnDateMark(const DrawnDateMark&) = delete;
    DrawnDateMark& operator=(const DrawnDateMark&) = delete;
    void Spoil() { form_->DrawnDateValid = false; }

private:
    TForm1* form_;
    bool valid_;
    TShownDate date_;
};

}  // namespace

// ---- Dates -------------------------------------------------------------------------------

bool TForm1::LeapYear(int y) { return dates::LeapYear(y); }

int TForm1::MonthLength(int y, int m) { return dates::MonthLength(y, m); }

int TForm1::DayNumber(int y, int m, int d) { return dates::DayNumber(y, m, d); }

int TForm1::WeekNumber(int y, int m, int d) { return dates::WeekNumber(y, m, d, SundayFirst); }

int TForm1::WeekCount(int y) { return dates::WeekCount(y, SundayFirst); }

QString TForm1::DayAbbreviation(const QString& name) { return dates::DayAbbreviation(name); }

QString TForm1::WeekFileName(int y, int n) { return dates::WeekFileName(y, n); }

void TForm1::BuildWeekdayHeader()
{
    const dates::WeekdayHeaderTexts texts = dates::BuildWeekdayHeader(SundayFirst, DayMonthNames);
    for (int i = 0; i < 7; ++i)
        WeekdayAbbreviations[i] = texts.abbreviations[size_t(i)];
    WeekdayHeader = texts.header;
    if (WeekdayStrip)
        WeekdayStrip->SetCaption(WeekdayHeader);
    if (Form9)
        Form9->Panel3->SetCaption(WeekdayHeader);
}

// ---- Week column -------------------------------------------------------------------------

void TForm1::ShowWeekColumn(int y, int m, int d)
{
    WeekColumnYear = static_cast<unsigned short>(y);
    // A month or week file that cannot be read stops nothing of the column: its error is
    // raised once the column, the grid's marks and the lists all show the new week.
    StepFailures failures;
    failures.run([&] { LoadHolidays(m, y); });
    const int w = WeekNumber(y, m, d);
    const int n = WeekCount(y);
    // Each label is set once to what the reset, the homework marks and the highlight
    // leave on it: white with black text, blue text for homework, the shown week white
    // on blue (a week of 0 or above 53 has no label).
    const std::array<bool, 54> homework = homework::HomeworkWeeks(UserFolder, y);
    for (int k = 1; k <= 53; ++k) {
        TLabel* label = WeekLabels[k - 1];
        const bool shown = k == w;
        SetBackground(label, shown ? clBlue : clWhite);
        SetTextColour(label, shown ? clWhite : (homework[size_t(k)] ? clBlue : clBlack));
    }
    ShownWeek = static_cast<unsigned short>(w);
    SetCaptionText(WeekYearPanel, IntToStr(WeekColumnYear));
    SetShowing(WeekLabels[52], n > 52);
    if (WeekFilesActive) {
        failures.run([&] { LoadWeekFiles(); });
        FillLessonGrid();
    }
    failures.raise();
}

void TForm1::MarkHomeworkWeeks(int y)
{
    const std::array<bool, 54> homework = homework::HomeworkWeeks(UserFolder, y);
    for (int k = 1; k <= 53; ++k)
        if (homework[size_t(k)])
            SetTextColour(WeekLabels[k - 1], clBlue);
}

void TForm1::WeekLabelClick(TObject* Sender)
{
    auto* label = dynamic_cast<TLabel*>(Sender);
    if (!label)
        return;
    GoToWeek(CaptionNumber(label->Caption()));
}

// ---- Day headers -------------------------------------------------------------------------

void TForm1::ShowWeekDays(int y, int m, int d)
{
    // What each column ends with after the reset, the highlight of the shown day and the
    // filling of the week; the controls are set once from it.
    struct Column {
        TColor header = clWhite, name = clBlack, number = clBlack, year = clBlack, month = clBlack;
        TColor holidayText = clBlack;
        bool holiday = false;
        QString holidayName;
    } cols[5];

    const int iso = dates::IsoWeekday(y, m, d);
    if (iso <= 5) {
        Column& c = cols[iso - 1];
        c.header = clBlue;
        c.name = c.number = c.year = c.month = c.holidayText = clWhite;
        const feriedage& shown = HolidayMonths[1];
        if (shown.isHoliday[d - 1]) {
            slethelligdag->SetEnabled(true);
            c.holiday = true;
            c.holidayName = shown.holidayName[d - 1];
        } else {
            slethelligdag->SetEnabled(false);
        }
    }

    const std::array<dates::WeekColumnDate, 5> week = dates::WeekColumnDates(y, m, d, SundayFirst);
    for (int i = 0; i < 5; ++i) {
        const dates::WeekColumnDate& date = week[size_t(i)];
        if (!date.filled)
            continue;
        Column& c = cols[i];
        const feriedage& month = HolidayMonths[date.monthRecord];
        if (month.isHoliday[date.day - 1]) {
            c.number = c.holidayText = HolidayColour(month.colourName[date.day - 1]);
            c.holiday = true;
            c.holidayName = month.holidayName[date.day - 1];
        }
    }

    for (int i = 0; i < 5; ++i) {
        const Column& c = cols[i];
        SetBackground(DayHeaders[i], c.header);
        SetTextColour(DayNameLabels[i], c.name);
        SetTextColour(DayNumberLabels[i], c.number);
        SetTextColour(YearLabels[i], c.year);
        SetTextColour(MonthLabels[i], c.month);
        SetBackground(HolidayLabels[i], clWhite);
        SetTextColour(HolidayLabels[i], c.holidayText);
        if (c.holiday)
            SetCaptionText(HolidayLabels[i], c.holidayName);
        SetShowing(HolidayLabels[i], c.holiday);
        const dates::WeekColumnDate& date = week[size_t(i)];
        if (date.filled) {
            SetCaptionText(DayNumberLabels[i], IntToStr(date.day));
            SetCaptionText(YearLabels[i], IntToStr(date.year));
            SetCaptionText(MonthLabels[i], DayMonthNames.ShortMonth(date.month));
        }
    }
}

// ---- Month calendar ----------------------------------------------------------------------

void TForm1::ShowMonthCalendar(int y, int m, int d)
{
    for (int k = 0; k < 31; ++k)
        PaintCalendarDay(MonthDayLabels[k], k + 1, y, m, d);
    const int length = MonthLength(y, m);
    SetShowing(MonthDayLabels[28], length > 28);
    SetShowing(MonthDayLabels[29], length > 29);
    SetShowing(MonthDayLabels[30], length > 30);

    int col = SundayFirst ? dates::DayOfWeek(y, m, 1) : dates::IsoWeekday(y, m, 1);
    int row = 0;
    for (int k = 0; k < 31; ++k) {
        TLabel* label = MonthDayLabels[k];
        if (label->Left() != 22 * col - 18 || label->Top() != 13 * row + 15)
            label->SetBounds(22 * col - 18, 13 * row + 15, label->Width(), label->Height());
        if (++col > 7) {
            col = 1;
            ++row;
        }
    }
    SetCaptionText(MonthNameLabel, DayMonthNames.LongMonth(m));
}

void TForm1::PaintCalendarDay(TLabel* label, int k, int y, int m, int selected)
{
    if (k > MonthLength(y, m))
        return;
    SetCaptionText(label, (k < 10 ? QStringLiteral("  ") : QStringLiteral(" ")) + IntToStr(k) + QLatin1Char(' '));
    const feriedage& shown = HolidayMonths[1];
    if (k == selected) {
        SetBackground(label, clBlue);
        SetTextColour(label, clWhite);
    } else if (dates::DayOfWeek(y, m, k) == 1) {
        SetBackground(label, clWhite);
        SetTextColour(label, clRed);
    } else if (shown.isHoliday[k - 1]) {
        SetBackground(label, clWhite);
        SetTextColour(label, HolidayColour(shown.colourName[k - 1]));
    } else {
        SetBackground(label, clWhite);
        SetTextColour(label, clBlack);
    }
}

void TForm1::CalendarDayClick(TObject* Sender)
{
    auto* label = dynamic_cast<TLabel*>(Sender);
    if (!label)
        return;
    ShowDay(CaptionNumber(label->Caption()));
}

// ---- Changing the shown date -------------------------------------------------------------

void TForm1::RedrawShownDate()
{
    // Every part runs, so a file that cannot be read leaves the whole window on the new
    // date with what could be read; the first error is shown after the last part.
    // A cell selected on the way, on this same date, draws none of it again unless a
    // part has failed, which a new try may mend.
    DrawnDateMark mark(this, true);
    StepFailures failures;
    const auto part = [&](auto&& draw) {
        failures.run(draw);
        if (failures.failed())
            mark.Spoil();
    };
    part([&] { ShowWeekColumn(ShownDate.Year, ShownDate.Month, ShownDate.Day); });
    part([&] { ShowWeekDays(ShownDate.Year, ShownDate.Month, ShownDate.Day); });
    part([&] { LoadPeriodForDate(); });
    part([&] { ShowMonthCalendar(ShownDate.Year, ShownDate.Month, ShownDate.Day); });
    failures.raise();
}

void TForm1::ShowDay(int day)
{
    ShownDate.Day = static_cast<unsigned short>(day);
    RedrawShownDate();
}

void TForm1::GoToWeek(int w)
{
    int y, m, d;
    if (w < 52) {
        y = ShownDate.Year - 1;
        m = 12;
        d = 28;
    } else {
        y = ShownDate.Year;
        m = 12;
        d = 1;
    }
    // The search covers the rest of that December and, for the early weeks, the shown
    // year; a week that is not there leaves the date as it is.
    const int lastYear = ShownDate.Year;
    for (;;) {
        StepForward(y, m, d, MonthLength(y, m));
        if (y > lastYear)
            return;
        if (y >= dates::FirstYear && WeekNumber(y, m, d) == w)
            break;
    }
    ShownDate.Year = static_cast<unsigned short>(y);
    ShownDate.Month = static_cast<unsigned short>(m);
    ShownDate.Day = static_cast<unsigned short>(d);
    RedrawShownDate();
}

// ---- Year, month and today ---------------------------------------------------------------

namespace {
void StepYear(TForm1* form, int delta)
{
    TShownDate& sd = form->ShownDate;
    if (sd.Year + delta < dates::FirstYear || sd.Year + delta > dates::LastYear)
        return;
    sd.Year = static_cast<unsigned short>(sd.Year + delta);
    if (sd.Month == 2 && sd.Day == 29 && !form->LeapYear(sd.Year))
        sd.Day = 28;
    if (form->WeekNumber(sd.Year, sd.Month, sd.Day) == 0)
        sd.Day = 15;
    form->RedrawShownDate();
}
}  // namespace

void TForm1::nedClick(TObject* /*Sender*/) { StepYear(this, -1); }

void TForm1::opClick(TObject* /*Sender*/) { StepYear(this, +1); }

void TForm1::mdnedClick(TObject* /*Sender*/)
{
    if (ShownDate.Month <= 1 && ShownDate.Year <= dates::FirstYear)
        return;
    if (ShownDate.Month <= 1) {
        ShownDate.Month = 12;
        --ShownDate.Year;
    } else {
        --ShownDate.Month;
    }
    ShownDate.Day = static_cast<unsigned short>(
        std::min<int>(ShownDate.Day, MonthLength(ShownDate.Year, ShownDate.Month)));
    RedrawShownDate();
}

void TForm1::mdopClick(TObject* /*Sender*/)
{
    if (ShownDate.Month >= 12 && ShownDate.Year >= dates::LastYear)
        return;
    if (ShownDate.Month >= 12) {
        ShownDate.Month = 1;
        ++ShownDate.Year;
    } else {
        ++ShownDate.Month;
    }
    ShownDate.Day = static_cast<unsigned short>(
        std::min<int>(ShownDate.Day, MonthLength(ShownDate.Year, ShownDate.Month)));
    RedrawShownDate();
}

void TForm1::BitBtn3Click(TObject* /*Sender*/)
{
    ShownDate = TodayDate;
    RedrawShownDate();
}

// ---- Weeks -------------------------------------------------------------------------------

void TForm1::WeekBack()
{
    int w = ShownWeek - 1;
    if (ShownWeek <= 1 && ShownDate.Year <= dates::FirstYear)
        return;
    if (ShownWeek <= 1) {
        // Week 1 goes to the last week of the previous year; the days before week 1 lie in
        // that last week already, so they go to the one before it.
        w = WeekCount(ShownDate.Year - 1) - (ShownWeek == 0 ? 1 : 0);
        nedClick(nullptr);
    }
    GoToWeek(w);
}

void TForm1::WeekForward()
{
    int w = ShownWeek + 1;
    if (w > WeekCount(ShownDate.Year) && ShownDate.Year >= dates::LastYear)
        return;
    if (w > WeekCount(ShownDate.Year)) {
        w = 1;
        opClick(nullptr);
    }
    GoToWeek(w);
}

void TForm1::Mondayfirst1Click(TObject* /*Sender*/)
{
    Mondayfirst1->SetChecked(!Mondayfirst1->Checked());
    SundayFirst = !Mondayfirst1->Checked();
    BuildWeekdayHeader();
    ShowDay(ShownDate.Day);
}

// ---- School days and lesson cells --------------------------------------------------------

namespace {
// Column 0..4 and grid row 0..11 of a lesson panel; false when it is none.
bool PanelPlace(TForm1* form, const TPanel* panel, int& col, int& row)
{
    for (int c = 0; c < 5; ++c)
        for (int r = 0; r < 12; ++r)
            if (form->LessonPanels[c][r] == panel) {
                col = c;
                row = r;
                return true;
            }
    return false;
}

int SelectedGridRow(TForm1* form)
{
    int col = 0, row = 0;
    if (form->SelectedLessonPanel && PanelPlace(form, form->SelectedLessonPanel, col, row))
        return row;
    return 0;
}
}  // namespace

// Shows the school day with the selection on the same grid row.
void TForm1::ShowSchoolDay(int y, int m, int d)
{
    ShownDate.Year = static_cast<unsigned short>(y);
    ShownDate.Month = static_cast<unsigned short>(m);
    ShownDate.Day = static_cast<unsigned short>(d);
    const int row = SelectedGridRow(this);
    TPanel* const cell = LessonPanels[dates::IsoWeekday(y, m, d) - 1][row];
    // A new period reselects the selected cell as it loads: taking the new day's cell
    // already keeps that on the new date instead of a trip to the old cell's weekday.
    if (SelectedLessonPanel)
        SelectedLessonPanel = cell;
    StepFailures failures;
    failures.run([&] { RedrawShownDate(); });
    {
        // The cell's date is the one just drawn: the selection redraws only after a failure.
        DrawnDateMark mark(this, !failures.failed());
        LessonPanelClick(cell);
    }
    failures.raise();
}

void TForm1::NextSchoolDay()
{
    int y = ShownDate.Year, m = ShownDate.Month, d = ShownDate.Day;
    do {
        StepForward(y, m, d, MonthLength(y, m));
    } while (y <= dates::LastYear && dates::IsoWeekday(y, m, d) > 5);
    if (y > dates::LastYear)
        return;
    ShowSchoolDay(y, m, d);
}

void TForm1::PrevSchoolDay()
{
    int y = ShownDate.Year, m = ShownDate.Month, d = ShownDate.Day;
    do {
        if (--d < 1) {
            if (--m < 1) {
                m = 12;
                --y;
            }
            d = MonthLength(y, m);
        }
    } while (y >= dates::FirstYear && dates::IsoWeekday(y, m, d) > 5);
    if (y < dates::FirstYear)
        return;
    ShowSchoolDay(y, m, d);
}

void TForm1::NextLessonCell()
{
    StepLessonCell(1);
}

void TForm1::PrevLessonCell()
{
    StepLessonCell(11);
}

// Moves the selection down its day's column by rows, round to the top; with nothing
// selected, a step down starts at Monday's top row and a step up at its bottom row.
void TForm1::StepLessonCell(int rows)
{
    int col = 0, row = 0;
    if (SelectedCell.Col == 0) {
        LessonPanelClick(LessonPanels[0][rows == 1 ? 0 : 11]);
        return;
    }
    // The grid row of the selected panel: on a day drawn lower it differs from the slot.
    if (!SelectedLessonPanel || !PanelPlace(this, SelectedLessonPanel, col, row)) {
        col = SelectedCell.Col - 1;
        row = SelectedCell.Row;
    }
    LessonPanelClick(LessonPanels[col][(row + rows) % 12]);
}

// ---- Keys --------------------------------------------------------------------------------

void TForm1::FormKeyDown(TObject* /*Sender*/, WORD& Key, TShiftState Shift)
{
    const WORD key = Key;
    std::function<void()> back;
    std::function<void()> forward;
    // Ctrl goes back, Alt forward; with both held the back step runs first.
    if (Shift.Contains(ssCtrl)) {
        switch (key) {
        case 'D': back = [this] { PrevSchoolDay(); }; break;
        case 'L': back = [this] { PrevLessonCell(); }; break;
        case 'M': back = [this] { mdnedClick(nullptr); }; break;
        case 'W': back = [this] { WeekBack(); }; break;
        case 'Y': back = [this] { nedClick(nullptr); }; break;
        case 'I': back = [this] { BitBtn3Click(nullptr); }; break;
        default: break;
        }
    }
    if (Shift.Contains(ssAlt)) {
        switch (key) {
        case 'D': forward = [this] { NextSchoolDay(); }; break;
        case 'L': forward = [this] { NextLessonCell(); }; break;
        case 'M': forward = [this] { mdopClick(nullptr); }; break;
        case 'W': forward = [this] { WeekForward(); }; break;
        case 'Y': forward = [this] { opClick(nullptr); }; break;
        default: break;
        }
    }
    if (!back && !forward)
        return;
    // Consumed before the step runs: a step that fails has still been this key's one step.
    Key = 0;
    TypedAheadKeys.push_back([this, back, forward] {
        if (back) {
            SetActiveControl(Panel1);
            back();
        }
        if (forward) {
            SetActiveControl(Panel1);
            forward();
        }
    });
    // A step's redraw lets the waiting messages run, and with them the keys typed after
    // this one: each of those waits for the step before it to end, so that no step goes on
    // from a date that a later one has moved meanwhile.
    if (KeyStepRunning)
        return;
    KeyStepRunning = true;
    struct Done {
        TForm1* form;
        ~Done()
        {
            form->KeyStepRunning = false;
            form->TypedAheadKeys.clear();
        }
    } done{this};
    while (!TypedAheadKeys.empty() && !Application->SessionEnding()) {
        const std::function<void()> step = std::move(TypedAheadKeys.front());
        TypedAheadKeys.pop_front();
        // A failed step shows its error before the next key's step runs.
        Application->CallHandler(step);
    }
}

}  // namespace plandor
