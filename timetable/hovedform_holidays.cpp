// Main window: holidays. The records of the previous, shown and next month, the holiday
// month files of the program folder, and the Holidays > New and Delete menu items.
#include "timetable/hovedform.h"

#include "platform/widgets/msgbox.h"
#include "timetable/ferieunit.h"
#include "timetable/gemdialog.h"
#include "timetable/model/holidays.h"

namespace plandor {

void TForm1::ClearHolidayMonths()
{
    for (feriedage& month : HolidayMonths)
        holidays::ClearMonth(month);
}

void TForm1::LoadHolidays(int month, int year)
{
    ClearHolidayMonths();
    holidays::LoadMonths(ProgramFolder, month, year, HolidayMonths, Memo5);
}

void TForm1::AddHolidayRange(int n)
{
    const QString name = FerieForm->Edit1->Text();
    holidays::AddRange(ProgramFolder, FerieForm->FromYear, FerieForm->FromMonth, FerieForm->FromDay, n,
                       FerieForm->ColourName, name, HolidayMonths, Memo5, [&](const QString& storedName) {
                           Form4->SetCaption(HolidayUsedText + QStringLiteral(" = ") + name);
                           Form4->Label1->SetCaption(DeleteText + QLatin1Char(' ') + storedName + QLatin1Char('?'));
                           return Form4->ShowModal();
                       });
}

void TForm1::DeleteHoliday(int y, int m, int d)
{
    holidays::DeleteDay(ProgramFolder, y, m, d, Memo5);
    ShowDay(ShownDate.Day);
}

void TForm1::nyhelligdagClick(TObject*)
{
    FerieForm->SetCaption(HolidaysText);
    FerieForm->FromYear = ShownDate.Year;
    FerieForm->FromMonth = ShownDate.Month;
    FerieForm->FromDay = ShownDate.Day;
    if (FerieForm->ShowModal() != mrYes)
        return;
    const int a = DayNumber(FerieForm->FromYear, FerieForm->FromMonth, FerieForm->FromDay);
    const int b = DayNumber(FerieForm->ToYear, FerieForm->ToMonth, FerieForm->ToDay);
    if (a == -1) {
        ShowMessage(OlderThan1970Text);
        return;
    }
    // A range stopped by a month file leaves the months before it written: the views are
    // redrawn from the files either way.
    try {
        AddHolidayRange(b - a);
    } catch (...) {
        ShowDay(ShownDate.Day);
        throw;
    }
    ShowDay(ShownDate.Day);
}

void TForm1::slethelligdagClick(TObject*)
{
    const int day = ShownDate.Day;
    if (day < 1 || day > 31 || !HolidayMonths[1].isHoliday[day - 1])
        return;
    Form4->SetCaption(DeleteHolidayText);
    Form4->Label1->SetCaption(DeleteText + QLatin1Char(' ') + HolidayMonths[1].holidayName[day - 1] + QLatin1Char('?'));
    if (Form4->ShowModal() == mrYes)
        DeleteHoliday(ShownDate.Year, ShownDate.Month, ShownDate.Day);
}

}  // namespace plandor
