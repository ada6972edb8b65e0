#pragma once
// The contact card dialog: a teacher's card, the school's card or a classmate's card.
// Its callers set the caption and the seven fields, show it and read the fields back.
#include "platform/widgets/controls.h"
#include "platform/widgets/forms.h"

namespace plandor {

class TForm7 : public TForm {
public:
    explicit TForm7(TComponent* Owner);

    TLabel* Label1;  // "Phone:"
    TLabel* Label2;  // "Name & addrs."
    TLabel* Label3;  // "Email addrs."
    TEdit* Edit1;    // name
    TEdit* Edit2;    // address lines
    TEdit* Edit3;
    TEdit* Edit4;
    TEdit* Edit5;  // phone numbers
    TEdit* Edit6;
    TEdit* Edit7;       // e-mail address
    TButton* Button1;   // OK
    TBitBtn* sendmail;  // new e-mail to Edit7's address

    // The seven fields in card order.
    TEdit* Field(int index) const { return fields_[index]; }

    void sendmailClick(TObject* Sender);
    void Edit1KeyUp(TObject* Sender, WORD& Key, TShiftState Shift);
    void Edit2KeyUp(TObject* Sender, WORD& Key, TShiftState Shift);
    void Edit3KeyUp(TObject* Sender, WORD& Key, TShiftState Shift);
    void Edit4KeyUp(TObject* Sender, WORD& Key, TShiftState Shift);
    void Edit5KeyUp(TObject* Sender, WORD& Key, TShiftState Shift);
    void Edit6KeyUp(TObject* Sender, WORD& Key, TShiftState Shift);
    void Edit7KeyUp(TObject* Sender, WORD& Key, TShiftState Shift);
    void Button1KeyUp(TObject* Sender, WORD& Key, TShiftState Shift);

private:
    // Enter or Down goes to next, Up to previous; a null target stays where it is.
    static void MoveFocus(WORD Key, TWinControl* previous, TWinControl* next);
    TEdit* fields_[7] = {};
};

extern TForm7* Form7;

}  // namespace plandor
