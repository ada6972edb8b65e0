#pragma once
// The holiday dialog: name, from-date, to-date and colour of a holiday period. The caller
// sets the caption and the from-date, shows it modally and on OK (6) reads both dates, the
// name in Edit1 and ColourName.
#include "platform/widgets/controls.h"
#include "platform/widgets/forms.h"
#include "platform/widgets/ownerdraw.h"

namespace plandor {

class TFerieForm : public TForm {
public:
    explicit TFerieForm(TComponent* Owner);

    TLabel* Label1;                 // "Holiday name:"
    TEdit* Edit1;                   // the holiday name
    TLabel* Label2;                 // "From:"
    TPanel* feriefra;               // the from-date text
    TSpeedButton* knapfra;          // picks the from-date
    TLabel* Label3;                 // "To:"
    TPanel* ferietil;               // the to-date text
    TSpeedButton* knaptil;          // picks the to-date
    TLabel* Label4;                 // "Color:", in the chosen colour
    TOwnerDrawComboBox* ComboBox1;  // colour swatches
    TButton* Button1;               // OK
    TButton* Button2;               // Cancel

    int FromYear = 0, FromMonth = 0, FromDay = 0;
    int ToYear = 0, ToMonth = 0, ToDay = 0;
    QString ColourName;  // identifier of the chosen colour ("clBlack")

    // DateText := short month name + " " + day + " " + year ("Dec 24 2004").
    void FormatDateMonthFirst(int day, int month, int year);

    void FormShow(TObject* Sender);
    void knapfraClick(TObject* Sender);
    void knaptilClick(TObject* Sender);
    void ComboBox1DrawItem(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State);
    void ComboBox1Change(TObject* Sender);
};

extern TFerieForm* FerieForm;
// The date text last built by TFerieForm::FormatDateMonthFirst.
extern QString DateText;

}  // namespace plandor
