/*
 * Works the controls as the program would and checks both what they report and what they paint.
 * FormFixture gives each test a fresh form and makes controls that the form owns and that sit on
 * it. Tests that type, click or move focus call show first, so the form is the active window and
 * input reaches its widgets. Painting is checked by grabbing widgets into images, then counting
 * pixels of one colour or comparing the image with a plain QLabel given the same palette.
 */
#include "platform/core/sysutils.h"
#include "platform/widgets/controls.h"
#include "platform/widgets/convert.h"
#include "platform/widgets/forms.h"
#include "platform/widgets/menus.h"
#include "platform/widgets/private/controlsupport.h"

#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPalette>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

struct FormFixture : ::testing::Test {
    std::unique_ptr<TForm> form{new TForm(nullptr)};
    template <class C>
    C* make()
    {
        auto* c = new C(form.get());
        c->SetParent(form.get());
        return c;
    }
    // Shows the form and waits until it is the active window, since focus and key events are only
    // delivered reliably to an active window.
    void show()
    {
        form->Show();
        QApplication::setActiveWindow(form->Widget());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form->Widget()));
    }
};

// How many pixels of what the widget shows have exactly that colour.
int PixelsOf(QWidget* w, const QColor& colour)
{
    // Converting to RGB32 makes pixel() return opaque values that compare with colour.rgb(); only
    // exact matches count, so blended text edges are left out.
    const QImage shown = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            n += shown.pixel(x, y) == colour.rgb();
    return n;
}

using Memo = FormFixture;
using Label = FormFixture;
using Panel = FormFixture;
using MaskEdit = FormFixture;
using Lists = FormFixture;
using Buttons = FormFixture;

}  // namespace

TEST_F(Memo, LinesAreTheDocumentsLinesAndEveryChangeFiresOnChange)
{
    TMemo* memo = make<TMemo>();
    int changes = 0;
    memo->OnChange = [&](TObject*) { ++changes; };
    TStrings& lines = memo->Lines();
    EXPECT_EQ(lines.Count(), 0);

    // SetLines replaces all the lines as a single change, so OnChange fires once.
    lines.SetLines({"one", "", "three"});
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(lines.Count(), 3);
    EXPECT_EQ(lines.Get(1), "");
    // Text joins the lines with CRLF and ends with one: "one", "" and "three" give
    // "one\r\n\r\nthree\r\n".
    EXPECT_EQ(memo->Text(), "one\r\n\r\nthree\r\n");

    lines.Add("four");
    lines.Insert(0, "zero");
    lines.Put(2, "two");
    lines.Delete(3);
    EXPECT_EQ(lines.Lines(), (QStringList{"zero", "one", "two", "four"}));
    // Each of the four edits fires once, so 1 + 4 = 5 changes. The lines go zero, one, two, four;
    // deleting index 3 and then index 0 leaves one, two.
    EXPECT_EQ(changes, 5);
    lines.Delete(3);
    lines.Delete(0);
    EXPECT_EQ(lines.Lines(), (QStringList{"one", "two"}));
    // Reading past the last line, here index 2 of two lines, throws.
    EXPECT_THROW(lines.Get(2), Exception);

    // Typed text without a final line break still counts its last line; a line added
    // after it starts a line of its own.
    memo->SetText("a\r\nb");
    EXPECT_EQ(lines.Count(), 2);
    lines.Add("c");
    EXPECT_EQ(lines.Lines(), (QStringList{"a", "b", "c"}));
    lines.Clear();
    EXPECT_EQ(lines.Count(), 0);
}

