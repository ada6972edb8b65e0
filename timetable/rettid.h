#pragma once
// The time dialog: the start time of a day's first lesson, typed as HH:MM.
#include "platform/widgets/controls.h"
#include "platform/widgets/forms.h"

#include <QString>

namespace plandor {

// Reads a decimal number the way the time dialog does: leading blanks are skipped,
// reading stops at the first character that is no digit, nothing readable gives 0.
int ReadLeadingNumber(const QString& text);

// The start time HHMM of an "HH:MM" text: 08:05 gives 805, 12:30 gives 1230.
int StartTimeFromText(const QString& text);

// Hours and minutes of an "HH:MM" text, each read as ReadLeadingNumber reads.
int HoursOfText(const QString& text);
int MinutesOfText(const QString& text);

class TForm10 : public TForm {
public:
    explicit TForm10(TComponent* Owner);

    TMaskEdit* MaskEdit1;
    TButton* Button1;  // OK
    TButton* Button2;  // Cancel

    // The text shown when the dialog opened; an hour or minute out of range returns to it.
    QString RestoreText;

    void FormShow(TObject* Sender);
    void MaskEdit1Change(TObject* Sender);
    // OK with a blank in place of a digit keeps the dialog open, as a masked entry does.
    void FormCloseQuery(TObject* Sender, bool& CanClose);

private:
    bool restoring_ = false;
};

extern TForm10* Form10;

}  // namespace plandor
