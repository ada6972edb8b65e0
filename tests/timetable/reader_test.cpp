// The main window and the dialogs as a screen reader meets them: every lesson read with its
// day and homework, the selection, the shown day and week and the holidays in words, the
// picture buttons and the fields named, the class panel the navigation keys focus, and a Tab
// walk that stays on what can be seen.
#include "mainwindow_fixture.h"
#include "pupil_fixture.h"

#include "platform/widgets/private/widgetmap.h"
#include "timetable/ferieunit.h"
#include "timetable/lektier.h"
#include "timetable/nytskema.h"
#include "timetable/rettime.h"

#include <QAccessible>
#include <QApplication>
#include <QTest>

#include <algorithm>
#include <vector>

using namespace plandor;

namespace {

// Reads what a screen reader gets for a control: the accessibility interface Qt keeps for the
// control's widget. NameOf and DescriptionOf read its Name and Description texts from it.
QAccessibleInterface* Of(const TControl* c)
{
    return QAccessible::queryAccessibleInterface(c->Widget());
}
QString NameOf(const TControl* c)
{
    return Of(c)->text(QAccessible::Name);
}
QString DescriptionOf(const TControl* c)
{
    return Of(c)->text(QAccessible::Description);
}

// Lesson 0 carries an "&" and accented letters, so the tests see that a mnemonic sign and
// non-ASCII text reach the reader as typed. Lessons 1 to 11 are "Subject 1" to "Subject 11".
QString Subject(int j)
{
    return j == 0 ? QStringLiteral("Français & Éco") : QStringLiteral("Subject %1").arg(j);
}

class ReaderTest : public MainWindowTest {
protected:
    // The timetable's period starts on Monday 1 January 2024, before the shown date. The four
    // dialogs the tests read are created here, next to the program's own forms.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        UseEnglishNames();
        ASSERT_TRUE(WritePupilTimetable(programFolder, dates::DayNumber(2024, 1, 1), Subject));
        CreateForms();
        CreateForm(Form5);
        CreateForm(Form11);
        CreateForm(FerieForm);
        CreateForm(newtime);
        // Shown as the program shows it (its OnShow starts it), then the timetable opened.
        form = Form1;
        // The window is shown and made active before the timetable opens. Focus, key and Tab tests
        // need an active window, and the opening has to find the window already started.
        form->Show();
        QApplication::setActiveWindow(form->Widget());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form->Widget()));
        Run([&] { form->OpenTimetable(programFolder + QStringLiteral("Pupil.dfd")); });
        ASSERT_EQ(form->Caption(), QStringLiteral("Pupil.dfd"));
    }
    // Tests install modal handlers that capture their own locals by reference. Clearing the
    // handler here keeps a later dialog from calling into a finished test.
    void TearDown() override
    {
        SetModalHandler(nullptr);
        MainWindowTest::TearDown();
    }
};

TEST_F(ReaderTest, EveryLessonIsReadWithItsDayItsHomeworkAndTheSelection)
{
    const QStringList days{"Monday", "Tuesday", "Wednesday", "Thursday", "Friday"};
    // Selects Thursday's sixth lesson (day 3, row 5). Every other cell must then read as not
    // selected.
    QTest::mouseClick(form->LessonPanels[3][5]->Widget(), Qt::LeftButton);
    form->WeekHomework->texts(1, 2) = QStringList{QStringLiteral("Read page 4")};
    // The grid is filled again after the homework is set, so Tuesday's third lesson (day 1, row 2)
    // has its description rebuilt to "Tuesday, homework".
    form->FillLessonGrid();
    for (int d = 0; d < 5; ++d) {
        for (int r = 0; r < 12; ++r) {
            SCOPED_TRACE(QStringLiteral("cell %1, %2").arg(d).arg(r).toStdString());
            TPanel* cell = form->LessonPanels[d][r];
            QAccessibleInterface* i = Of(cell);
            EXPECT_EQ(i->role(), QAccessible::Cell);
            EXPECT_EQ(i->text(QAccessible::Name), Subject(r));
            const bool homework = d == 1 && r == 2;
            EXPECT_EQ(i->text(QAccessible::Description), homework ? days[d] + ", homework" : days[d]);
            EXPECT_TRUE(i->state().selectable);
            EXPECT_EQ(bool(i->state().selected), d == 3 && r == 5);
        }
    }
    // The pupil's "&" is shown as typed, in the cell and in the details.
    EXPECT_EQ(form->LessonPanels[0][0]->ShownCaption(), Subject(0));
    // A click on another cell moves the selection rather than adding to it. Monday's first lesson
    // turns selected and Thursday's sixth turns unselected.
    QTest::mouseClick(form->LessonPanels[0][0]->Widget(), Qt::LeftButton);
    EXPECT_EQ(form->DetailLabels[0]->DisplayText(), Subject(0));
    EXPECT_TRUE(Of(form->LessonPanels[0][0])->state().selected);
    EXPECT_FALSE(Of(form->LessonPanels[3][5])->state().selected);
}

