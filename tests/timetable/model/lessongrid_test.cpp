/*
 * Checks lessongrid. RankLessonDays turns five daily start times, given as hours times 100 plus
 * minutes, into a row shift per day and a drawing order of the days. CellCaption shows a day's
 * slot at row minus shift, and FormatStartTime writes HH:MM.
 */
#include "timetable/model/lessongrid.h"

#include <gtest/gtest.h>

#include <vector>

using namespace lessongrid;

TEST(LessonGrid, RowShiftFollowsTheRankOfTheStartTimes)
{
    struct Case {
        std::vector<int> starts;
        std::vector<int> shifts;
        std::vector<int> passes;
    };
    // Shifts are each day's rank among the distinct start times, and dayInPass lists the days by
    // start, ties by day index. In the first case 800, 900 and 1000 rank 0, 1 and 2, and the days
    // run 0, 1, 3 at 800, then 2, then 4.
    const std::vector<Case> cases = {
        {{800, 800, 900, 800, 1000}, {0, 0, 1, 0, 2}, {0, 1, 3, 2, 4}},
        {{1000, 900, 800, 1100, 700}, {3, 2, 1, 4, 0}, {4, 2, 1, 0, 3}},
        {{800, 800, 800, 800, 800}, {0, 0, 0, 0, 0}, {0, 1, 2, 3, 4}},
        {{800, 801, 2300, 2358, 900}, {0, 1, 3, 4, 2}, {0, 1, 4, 2, 3}},
        // Late starts come last; the other days are drawn as without them.
        {{800, 2359, 900, 800, 1000}, {0, 3, 1, 0, 2}, {0, 3, 2, 4, 1}},
        {{2400, 800, 2359, 800, 900}, {3, 0, 2, 0, 1}, {1, 3, 4, 2, 0}},
        {{2359, 2359, 2359, 2359, 2359}, {0, 0, 0, 0, 0}, {0, 1, 2, 3, 4}},
        {{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        int starts[5];
        for (int d = 0; d < 5; ++d)
            starts[d] = c.starts[d];
        const GridOrder order = RankLessonDays(starts);
        EXPECT_EQ(std::vector<int>(order.shift, order.shift + 5), c.shifts) << c.starts[0] << "," << c.starts[1];
        EXPECT_EQ(std::vector<int>(order.dayInPass, order.dayInPass + 5), c.passes) << c.starts[0] << "," << c.starts[1];
    }
}

TEST(LessonGrid, CellShowsTheSlotOfItsRowLessTheShift)
{
    document::skemadag day;
    for (int j = 0; j < document::SlotCount; ++j)
        day.subject[j] = QStringLiteral("L%1").arg(j);
    // Rows above the shift show nothing. With shift 2, row 2 shows slot 0 and row 11 shows slot 9,
    // and SlotForRow gives -1 for a row above the shift.
    EXPECT_EQ(CellCaption(day, 2, 0), "");
    EXPECT_EQ(CellCaption(day, 2, 1), "");
    EXPECT_EQ(CellCaption(day, 2, 2), "L0");
    EXPECT_EQ(CellCaption(day, 2, 11), "L9");
    EXPECT_EQ(CellCaption(day, 0, 11), "L11");
    EXPECT_EQ(SlotForRow(2, 5), 3);
    EXPECT_EQ(SlotForRow(2, 1), -1);
}

TEST(LessonGrid, FormatStartTime)
{
    const std::pair<int, const char*> cases[] = {
        {800, "08:00"}, {1345, "13:45"}, {0, "00:00"}, {905, "09:05"}, {2359, "23:59"}, {1000, "10:00"}};
    for (const auto& c : cases)
        EXPECT_EQ(FormatStartTime(c.first), c.second);
}