// A hidden memo without word wrap is used as a plain line store: a 300-character line and a line
// starting with a byte above 127 must come back unchanged after saving and loading in both
// directions.
TEST_F(Memo, HiddenMemoIsALineBufferForFiles)
{
    TMemo* memo = make<TMemo>();
    memo->SetVisible(false);
    memo->SetWordWrap(false);
    QTemporaryDir dir;
    const QString path = dir.filePath("lek.flk");
    const QString longLine(300, QLatin1Char('x'));
    TStringList source({"16500", "Maths", longLine, "\xa0nbsp"});
    source.SaveToFile(path);
    memo->Lines().LoadFromFile(path);
    EXPECT_EQ(memo->Lines().Lines(), source.Lines());
    memo->Lines().SaveToFile(path);
    TStringList back;
    back.LoadFromFile(path);
    EXPECT_EQ(back.Lines(), source.Lines());
}

TEST_F(Memo, TypingChangesTheLines)
{
    TMemo* memo = make<TMemo>();
    show();
    memo->SetFocus();
    QTest::keyClicks(memo->Widget(), "ab");
    // Return splits the typed text into two lines: "ab" and "c".
    QTest::keyClick(memo->Widget(), Qt::Key_Return);
    QTest::keyClicks(memo->Widget(), "c");
    EXPECT_EQ(memo->Lines().Lines(), (QStringList{"ab", "c"}));
}

TEST_F(Label, AutoSizeFollowsCaptionAndFontUntilTurnedOff)
{
    auto* label = new TLabel(form.get());
    // The size before any caption or font is set and before the label has a parent.
    EXPECT_EQ(label->Width(), 65);  // the default until caption or font are set
    EXPECT_EQ(label->Height(), 17);
    label->SetParent(form.get());
    label->SetCaption("Week");
    const int narrow = label->Width();
    label->SetCaption("Week numbers");
    const int wide = label->Width();
    EXPECT_GT(wide, narrow);
    // Auto size makes the height exactly one line of the label's font.
    EXPECT_EQ(label->Height(), QFontMetrics(ToQFont(label->Font())).height());
    label->Font().SetSize(16);
    EXPECT_GT(label->Width(), wide);
    // Changing the label's own font breaks the link to its parent's font.
    EXPECT_FALSE(label->ParentFont());

    label->SetAutoSize(false);
    label->SetWidth(30);
    label->SetCaption("a much longer caption than before");
    // With auto size off, the width set by hand stays even when the caption grows.
    EXPECT_EQ(label->Width(), 30);

    label->SetCaption("Name & addrs.");
    // A single "&" is taken as a mnemonic and dropped, while "&&" is shown as one "&".
    EXPECT_EQ(label->DisplayText(), "Name  addrs.");
    label->SetCaption("a && b");
    EXPECT_EQ(static_cast<QLabel*>(label->Widget())->text(), "a & b");
}

TEST_F(Label, ColourAndFontFollowTheParentUntilSetThemselves)
{
    TPanel* panel = make<TPanel>();
    auto* label = new TLabel(form.get());
    label->SetParent(panel);
    panel->SetColor(clWhite);
    panel->Font().SetStyle(TFontStyles{fsBold});
    EXPECT_EQ(label->Color(), clWhite);
    EXPECT_TRUE(label->Font().Style().Contains(fsBold));
    label->SetAutoSize(false);
    label->SetBounds(0, 0, 60, 30);
    label->SetCaption("HIH");
    // The label is 60 by 30, that is 1800 pixels, so more than 1000 white ones means the parent's
    // white background fills it.
    EXPECT_GT(PixelsOf(label->Widget(), Qt::white), 1000);

    label->SetColor(clBlue);
    label->Font().SetColor(clWhite);
    // Once the label has set its own colour and font colour, the parent's new red must not reach
    // it: a blue background, white text and no red pixel.
    panel->SetColor(clRed);
    EXPECT_EQ(label->Color(), clBlue);
    EXPECT_EQ(label->Font().Color(), clWhite);
    EXPECT_GT(PixelsOf(label->Widget(), Qt::blue), 1000);
    EXPECT_GT(PixelsOf(label->Widget(), Qt::white), 0);
    EXPECT_EQ(PixelsOf(label->Widget(), Qt::red), 0);
}