TEST_F(ReaderTest, TheShownDayAndWeekAndTheHolidaysAreToldInWords)
{
    // Today, Wednesday 13 March 2024, in week 11.
    EXPECT_EQ(NameOf(form->DayHeaders[2]), "Wednesday 13 Mar 2024");
    EXPECT_EQ(DescriptionOf(form->DayHeaders[2]), "shown day");
    EXPECT_EQ(DescriptionOf(form->DayHeaders[1]), "");
    EXPECT_EQ(NameOf(form->WeekLabels[10]), "week 11");
    EXPECT_EQ(DescriptionOf(form->WeekLabels[10]), "shown week");
    EXPECT_EQ(DescriptionOf(form->WeekLabels[11]), "");
    EXPECT_EQ(NameOf(form->MonthDayLabels[12]), "13");
    EXPECT_EQ(DescriptionOf(form->MonthDayLabels[12]), "shown day");
    EXPECT_EQ(DescriptionOf(form->MonthDayLabels[9]), "Sunday");

    // Index 13 lands on Thursday 14 March: month label 13 and day header 3. The holiday name keeps
    // an "&" to show it is not taken as a mnemonic.
    form->HolidayMonths[1].isHoliday[13] = true;
    form->HolidayMonths[1].holidayName[13] = QStringLiteral("Sports & Fun");
    form->HolidayMonths[1].colourName[13] = QStringLiteral("clRed");
    // The labels only take the new holiday when the week and month are drawn again.
    form->ShowWeekDays(2024, 3, 13);
    form->ShowMonthCalendar(2024, 3, 13);
    EXPECT_EQ(DescriptionOf(form->MonthDayLabels[13]), "holiday Sports & Fun");
    EXPECT_EQ(DescriptionOf(form->DayHeaders[3]), "holiday Sports & Fun");
    EXPECT_EQ(form->HolidayLabels[3]->DisplayText(), "Sports & Fun");
    EXPECT_EQ(NameOf(form->HolidayLabels[3]), "Sports & Fun");
}

TEST_F(ReaderTest, PictureButtonsAreNamedByTheirHintsAndTheWindowIsAWindow)
{
    // These buttons show a picture and no text. The expected names are their hints.
    const std::pair<TControl*, QString> buttons[] = {
        {form->opretskema, "Create new Time-Table"},
        {form->BitBtn1, "Open Time-Table"},
        {form->BitBtn2, "Save Time-Table"},
        {form->BitBtn3, "Set date today"},
        {form->ned, "one year back"},
        {form->op, "one year forward"},
        {form->mdned, "one month back"},
        {form->mdop, "one month forward"},
    };
    for (const auto& [button, name] : buttons) {
        EXPECT_EQ(Of(button)->role(), QAccessible::Button);
        EXPECT_EQ(NameOf(button), name);
    }
    EXPECT_EQ(Of(form)->role(), QAccessible::Window);
    EXPECT_EQ(NameOf(form), form->Caption());
    // The notes field's name is checked against its hint. The test only requires that hint to be
    // non-empty.
    EXPECT_FALSE(form->NotesMemo->Hint().isEmpty());
    EXPECT_EQ(NameOf(form->NotesMemo), form->NotesMemo->Hint());
}

TEST_F(ReaderTest, ANavigationKeyPutsTheFocusOnTheNamedClassPanel)
{
    // Alt+L is expected to focus the class panel. The panel must then report "7b", its caption, as
    // name, "Class name" as description, and Monday's first lesson as selected.
    QTest::keyClick(form->Widget(), Qt::Key_L, Qt::AltModifier);
    EXPECT_TRUE(form->Panel1->Focused());
    QAccessibleInterface* panel = Of(form->Panel1);
    EXPECT_TRUE(panel->state().focused);
    EXPECT_EQ(panel->text(QAccessible::Name), "7b");
    EXPECT_EQ(form->Panel1->Caption(), "7b");
    EXPECT_EQ(panel->text(QAccessible::Description), "Class name");
    EXPECT_TRUE(Of(form->LessonPanels[0][0])->state().selected);
}

