// Main window: calendar arithmetic, the week column, the day headers, the month calendar,
// date navigation by buttons, labels and keys, and the week rule.
#include "timetable/hovedform.h"

#include "platform/colors.h"
#include "platform/sysutils.h"
#include "timetable/dates.h"

#include <algorithm>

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
}

// Holidays are filled by the holiday month files; until they are read here the records
// keep what they hold.
void TForm1::LoadHolidays(int /*month*/, int /*year*/) {}

// ---- Week column -------------------------------------------------------------------------

void TForm1::ShowWeekColumn(int y, int m, int d)
{
    WeekColumnYear = static_cast<unsigned short>(y);
    LoadHolidays(m, y);
    for (TLabel* label : WeekLabels) {
        label->SetColor(clWhite);
        label->Font().SetColor(clBlack);
    }
    MarkHomeworkWeeks(y);
    const int w = WeekNumber(y, m, d);
    const int n = WeekCount(y);
    if (w >= 1 && w <= 53) {
        WeekLabels[w - 1]->SetColor(clBlue);
        WeekLabels[w - 1]->Font().SetColor(clWhite);
    }
    ShownWeek = static_cast<unsigned short>(w);
    WeekYearPanel->SetCaption(IntToStr(WeekColumnYear));
    WeekLabels[52]->SetVisible(n > 52);
    if (WeekFilesActive) {
        LoadWeekFiles();
        FillLessonGrid();
    }
}

void TForm1::MarkHomeworkWeeks(int y)
{
    // Homework files live in the user folder; with no timetable open there is none.
    if (UserFolder.isEmpty())
        return;
    for (int k = 1; k <= 53; ++k)
        if (FilePresent(UserFolder + WeekFileName(y, k)))
            WeekLabels[k - 1]->Font().SetColor(clBlue);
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
    for (int c = 0; c < 5; ++c) {
        DayHeaders[c]->SetColor(clWhite);
        DayNameLabels[c]->Font().SetColor(clBlack);
        DayNumberLabels[c]->Font().SetColor(clBlack);
        YearLabels[c]->Font().SetColor(clBlack);
        MonthLabels[c]->Font().SetColor(clBlack);
        HolidayLabels[c]->SetVisible(false);
        HolidayLabels[c]->SetColor(clWhite);
        HolidayLabels[c]->Font().SetColor(clBlack);
    }

    const int iso = dates::IsoWeekday(y, m, d);
    if (iso <= 5) {
        const int c = iso - 1;
        DayHeaders[c]->SetColor(clBlue);
        DayNameLabels[c]->Font().SetColor(clWhite);
        DayNumberLabels[c]->Font().SetColor(clWhite);
        YearLabels[c]->Font().SetColor(clWhite);
        MonthLabels[c]->Font().SetColor(clWhite);
        HolidayLabels[c]->Font().SetColor(clWhite);
        DayNumberLabels[c]->SetCaption(IntToStr(d));
        YearLabels[c]->SetCaption(IntToStr(y));
        MonthLabels[c]->SetCaption(DayMonthNames[25 + m]);
        const feriedage& shown = HolidayMonths[1];
        if (shown.isHoliday[d - 1]) {
            slethelligdag->SetEnabled(true);
            HolidayLabels[c]->SetCaption(shown.holidayName[d - 1]);
            HolidayLabels[c]->SetVisible(true);
        } else {
            slethelligdag->SetEnabled(false);
        }
    }

    // Back to the first day of the week, counting the month record along.
    const int firstOffset = SundayFirst ? dates::DayOfWeek(y, m, d) - 1 : iso - 1;
    int cy = y, cm = m, cd = d, record = 1;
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
        if (i > 0) {
            const int before = cm;
            StepForward(cy, cm, cd, MonthLength(cy, cm));
            if (cm != before)
                ++record;
        }
        const int ciso = dates::IsoWeekday(cy, cm, cd);
        if (ciso > 5)
            continue;
        const int c = ciso - 1;
        DayNumberLabels[c]->SetCaption(IntToStr(cd));
        YearLabels[c]->SetCaption(IntToStr(cy));
        MonthLabels[c]->SetCaption(DayMonthNames[25 + cm]);
        const feriedage& month = HolidayMonths[record];
        if (month.isHoliday[cd - 1]) {
            const TColor colour = HolidayColour(month.colourName[cd - 1]);
            DayNumberLabels[c]->Font().SetColor(colour);
            HolidayLabels[c]->Font().SetColor(colour);
            HolidayLabels[c]->SetCaption(month.holidayName[cd - 1]);
            HolidayLabels[c]->SetVisible(true);
        }
    }
}

// ---- Month calendar ----------------------------------------------------------------------

void TForm1::ShowMonthCalendar(int y, int m, int d)
{
    for (int k = 0; k < 31; ++k)
        PaintCalendarDay(MonthDayLabels[k], k + 1, y, m, d);
    const int length = MonthLength(y, m);
    MonthDayLabels[28]->SetVisible(length > 28);
    MonthDayLabels[29]->SetVisible(length > 29);
    MonthDayLabels[30]->SetVisible(length > 30);

    int col = SundayFirst ? dates::DayOfWeek(y, m, 1) : dates::IsoWeekday(y, m, 1);
    int row = 0;
    for (int k = 0; k < 31; ++k) {
        MonthDayLabels[k]->SetLeft(22 * col - 18);
        MonthDayLabels[k]->SetTop(13 * row + 15);
        if (++col > 7) {
            col = 1;
            ++row;
        }
    }
    MonthNameLabel->SetCaption(DayMonthNames[13 + m]);
}