// A label paints what a styled label given its colours as a palette paints, in every
// state and arrangement of its text.
TEST_F(Label, PaintsAsAStyledLabelOfItsColours)
{
    struct Case {
        const char* caption;
        TAlignment alignment;
        bool wordWrap, enabled, transparent;
        int size = 0;  // 0: the default font
        bool bold = false;
    };
    const Case cases[] = {
        {"Maths", taLeftJustify, false, true, false},
        {"Maths", taRightJustify, false, true, false},
        {"Maths", taCenter, false, true, false},
        {"Maths", taLeftJustify, false, false, false},
        {"two\nlines", taLeftJustify, false, true, false},
        {"a long text that wraps over lines", taCenter, true, true, false},
        {"over the panel", taLeftJustify, false, true, true},
        {"", taLeftJustify, false, true, false},
        {" Anna ", taLeftJustify, false, true, false, 8},
        {"24", taLeftJustify, false, true, false, 16, true},
        {"\xc3\x86r\xc3\xb8 \xe2\x80\x93 M\xc3\xbcller fi", taLeftJustify, false, true, false, 10},
        {"a text far wider than the label it is in", taLeftJustify, false, true, false, 12, true},
    };
    // The yellow panel shows through the transparent case, which is why the reference for that
    // case fills with yellow.
    TPanel* panel = make<TPanel>();
    panel->SetBevelOuter(bvNone);
    panel->SetBounds(0, 0, 120, 60);
    panel->SetColor(clYellow);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        auto* label = new TLabel(form.get());
        label->SetParent(panel);
        label->SetAutoSize(false);
        label->SetBounds(0, 0, 120, 60);
        label->SetAlignment(c.alignment);
        label->SetWordWrap(c.wordWrap);
        label->SetTransparent(c.transparent);
        label->SetColor(clBlue);
        label->Font().SetColor(clWhite);
        if (c.size)
            label->Font().SetSize(c.size);
        if (c.bold)
            label->Font().SetStyle(TFontStyles{fsBold});
        label->SetCaption(QString::fromUtf8(c.caption));
        label->SetEnabled(c.enabled);

        QLabel reference;
        reference.setTextFormat(Qt::PlainText);
        reference.setMargin(0);
        reference.setIndent(0);
        // horizontal() turns the TAlignment into Qt's flag, and the text is always kept to the
        // top, as the label draws it.
        reference.setAlignment(horizontal(c.alignment) | Qt::AlignTop);
        reference.setWordWrap(c.wordWrap);
        // The reference takes the font of the label's widget, so the metrics and glyphs are
        // identical.
        reference.setFont(label->Widget()->font());
        QPalette pal = reference.palette();
        const QColor back = c.transparent ? QColor(Qt::yellow) : QColor(Qt::blue);
        pal.setColor(QPalette::Window, back);
        pal.setColor(QPalette::WindowText, Qt::white);
        pal.setColor(QPalette::Base, back);
        pal.setColor(QPalette::Text, Qt::white);
        reference.setPalette(pal);
        reference.setAutoFillBackground(true);
        // DisplayText is the caption with mnemonics resolved, so both widgets draw the same
        // characters.
        reference.setText(label->DisplayText());
        reference.setEnabled(c.enabled);
        reference.resize(120, 60);

        // The grab covers the panel area under the label, so a transparent label is compared
        // together with the yellow behind it.
        const QImage shown = panel->Widget()->grab(QRect(0, 0, 120, 60)).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage expected = reference.grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(shown, expected);
        // Freed at once so the next case's label paints alone on the panel.
        delete label;
    }
}

