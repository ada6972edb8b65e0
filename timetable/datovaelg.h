#pragma once
// The date picker: one month as a calendar of day numbers, laid out by the program's week
// rule, with steppers for the year and the month. The caller sets PickedYear, PickedMonth
// and PickedDay, shows it modally and on OK (6) reads them back.
#include "platform/widgets/controls.h"
#include "platform/widgets/forms.h"

namespace plandor {

class TForm9 : public TForm {
public:
    explicit TForm9(TComponent* Owner);
    ~TForm9() override;

    TPanel* Panel1;
    TGroupBox* GroupBox1;
    TBitBtn* ned;      // year back
    TEdit* Edit1;      // the year
    TBitBtn* op;       // year forward
    TBitBtn* mdned;    // month back
    TEdit* Edit2;      // the short month name
    TBitBtn* mdop;     // month forward
    TPanel* Panel2;    // the days
    TPanel* Panel3;    // weekday header line, written by the main window
    TLabel* Label1;    // long month name
    TButton* Button1;  // OK
    TButton* Button2;  // Cancel

    TLabel* DayLabels[31] = {};  // label k - 1 shows day k
    int PickedYear = 0;
    int PickedMonth = 0;
    int PickedDay = 0;

    bool LeapYear(int year);
    int MonthLength(int year, int month);
    void ShowMonth(int y, int m, int d);
    void PaintDayLabel(TLabel* label, int k, int y, int m, int d);

    void FormCreate(TObject* Sender);
    void FormDestroy(TObject* Sender);
    void FormShow(TObject* Sender);
    void DayLabelClick(TObject* Sender);
    void nedClick(TObject* Sender);
    void opClick(TObject* Sender);
    void mdnedClick(TObject* Sender);
    void mdopClick(TObject* Sender);

private:
    // Stores the new date, the day clamped to the month, and shows it.
    void StepTo(int y, int m);
};

extern TForm9* Form9;

}  // namespace plandor
