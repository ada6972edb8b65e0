#pragma once
// The lesson dialog: subject, room and teacher. The subject list holds the lesson
// catalogue's subjects; choosing a known subject fills room and teacher.
#include "platform/widgets/controls.h"
#include "platform/widgets/forms.h"

namespace plandor {

class TForm11 : public TForm {
public:
    explicit TForm11(TComponent* Owner);

    TLabel* Label1;
    TComboBox* ComboBox1;  // the subject
    TLabel* Label2;
    TEdit* Edit2;  // the room
    TLabel* Label3;
    TEdit* Edit3;      // the teacher
    TButton* Button1;  // OK
    TButton* Button2;  // Cancel

    void ComboBox1Change(TObject* Sender);
    void ComboBox1KeyUp(TObject* Sender, WORD& Key, TShiftState Shift);
};

extern TForm11* Form11;

}  // namespace plandor
