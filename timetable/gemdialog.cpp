/*
 * Builds the question dialog: a 281 by 89 box centred on the screen, with one label over three
 * buttons in a row. The buttons' modal results, Yes, No and Cancel, end the modal show. Each
 * button's caption is its own name until a caller replaces it.
 */
#include "timetable/gemdialog.h"

namespace plandor {

TForm4* Form4 = nullptr;

TForm4::TForm4(TComponent* Owner) : TForm(Owner)
{
    SetName(QStringLiteral("Form4"));
    SetCaption(QStringLiteral("Form4"));
    SetBorderStyle(bsDialog);
    SetBorderIcons(TBorderIcons{biSystemMenu});
    SetPosition(poScreenCenter);
    SetClientWidth(281);
    SetClientHeight(89);

    Label1 = new TLabel(this);
    Label1->SetName(QStringLiteral("Label1"));
    Label1->SetParent(this);
    Label1->SetBounds(16, 16, 249, 17);
    Label1->SetCaption(QStringLiteral("Label1"));

    struct Row {
        TButton** button;
        const char* name;
        int left;
        int result;
    } rows[] = {
        {&Button1, "Button1", 16, mrYes},
        {&Button2, "Button2", 103, mrNo},
        {&Button3, "Button3", 190, mrCancel},
    };
    for (const Row& r : rows) {
        auto* b = new TButton(this);
        b->SetName(QString::fromLatin1(r.name));
        b->SetParent(this);
        // Buttons 75 wide at 16, 103 and 190 leave 12 pixels between them and 16 on the right.
        b->SetBounds(r.left, 52, 75, 25);
        b->SetCaption(b->Name());
        b->SetModalResult(r.result);
        *r.button = b;
    }
}

}  // namespace plandor
