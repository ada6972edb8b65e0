#pragma once
// The classmates dialog: the list of classmates' names over the classmates lines that the
// main window holds in its scratch buffer (Form1->Memo2) while the dialog is open.
#include "platform/widgets/controls.h"
#include "platform/widgets/forms.h"

namespace plandor {

class TForm8 : public TForm {
public:
    explicit TForm8(TComponent* Owner);

    TPanel* Panel1;
    TListBox* ListBox1;  // one name per classmate
    TPanel* Panel2;
    TButton* Button1;  // OK
    TButton* Button2;  // Add
    TButton* Button3;  // Delete

    void Button2Click(TObject* Sender);
    void ListBox1DblClick(TObject* Sender);
    void Button3Click(TObject* Sender);
    void ListBox1Click(TObject* Sender);
};

extern TForm8* Form8;

}  // namespace plandor