void TForm1::PaintCalendarDay(TLabel* label, int k, int y, int m, int selected)
{
    if (k > MonthLength(y, m))
        return;
    label->SetCaption((k < 10 ? QStringLiteral("  ") : QStringLiteral(" ")) + IntToStr(k)
                      + QLatin1Char(' '));
    const feriedage& shown = HolidayMonths[1];
    if (k == selected) {
        label->SetColor(clBlue);
        label->Font().SetColor(clWhite);
    } else if (dates::DayOfWeek(y, m, k) == 1) {
        label->SetColor(clWhite);
        label->Font().SetColor(clRed);
    } else if (shown.isHoliday[k - 1]) {
        label->SetColor(clWhite);
        label->Font().SetColor(HolidayColour(shown.colourName[k - 1]));
    } else {
        label->SetColor(clWhite);
        label->Font().SetColor(clBlack);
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
    ShowWeekColumn(ShownDate.Year, ShownDate.Month, ShownDate.Day);
    ShowWeekDays(ShownDate.Year, ShownDate.Month, ShownDate.Day);
    LoadPeriodForDate();
    ShowMonthCalendar(ShownDate.Year, ShownDate.Month, ShownDate.Day);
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
        if (WeekNumber(y, m, d) == w)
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

void TForm1::NextSchoolDay()
{
    int y = ShownDate.Year, m = ShownDate.Month, d = ShownDate.Day;
    do {
        StepForward(y, m, d, MonthLength(y, m));
    } while (dates::IsoWeekday(y, m, d) > 5);
    ShownDate.Year = static_cast<unsigned short>(y);
    ShownDate.Month = static_cast<unsigned short>(m);
    ShownDate.Day = static_cast<unsigned short>(d);
    const int row = SelectedGridRow(this);
    RedrawShownDate();
    LessonPanelClick(LessonPanels[dates::IsoWeekday(y, m, d) - 1][row]);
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
    } while (dates::IsoWeekday(y, m, d) > 5);
    ShownDate.Year = static_cast<unsigned short>(y);
    ShownDate.Month = static_cast<unsigned short>(m);
    ShownDate.Day = static_cast<unsigned short>(d);
    const int row = SelectedGridRow(this);
    RedrawShownDate();
    LessonPanelClick(LessonPanels[dates::IsoWeekday(y, m, d) - 1][row]);
}

void TForm1::NextLessonCell()
{
    int col = 0, row = 0;
    if (SelectedCell.Col == 0) {
        LessonPanelClick(LessonPanels[0][0]);
        return;
    }
    // The grid row of the selected panel: on a day drawn lower it differs from the slot.
    if (!SelectedLessonPanel || !PanelPlace(this, SelectedLessonPanel, col, row)) {
        col = SelectedCell.Col - 1;
        row = SelectedCell.Row;
    }
    LessonPanelClick(LessonPanels[col][(row + 1) % 12]);
}

void TForm1::PrevLessonCell()
{
    int col = 0, row = 0;
    if (SelectedCell.Col == 0) {
        LessonPanelClick(LessonPanels[0][11]);
        return;
    }
    if (!SelectedLessonPanel || !PanelPlace(this, SelectedLessonPanel, col, row)) {
        col = SelectedCell.Col - 1;
        row = SelectedCell.Row;
    }
    LessonPanelClick(LessonPanels[col][(row + 11) % 12]);
}

// ---- Keys --------------------------------------------------------------------------------

void TForm1::FormKeyDown(TObject* /*Sender*/, WORD& Key, TShiftState Shift)
{
    const WORD key = Key;
    bool handled = false;
    auto run = [&](auto action) {
        SetActiveControl(Panel1);
        action();
        handled = true;
    };
    // Ctrl goes back, Alt forward; with both held the back step runs first.
    if (Shift.Contains(ssCtrl)) {
        switch (key) {
        case 'D': run([this] { PrevSchoolDay(); }); break;
        case 'L': run([this] { PrevLessonCell(); }); break;
        case 'M': run([this] { mdnedClick(nullptr); }); break;
        case 'W': run([this] { WeekBack(); }); break;
        case 'Y': run([this] { nedClick(nullptr); }); break;
        case 'I': run([this] { BitBtn3Click(nullptr); }); break;
        default: break;
        }
    }
    if (Shift.Contains(ssAlt)) {
        switch (key) {
        case 'D': run([this] { NextSchoolDay(); }); break;
        case 'L': run([this] { NextLessonCell(); }); break;
        case 'M': run([this] { mdopClick(nullptr); }); break;
        case 'W': run([this] { WeekForward(); }); break;
        case 'Y': run([this] { opClick(nullptr); }); break;
        default: break;
        }
    }
    if (handled)
        Key = 0;
}