TEST_F(Panel, DefaultsAndAlignedChildrenInsideTheBevels)
{
    TPanel* outer = make<TPanel>();
    // The defaults of a new panel: 185 by 41 with a raised outer bevel.
    EXPECT_EQ(outer->Width(), 185);
    EXPECT_EQ(outer->Height(), 41);
    EXPECT_EQ(outer->BevelOuter(), bvRaised);
    outer->SetBounds(0, 0, 120, 300);
    outer->SetBevelInner(bvRaised);

    auto* top = new TPanel(form.get());
    top->SetParent(outer);
    top->SetHeight(50);
    top->SetAlign(alTop);
    auto* client = new TMemo(form.get());
    client->SetParent(outer);
    client->SetAlign(alClient);
    // With the outer and inner bevels raised, children are inset 2 pixels: the top panel gets
    // width 120 - 2*2 = 116, the client starts at 2 + 50 = 52 and gets height 300 - 52 - 2 = 246.
    EXPECT_EQ(top->BoundsRect().Left, 2);
    EXPECT_EQ(top->Top(), 2);
    EXPECT_EQ(top->Width(), 116);
    EXPECT_EQ(client->Top(), 52);
    EXPECT_EQ(client->Height(), 246);

    outer->SetHeight(200);
    // The client follows the resize: 200 - 52 - 2 = 146.
    EXPECT_EQ(client->Height(), 146);
    top->SetVisible(false);
    // When the top panel is hidden, the client moves up to the inset.
    EXPECT_EQ(client->Top(), 2);
}

TEST_F(MaskEdit, TimeMaskKeepsTheColonAndShowsBlanksForMissingDigits)
{
    TMaskEdit* edit = make<TMaskEdit>();
    edit->SetEditMask("!00:00;1; ");
    edit->SetMaxLength(5);
    // With no text, the mask shows its literal colon between blank digit places.
    EXPECT_EQ(edit->Text(), "  :  ");
    int changes = 0;
    edit->OnChange = [&](TObject*) { ++changes; };
    edit->SetText("07:45");
    EXPECT_EQ(edit->Text(), "07:45");
    EXPECT_GE(changes, 1);

    // Restoring the text from OnChange, as a check of the hours does, holds.
    const QString restore = edit->Text();
    // OnChange puts the old text back when the hours are over 23, as an hour check would do.
    edit->OnChange = [&](TObject*) {
        const QString t = edit->Text();
        if (t.left(2).trimmed().toInt() > 23)
            edit->SetText(restore);
    };
    show();
    edit->SetFocus();
    QTest::keyClick(edit->Widget(), Qt::Key_Home);
    // Typing at Home overwrites the first digit: "07:45" becomes "17:45", which is kept.
    QTest::keyClicks(edit->Widget(), "1");
    EXPECT_EQ(edit->Text(), "17:45");
    QTest::keyClick(edit->Widget(), Qt::Key_Home);
    QTest::keyClicks(edit->Widget(), "3");
    // "37:45" has 37 hours, so the handler restores "07:45" while the key is still being handled,
    // and that must hold.
    EXPECT_EQ(edit->Text(), "07:45");

    edit->SetText("  :  ");
    EXPECT_EQ(edit->Text(), "  :  ");
    // When only blanks are in place, Text still shows the mask's literal while EditText is empty.
    EXPECT_EQ(edit->EditText(), "");
}

TEST_F(Lists, ListBoxItemsSelectionAndClicks)
{
    TListBox* list = make<TListBox>();
    list->Items().Add("Ann");
    list->Items().Add("Bo");
    EXPECT_EQ(list->ItemIndex(), -1);
    int clicks = 0;
    int doubles = 0;
    list->OnClick = [&](TObject*) { ++clicks; };
    list->OnDblClick = [&](TObject*) { ++doubles; };
    list->SetItemIndex(1);
    EXPECT_EQ(list->ItemIndex(), 1);
    EXPECT_EQ(clicks, 0);  // setting it is no click

    show();
    auto* widget = static_cast<QListWidget*>(list->Widget());
    const QPoint first = widget->visualItemRect(widget->item(0)).center();
    // A click at the centre of the first row selects it and fires one OnClick.
    QTest::mouseClick(widget->viewport(), Qt::LeftButton, {}, first);
    EXPECT_EQ(list->ItemIndex(), 0);
    EXPECT_EQ(clicks, 1);
    QTest::mouseDClick(widget->viewport(), Qt::LeftButton, {}, first);
    EXPECT_EQ(doubles, 1);

    list->SetSorted(true);
    list->Items().Add("Al");
    // Once sorted, a newly added entry takes its place in order: "Al" comes first.
    EXPECT_EQ(list->Items().Lines(), (QStringList{"Al", "Ann", "Bo"}));
}

