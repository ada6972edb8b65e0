/*
 * Ranks the five days by the start of their first lesson to give each its row shift, then maps a
 * grid row back to a slot's subject; FormatStartTime writes a HHMM start as text.
 */
#include "timetable/model/lessongrid.h"

namespace lessongrid {

GridOrder RankLessonDays(const int (&starts)[document::DayCount])
{
    GridOrder order;
    bool drawn[document::DayCount] = {};
    int shift = 0;
    int previous = NoStart;
    for (int pass = 0; pass < document::DayCount; ++pass) {
        int pick = -1;
        int best = NoStart;
        for (int d = 0; d < document::DayCount; ++d)
            if (!drawn[d] && starts[d] < best) {
                best = starts[d];
                pick = d;
            }
        if (pick < 0) {
            // Only late days are left: the smallest of them, earlier weekday on ties.
            for (int d = 0; d < document::DayCount; ++d)
                if (!drawn[d] && (pick < 0 || starts[d] < starts[pick]))
                    pick = d;
        }
        // Equal starts share a shift: starts 800, 900, 800, 900, 2359 give Monday and Wednesday 0,
        // Tuesday and Thursday 1, Friday 2.
        if (pass > 0 && starts[pick] > previous)
            ++shift;
        drawn[pick] = true;
        previous = starts[pick];
        order.dayInPass[pass] = pick;
        order.shift[pick] = shift;
    }
    return order;
}

GridOrder RankLessonDays(const document::skemadag (&days)[document::DayCount])
{
    int starts[document::DayCount];
    for (int d = 0; d < document::DayCount; ++d)
        starts[d] = days[d].start;
    return RankLessonDays(starts);
}

QString CellCaption(const document::skemadag& day, int shift, int row)
{
    const int slot = SlotForRow(shift, row);
    // Blank rows above the shift, and a slot outside 0..SlotCount-1, give an empty caption.
    if (slot < 0 || slot >= document::SlotCount)
        return QString();
    return day.subject[slot];
}

QString FormatStartTime(int hhmm)
{
    const int h = hhmm / 100;
    const int m = hhmm - 100 * h;
    auto part = [](int v) { return (v < 10 ? QStringLiteral("0") : QString()) + QString::number(v); };
    return part(h) + QLatin1Char(':') + part(m);
}

}  // namespace lessongrid
