// What the controls tell a screen reader through Qt's accessibility interfaces: role,
// name, description and state of each kind of control, captions tied to their fields,
// the user's own "&" shown as typed. The events a reader hears need the desktop's bus:
// the process test of the timetable program listens to them.
#include "platform/widgets/application.h"
#include "platform/widgets/controls.h"
#include "platform/widgets/forms.h"
#include "platform/widgets/seams.h"

#include <QAccessible>
#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Looks up Qt's accessibility interface for the control's widget; the helpers below and the tests
// check that it is not null before they use it.
QAccessibleInterface* Of(const TControl* c)
{
    return QAccessible::queryAccessibleInterface(c->Widget());
}

QString NameOf(const TControl* c)
{
    QAccessibleInterface* i = Of(c);
    return i ? i->text(QAccessible::Name) : QStringLiteral("<none>");
}

// Works like NameOf but reads the description, which the cases below fill from hints, from
// OnAccessible or from a field's shown value.
QString DescriptionOf(const TControl* c)
{
    QAccessibleInterface* i = Of(c);
    return i ? i->text(QAccessible::Description) : QStringLiteral("<none>");
}

// Each test gets a fresh top-level form, and every control made with make is owned by it, so all
// of them are freed when the fixture frees the form.
struct Accessibility : ::testing::Test {
    std::unique_ptr<TForm> form{new TForm(nullptr)};

    // Owner and visual parent are set apart: the form always owns the control, while it sits on
    // the given parent or, without one, on the form itself.
    template <class C>
    C* make(TWinControl* parent = nullptr)
    {
        auto* c = new C(form.get());
        c->SetParent(parent ? parent : form.get());
        return c;
    }
};

QIcon Picture()
{
    QPixmap pm(16, 16);
    pm.fill(Qt::black);
    return QIcon(pm);
}

// Each case builds its control inside a lambda, so every control lands on the fixture's form, then
// role, name, description, disabled and selected are compared with the expected values.
TEST_F(Accessibility, EachKindOfControlTellsItsRoleNameAndState)
{
    struct Case {
        const char* what;
        std::function<TControl*()> make;
        QAccessible::Role role;
        QString name;
        QString description;
        bool disabled = false;
        bool selected = false;
    };
    const Case cases[] = {
        {"label with a mnemonic", [&] {
             auto* l = make<TLabel>();
             l->SetCaption("&Room");
             return l;
         },
         QAccessible::StaticText, "Room", ""},
        {"label of the user's text", [&] {
             auto* l = make<TLabel>();
             l->SetShowAccelChar(false);
             l->SetCaption("Français & Éco");
             return l;
         },
         QAccessible::StaticText, "Français & Éco", ""},
        {"panel caption and hint", [&] {
             auto* p = make<TPanel>();
             p->SetCaption("7&b");
             // Only the part of the hint before "|" becomes the description, so this gives "Class
             // name", and the caption "7&b" is named "7b".
             p->SetHint("Class name|the pupil's class");
             return p;
         },
         QAccessible::StaticText, "7b", "Class name"},
        {"panel of the user's text", [&] {
             auto* p = make<TPanel>();
             p->SetShowAccelChar(false);
             p->SetCaption("Français & Éco");
             return p;
         },
         QAccessible::StaticText, "Français & Éco", ""},
        {"panel holding controls", [&] {
             auto* p = make<TPanel>();
             p->SetCaption(QString());
             make<TLabel>(p)->SetCaption("inside");
             return p;
         },
         QAccessible::Pane, "", ""},
        {"selected cell with its colour in words", [&] {
             auto* p = make<TPanel>();
             p->SetCaption("Maths");
             // OnAccessible lets the owner fill in the state: marking it selectable and selected
             // makes the panel a Cell, and the words given here become its description.
             p->OnAccessible = [](TControl*, TAccessibleState& s) {
                 s.Selectable = true;
                 s.Selected = true;
                 s.Description = "Monday, homework";
             };
             return p;
         },
         QAccessible::Cell, "Maths", "Monday, homework", false, true},
        {"picture button named by its hint", [&] {
             // A button with only a picture has no caption to speak, so the first part of its hint
             // becomes its name and the description stays empty.
             auto* b = make<TBitBtn>();
             b->SetGlyph(Picture());
             b->SetHint("one year back|goes a year back");
             return b;
         },
         QAccessible::Button, "one year back", ""},
        {"disabled picture button", [&] {
             auto* b = make<TBitBtn>();
             b->SetGlyph(Picture());
             b->SetHint("Save Time-Table");
             b->SetEnabled(false);
             return b;
         },
         QAccessible::Button, "Save Time-Table", "", true},
        {"button with words and a hint", [&] {
             // A button with words takes its name from the caption, "Hom&ework" giving "Homework",
             // and the whole hint becomes its description.
             auto* b = make<TButton>();
             b->SetCaption("Hom&ework");
             b->SetHint("Homework for Monday, Maths");
             return b;
         },
         QAccessible::Button, "Homework", "Homework for Monday, Maths"},
        {"speed button of dots", [&] {
             // The caption "..." is not read out: the hint names the button.
             auto* b = make<TSpeedButton>();
             b->SetCaption("...");
             b->SetHint("Pick new date");
             return b;
         },
         QAccessible::Button, "Pick new date", ""},
        {"arrow button with a given name", [&] {
             // The caption is a single arrow character, and SetAccessibleName gives the button the
             // name that is read instead of it.
             auto* b = make<TBitBtn>();
             b->SetCaption(QString(QChar(0x25C4)));
             SetAccessibleName(b, "one month back");
             return b;
         },
         QAccessible::Button, "one month back", ""},
        {"memo named by its hint", [&] {
             auto* m = make<TMemo>();
             m->SetHint("Notes week 12");
             return m;
         },
         QAccessible::EditableText, "Notes week 12", ""},
    };
    // SCOPED_TRACE puts the case's label on any failure inside this loop.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TControl* control = c.make();
        QAccessibleInterface* i = Of(control);
        ASSERT_NE(i, nullptr);
        EXPECT_EQ(i->role(), c.role);
        EXPECT_EQ(i->text(QAccessible::Name), c.name);
        EXPECT_EQ(i->text(QAccessible::Description), c.description);
        EXPECT_EQ(bool(i->state().disabled), c.disabled);
        EXPECT_EQ(bool(i->state().selected), c.selected);
    }
}

