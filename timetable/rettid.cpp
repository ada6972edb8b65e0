/*
 * Reads the start time of a day's first lesson from a masked HH:MM field. Text becomes numbers by
 * picking characters at fixed places and passing them to ReadLeadingNumber. The form checks each
 * edit against hour and minute limits and falls back to the text it had when shown. On OK it
 * refuses to close while any digit place is blank.
 */
#include "timetable/rettid.h"

#include "timetable/dialogparts.h"

namespace plandor {

TForm10* Form10 = nullptr;

int ReadLeadingNumber(const QString& text)
{
    int i = 0;
    while (i < text.size() && text.at(i) == QLatin1Char(' '))
        ++i;
    int value = 0;
    for (; i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'); ++i) {
        value = value * 10 + (text.at(i).unicode() - '0');
        // Stops once the value passes 99999, so a long run of digits cannot overflow int; the
        // value returned is then the first one above that bound.
        if (value > 99999)
            break;
    }
    return value;
}

namespace {

QString at(const QString& text, int position)  // 1-based, empty past the end
{
    // A position past the end gives an empty string, so a short text just reads fewer digits.
    return position <= text.size() ? QString(text.at(position - 1)) : QString();
}

}  // namespace

int StartTimeFromText(const QString& text)
{
    // The colon is left out; a leading zero of the hours is dropped.
    const QString digits = at(text, 1) == QLatin1String("0")
        ? at(text, 2) + at(text, 4) + at(text, 5)
        : at(text, 1) + at(text, 2) + at(text, 4) + at(text, 5);
    // A blank hour digit stays in the string and is skipped as a leading blank: " 8:05" gives "
    // 805", read as 805.
    return ReadLeadingNumber(digits);
}

int HoursOfText(const QString& text)
{
    return ReadLeadingNumber(at(text, 1) == QLatin1String("0") ? at(text, 2) : at(text, 1) + at(text, 2));
}

int MinutesOfText(const QString& text)
{
    return ReadLeadingNumber(at(text, 4) == QLatin1String("0") ? at(text, 5) : at(text, 4) + at(text, 5));
}

TForm10::TForm10(TComponent* Owner) : TForm(Owner)
{
    SetName(QStringLiteral("Form10"));
    SetCaption(QStringLiteral("Form10"));
    SetBorderStyle(bsSizeToolWin);
    SetHelpContext(100);
    SetPosition(poScreenCenter);
    SetClientWidth(177);
    SetClientHeight(73);

    MaskEdit1 = new TMaskEdit(this);
    MaskEdit1->SetName(QStringLiteral("MaskEdit1"));
    MaskEdit1->SetParent(this);
    MaskEdit1->SetBounds(8, 8, 57, 21);
    MaskEdit1->SetEditMask(QStringLiteral("!00:00;1; "));
    MaskEdit1->SetMaxLength(5);
    MaskEdit1->SetText(QStringLiteral("  :  "));
    MaskEdit1->OnChange = [this](TObject* s) { MaskEdit1Change(s); };

    MakeOkCancelButtons(this, Button1, 8, Button2, 94, 40);

    RestoreText = MaskEdit1->Text();
    OnShow = [this](TObject* s) { FormShow(s); };
    OnCloseQuery = [this](TObject* s, bool& c) { FormCloseQuery(s, c); };
    SetActiveControl(MaskEdit1);
}

void TForm10::FormShow(TObject*)
{
    RestoreText = MaskEdit1->Text();
}

void TForm10::MaskEdit1Change(TObject*)
{
    if (restoring_)
        return;
    const QString text = MaskEdit1->Text();
    // "25:00" gives hours 25 and goes back to RestoreText; blank places read as 0 and pass.
    if (HoursOfText(text) > 23 || MinutesOfText(text) > 59) {
        // The flag stops the SetText below from running this check again through OnChange.
        restoring_ = true;
        MaskEdit1->SetText(RestoreText);
        restoring_ = false;
    }
}

void TForm10::FormCloseQuery(TObject*, bool& CanClose)
{
    if (ModalResult() != mrYes)
        return;
    const QString text = MaskEdit1->Text();
    // Places 0, 1, 3 and 4 are the digits of HH:MM, so "8 :30" fails at place 1.
    for (int i : {0, 1, 3, 4})
        if (i >= text.size() || text.at(i) < QLatin1Char('0') || text.at(i) > QLatin1Char('9')) {
            CanClose = false;
            return;
        }
}

}  // namespace plandor