TEST_F(ReaderTest, TheTabKeyVisitsOnlyControlsThatCanBeSeen)
{
    // The walk starts at the New button and ends when focus comes back to it. The 40-step cap ends
    // a cycle that never returns. Fewer than four stops fails the walk.
    form->opretskema->SetFocus();
    QWidget* window = form->Widget();
    std::vector<QWidget*> visited;
    for (int step = 0; step < 40; ++step) {
        QWidget* w = QApplication::focusWidget();
        ASSERT_NE(w, nullptr);
        if (!visited.empty() && w == visited.front())
            break;
        visited.push_back(w);
        QTest::keyClick(w, Qt::Key_Tab);
    }
    ASSERT_GE(visited.size(), 4u);
    for (QWidget* w : visited) {
        SCOPED_TRACE(NameOf(ControlOfWidget(w)).toStdString() + " " + w->metaObject()->className());
        EXPECT_TRUE(w->isVisible());
        // What the window shows at the middle of the control is the control.
        QWidget* there = window->childAt(w->mapTo(window, w->rect().center()));
        EXPECT_TRUE(there == w || w->isAncestorOf(there));
    }
    // The five plain buttons are hidden, so Tab must never stop on any of them.
    for (TButton* hidden : {form->Button1, form->Button2, form->Button3, form->Button4, form->Button5})
        EXPECT_EQ(std::count(visited.begin(), visited.end(), hidden->Widget()), 0);
}

TEST_F(ReaderTest, TheDialogsAreDialogsWithEveryFieldAndButtonNamed)
{
    // The New dialog, as the button opens it.
    QAccessible::Role role = QAccessible::NoRole;
    QStringList names;
    // The handler runs while the dialog is up, reads it, and answers Cancel, so the dialog changes
    // nothing.
    SetModalHandler([&](TForm* f) {
        role = Of(f)->role();
        names = {NameOf(f), NameOf(newtime->Edit1), NameOf(newtime->Edit2), NameOf(newtime->Button1),
                 NameOf(newtime->Button2)};
        return mrCancel;
    });
    form->opretskema->Click();
    EXPECT_EQ(role, QAccessible::Dialog);
    EXPECT_EQ(names, (QStringList{"Create new user", "Your name:", "Class name", "OK", "Cancel"}));

    // The lesson dialog: its combo box is labelled by its caption, as Qt's combo boxes are.
    QTest::mouseClick(form->LessonPanels[0][1]->Widget(), Qt::LeftButton);
    QString labelOfCombo;
    SetModalHandler([&](TForm* f) {
        role = Of(f)->role();
        // Each label relation overwrites the last, so the test expects the combo box's label to
        // come out as "Lesson".
        for (const auto& [label, relation] : Of(Form11->ComboBox1)->relations(QAccessible::Label))
            labelOfCombo = label->text(QAccessible::Name);
        names = {NameOf(Form11->Edit2), NameOf(Form11->Edit3), NameOf(Form11->Button1), NameOf(Form11->Button2)};
        return mrCancel;
    });
    Run([&] { form->Lesson1Click(nullptr); });
    EXPECT_EQ(role, QAccessible::Dialog);
    EXPECT_EQ(labelOfCombo, "Lesson");
    EXPECT_EQ(names, (QStringList{"Room", "Teacher", "OK", "Cancel"}));

    // The holiday dialog's dates and the homework dialog's headings.
    EXPECT_EQ(NameOf(FerieForm->Edit1), "Holiday name:");
    EXPECT_EQ(NameOf(FerieForm->feriefra), "From:");
    EXPECT_EQ(NameOf(FerieForm->ferietil), "To:");
    EXPECT_EQ(NameOf(FerieForm->knapfra), "Pick new date");
    EXPECT_EQ(NameOf(Form5->Memo1), "Homework description");
    EXPECT_EQ(NameOf(Form5->ListBox1), "Shortcut to files");
    EXPECT_EQ(NameOf(Form5->Panel1), "Homework description");
}

}  // namespace
