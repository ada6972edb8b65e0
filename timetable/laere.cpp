/*
 * Builds the contact card dialog: three headings, seven edit fields in card order, an OK button
 * and an envelope button that opens a new e-mail to the seventh field's address. The constructor
 * copies the fields into fields_ so callers can reach them by index. It ties each field to the
 * heading above its column. It also wires key-up handlers so that Enter, Down and Up walk through
 * the fields and on to OK.
 */
#include "timetable/laere.h"

#include "platform/core/shell.h"
#include "timetable/hovedform.h"
#include "timetable/model/cards.h"

#include <QPainter>
#include <QPixmap>

namespace plandor {

TForm7* Form7 = nullptr;

namespace {

// A small envelope for the e-mail button.
QIcon EnvelopeGlyph()
{
    // The glyph is 13x13 so it fits inside the 17x17 sendmail button, and the transparent fill
    // keeps everything outside the envelope see-through.
    QPixmap pm(13, 13);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QColor(0, 0, 0));
    p.setBrush(QColor(255, 255, 255));
    // The outlined body covers rows 2 to 10, and the two lines meet at (6,7) to draw the flap's V
    // inside it.
    p.drawRect(0, 2, 12, 8);
    p.drawLine(0, 2, 6, 7);
    p.drawLine(12, 2, 6, 7);
    p.end();
    return QIcon(pm);
}

}  // namespace

TForm7::TForm7(TComponent* Owner) : TForm(Owner)
{
    SetName(QStringLiteral("Form7"));
    SetCaption(QStringLiteral("Form7"));
    SetBorderStyle(bsSingle);
    SetBorderIcons(TBorderIcons{biSystemMenu});
    SetHelpContext(100);
    SetPosition(poScreenCenter);
    SetWidth(387);
    SetHeight(197);

    // Bold headings get a 10-point black bold font; a plain label keeps the form's font, and every
    // label's caption starts as its own name.
    auto label = [this](const char* name, int left, int top, bool bold) {
        auto* l = new TLabel(this);
        l->SetName(QString::fromLatin1(name));
        l->SetParent(this);
        l->SetLeft(left);
        l->SetTop(top);
        l->SetCaption(l->Name());
        if (bold) {
            l->Font().SetStyle(TFontStyles{fsBold});
            l->Font().SetSize(10);
            l->Font().SetColor(clBlack);
        }
        return l;
    };
    auto edit = [this](const char* name, int left, int top, int width) {
        auto* e = new TEdit(this);
        e->SetName(QString::fromLatin1(name));
        e->SetParent(this);
        e->SetBounds(left, top, width, 21);
        e->SetTabStop(true);
        return e;
    };

    // Label2 heads the left column (Edit1 to Edit4); Label1 heads the phone fields at the top
    // right, and Label3 heads the e-mail field lower down.
    Label2 = label("Label2", 16, 8, false);
    Label1 = label("Label1", 192, 8, true);
    Label3 = label("Label3", 192, 80, true);

    // Created in tab order.
    Edit1 = edit("Edit1", 8, 24, 121);
    Edit2 = edit("Edit2", 8, 48, 121);
    Edit3 = edit("Edit3", 8, 72, 121);
    Edit4 = edit("Edit4", 8, 96, 121);
    Edit5 = edit("Edit5", 192, 24, 153);
    Edit6 = edit("Edit6", 192, 48, 153);

    Button1 = new TButton(this);
    Button1->SetName(QStringLiteral("Button1"));
    Button1->SetParent(this);
    Button1->SetBounds(216, 136, 75, 25);
    Button1->SetCaption(QStringLiteral("OK"));
    Button1->SetModalResult(mrYes);
    Button1->SetTabStop(true);

    // Edit7 is created after Button1, so Tab reaches OK before the e-mail field, while Enter, Down
    // and Up go Edit6, Edit7, OK through the key handlers.
    Edit7 = edit("Edit7", 192, 96, 153);

    sendmail = new TBitBtn(this);
    sendmail->SetName(QStringLiteral("sendmail"));
    sendmail->SetParent(this);
    sendmail->SetBounds(346, 98, 17, 17);
    sendmail->SetCaption(QString());
    sendmail->SetGlyph(EnvelopeGlyph());
    sendmail->SetTabStop(true);
    // The button shows only a glyph, so the accessible name is the only text a screen reader can
    // announce for it.
    SetAccessibleName(sendmail, QStringLiteral("Send e-mail"));
    sendmail->OnClick = [this](TObject* s) { sendmailClick(s); };

    TEdit* const fields[] = {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7};
    // fields_ holds the fields in the same order as the seven lines of a card, so Field(i) matches
    // line i of a card file; i must lie in 0..6.
    std::copy(std::begin(fields), std::end(fields), fields_);
    // Each heading names the fields of its column; "Name & addrs." shows its "&".
    Label2->SetShowAccelChar(false);
    for (TEdit* e : {Edit1, Edit2, Edit3, Edit4})
        SetFieldCaption(e, Label2);
    for (TEdit* e : {Edit5, Edit6})
        SetFieldCaption(e, Label1);
    SetFieldCaption(Edit7, Label3);

    Edit1->OnKeyUp = [this](TObject* s, WORD& k, TShiftState sh) { Edit1KeyUp(s, k, sh); };
    Edit2->OnKeyUp = [this](TObject* s, WORD& k, TShiftState sh) { Edit2KeyUp(s, k, sh); };
    Edit3->OnKeyUp = [this](TObject* s, WORD& k, TShiftState sh) { Edit3KeyUp(s, k, sh); };
    Edit4->OnKeyUp = [this](TObject* s, WORD& k, TShiftState sh) { Edit4KeyUp(s, k, sh); };
    Edit5->OnKeyUp = [this](TObject* s, WORD& k, TShiftState sh) { Edit5KeyUp(s, k, sh); };
    Edit6->OnKeyUp = [this](TObject* s, WORD& k, TShiftState sh) { Edit6KeyUp(s, k, sh); };
    Edit7->OnKeyUp = [this](TObject* s, WORD& k, TShiftState sh) { Edit7KeyUp(s, k, sh); };
    Button1->OnKeyUp = [this](TObject* s, WORD& k, TShiftState sh) { Button1KeyUp(s, k, sh); };
}

