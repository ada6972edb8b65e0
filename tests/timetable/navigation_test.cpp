#include "views_fixture.h"

#include <QMenuBar>

using namespace plandor;

namespace {

// The rule argument of ShowDate: true puts Sunday first, as Form1->SundayFirst shows after the
// toggle test.
constexpr bool MondayFirst = false;
constexpr bool SundayFirst = true;

// In every case below, Ctrl steps backward and Alt steps forward.
const Qt::KeyboardModifiers Ctrl = Qt::ControlModifier;
const Qt::KeyboardModifiers Alt = Qt::AltModifier;

class NavigationTest : public ViewsTest {
protected:
    // The memo is enabled so that Press can focus it and its keys reach the memo widget.
    void SetUp() override
    {
        ViewsTest::SetUp();
        // Typing in the notes saves them; these tests are about the keys alone.
        Form1->NotesMemo->OnChange = nullptr;
        Form1->NotesMemo->SetEnabled(true);
    }

    // Where Press sends a key: the focused memo, or the form itself with no active control.
    enum Target {
        Memo,
        Window
    };

    // Window clears the active control first, so no child keeps focus and the form handles the key
    // itself. keyClick sends both the press and the release.
    static void Press(Target target, Qt::Key key, Qt::KeyboardModifiers mods)
    {
        QWidget* w = nullptr;
        if (target == Memo) {
            Form1->NotesMemo->SetFocus();
            w = Form1->NotesMemo->Widget();
        } else {
            Form1->SetActiveControl(nullptr);
            w = Form1->Widget();
        }
        QTest::keyClick(w, key, mods);
    }

    // Grid place of the selected panel, or (-1, -1).
    static std::pair<int, int> Selected()
    {
        // Compares pointers over the 5 weekday columns and 12 rows, so only the exact panel object
        // counts.
        for (int c = 0; c < 5; ++c)
            for (int r = 0; r < 12; ++r)
                if (Form1->SelectedLessonPanel == Form1->LessonPanels[c][r])
                    return {c, r};
        return {-1, -1};
    }
};

}  // namespace

