// The lesson grid of the main window: days aligned by their start times, homework in
// green, and what a click on a cell selects.
#include "periods_fixture.h"

#include <QTest>

using namespace plandor;

namespace {

// Writes its own shifted timetable and clicks with a real left mouse press on a panel's widget, so
// the grid's own click handling decides which slot and date a cell means.
class GridTest : public PeriodsWindowTest {
protected:
    // Starts 800, 800, 900, 800, 1000; Wednesday has three lessons, Friday's first slot is empty.
    void WriteShiftedTimetable()
    {
        // Slot 0 of each day gets D0 to D4 so the days can be told apart. Wednesday's three
        // lessons and Friday's cleared slot 0 then overwrite parts of this.
        document::skemadag days[document::DayCount];
        const int starts[] = {800, 800, 900, 800, 1000};
        for (int d = 0; d < document::DayCount; ++d) {
            days[d].start = starts[d];
            days[d].subject[0] = QStringLiteral("D%1").arg(d);
        }
        for (int j = 0; j < 3; ++j) {
            days[2].subject[j] = QStringLiteral("W%1").arg(j);
            days[2].room[j] = QStringLiteral("room W%1").arg(j);
            days[2].teacher[j] = QStringLiteral("teacher W%1").arg(j);
        }
        days[4].subject[0].clear();
        days[4].subject[1] = QStringLiteral("F1");
        days[4].room[1] = QStringLiteral("Lab");
        days[4].teacher[1] = QStringLiteral("Kim");
        TStringList lines;
        document::TimetableToLines(days, QStringLiteral("7b"), lines);
        lines.SaveToFile(programFolder + QStringLiteral("Team.dfd"));
        // One period starting Monday 6 September 2004, the week of the fixed Wednesday.
        WriteList({Day(2004, 9, 6)});
    }

