#pragma once
// The borderless dialog that asks for the name of a new folder inside the chosen one.
#include "platform/widgets/controls.h"
#include "platform/widgets/forms.h"

namespace setup {

class Tnytdirform : public TForm {
public:
    explicit Tnytdirform(TComponent* Owner);

    TPanel* Panel1;
    TLabel* Label1;
    TLabel* Label2;
    TEdit* Edit1;
    TButton* Button1;
    TButton* Button2;

    void FormShow(TObject* Sender);
};

extern Tnytdirform* nytdirform;

// A typed folder name that stays inside its parent: one plain path component that is not
// hidden (not empty, no "/", does not begin with ".").
bool IsNewFolderName(const QString& name);

}  // namespace setup