// Every case runs once from the notes and once from the window. After the key, the form must show
// the expected date and the matching week number, and focus must be on Panel1. The memo must stay
// empty, so the letter was not typed, and no popup may be open.
TEST_F(NavigationTest, DateKeysThroughTheNotesAndTheWindow)
{
    struct Case {
        QDate start;
        bool rule;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        QDate expected;
    };
    // Worked cases: 2005-01-07 is a Friday, so Alt+D skips the weekend to Monday the 10th. Ctrl+Y
    // from 2004-02-29 lands on 2003-02-28, and Alt+M from January 31 lands on the last day of
    // February. Ctrl+W from Wednesday 2024-03-13 goes to the start of the previous week: Monday
    // the 4th, or Sunday the 3rd. Ctrl+Alt leaves the date as it was, while Ctrl+Shift acts as
    // Ctrl.
    const Case cases[] = {
        // School days, across week, month and year ends.
        {QDate(2005, 1, 7), MondayFirst, Qt::Key_D, Alt, QDate(2005, 1, 10)},
        {QDate(2005, 1, 10), SundayFirst, Qt::Key_D, Ctrl, QDate(2005, 1, 7)},
        {QDate(2004, 12, 31), SundayFirst, Qt::Key_D, Alt, QDate(2005, 1, 3)},
        {QDate(2005, 1, 3), MondayFirst, Qt::Key_D, Ctrl, QDate(2004, 12, 31)},
        {QDate(2005, 1, 1), MondayFirst, Qt::Key_D, Alt, QDate(2005, 1, 3)},
        {QDate(2005, 1, 12), MondayFirst, Qt::Key_D, Ctrl | Alt, QDate(2005, 1, 12)},
        {QDate(2005, 1, 10), MondayFirst, Qt::Key_D, Ctrl | Qt::ShiftModifier, QDate(2005, 1, 7)},
        // Years.
        {QDate(2004, 2, 29), MondayFirst, Qt::Key_Y, Ctrl, QDate(2003, 2, 28)},
        {QDate(2015, 1, 2), MondayFirst, Qt::Key_Y, Alt, QDate(2016, 1, 15)},  // week 0 in 2016
        {QDate(2015, 1, 2), SundayFirst, Qt::Key_Y, Alt, QDate(2016, 1, 2)},
        // Months.
        {QDate(2005, 1, 31), MondayFirst, Qt::Key_M, Alt, QDate(2005, 2, 28)},
        {QDate(2004, 1, 31), MondayFirst, Qt::Key_M, Alt, QDate(2004, 2, 29)},
        {QDate(2005, 1, 15), MondayFirst, Qt::Key_M, Ctrl, QDate(2004, 12, 15)},
        {QDate(2004, 12, 31), SundayFirst, Qt::Key_M, Alt, QDate(2005, 1, 31)},
        // Weeks.
        {QDate(2024, 3, 13), MondayFirst, Qt::Key_W, Ctrl, QDate(2024, 3, 4)},
        {QDate(2024, 3, 13), SundayFirst, Qt::Key_W, Ctrl, QDate(2024, 3, 3)},
        {QDate(2024, 3, 13), MondayFirst, Qt::Key_W, Alt, QDate(2024, 3, 18)},
        {QDate(2010, 1, 4), MondayFirst, Qt::Key_W, Ctrl, QDate(2009, 12, 28)},  // week 1 -> 53
        {QDate(2010, 1, 2), SundayFirst, Qt::Key_W, Ctrl, QDate(2009, 12, 20)},  // week 1 -> 52
        {QDate(2009, 12, 28), MondayFirst, Qt::Key_W, Alt, QDate(2010, 1, 4)},   // last -> 1
        {QDate(2005, 12, 25), SundayFirst, Qt::Key_W, Alt, QDate(2006, 1, 1)},
        {QDate(2021, 1, 2), MondayFirst, Qt::Key_W, Ctrl, QDate(2020, 12, 21)},  // week 0
        {QDate(2021, 1, 2), MondayFirst, Qt::Key_W, Alt, QDate(2021, 1, 4)},
        // Today.
        {QDate(2005, 1, 12), MondayFirst, Qt::Key_I, Ctrl, QDate(2024, 3, 13)},
    };
    for (Target target : {Memo, Window}) {
        for (const Case& c : cases) {
            SCOPED_TRACE((QString("%1 from %2 rule %3 key %4 mods %5")
                              .arg(target == Memo ? "notes" : "window", c.start.toString(Qt::ISODate))
                              .arg(c.rule)
                              .arg(QKeySequence(c.key).toString())
                              .arg(int(c.mods)))
                             .toStdString());
            // Date, rule and memo are reset for each case, so text left by an earlier case cannot
            // hide a typed letter.
            ShowDate(c.start, c.rule);
            Form1->NotesMemo->Clear();
            Press(target, c.key, c.mods);
            EXPECT_EQ(Shown(), c.expected);
            EXPECT_EQ(Form1->ShownWeek, Form1->WeekNumber(c.expected.year(), c.expected.month(), c.expected.day()));
            EXPECT_EQ(Form1->ActiveControl(), Form1->Panel1);
            EXPECT_EQ(Form1->NotesMemo->Text(), QString());  // the key was consumed
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        }
    }
}

// The selected row survives a school-day step even when the step crosses a weekend, where the
// column jumps from Friday (4) to Monday (0) and back.
TEST_F(NavigationTest, SchoolDayStepsKeepTheGridRow)
{
    ShowDate(QDate(2005, 1, 7), MondayFirst);
    Form1->LessonPanelClick(Form1->LessonPanels[4][3]);  // Friday, row 3
    Press(Memo, Qt::Key_D, Alt);
    EXPECT_EQ(Shown(), QDate(2005, 1, 10));
    EXPECT_EQ(Selected(), std::make_pair(0, 3));
    Press(Window, Qt::Key_D, Ctrl);
    EXPECT_EQ(Shown(), QDate(2005, 1, 7));
    EXPECT_EQ(Selected(), std::make_pair(4, 3));
    EXPECT_EQ(Form1->LessonPanels[4][3]->Color(), clBtnFace);
}