TEST_F(Lists, FocusThatMarksAnEntryCurrentIsNoClick)
{
    TListBox* list = make<TListBox>();
    list->Items().Add("Ann");
    list->Items().Add("Bo");
    int clicks = 0;
    list->OnClick = [&](TObject*) { ++clicks; };
    show();
    // No button held from an earlier test's double click.
    QWidget* viewport = static_cast<QListWidget*>(list->Widget())->viewport();
    // Releases any button left pressed by an earlier test, so that gaining focus is not taken for
    // a click.
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(1, viewport->height() - 1));
    ASSERT_EQ(QApplication::mouseButtons(), Qt::NoButton);
    // Focus is taken again for each reason, and none of them may select an entry or fire OnClick.
    for (Qt::FocusReason reason : {Qt::TabFocusReason, Qt::ActiveWindowFocusReason, Qt::OtherFocusReason}) {
        list->Widget()->clearFocus();
        list->Widget()->setFocus(reason);
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(list->Widget()->hasFocus());
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(list->ItemIndex(), -1);

    // A move by the keyboard selects and is a click.
    QTest::keyClick(list->Widget(), Qt::Key_Down);
    EXPECT_NE(list->ItemIndex(), -1);
    EXPECT_EQ(clicks, 1);
}

TEST_F(Lists, ComboBoxChangesOnlyByTheUserFireOnChange)
{
    TComboBox* combo = make<TComboBox>();
    int changes = 0;
    combo->OnChange = [&](TObject*) { ++changes; };
    combo->SetText("Mat");
    combo->Items().Add("Maths");
    combo->Items().Add("Music");
    // Text set before the entries are added is kept, and no entry is chosen.
    EXPECT_EQ(combo->Text(), "Mat");  // adding entries keeps the text
    EXPECT_EQ(combo->ItemIndex(), -1);
    combo->SetItemIndex(1);
    EXPECT_EQ(combo->Text(), "Music");
    // Setting the text or the index from code never fires OnChange.
    EXPECT_EQ(changes, 0);

    show();
    combo->SetFocus();
    QLineEdit* edit = static_cast<QComboBox*>(combo->Widget())->lineEdit();
    edit->selectAll();
    QTest::keyClicks(edit, "Ma");
    EXPECT_EQ(combo->Text(), "Ma");  // no completion of its own
    // One change for each typed key, "M" then "a", and the text is not completed to "Maths".
    EXPECT_EQ(changes, 2);
    // Emitting the combo's activated signal stands for the user picking entry 0, which fires one
    // more OnChange.
    QMetaObject::invokeMethod(combo->Widget(), "activated", Q_ARG(int, 0));
    EXPECT_EQ(changes, 3);

    combo->Clear();
    EXPECT_EQ(combo->Items().Count(), 0);
    EXPECT_EQ(combo->Text(), "");

    TComboBox* list = make<TComboBox>();
    list->SetStyle(csDropDownList);
    list->Items().SetLines({"clRed", "clGreen"});
    EXPECT_EQ(list->ItemIndex(), -1);
    // In a drop-down list, setting the text picks the entry with that text, here index 1.
    list->SetText("clGreen");
    EXPECT_EQ(list->ItemIndex(), 1);
}

