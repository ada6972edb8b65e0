/*
 * Builds the borderless dialog that asks for a new folder name, and checks a typed name. OK closes
 * it with mrYes and Cancel with mrCancel, so a caller compares the modal result against those.
 * Each showing starts with an empty, focused edit.
 */
#include "setup/nytdir.h"

#include "platform/core/filesys.h"

namespace setup {

Tnytdirform* nytdirform = nullptr;

Tnytdirform::Tnytdirform(TComponent* Owner) : TForm(Owner)
{
    SetName("nytdirform");
    SetCaption("nytdirform");
    SetBorderStyle(bsNone);
    SetBorderIcons(TBorderIcons());
    SetBounds(200, 108, 220, 134);
    SetClientWidth(220);
    SetClientHeight(134);

    Panel1 = new TPanel(this);
    Panel1->SetName("Panel1");
    Panel1->SetParent(this);
    Panel1->SetAlign(alClient);
    Panel1->SetCaption("");

    Label1 = new TLabel(this);
    Label1->SetName("Label1");
    Label1->SetParent(Panel1);
    Label1->SetBounds(8, 16, 32, 13);
    Label1->SetCaption("");

    Label2 = new TLabel(this);
    Label2->SetName("Label2");
    Label2->SetParent(Panel1);
    Label2->SetBounds(8, 48, 82, 13);
    Label2->SetCaption("New folder name:");

    Edit1 = new TEdit(this);
    Edit1->SetName("Edit1");
    Edit1->SetParent(Panel1);
    Edit1->SetBounds(8, 64, 201, 21);
    Label2->SetFocusControl(Edit1);

    Button1 = new TButton(this);
    Button1->SetName("Button1");
    Button1->SetParent(Panel1);
    Button1->SetBounds(8, 96, 65, 25);
    Button1->SetCaption("OK");
    // Closes with mrYes, not mrOk.
    Button1->SetModalResult(mrYes);

    Button2 = new TButton(this);
    Button2->SetName("Button2");
    Button2->SetParent(Panel1);
    Button2->SetBounds(128, 96, 75, 25);
    Button2->SetCaption("Cancel");
    Button2->SetModalResult(mrCancel);

    OnShow = [this](TObject* Sender) { FormShow(Sender); };
}

void Tnytdirform::FormShow(TObject*)
{
    // An earlier showing's text never carries over.
    Edit1->SetText("");
    Edit1->SetFocus();
}

bool IsNewFolderName(const QString& name)
{
    // The leading-dot test also rejects "." and "..".
    return IsPlainFileName(name) && !name.startsWith(QLatin1Char('.'));
}

}  // namespace setup