// Alt+L moves down one row and wraps from 11 to 0, while Ctrl+L moves up and wraps from 0 to 11.
// With nothing selected, the move starts in column 0, at the top for Alt and at the bottom for
// Ctrl.
TEST_F(NavigationTest, LessonCellKeys)
{
    struct Case {
        int col, row;  // selected before; col -1 for none yet
        Qt::KeyboardModifiers mods;
        int expectCol, expectRow;
    };
    const Case cases[] = {
        {-1, 0, Alt, 0, 0},
        {-1, 0, Ctrl, 0, 11},
        {1, 11, Alt, 1, 0},
        {1, 0, Ctrl, 1, 11},
        {3, 5, Alt, 3, 6},
        {3, 5, Ctrl, 3, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((QString("from %1,%2 mods %3").arg(c.col).arg(c.row).arg(int(c.mods))).toStdString());
        ShowDate(QDate(2005, 1, 12), MondayFirst);
        // Clears any selection left by the previous case, so the col -1 cases really start with
        // none.
        Form1->SelectedLessonPanel = nullptr;
        Form1->SelectedCell = TSelectedCell();
        if (c.col >= 0)
            Form1->LessonPanelClick(Form1->LessonPanels[c.col][c.row]);
        Press(Memo, Qt::Key_L, c.mods);
        EXPECT_EQ(Selected(), std::make_pair(c.expectCol, c.expectRow));
        // 2005-01-10 is the Monday of the shown week, so column c shows day 10 + c.
        EXPECT_EQ(Shown(), QDate(2005, 1, 10 + c.expectCol));  // the column's date is shown
    }
}

// With Tuesday starting an hour later, its row 0 is blank, yet L still steps 1, 2, 3 and back to
// 2. The keys move by grid row, not by lesson index.
TEST_F(NavigationTest, LessonCellKeysMoveByGridRowOnAShiftedDay)
{
    ShowDate(QDate(2005, 1, 11), MondayFirst);
    for (auto& day : Form1->DayRecords) {
        day.start = 800;
        for (int j = 0; j < 12; ++j)
            day.subject[j] = QString("S%1").arg(j);
    }
    Form1->DayRecords[1].start = 900;  // Tuesday is drawn one row lower
    Form1->FillLessonGrid();
    ASSERT_EQ(Form1->LessonPanels[1][0]->Caption(), QString());
    Form1->LessonPanelClick(Form1->LessonPanels[1][0]);
    for (int row = 1; row <= 3; ++row) {
        Press(Memo, Qt::Key_L, Alt);
        EXPECT_EQ(Selected(), std::make_pair(1, row));
    }
    Press(Memo, Qt::Key_L, Ctrl);
    EXPECT_EQ(Selected(), std::make_pair(1, 2));
}

// Traced: "hello", then Home and Delete give "ello". End and "!" give "ello!". Two Lefts and "X"
// give "ellXo!". Return splits the text after "X". Typing "dwm" then Up, End and Backspace removes
// the "X". Plain d, w and m are typed as text and do not step the date.
TEST_F(NavigationTest, OtherKeysKeepTheirEffectInTheNotes)
{
    ShowDate(QDate(2005, 1, 12), MondayFirst);
    Form1->NotesMemo->SetFocus();
    QWidget* w = Form1->NotesMemo->Widget();
    QTest::keyClicks(w, "hello");
    QTest::keyClick(w, Qt::Key_Home);
    QTest::keyClick(w, Qt::Key_Delete);
    QTest::keyClick(w, Qt::Key_End);
    QTest::keyClicks(w, "!");
    QTest::keyClick(w, Qt::Key_Left);
    QTest::keyClick(w, Qt::Key_Left);
    QTest::keyClicks(w, "X");
    QTest::keyClick(w, Qt::Key_Return);
    QTest::keyClicks(w, "dwm");
    QTest::keyClick(w, Qt::Key_Up);
    QTest::keyClick(w, Qt::Key_End);
    QTest::keyClick(w, Qt::Key_Backspace);
    EXPECT_EQ(Form1->NotesMemo->Text(), "ell\r\ndwmo!");
    EXPECT_EQ(Shown(), QDate(2005, 1, 12));
    EXPECT_EQ(Form1->ActiveControl(), Form1->NotesMemo);
}

// Each letter gets an accelerator menu with one child item, so the menu could open, and a button
// that records any click. An Alt letter must match one direct step and open no menu, click no
// button and type nothing.
TEST_F(NavigationTest, AltLettersStepOnceAndGoNoFurther)
{
    // A menu and a button for each letter, which the key would open or click if the
    // window let it pass; the accelerator buttons already carry the letters.
    QMenuBar* bar = Form1->MainMenu1->MenuBar();
    ASSERT_NE(bar, nullptr);
    std::vector<std::string> clicked;
    for (const char* caption : {"&Month", "&Week", "&Year", "&Day", "&Lesson"}) {
        auto* menu = new TMenuItem(Form1);
        menu->SetCaption(caption);
        menu->Add(new TMenuItem(Form1));
        Form1->MainMenu1->Items()->Add(menu);
    }
    for (TButton* b : {Form1->Button1, Form1->Button2, Form1->Button3, Form1->Button4, Form1->Button5})
        b->OnClick = [&clicked](TObject* s) { clicked.push_back(static_cast<TButton*>(s)->Caption().toStdString()); };

    // Each key does what one step of its button or command does, once.
    const struct {
        Qt::Key key;
        std::function<void()> step;
    } cases[] = {
        {Qt::Key_M, [] { Form1->mdop->Click(); }},
        {Qt::Key_W, [] { Form1->WeekForward(); }},
        {Qt::Key_Y, [] { Form1->op->Click(); }},
        {Qt::Key_D, [] { Form1->NextSchoolDay(); }},
        {Qt::Key_L, [] { Form1->NextLessonCell(); }},
    };
    const QDate start(2005, 1, 14);  // a Friday: the school day step crosses the weekend
    for (Target target : {Memo, Window}) {
        for (const auto& c : cases) {
            const std::string name = QKeySequence(c.key).toString().toStdString();
            SCOPED_TRACE(name + (target == Memo ? " in the notes" : " in the window"));
            ShowDate(start, MondayFirst);
            Form1->LessonPanelClick(Form1->LessonPanels[4][2]);
            // The expected result comes from calling the step itself from the same start and cell.
            c.step();
            const QDate stepped = Shown();
            const auto steppedCell = Selected();
            // A step that changed nothing would let the key comparison below pass without showing
            // anything.
            ASSERT_TRUE(stepped != start || steppedCell != std::make_pair(4, 2));

            ShowDate(start, MondayFirst);
            Form1->LessonPanelClick(Form1->LessonPanels[4][2]);
            Press(target, c.key, Alt);
            EXPECT_EQ(Shown().toString(Qt::ISODate), stepped.toString(Qt::ISODate));
            EXPECT_EQ(Selected(), steppedCell);
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
            EXPECT_EQ(bar->activeAction(), nullptr);
            EXPECT_EQ(Form1->NotesMemo->Text(), QString());
        }
    }
    EXPECT_EQ(clicked, std::vector<std::string>{});
}

// 2005-01-02 is a Sunday: under Monday first it ends the week from 2004-12-27, shown as week 0.
// After the toggle, the header moves to 2005-01-03 and week 2. StoreBytes stays unchanged through
// both toggles.
TEST_F(NavigationTest, WeekRuleToggleRedrawsAndIsStoredOnlyAtClosing)
{
    const QByteArray storeBefore = StoreBytes();
    ShowDate(QDate(2005, 1, 2), MondayFirst);  // a Sunday
    EXPECT_EQ(HeaderDate(0), QDate(2004, 12, 27));
    Form1->Mondayfirst1->Click();
    EXPECT_TRUE(Form1->SundayFirst);
    EXPECT_FALSE(Form1->Mondayfirst1->Checked());
    EXPECT_EQ(HeaderDate(0), QDate(2005, 1, 3));  // the following week now
    EXPECT_EQ(Form1->ShownWeek, 2);
    EXPECT_EQ(Form1->WeekdayStrip->Caption(), "su  mo  tu   we  th   fr  sa  ");
    EXPECT_EQ(Form1->WeekdayAbbreviations[0], "su");
    EXPECT_EQ(Form1->MonthDayLabels[1]->Left(), 4);  // Sunday 2 January in the first column
    EXPECT_EQ(StoreBytes(), storeBefore);

    Form1->Mondayfirst1->Click();
    EXPECT_FALSE(Form1->SundayFirst);
    EXPECT_EQ(HeaderDate(0), QDate(2004, 12, 27));
    EXPECT_EQ(Form1->ShownWeek, 0);
    EXPECT_EQ(StoreBytes(), storeBefore);
}

// Traced: the day clamps from 31 to 28 in February. The later month and year steps keep 28 rather
// than returning to 31, so the result is 2005-03-28, not the 31st.
TEST_F(NavigationTest, ButtonsStepYearMonthAndToday)
{
    ShowDate(QDate(2005, 3, 31), MondayFirst);
    Form1->mdned->Click();
    EXPECT_EQ(Shown(), QDate(2005, 2, 28));
    Form1->op->Click();
    EXPECT_EQ(Shown(), QDate(2006, 2, 28));
    Form1->mdop->Click();
    EXPECT_EQ(Shown(), QDate(2006, 3, 28));
    Form1->ned->Click();
    EXPECT_EQ(Shown(), QDate(2005, 3, 28));
    Form1->BitBtn3->Click();
    EXPECT_EQ(Shown(), QDate(2024, 3, 13));
    // BitBtn3 lands on 2024-03-13, the same date as Ctrl+I, and the month-day label at index 12 is
    // expected highlighted.
    EXPECT_TRUE(Highlighted(Form1->MonthDayLabels[12]));
}

// Every step stops at the first and the last day that the date picker offers: years 1 and
// 9999, under both week rules, from the buttons and the keys.
TEST_F(NavigationTest, StepsStopAtTheFirstAndLastYears)
{
    struct Case {
        QDate from;
        bool rule;
        Qt::Key key;  // Qt::Key_unknown: a button
        Qt::KeyboardModifiers mods;
        // A pointer to the button member to click; nullptr means the key is pressed instead.
        TBitBtn* TForm1::*button;
    };
    // Any message box is answered OK, and Messages() must stay empty, so reaching a limit raises
    // no message either.
    AnswerMessages(IDOK);
    // 0001-01-01 is a Monday and 9999-12-31 a Friday, so each of these steps would leave the
    // range, and the shown date must stay where it was.
    const Case cases[] = {
        {QDate(1, 1, 1), MondayFirst, Qt::Key_unknown, {}, &TForm1::ned},
        {QDate(1, 1, 31), SundayFirst, Qt::Key_unknown, {}, &TForm1::mdned},
        {QDate(1, 1, 3), MondayFirst, Qt::Key_W, Ctrl, nullptr},
        {QDate(1, 1, 1), SundayFirst, Qt::Key_W, Ctrl, nullptr},
        {QDate(1, 1, 1), MondayFirst, Qt::Key_D, Ctrl, nullptr},
        {QDate(1, 1, 1), SundayFirst, Qt::Key_M, Ctrl, nullptr},
        {QDate(9999, 12, 31), MondayFirst, Qt::Key_unknown, {}, &TForm1::op},
        {QDate(9999, 12, 1), SundayFirst, Qt::Key_unknown, {}, &TForm1::mdop},
        {QDate(9999, 12, 30), MondayFirst, Qt::Key_W, Alt, nullptr},
        {QDate(9999, 12, 31), SundayFirst, Qt::Key_W, Alt, nullptr},
        {QDate(9999, 12, 31), SundayFirst, Qt::Key_D, Alt, nullptr},
        {QDate(9999, 12, 31), MondayFirst, Qt::Key_Y, Alt, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from.toString(Qt::ISODate).toStdString() + (c.rule ? " Sunday first" : " Monday first"));
        Run([&] { ShowDate(c.from, c.rule); });
        if (c.button)
            Run([&] { (Form1->*c.button)->Click(); });
        else
            Press(Window, c.key, c.mods);
        EXPECT_EQ(Shown(), c.from);
        EXPECT_GE(Form1->ShownDate.Year, 1);
        EXPECT_LE(Form1->ShownDate.Year, 9999);
        EXPECT_TRUE(Messages().empty());
    }

    // One step inside the years still moves.
    Run([&] { ShowDate(QDate(1, 1, 8), MondayFirst); });
    Press(Window, Qt::Key_W, Ctrl);
    EXPECT_EQ(Shown(), QDate(1, 1, 1));
    Run([&] { ShowDate(QDate(9999, 12, 24), MondayFirst); });
    Press(Window, Qt::Key_W, Alt);
    EXPECT_EQ(Shown(), QDate(9999, 12, 27));
    EXPECT_TRUE(Messages().empty());
}

// A names file that gives two months one short name: a click on a lesson still shows the
// date of its column.
TEST_F(NavigationTest, LessonClickKeepsTheRealDateOfItsColumn)
{
    AnswerMessages(IDOK);
    // Two months now share one short name, so clicks must not find the date from the month name.
    Form1->DayMonthNames.ShortMonth(2) = Form1->DayMonthNames.ShortMonth(1);  // February named as January
    // 2025-01-30 is a Thursday, so columns 3 and 4 are the 30th and 31st, and Alt+D from Friday
    // the 31st goes to Monday 2025-02-03.
    for (bool rule : {MondayFirst, SundayFirst}) {
        ShowDate(QDate(2025, 1, 30), rule);
        Run([] { Form1->LessonPanels[3][0]->Click(); });
        EXPECT_EQ(Shown(), QDate(2025, 1, 30));
        Run([] { Form1->LessonPanels[4][0]->Click(); });
        EXPECT_EQ(Shown(), QDate(2025, 1, 31));
        Press(Window, Qt::Key_D, Alt);
        EXPECT_EQ(Shown(), QDate(2025, 2, 3));
    }
    // A shown Sunday: the week before it under Monday first, the week after under Sunday first.
    ShowDate(QDate(2025, 2, 2), MondayFirst);
    Run([] { Form1->LessonPanels[0][0]->Click(); });
    EXPECT_EQ(Shown(), QDate(2025, 1, 27));
    ShowDate(QDate(2025, 2, 2), SundayFirst);
    Run([] { Form1->LessonPanels[0][0]->Click(); });
    EXPECT_EQ(Shown(), QDate(2025, 2, 3));
    EXPECT_TRUE(Messages().empty());
}