TEST_F(Buttons, ButtonClickSetsTheFormsModalResultAndEnterClicksTheDefault)
{
    TButton* ok = make<TButton>();
    ok->SetModalResult(mrOk);
    int clicks = 0;
    ok->OnClick = [&](TObject*) { ++clicks; };
    show();
    // A click on a button with a modal result sets the form's ModalResult and also runs OnClick.
    QTest::mouseClick(ok->Widget(), Qt::LeftButton);
    EXPECT_EQ(form->ModalResult(), mrOk);
    EXPECT_EQ(clicks, 1);

    ok->SetDefault(true);
    TEdit* edit = make<TEdit>();
    edit->SetTop(40);
    edit->SetFocus();
    // Return in another control clicks the default button, so there are now two clicks.
    QTest::keyClick(edit->Widget(), Qt::Key_Return);
    EXPECT_EQ(clicks, 2);

    TBitBtn* cancel = make<TBitBtn>();
    // bkCancel gives the button the caption "Cancel" and the result mrCancel, and Escape sets that
    // result on the form.
    cancel->SetKind(bkCancel);
    EXPECT_EQ(cancel->Caption(), "Cancel");
    EXPECT_EQ(cancel->ModalResult(), mrCancel);
    QTest::keyClick(edit->Widget(), Qt::Key_Escape);
    EXPECT_EQ(form->ModalResult(), mrCancel);
}

using Tree = FormFixture;

TEST_F(Tree, SelectionFiresOnChangeAndTheHandlerMayRebuildTheChildren)
{
    TTreeView* tree = make<TTreeView>();
    TTreeNode* c = tree->Items().AddChild(nullptr, "c:");
    TTreeNode* d = tree->Items().Add(c, "d:");
    std::vector<TTreeNode*> changes;
    int listings = 0;
    // As a folder chooser does: each selection lists the node's children anew.
    tree->OnChange = [&](TObject*, TTreeNode* node) {
        changes.push_back(node);
        if (!node)
            return;
        node->DeleteChildren();
        ++listings;
        for (const char* name : {"Windows", "apps", "Apps", "data"})
            tree->Items().AddChild(node, QString::fromLatin1(name))->SetImageIndex(5);
        node->Expand(true);
    };
    tree->SetSelected(d);
    // Selecting the node that is already selected fires no second OnChange.
    tree->SetSelected(d);  // the same node again changes nothing
    EXPECT_EQ(changes, (std::vector<TTreeNode*>{d}));
    ASSERT_EQ(d->Count(), 4);
    EXPECT_TRUE(d->Expanded());
    EXPECT_EQ(d->Item(0)->Level(), 1);
    EXPECT_EQ(d->Item(0)->Parent(), d);

    tree->SetSortType(stText);
    QStringList order;
    for (int i = 0; i < d->Count(); ++i)
        order << d->Item(i)->Text();
    // The expected order after sorting by text; sorting moves nodes but leaves the selection and
    // fires no change.
    EXPECT_EQ(order, (QStringList{"apps", "Apps", "data", "Windows"}));
    EXPECT_EQ(tree->Selected(), d);
    EXPECT_EQ(changes.size(), 1u);  // sorting is no selection change

    tree->SetSelected(d->Item(2));
    EXPECT_EQ(tree->Selected()->Text(), "data");
    EXPECT_EQ(tree->Selected()->Count(), 4);
    // c, d, the four children of d and the four new children of "data" make 10 nodes.
    EXPECT_EQ(tree->Items().Count(), 10);

    // Freeing the selected node moves the selection without touching freed nodes.
    TTreeNode* data = tree->Selected();
    changes.clear();
    tree->OnChange = [&](TObject*, TTreeNode* node) {
        changes.push_back(node);
        if (node) {
            EXPECT_FALSE(node->Text().isEmpty());
        }
    };
    // Deleting "data" removes it and its four children, 10 - 5 = 5, and any OnChange this causes
    // must report another node or null.
    data->Delete();
    EXPECT_EQ(tree->Items().Count(), 5);
    for (TTreeNode* n : changes)
        EXPECT_NE(n, data);
    tree->SetSelected(nullptr);
    // Clearing the selection reports null to OnChange.
    EXPECT_EQ(changes.back(), nullptr);
    tree->Items().Clear();
    EXPECT_EQ(tree->Items().Count(), 0);
    EXPECT_EQ(tree->Selected(), nullptr);
}