    void ClickCell(int d, int r)
    {
        QTest::mouseClick(form->LessonPanels[d][r]->Widget(), Qt::LeftButton);
    }
};

TEST_F(GridTest, LaterStartsDrawTheirDaysLowerAndHomeworkIsGreen)
{
    WriteShiftedTimetable();
    Open(2004, 9, 8);
    // The expected shifts match one grid row per hour after 8:00: 900 gives 1 and 1000 gives 2.
    // Panel row r shows slot r minus the shift, so W0 sits in Wednesday's row 1 and F1 in Friday's
    // row 3.
    const int expected[] = {0, 0, 1, 0, 2};
    for (int d = 0; d < 5; ++d)
        EXPECT_EQ(form->RowShift[d], expected[d]) << "day " << d;
    EXPECT_EQ(form->LessonPanels[0][0]->Caption(), QStringLiteral("D0"));
    EXPECT_TRUE(form->LessonPanels[2][0]->Caption().isEmpty());
    EXPECT_EQ(form->LessonPanels[2][1]->Caption(), QStringLiteral("W0"));
    EXPECT_EQ(form->LessonPanels[2][3]->Caption(), QStringLiteral("W2"));
    EXPECT_TRUE(form->LessonPanels[4][2]->Caption().isEmpty());  // Friday's empty slot 0
    EXPECT_EQ(form->LessonPanels[4][3]->Caption(), QStringLiteral("F1"));

    // Homework of Wednesday's slot 0 colours the cell it is drawn in.
    form->WeekHomework->texts(2, 0) = QStringList{QStringLiteral("read chapter 2")};
    // The homework is set straight on the week's data, so the grid is refilled by hand. Its green
    // follows the slot into Wednesday's row 1.
    form->FillLessonGrid();
    EXPECT_EQ(form->LessonPanels[2][1]->Font().Color(), clGreen);
    EXPECT_EQ(form->LessonPanels[2][2]->Font().Color(), clBlack);
    EXPECT_EQ(form->LessonPanels[0][1]->Font().Color(), clBlack);

    // A day whose start moves up shows its later lessons again.
    form->DayRecords[4].start = 800;
    form->FillLessonGrid();
    // A start of 800 gives Friday a shift of 0, so F1 moves back from row 3 to row 1.
    EXPECT_EQ(form->RowShift[4], 0);
    EXPECT_EQ(form->LessonPanels[4][1]->Caption(), QStringLiteral("F1"));
}

TEST_F(GridTest, ClickOnAShiftedDayShowsTheSlotDrawnThereAndSelectsItsDate)
{
    WriteShiftedTimetable();
    Open(2004, 9, 8);

    ClickCell(4, 3);  // Friday, shift 2: slot 1
    // Row 3 minus Friday's shift of 2 is slot 1. The column is stored as the day plus one and the
    // row as the slot, and the shown date moves to Friday 10 September.
    EXPECT_EQ(form->SelectedCell.Col, 5);
    EXPECT_EQ(form->SelectedCell.Row, 1);
    EXPECT_EQ(form->DetailLabels[0]->Caption(), QStringLiteral("F1"));
    EXPECT_EQ(form->DetailLabels[2]->Caption(), QStringLiteral("Kim"));
    EXPECT_EQ(form->DetailLabels[4]->Caption(), QStringLiteral("Lab"));
    const QString friday = form->DayMonthNames.LongDay(5);
    // The time is Friday's start, 1000, shown as 10:00.
    EXPECT_EQ(form->DetailCaption->Caption(), QStringLiteral("Start time ") + friday + QStringLiteral(" 10:00"));
    EXPECT_EQ(form->HomeworkButton->Hint(), QStringLiteral("Homework for ") + friday + QStringLiteral(", F1"));
    EXPECT_EQ(form->LinksButton->Hint(), QStringLiteral("Links for F1"));
    EXPECT_EQ(form->TeacherButton->Hint(), QStringLiteral("Teacher info F1"));
    EXPECT_TRUE(form->HomeworkButton->Enabled());
    EXPECT_TRUE(form->Lesson1->Enabled());
    EXPECT_TRUE(form->Delete2->Enabled());
    EXPECT_EQ(form->LessonPanels[4][3]->Color(), clBtnFace);
    EXPECT_EQ(form->LessonPanels[2][1]->Color(), clWhite);
    EXPECT_EQ(form->ShownDate.Day, 10);
    EXPECT_EQ(form->ShownDate.Month, 9);
    EXPECT_EQ(form->ShownDate.Year, 2004);

    ClickCell(2, 3);  // Wednesday, shift 1: slot 2
    // Row 3 minus Wednesday's shift of 1 is slot 2. The selection turns Friday's panel white again
    // and brings the date back to 8 September.
    EXPECT_EQ(form->SelectedCell.Col, 3);
    EXPECT_EQ(form->SelectedCell.Row, 2);
    EXPECT_EQ(form->DetailLabels[0]->Caption(), QStringLiteral("W2"));
    EXPECT_EQ(form->DetailLabels[4]->Caption(), QStringLiteral("room W2"));
    EXPECT_EQ(form->ShownDate.Day, 8);
    EXPECT_EQ(form->LessonPanels[4][3]->Color(), clWhite);
    EXPECT_TRUE(RecordedMessages().empty());
}

TEST_F(GridTest, ClickOnAnEmptyCellEnablesOnlyAddAndOnlyWithATimetableOpen)
{
    WriteShiftedTimetable();
    ClickCell(0, 5);
    EXPECT_FALSE(form->Add1->Enabled());
    // With no timetable open, the click still records column 1 and row 5, but Add stays off.
    EXPECT_EQ(form->SelectedCell.Col, 1);
    EXPECT_EQ(form->SelectedCell.Row, 5);

    Open(2004, 9, 8);
    ClickCell(2, 1);  // a lesson first, so the empty cell has something to switch off
    ASSERT_TRUE(form->Lesson1->Enabled());
    ClickCell(2, 0);  // blank row above Wednesday's first lesson
    EXPECT_TRUE(form->Add1->Enabled());
    EXPECT_TRUE(form->Add2->Enabled());
    EXPECT_FALSE(form->Lesson1->Enabled());
    EXPECT_FALSE(form->Insert2->Enabled());
    EXPECT_FALSE(form->HomeworkButton->Enabled());
    EXPECT_EQ(form->SelectedCell.Col, 3);
    // For this empty cell the stored row is grid row 0, not a slot shifted by Wednesday's one row.
    EXPECT_EQ(form->SelectedCell.Row, 0);
    EXPECT_EQ(form->DetailLabels[0]->Caption(), QStringLiteral("W0"));  // the details stay
}

TEST_F(GridTest, LoadingAnotherPeriodKeepsTheSelectedCellWithTheNewContent)
{
    WriteShiftedTimetable();
    WriteList({Day(2004, 9, 6), Day(2004, 9, 13)});
    WritePeriod(userFolder + QStringLiteral("S1.dfd"), QStringLiteral("New"));
    Open(2004, 9, 8);
    // Selects Monday row 0. GoTo then loads period 1 from S1.dfd, and the same cell stays selected
    // with its details read from the new period.
    ClickCell(0, 0);
    ASSERT_EQ(form->DetailLabels[0]->Caption(), QStringLiteral("D0"));

    GoTo(2004, 9, 13);
    EXPECT_EQ(form->LoadedPeriod, 1);
    EXPECT_EQ(form->LessonPanels[0][0]->Color(), clBtnFace);
    EXPECT_EQ(form->DetailLabels[0]->Caption(), QStringLiteral("New"));
    EXPECT_EQ(form->DetailCaption->Caption(), QStringLiteral("Start time ") + form->DayMonthNames.LongDay(1) + QStringLiteral(" 08:00"));
}

}  // namespace