TEST_F(Accessibility, TheCaptionBesideAFieldNamesItAndFollowsItsChanges)
{
    auto* caption = make<TLabel>();
    caption->SetCaption("Label1");
    auto* edit = make<TEdit>();
    edit->SetHint("The name of the new user");
    // The caption is changed only after the link is made, which shows the field follows later
    // caption changes, not just the one at linking.
    caption->SetFocusControl(edit);
    caption->SetCaption("Your &name:");
    EXPECT_EQ(NameOf(edit), "Your name:");
    EXPECT_EQ(DescriptionOf(edit), "The name of the new user");

    // A combo box on this desktop names itself by its text and points to its label.
    auto* lesson = make<TLabel>();
    lesson->SetCaption("Lesson");
    auto* combo = make<TComboBox>();
    lesson->SetFocusControl(combo);
    bool labelled = false;
    // A combo box is checked through its Label relation instead of its name: any related object
    // named "Lesson" counts.
    for (const auto& [other, relation] : Of(combo)->relations(QAccessible::Label))
        labelled = labelled || other->text(QAccessible::Name) == "Lesson";
    EXPECT_TRUE(labelled);

    // A heading panel names the fields below it, and a panel that shows a field's value
    // tells it after its caption.
    auto* heading = make<TPanel>();
    heading->SetCaption("Homework description");
    auto* memo = make<TMemo>();
    auto* list = make<TListBox>();
    // One heading names both fields, and the changed caption below reaches both of them.
    SetFieldCaption(memo, heading);
    SetFieldCaption(list, heading);
    heading->SetCaption("Shortcut to files");
    EXPECT_EQ(NameOf(memo), "Shortcut to files");
    EXPECT_EQ(NameOf(list), "Shortcut to files");

    auto* from = make<TLabel>();
    from->SetCaption("From:");
    auto* date = make<TPanel>();
    date->SetCaption("24-12-2024");
    // A panel that shows a value takes its name from the linked label, and its own caption
    // "24-12-2024" becomes its description.
    from->SetFocusControl(date);
    EXPECT_EQ(NameOf(date), "From:");
    EXPECT_EQ(DescriptionOf(date), "24-12-2024");

    // A caption freed before its field leaves it the name it gave, and nothing dangling.
    delete caption;
    EXPECT_EQ(NameOf(edit), "Your name:");
    heading->SetCaption("again");
    EXPECT_EQ(NameOf(list), "again");
}

TEST_F(Accessibility, TheMainFormIsAWindowAndADialogADialogWithItsCaption)
{
    TForm dialog(nullptr);
    dialog.SetBorderStyle(bsDialog);
    dialog.SetCaption("Create new user");
    TForm tool(nullptr);
    tool.SetBorderStyle(bsSizeToolWin);
    tool.SetCaption("Form9");
    form->SetCaption("Time-table");

    EXPECT_EQ(Of(&dialog)->role(), QAccessible::Dialog);
    EXPECT_EQ(Of(&dialog)->text(QAccessible::Name), "Create new user");
    // A form without a dialog's frame is a dialog while it is shown modally.
    EXPECT_EQ(Of(&tool)->role(), QAccessible::Window);
    QAccessible::Role whileModal = QAccessible::NoRole;
    // ShowModal passes the form to this handler, which records the role the form has while it is
    // modal and returns mrCancel so the call ends.
    SetModalHandler([&](TForm* f) {
        whileModal = Of(f)->role();
        return mrCancel;
    });
    tool.ShowModal();
    // Cleared so that no later ShowModal reaches this lambda, whose captured variables end with
    // the test.
    SetModalHandler(nullptr);
    EXPECT_EQ(whileModal, QAccessible::Dialog);
    EXPECT_EQ(Of(form.get())->role(), QAccessible::Window);
    EXPECT_EQ(Of(form.get())->text(QAccessible::Name), "Time-table");
}

TEST_F(Accessibility, APanelWithTheFocusSaysSoAndTheUsersAmpersandIsPaintedAsTyped)
{
    auto* panel = make<TPanel>();
    panel->SetShowAccelChar(false);
    panel->SetCaption("Français & Éco");
    auto* marked = make<TPanel>();
    marked->SetCaption("Français & Éco");
    EXPECT_EQ(panel->ShownCaption(), "Français & Éco");
    // With mnemonics shown, the "&" before the space is dropped, which leaves two spaces in the
    // shown caption.
    EXPECT_EQ(marked->ShownCaption(), "Français  Éco");

    // The form must be the active window before SetFocus can give the panel real keyboard focus.
    form->Show();
    QApplication::setActiveWindow(form->Widget());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form->Widget()));
    panel->SetFocus();
    EXPECT_TRUE(Of(panel)->state().focused);
    EXPECT_TRUE(Of(panel)->state().focusable);
    // Of the two panels, only the focused one with the accelerator display off is expected to
    // report itself as focusable.
    EXPECT_FALSE(Of(marked)->state().focusable);
}

}  // namespace