TEST_F(Tree, WithoutButtonsNoLevelShowsAnExpandMark)
{
    TTreeView* tree = make<TTreeView>();
    tree->SetBounds(0, 0, 200, 120);
    TTreeNode* drive = tree->Items().AddChild(nullptr, "c:");
    TTreeNode* folder = tree->Items().AddChild(drive, "Windows");
    tree->Items().AddChild(folder, "System");
    tree->Items().AddChild(drive, "data");
    drive->Expand(false);
    show();
    auto* view = static_cast<QTreeWidget*>(tree->Widget());
    // Left of "Windows" lies the branch area, where its expand mark would go.
    auto markPixels = [&] {
        const QImage image = view->viewport()->grab().toImage();
        QRect area = view->visualItemRect(view->topLevelItem(0)->child(0));
        area.setRight(area.left() - 1);
        area.setLeft(0);
        const QRgb blank = view->palette().color(QPalette::Base).rgb();
        int marked = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (image.pixel(x, y) != blank)
                    ++marked;
        return marked;
    };
    ASSERT_GT(markPixels(), 0);
    tree->SetShowButtons(false);
    tree->SetShowLines(false);
    tree->SetShowRoot(false);
    // With buttons, lines and root decoration off, that strip is blank.
    EXPECT_EQ(markPixels(), 0);
}

using Mouse = FormFixture;

TEST_F(Mouse, ClicksGoToTheControlUnderTheMouseAndRightClicksShowItsPopup)
{
    TPanel* cell = make<TPanel>();
    cell->SetBounds(0, 0, 120, 40);
    auto* label = new TLabel(form.get());
    label->SetParent(cell);
    label->SetCaption("Maths");
    auto* menu = new TPopupMenu(form.get());
    auto* item = new TMenuItem(form.get());
    item->SetCaption("Change lesson");
    menu->Items()->Add(item);
    cell->SetPopupMenu(menu);

    std::vector<std::string> events;
    cell->OnClick = [&](TObject*) { events.push_back("cell click"); };
    cell->OnDblClick = [&](TObject*) { events.push_back("cell double"); };
    cell->OnMouseUp = [&](TObject*, TMouseButton b, TShiftState, int x, int y) {
        events.push_back(b == mbRight ? "cell right up" : "cell up");
        // Mouse coordinates reach the handler relative to the cell: (100, 30).
        EXPECT_EQ(x, 100);
        EXPECT_EQ(y, 30);
    };
    label->OnClick = [&](TObject*) { events.push_back("label click"); };
    label->OnMouseMove = [&](TObject*, TShiftState, int, int) { events.push_back("label move"); };
    show();

    const QPoint inCell(100, 30);
    // A double click as the window system delivers it: press, release, double, release.
    QTest::mousePress(cell->Widget(), Qt::LeftButton, {}, inCell);
    QTest::mouseRelease(cell->Widget(), Qt::LeftButton, {}, inCell);
    QTest::mouseDClick(cell->Widget(), Qt::LeftButton, {}, inCell);
    QTest::mouseRelease(cell->Widget(), Qt::LeftButton, {}, inCell);
    QTest::mouseClick(label->Widget(), Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseMove(label->Widget(), QPoint(3, 3));
    // The press and release make "cell up" and a click. The double press makes "cell double", and
    // its release makes "cell up" without a second click. A click on the label goes to the label,
    // not to the cell under it.
    EXPECT_EQ(events, (std::vector<std::string>{"cell up", "cell click", "cell double", "cell up", "label click", "label move"}));

    events.clear();
    QTest::mouseClick(cell->Widget(), Qt::RightButton, {}, inCell);
    // A right click fires mouse up but no OnClick, and it opens the cell's popup menu with the
    // cell as its PopupComponent.
    EXPECT_EQ(events, (std::vector<std::string>{"cell right up"}));
    EXPECT_EQ(menu->PopupComponent(), cell);
    QWidget* popup = QApplication::activePopupWidget();
    EXPECT_EQ(popup, menu->Menu());
    // Closed so the open popup does not take the mouse and keyboard from later tests.
    if (popup)
        popup->close();
}
