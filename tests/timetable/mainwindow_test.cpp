// Construction and layout of the main window for the three screen sizes, its relayout on
// resizing, and the freeing of what it built when it closes.
#include "mainwindow_fixture.h"

#include "platform/core/classes.h"

#include <ostream>
#include <string>

using namespace plandor;

namespace {

// One row of expected geometry for one screen height; the test reads the fields in the order they
// are declared, so each row in the instantiation below must list its values in that same order.
struct LayoutCase {
    int screenHeight;
    int layout;
    int width, heightAfterBuild;
    int headerWidth, columnHeight, cellHeight, cellWidth;
    int weekColumnLeft, monthTop, monthLeft, bottomWidth, thirds;
    int nameSize, cellSize, holidayLeft;
};

// In a failure's message and in the test's name: the screen height and its layout.
void PrintTo(const LayoutCase& c, std::ostream* os)
{
    *os << "screen height " << c.screenHeight << ", layout " << c.layout;
}
// Builds names such as Height480_Layout1; the three heights differ, so the generated test names
// stay unique as gtest requires.
std::string LayoutName(const ::testing::TestParamInfo<LayoutCase>& info)
{
    return "Height" + std::to_string(info.param.screenHeight) + "_Layout" + std::to_string(info.param.layout);
}

class LayoutTest : public MainWindowTest, public ::testing::WithParamInterface<LayoutCase> {};

// The screen size override must be set before CreateForms, because the geometry is fixed during
// construction; the screen width is held at 1024 and only the height varies.
TEST_P(LayoutTest, ConstructionPlacesEveryPart)
{
    const LayoutCase c = GetParam();
    SetScreenSizeOverride(std::make_pair(1024, c.screenHeight));
    CreateForms();
    TForm1* f = Form1;

    EXPECT_EQ(f->ScreenLayout, c.layout);
    EXPECT_EQ(f->Left(), 10);
    EXPECT_EQ(f->Top(), 10);
    EXPECT_EQ(f->Width(), c.width);
    EXPECT_EQ(f->Height(), c.heightAfterBuild);

    for (int d = 0; d < 5; ++d) {
        EXPECT_EQ(f->DayHeaders[d]->Width(), c.headerWidth);
        // Day headers sit side by side from the left edge; with a header width of 108 they start
        // at 0, 108, 216, 324 and 432.
        EXPECT_EQ(f->DayHeaders[d]->Left(), d * c.headerWidth);
        EXPECT_EQ(f->DayHeaders[d]->Top(), 22);
        EXPECT_EQ(f->DayColumns[d]->Top(), 63);
        EXPECT_EQ(f->DayColumns[d]->Height(), c.columnHeight);
        EXPECT_EQ(f->DayNameLabels[d]->Font().Size(), c.nameSize);
        EXPECT_EQ(f->HolidayLabels[d]->Left(), c.holidayLeft);
        for (int r = 0; r < 12; ++r) {
            TPanel* cell = f->LessonPanels[d][r];
            EXPECT_EQ(cell->Parent(), f->DayColumns[d]);
            EXPECT_EQ(cell->Height(), c.cellHeight);
            EXPECT_EQ(cell->Width(), c.cellWidth);
            // Cells stack inside their day column one cell height apart, offset by one pixel; with
            // a cell height of 19, row 11 starts at 11 * 19 + 1 = 210.
            EXPECT_EQ(cell->Top(), r * c.cellHeight + 1);
            EXPECT_EQ(cell->Font().Size(), c.cellSize);
            EXPECT_TRUE(cell->Font().Style().Contains(fsBold));
            EXPECT_EQ(cell->PopupMenu(), f->PopupMenu1);
        }
    }
    // Panel1 lines up exactly over the third day header.
    EXPECT_EQ(f->Panel1->Left(), 2 * c.headerWidth);
    EXPECT_EQ(f->Panel1->Width(), c.headerWidth);

    EXPECT_EQ(f->WeekColumn->Left(), c.weekColumnLeft);
    EXPECT_EQ(f->WeekColumn->Height(), 400);
    EXPECT_EQ(f->MonthPanel->Top(), c.monthTop);
    EXPECT_EQ(f->MonthPanel->Left(), c.monthLeft);
    // ned and op keep fixed offsets from the week column; for the 480 row they land at 541 - 17 =
    // 524 and 541 + 41 = 582.
    EXPECT_EQ(f->ned->Left(), c.weekColumnLeft - 17);
    EXPECT_EQ(f->op->Left(), c.weekColumnLeft + 41);
    EXPECT_EQ(f->mdned->Left(), c.monthLeft - 11);
    EXPECT_EQ(f->mdned->Top(), c.monthTop + 1);
    EXPECT_EQ(f->mdop->Left(), c.monthLeft + 160);
    EXPECT_EQ(f->BottomPanel->Top(), c.monthTop);
    EXPECT_EQ(f->BottomPanel->Width(), c.bottomWidth);
    EXPECT_EQ(f->NotesHolder->Width(), c.thirds);
    EXPECT_EQ(f->ButtonPanel->Left(), c.thirds);
    EXPECT_EQ(f->ButtonPanel->Width(), c.thirds);
    EXPECT_EQ(f->HomeworkButton->Height(), 19);
    // StudentsButton lies three button heights of 19 down, plus one pixel: 58.
    EXPECT_EQ(f->StudentsButton->Top(), 3 * 19 + 1);
    for (int i = 0; i < 5; ++i) {
        // Detail labels are spaced 15 apart from 16, giving tops of 16, 31, 46, 61 and 76; their
        // left edge is two thirds plus 2, which is 2 * 115 + 2 = 232 for the smaller layouts.
        EXPECT_EQ(f->DetailLabels[i]->Top(), 16 + 15 * i);
        EXPECT_EQ(f->DetailLabels[i]->Left(), 2 * c.thirds + 2);
    }

    // State after construction.
    EXPECT_TRUE(f->ClosingPhase);
    EXPECT_EQ(f->PendingPeriodStart, -1);
    // With no timetable open, saving, notes and homework stay disabled.
    EXPECT_FALSE(f->TimetableOpen);
    EXPECT_FALSE(f->Save1->Enabled());
    EXPECT_FALSE(f->SaveAs1->Enabled());
    EXPECT_FALSE(f->BitBtn2->Enabled());
    EXPECT_FALSE(f->NotesMemo->Enabled());
    EXPECT_FALSE(f->HomeworkButton->Enabled());
    // ASSERT rather than EXPECT, so the dereference on the next line is never reached with a null
    // pointer.
    ASSERT_NE(f->WeekHomework, nullptr);
    EXPECT_FALSE(f->WeekHomework->anyHomework());
}

// Heights 480 and 600 give identical geometry and differ only in the layout number, while 601
// already gives layout 3. In the smaller row the bottom width is three thirds: 3 * 115 = 345.
INSTANTIATE_TEST_SUITE_P(
    ScreenSizes, LayoutTest,
    ::testing::Values(LayoutCase{480, 1, 610, 456, 108, 229, 19, 107, 541, 305, 359, 345, 115, 8, 8, 44},
                      LayoutCase{600, 2, 610, 456, 108, 229, 19, 107, 541, 305, 359, 345, 115, 8, 8, 44},
                      LayoutCase{601, 3, 800, 606, 146, 385, 32, 145, 731, 455, 549, 535, 178, 10, 10, 64}),
    LayoutName);

// Week labels fill two columns 14 pixels apart, with odd weeks at left 2 and even weeks at 22.
// Week 51 is in row 25, so its top is 16 + 25 * 14 = 366. Week 53 is odd but stands in the right
// column, in row 26 at 380. Captions are padded to four characters.
TEST_F(MainWindowTest, WeekLabelsStandInTwoColumnsWithWeek53Alone)
{
    CreateForms();
    const struct {
        int week;
        const char* caption;
        int left, top;
    } cases[] = {
        {1, "  1 ", 2, 16},
        {2, "  2 ", 22, 16},
        {9, "  9 ", 2, 72},
        {10, " 10 ", 22, 72},
        {51, " 51 ", 2, 366},
        {52, " 52 ", 22, 366},
        {53, " 53 ", 22, 380},
    };
    for (const auto& c : cases) {
        // WeekLabels is indexed from zero, so week n is entry n - 1.
        TLabel* label = Form1->WeekLabels[c.week - 1];
        EXPECT_EQ(label->Caption(), QString::fromLatin1(c.caption)) << c.week;
        EXPECT_EQ(label->Left(), c.left) << c.week;
        EXPECT_EQ(label->Top(), c.top) << c.week;
        EXPECT_EQ(label->Parent(), Form1->WeekColumn);
        EXPECT_FALSE(label->Font().Style().Contains(fsBold));
    }
}

TEST_F(MainWindowTest, ResizeUsesItsOwnFormulasOnceTheFreezeEnds)
{
    CreateForms();
    TForm1* f = Form1;
    // The fixture's 800 by 600 screen builds the window at 610 by 456, the same as the 600-high
    // row of the layout table.
    ASSERT_EQ(f->Width(), 610);
    ASSERT_EQ(f->Height(), 456);

    // While frozen a resize moves nothing.
    f->FormResize(f);
    // ClosingPhase is still true after construction, so this FormResize leaves the week column at
    // its built position of 541.
    EXPECT_EQ(f->WeekColumn->Left(), 541);

    f->ClosingPhase = false;
    f->FormResize(f);
    // The resize formulas differ by one pixel from construction's (540 against 541, 301 against
    // 305, 358 against 359), while keeping the same offsets: mdned is 358 - 11 = 347, mdop is 358
    // + 160 = 518 and ned is 540 - 17 = 523.
    EXPECT_EQ(f->WeekColumn->Left(), 540);
    EXPECT_EQ(f->MonthPanel->Top(), 301);
    EXPECT_EQ(f->MonthPanel->Left(), 358);
    EXPECT_EQ(f->mdned->Left(), 347);
    EXPECT_EQ(f->mdop->Left(), 518);
    EXPECT_EQ(f->ned->Left(), 523);
    EXPECT_EQ(f->BottomPanel->Top(), 301);
    EXPECT_EQ(f->BottomPanel->Width(), 344);
    EXPECT_EQ(f->DetailCaption->Width(), 343);
    EXPECT_EQ(f->NotesHolder->Width(), 204);
    EXPECT_EQ(f->ButtonPanel->Left(), 204);
    EXPECT_EQ(f->ButtonPanel->Width(), 68);
    EXPECT_EQ(f->HomeworkButton->Width(), 67);
    // Detail labels sit at NotesHolder width plus ButtonPanel width plus 2: 204 + 68 + 2 = 274.
    for (TLabel* label : f->DetailLabels)
        EXPECT_EQ(label->Left(), 274);
    EXPECT_EQ(f->DayColumns[0]->Height(), 229);  // (456 - 220) div 12 rows
    // Never moved by a resize.
    EXPECT_EQ(f->WeekColumn->Height(), 400);
    EXPECT_EQ(f->WeekLabels[52]->Top(), 380);
    EXPECT_EQ(f->BottomPanel->Height(), 95);

    // A size change of the window itself runs the same layout.
    f->SetBounds(f->Left(), f->Top(), 710, 556);
    EXPECT_EQ(f->DayHeaders[1]->Left(), 128);
    EXPECT_EQ(f->WeekColumn->Left(), 640);
    EXPECT_EQ(f->MonthPanel->Top(), 401);
    EXPECT_EQ(f->DayColumns[0]->Height(), 337);
    // Cell height is now (556 - 220) div 12 = 28, so the last row starts at 309.
    EXPECT_EQ(f->LessonPanels[0][11]->Top(), 11 * 28 + 1);
}

TEST_F(MainWindowTest, DayAndMonthNamesComeFromTheNamesFileByLineNumber)
{
    // 26 lines: every month, then Sunday only (short, long); the other days are missing.
    TStringList lines;
    for (int m = 1; m <= 12; ++m) {
        lines.Add(QStringLiteral("m%1").arg(m));
        lines.Add(QStringLiteral("Month%1").arg(m));
    }
    lines.Add(QStringLiteral("su"));
    lines.Add(QStringLiteral("Sunday"));
    // The file must exist in programFolder before CreateForms, since the names are read during
    // construction.
    lines.SaveToFile(programFolder + QStringLiteral("sp06.txt"));

    CreateForms();
    EXPECT_EQ(Form1->DayMonthNames.ShortMonth(1), QStringLiteral("m1"));
    EXPECT_EQ(Form1->DayMonthNames.LongMonth(1), QStringLiteral("Month1"));
    EXPECT_EQ(Form1->DayMonthNames.ShortMonth(12), QStringLiteral("m12"));
    EXPECT_EQ(Form1->DayMonthNames.LongMonth(12), QStringLiteral("Month12"));
    EXPECT_EQ(Form1->DayMonthNames.ShortDay(0), QStringLiteral("su"));
    EXPECT_EQ(Form1->DayMonthNames.LongDay(0), QStringLiteral("Sunday"));
    EXPECT_EQ(Form1->DayMonthNames.LongDay(1), QString());
    EXPECT_EQ(Form1->DayMonthNames.ShortDay(6), QString());
    EXPECT_EQ(Form1->DayNameLabels[0]->Caption(), QString());  // Monday's name is missing
}

// Locale lists map differently by kind: day k takes entry k, but month m takes entry m - 1, so
// LongMonth(12) is Month11 and ShortMonth(1) is m0. Day label d shows LongDay(d + 1), so label 4
// shows Day5.
TEST_F(MainWindowTest, WithoutTheNamesFileTheLocaleGivesTheNames)
{
    TLocaleNames names;
    for (int k = 0; k < 7; ++k) {
        names.ShortDayNames << QStringLiteral("d%1").arg(k);
        names.LongDayNames << QStringLiteral("Day%1").arg(k);
    }
    for (int m = 0; m < 12; ++m) {
        names.ShortMonthNames << QStringLiteral("m%1").arg(m);
        names.LongMonthNames << QStringLiteral("Month%1").arg(m);
    }
    SetLocaleNamesForTest(names);
    CreateForms();
    // Clearing the override right after construction keeps it out of later tests; the checks below
    // pass only because construction already copied the names.
    SetLocaleNamesForTest(std::nullopt);
    EXPECT_EQ(Form1->DayMonthNames.LongDay(1), QStringLiteral("Day1"));
    EXPECT_EQ(Form1->DayMonthNames.ShortDay(6), QStringLiteral("d6"));
    EXPECT_EQ(Form1->DayMonthNames.LongMonth(12), QStringLiteral("Month11"));
    EXPECT_EQ(Form1->DayMonthNames.ShortMonth(1), QStringLiteral("m0"));
    EXPECT_EQ(Form1->DayNameLabels[4]->Caption(), QStringLiteral("Day5"));
}

TEST_F(MainWindowTest, ClosingFreesTheListsAndEveryRunTimeControl)
{
    CreateForms();
    const int before = Form1->ComponentCount();
    // FormClose leaves the close action exactly as it was passed in.
    TCloseAction action = caHide;
    Form1->FormClose(Form1, action);
    EXPECT_EQ(action, caHide);
    EXPECT_EQ(Form1->WeekHomework, nullptr);
    EXPECT_EQ(Form1->WeekColumn, nullptr);
    EXPECT_EQ(Form1->LessonPanels[4][11], nullptr);
    EXPECT_EQ(Form1->DayHeaders[0], nullptr);
    // 5 x 7 day controls, 60 cells, 2 + 53 week column, 3 + 31 calendar, 9 + 5 bottom area.
    EXPECT_EQ(before - Form1->ComponentCount(), 35 + 60 + 55 + 34 + 14);
    // The window itself still goes cleanly (the sanitizer sees any double free).
    DestroyForms();
}

}  // namespace
