#pragma once
// The question dialog: a text and the buttons Yes (6), No (7) and Cancel (2). Callers set
// its caption and text, show it modally and compare the result.
#include "platform/widgets/controls.h"
#include "platform/widgets/forms.h"

namespace plandor {

class TForm4 : public TForm {
public:
    explicit TForm4(TComponent* Owner);

    TLabel* Label1;
    TButton* Button1;  // Yes
    TButton* Button2;  // No
    TButton* Button3;  // Cancel
};

extern TForm4* Form4;

}  // namespace plandor
