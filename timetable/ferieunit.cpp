/*
 * Edits one holiday: its name, a From date and a To date picked through the shared picker Form9,
 * and a colour chosen from an owner-drawn combo box. FormShow reads the From date, copies it into
 * the To date and writes both date panels. Each date caption goes through FormatDateMonthFirst,
 * which leaves its text in the file-level DateText for the caller to read straight after the call.
 * The chosen colour's identifier is kept in ColourName and tints Label4.
 */
#include "timetable/ferieunit.h"

#include "platform/core/colors.h"
#include "platform/core/dateutils.h"
#include "platform/core/sysutils.h"
#include "timetable/datovaelg.h"
#include "timetable/hovedform.h"
#include "timetable/model/holidays.h"

namespace plandor {

TFerieForm* FerieForm = nullptr;
// Output of FormatDateMonthFirst, read by the caller immediately after each call.
QString DateText;

namespace {

TLabel* MakeLabel(TFerieForm* form, const char* name, int left, int top, const QString& caption)
{
    auto* l = new TLabel(form);
    l->SetName(QString::fromLatin1(name));
    l->SetParent(form);
    l->SetLeft(left);
    l->SetTop(top);
    l->SetCaption(caption);
    return l;
}

// A white date panel with its picker button at the right end.
TPanel* MakeDatePanel(TFerieForm* form, const char* name, int top, TSpeedButton*& button, const char* buttonName)
{
    auto* p = new TPanel(form);
    p->SetName(QString::fromLatin1(name));
    p->SetParent(form);
    p->SetBounds(104, top, 121, 20);
    p->SetBevelOuter(bvLowered);
    p->SetColor(clWhite);
    p->SetAlignment(taLeftJustify);
    p->SetCaption(QString());

    button = new TSpeedButton(form);
    button->SetName(QString::fromLatin1(buttonName));
    button->SetParent(p);
    // The 18-wide button at left 102 fills the right end of the 121-wide panel, leaving the rest
    // for the date caption.
    button->SetBounds(102, 1, 18, 19);
    button->SetCaption(QStringLiteral("..."));
    button->SetShowHint(true);
    return p;
}

// A stored identifier as a colour; an unknown one draws black.
TColor ColourOf(const QString& ident)
{
    TColor c = clBlack;
    // IdentToColor reports an unknown identifier by returning false, and the colour then falls
    // back to black.
    return IdentToColor(ident, c) ? c : clBlack;
}

}  // namespace

TFerieForm::TFerieForm(TComponent* Owner) : TForm(Owner)
{
    SetName(QStringLiteral("FerieForm"));
    SetCaption(QStringLiteral("FerieForm"));
    SetBorderStyle(bsDialog);
    SetClientWidth(258);
    SetClientHeight(258);
    SetHelpContext(103);

    // Created in the order the keyboard goes through them.
    Edit1 = new TEdit(this);
    Edit1->SetName(QStringLiteral("Edit1"));
    Edit1->SetParent(this);
    Edit1->SetBounds(104, 40, 121, 21);
    ferietil = MakeDatePanel(this, "ferietil", 120, knaptil, "knaptil");
    feriefra = MakeDatePanel(this, "feriefra", 80, knapfra, "knapfra");

    Button1 = new TButton(this);
    Button1->SetName(QStringLiteral("Button1"));
    Button1->SetParent(this);
    Button1->SetBounds(24, 216, 75, 25);
    Button1->SetCaption(QStringLiteral("OK"));
    Button1->SetModalResult(mrYes);

    Button2 = new TButton(this);
    Button2->SetName(QStringLiteral("Button2"));
    Button2->SetParent(this);
    Button2->SetBounds(160, 216, 75, 25);
    Button2->SetCaption(QStringLiteral("Cancel"));
    Button2->SetModalResult(mrCancel);

    ComboBox1 = new TOwnerDrawComboBox(this);
    ComboBox1->SetName(QStringLiteral("ComboBox1"));
    ComboBox1->SetParent(this);
    ComboBox1->SetBounds(104, 168, 81, 22);
    ComboBox1->SetItemHeight(16);
    ComboBox1->SetShowHint(true);

    Label1 = MakeLabel(this, "Label1", 24, 48, QStringLiteral("Holiday name:"));
    Label2 = MakeLabel(this, "Label2", 24, 88, QStringLiteral("From:"));
    Label3 = MakeLabel(this, "Label3", 24, 128, QStringLiteral("To:"));
    Label4 = MakeLabel(this, "Label4", 24, 176, QStringLiteral("Label4"));
    Label4->Font().SetStyle(TFontStyles{fsBold});
    Label4->Font().SetColor(clBlack);
    Label1->SetFocusControl(Edit1);
    Label2->SetFocusControl(feriefra);
    Label3->SetFocusControl(ferietil);
    Label4->SetFocusControl(ComboBox1);

    // Stays empty until FormShow or a combo change stores an identifier.
    ColourName.clear();
    for (const QString& ident : holidays::ColourIdentifiers())
        ComboBox1->Items().Add(ident);
    ComboBox1->SetItemIndex(holidays::DefaultColourItem);

    OnShow = [this](TObject* s) { FormShow(s); };
    knapfra->OnClick = [this](TObject* s) { knapfraClick(s); };
    knaptil->OnClick = [this](TObject* s) { knaptilClick(s); };
    ComboBox1->OnChange = [this](TObject* s) { ComboBox1Change(s); };
    ComboBox1->OnDrawItem = [this](TWinControl* c, int i, TRect r, TOwnerDrawState st) {
        ComboBox1DrawItem(c, i, r, st);
    };
}

void TFerieForm::FormatDateMonthFirst(int day, int month, int year)
{
    QString name;
    if (month >= 1 && month <= 12)
        name = Form1 ? Form1->DayMonthNames.ShortMonth(month) : ShortMonthNames().value(month - 1);
    // Month first: day 7 of month 3 in year y gives the short name of month 3, then " 7 ", then y.
    DateText = name + QLatin1Char(' ') + IntToStr(day) + QLatin1Char(' ') + IntToStr(year);
}

void TFerieForm::FormShow(TObject*)
{
    // Each showing starts as a one-day holiday: To takes the From date and both panels show it.
    ToYear = FromYear;
    ToMonth = FromMonth;
    ToDay = FromDay;
    // Stores the combo's current colour even if the user never changes it.
    if (ComboBox1->ItemIndex() >= 0)
        ColourName = ComboBox1->Items().Strings(ComboBox1->ItemIndex());
    FormatDateMonthFirst(FromDay, FromMonth, FromYear);
    feriefra->SetCaption(DateText);
    ferietil->SetCaption(DateText);
}

void TFerieForm::knapfraClick(TObject*)
{
    // The picker takes the From button's hint as its title.
    Form9->SetCaption(knapfra->Hint());
    Form9->PickedYear = FromYear;
    Form9->PickedMonth = FromMonth;
    Form9->PickedDay = FromDay;
    // On Cancel both dates stay as they were.
    if (Form9->ShowModal() != mrYes)
        return;
    // A new From date also moves To to the same day, and both panels are rewritten.
    FromYear = ToYear = Form9->PickedYear;
    FromMonth = ToMonth = Form9->PickedMonth;
    FromDay = ToDay = Form9->PickedDay;
    FormatDateMonthFirst(FromDay, FromMonth, FromYear);
    feriefra->SetCaption(DateText);
    ferietil->SetCaption(DateText);
}

void TFerieForm::knaptilClick(TObject*)
{
    Form9->SetCaption(knapfra->Hint());
    Form9->PickedYear = ToYear;
    Form9->PickedMonth = ToMonth;
    Form9->PickedDay = ToDay;
    if (Form9->ShowModal() != mrYes)
        return;
    // Only the To date and its panel change; From stays as it is.
    ToYear = Form9->PickedYear;
    ToMonth = Form9->PickedMonth;
    ToDay = Form9->PickedDay;
    FormatDateMonthFirst(ToDay, ToMonth, ToYear);
    ferietil->SetCaption(DateText);
}

void TFerieForm::ComboBox1Change(TObject*)
{
    const int i = ComboBox1->ItemIndex();
    if (i < 0)
        return;
    ColourName = ComboBox1->Items().Strings(i);
    // Label4's text takes the chosen colour as a sample.
    Label4->Font().SetColor(ColourOf(ColourName));
}

void TFerieForm::ComboBox1DrawItem(TWinControl*, int Index, TRect Rect, TOwnerDrawState)
{
    // Draws each entry as a swatch: a black frame inset by 1 pixel, then the entry's colour 1
    // pixel further in, both stopping short of the right edge. For an item 81 pixels wide from x
    // 0, the frame spans x 1 to 61 and the colour spans x 2 to 60.
    TCanvas* canvas = ComboBox1->Canvas();
    canvas->Brush().SetColor(clBlack);
    canvas->FillRect({Rect.Left + 1, Rect.Top + 1, Rect.Right - 20, Rect.Bottom - 1});
    canvas->Brush().SetColor(ColourOf(ComboBox1->Items().Strings(Index)));
    canvas->FillRect({Rect.Left + 2, Rect.Top + 2, Rect.Right - 21, Rect.Bottom - 2});
}

}  // namespace plandor
