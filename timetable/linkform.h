#pragma once
// The links dialog of a subject: the subject's web links, one per line, with an entry
// field for a new one.
#include "platform/widgets/controls.h"
#include "platform/widgets/forms.h"

namespace plandor {

class TForm6 : public TForm {
public:
    explicit TForm6(TComponent* Owner);

    TPanel* Panel1;
    TListBox* ListBox1;  // one link per line
    TPanel* Panel3;
    TEdit* Edit1;      // the new link
    TButton* Button1;  // Add Link
    TButton* Button2;  // Delete Link
    TButton* Button3;  // OK

    void Button1Click(TObject* Sender);
    void Button2Click(TObject* Sender);
    void ListBox1Click(TObject* Sender);
    void Edit1Change(TObject* Sender);
    void ListBox1DblClick(TObject* Sender);
};

extern TForm6* Form6;

}  // namespace plandor
