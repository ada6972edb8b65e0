#pragma once
// The class dialog: the name of the pupil's class.
#include "platform/widgets/controls.h"
#include "platform/widgets/forms.h"

namespace plandor {

class TForm12 : public TForm {
public:
    explicit TForm12(TComponent* Owner);

    TLabel* Label1;    // "Write the name of your class"
    TEdit* Edit1;      // the class name
    TButton* Button1;  // OK
};

extern TForm12* Form12;

}  // namespace plandor