void TForm7::sendmailClick(TObject*)
{
    // MailAddress gives an empty text unless there is an at sign: "ann@school" becomes
    // "mailto:ann@school", while "ann" opens nothing.
    const QString address = cards::MailAddress(Edit7->Text());
    if (address.isEmpty())
        return;
    // Always an address: the shell hands it to the mail program and runs nothing.
    ShellExecute(Form1, QString(), address, QStringLiteral(" "), Form1 ? Form1->ProgramFolder : QString(),
                 SW_SHOW);
}

// Only Enter, Down and Up are acted on; any other key, Tab included, is ignored, so ordinary
// editing keys pass through untouched.
void TForm7::MoveFocus(WORD Key, TWinControl* previous, TWinControl* next)
{
    if ((Key == VK_RETURN || Key == VK_DOWN) && next)
        next->SetFocus();
    else if (Key == VK_UP && previous)
        previous->SetFocus();
}

// Edit1 passes no previous field, so Up in the first field does nothing; Edit7 hands focus on to
// Button1, where a further Enter confirms.
void TForm7::Edit1KeyUp(TObject*, WORD& Key, TShiftState) { MoveFocus(Key, nullptr, Edit2); }
void TForm7::Edit2KeyUp(TObject*, WORD& Key, TShiftState) { MoveFocus(Key, Edit1, Edit3); }
void TForm7::Edit3KeyUp(TObject*, WORD& Key, TShiftState) { MoveFocus(Key, Edit2, Edit4); }
void TForm7::Edit4KeyUp(TObject*, WORD& Key, TShiftState) { MoveFocus(Key, Edit3, Edit5); }
void TForm7::Edit5KeyUp(TObject*, WORD& Key, TShiftState) { MoveFocus(Key, Edit4, Edit6); }
void TForm7::Edit6KeyUp(TObject*, WORD& Key, TShiftState) { MoveFocus(Key, Edit5, Edit7); }
void TForm7::Edit7KeyUp(TObject*, WORD& Key, TShiftState) { MoveFocus(Key, Edit6, Button1); }

// Clicking on the Enter key-up runs the button's mrYes modal result, so Enter on a focused OK
// closes the dialog just as a mouse click does.
void TForm7::Button1KeyUp(TObject*, WORD& Key, TShiftState)
{
    if (Key == VK_RETURN)
        Button1->Click();
}

}  // namespace plandor
