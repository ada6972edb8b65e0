/*
 * Shows one month as a grid of day labels in Panel2 and lets the user step by year or by month
 * with four arrow buttons, keeping the chosen date in PickedYear, PickedMonth and PickedDay.
 * FormShow draws whatever those three fields hold through ShowMonth, and every stepper and day
 * click changes the fields and calls ShowMonth again. StepTo guards the year range and keeps the
 * day inside the month, and PaintDayLabel colours each label. The day labels are made in
 * FormCreate, run at the end of the constructor, and deleted in FormDestroy, run from the
 * destructor.
 */
#include "timetable/datovaelg.h"

#include "platform/core/dateutils.h"
#include "platform/core/sysutils.h"
#include "timetable/hovedform.h"
#include "timetable/model/dates.h"

#include <algorithm>

namespace plandor {

TForm9* Form9 = nullptr;

namespace {

// The years the calendar can show; the steppers stop at either end.
using dates::FirstYear;
using dates::LastYear;

// The main window's long or short name of month m; the locale's while there is no main
// window.
QString MonthName(int m, bool longName)
{
    // Months outside 1..12 give an empty name rather than reading past the twelve names.
    if (m < 1 || m > 12)
        return QString();
    if (Form1)
        return longName ? Form1->DayMonthNames.LongMonth(m) : Form1->DayMonthNames.ShortMonth(m);
    // The locale lists are zero-based, so month 1 reads entry 0.
    return (longName ? LongMonthNames() : ShortMonthNames()).value(m - 1);
}

// An arrow button on the date group's single row at top 24; only its left edge differs between the
// four.
TBitBtn* MakeStepper(TForm9* form, TWinControl* parent, const char* name, int left, const QString& arrow)
{
    auto* b = new TBitBtn(form);
    b->SetName(QString::fromLatin1(name));
    b->SetParent(parent);
    b->SetBounds(left, 24, 17, 20);
    b->SetCaption(arrow);
    return b;
}

TEdit* MakeField(TForm9* form, TWinControl* parent, const char* name, int left)
{
    auto* e = new TEdit(form);
    e->SetName(QString::fromLatin1(name));
    e->SetParent(parent);
    e->SetBounds(left, 24, 49, 21);
    // Disabled so the year and the month can change only through the steppers.
    e->SetEnabled(false);
    return e;
}

}  // namespace

TForm9::TForm9(TComponent* Owner) : TForm(Owner)
{
    SetName(QStringLiteral("Form9"));
    SetCaption(QStringLiteral("Form9"));
    SetBorderStyle(bsSizeToolWin);
    SetBorderIcons(TBorderIcons());
    SetBounds(200, 108, 217, 314);
    SetHelpContext(500);

    Panel1 = new TPanel(this);
    Panel1->SetName(QStringLiteral("Panel1"));
    Panel1->SetParent(this);
    Panel1->SetCaption(QString());
    Panel1->SetAlign(alClient);

    GroupBox1 = new TGroupBox(this);
    GroupBox1->SetName(QStringLiteral("GroupBox1"));
    GroupBox1->SetParent(Panel1);
    GroupBox1->SetBounds(8, 8, 185, 225);
    GroupBox1->SetCaption(QStringLiteral(" Date "));

    const QString back = QString(QChar(0x25C4));     // left-pointing triangle
    const QString forward = QString(QChar(0x25BA));  // right-pointing triangle
    ned = MakeStepper(this, GroupBox1, "ned", 8, back);
    Edit1 = MakeField(this, GroupBox1, "Edit1", 24);
    op = MakeStepper(this, GroupBox1, "op", 74, forward);
    mdned = MakeStepper(this, GroupBox1, "mdned", 97, back);
    Edit2 = MakeField(this, GroupBox1, "Edit2", 112);
    mdop = MakeStepper(this, GroupBox1, "mdop", 160, forward);
    // The arrows say nothing to a listener: they are named as the main window's steppers.
    SetAccessibleName(ned, QStringLiteral("one year back"));
    SetAccessibleName(op, QStringLiteral("one year forward"));
    SetAccessibleName(mdned, QStringLiteral("one month back"));
    SetAccessibleName(mdop, QStringLiteral("one month forward"));

    Panel2 = new TPanel(this);
    Panel2->SetName(QStringLiteral("Panel2"));
    Panel2->SetParent(GroupBox1);
    Panel2->SetBounds(8, 56, 169, 145);
    Panel2->SetBevelInner(bvLowered);
    Panel2->SetBevelOuter(bvLowered);
    Panel2->SetColor(clWhite);
    Panel2->SetCaption(QString());

    Panel3 = new TPanel(this);
    Panel3->SetName(QStringLiteral("Panel3"));
    Panel3->SetParent(Panel2);
    Panel3->SetAlign(alTop);
    Panel3->SetHeight(25);
    Panel3->Font().SetStyle(TFontStyles{fsBold});
    Panel3->Font().SetColor(clBlack);
    Panel3->SetCaption(QString());

    Label1 = new TLabel(this);
    Label1->SetName(QStringLiteral("Label1"));
    Label1->SetParent(Panel2);
    Label1->SetLeft(64);
    Label1->SetTop(128);
    Label1->Font().SetStyle(TFontStyles{fsBold});
    Label1->Font().SetColor(clBlack);
    Label1->Font().SetHeight(-13);
    Label1->SetCaption(QString());

    Button1 = new TButton(this);
    Button1->SetName(QStringLiteral("Button1"));
    Button1->SetParent(Panel1);
    Button1->SetBounds(16, 248, 75, 25);
    Button1->SetCaption(QStringLiteral("OK"));
    Button1->SetModalResult(mrYes);

    Button2 = new TButton(this);
    Button2->SetName(QStringLiteral("Button2"));
    Button2->SetParent(Panel1);
    Button2->SetBounds(112, 248, 75, 25);
    Button2->SetCaption(QStringLiteral("Cancel"));
    Button2->SetModalResult(mrCancel);

    ned->OnClick = [this](TObject* s) { nedClick(s); };
    op->OnClick = [this](TObject* s) { opClick(s); };
    mdned->OnClick = [this](TObject* s) { mdnedClick(s); };
    mdop->OnClick = [this](TObject* s) { mdopClick(s); };
    OnShow = [this](TObject* s) { FormShow(s); };
    // Run last, so Panel2, the parent of the day labels, already exists when they are made.
    FormCreate(this);
}

TForm9::~TForm9()
{
    FormDestroy(this);
}

bool TForm9::LeapYear(int year)
{
    // Gregorian rule: 1900 is not leap because it divides by 100, while 2000 is because it divides
    // by 400.
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int TForm9::MonthLength(int year, int month)
{
    static const int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    // February gains a day in leap years, so MonthLength(2000, 2) is 29 and MonthLength(1900, 2)
    // is 28; months outside 1..12 give 0.
    return lengths[month - 1] + (month == 2 && LeapYear(year) ? 1 : 0);
}

void TForm9::FormCreate(TObject*)
{
    // One label per possible day: slot k holds day k + 1, and every label shares DayLabelClick,
    // which reads the day back from the caption.
    for (int k = 0; k < 31; ++k) {
        auto* label = new TLabel(this);
        label->SetParent(Panel2);
        label->Font().SetStyle(TFontStyles{fsBold});
        label->OnClick = [this](TObject* s) { DayLabelClick(s); };
        DayLabels[k] = label;
    }
}

void TForm9::FormDestroy(TObject*)
{
    for (TLabel*& label : DayLabels) {
        delete label;
        label = nullptr;
    }
}

void TForm9::FormShow(TObject*)
{
    ShowMonth(PickedYear, PickedMonth, PickedDay);
}

void TForm9::ShowMonth(int y, int m, int d)
{
    const bool sundayFirst = Form1 && Form1->SundayFirst;
    const int dow = dates::DayOfWeek(y, m, 1);
    // col is the 1-based grid column of day 1, from which the layout loop below starts.
    int col = sundayFirst ? dow : dates::IsoWeekday(dow);

    // Labels past the month's length keep their old caption because PaintDayLabel skips them, so
    // the three lines below hide them instead.
    for (int k = 1; k <= 31; ++k)
        PaintDayLabel(DayLabels[k - 1], k, y, m, d);
    const int length = MonthLength(y, m);
    // Only days 29 to 31 can fall outside a month, so only those three labels change visibility.
    DayLabels[28]->SetVisible(length > 28);
    DayLabels[29]->SetVisible(length > 29);
    DayLabels[30]->SetVisible(length > 30);

    // Rows start at 2, putting the first row at top 41, below the 25-high Panel3. With left = 22 *
    // col - 16, a month starting in column 3 puts day 1 at (50, 41) and day 5 at (138, 41), and
    // day 6 wraps to (6, 54).
    int row = 2;
    for (TLabel* label : DayLabels) {
        label->SetLeft(22 * col - 16);
        label->SetTop(13 * row + 15);
        if (++col == 8) {
            col = 1;
            ++row;
        }
    }

    Label1->SetCaption(MonthName(m, true));
    // The leading spaces pad the text inside the disabled fields.
    Edit1->SetText(QStringLiteral("  ") + IntToStr(y));
    Edit2->SetText(QStringLiteral("  ") + MonthName(m, false));
}

void TForm9::PaintDayLabel(TLabel* label, int k, int y, int m, int d)
{
    if (k > MonthLength(y, m))
        return;
    // Pads to one width so the numbers line up: day 7 becomes "  7 " and day 17 becomes " 17 ".
    // DayLabelClick strips the spaces again.
    label->SetCaption((k < 10 ? QStringLiteral("  ") : QStringLiteral(" ")) + IntToStr(k) + QLatin1Char(' '));
    // The picked day is drawn white on blue, before the weekday test. Days for which DayOfWeek
    // gives 1 are drawn red, and all others are drawn black.
    if (k == d) {
        label->SetColor(clBlue);
        label->Font().SetColor(clWhite);
    } else if (dates::DayOfWeek(y, m, k) == 1) {
        label->SetColor(clWhite);
        label->Font().SetColor(clRed);
    } else {
        label->SetColor(clWhite);
        label->Font().SetColor(clBlack);
    }
}

void TForm9::DayLabelClick(TObject* Sender)
{
    // Only a label carries a day number, so any other sender is ignored.
    auto* label = dynamic_cast<TLabel*>(Sender);
    if (!label)
        return;
    QString digits = label->Caption();
    digits.remove(QLatin1Char(' '));
    // For example, "  7 " becomes 7, and the month is then redrawn with that day highlighted.
    PickedDay = StrToInt(digits);
    ShowMonth(PickedYear, PickedMonth, PickedDay);
}

void TForm9::StepTo(int y, int m)
{
    // A step beyond FirstYear or LastYear is refused whole, so neither the year nor the month
    // changes.
    if (y < FirstYear || y > LastYear)
        return;
    PickedYear = y;
    PickedMonth = m;
    // Keeps the day inside the new month: day 31 stepped into a 30-day month becomes 30, and into
    // a non-leap February it becomes 28.
    PickedDay = std::min(PickedDay, MonthLength(y, m));
    ShowMonth(PickedYear, PickedMonth, PickedDay);
}

void TForm9::mdopClick(TObject*)
{
    // Going forward from month 12 wraps to month 1 of the next year, which StepTo refuses past
    // LastYear.
    if (PickedMonth >= 12)
        StepTo(PickedYear + 1, 1);
    else
        StepTo(PickedYear, PickedMonth + 1);
}

void TForm9::mdnedClick(TObject*)
{
    // Going back from month 1 wraps to month 12 of the year before, which StepTo refuses below
    // FirstYear.
    if (PickedMonth <= 1)
        StepTo(PickedYear - 1, 12);
    else
        StepTo(PickedYear, PickedMonth - 1);
}

void TForm9::opClick(TObject*)
{
    // The day is clamped here too, so day 29 of month 2 becomes 28 when the new year is not a leap
    // year.
    StepTo(PickedYear + 1, PickedMonth);
}

void TForm9::nedClick(TObject*)
{
    StepTo(PickedYear - 1, PickedMonth);
}

}  // namespace plandor
