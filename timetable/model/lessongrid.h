#pragma once
// The order of the lesson grid: days are aligned by the start times of their first lessons,
// a later start drawing its day one row further down.
#include "timetable/model/document.h"

#include <QString>

namespace lessongrid {

constexpr int NoStart = 2359;  // the ranking's value for "no start yet"

struct GridOrder {
    int dayInPass[document::DayCount] = {};  // the day drawn in pass 0..4
    int shift[document::DayCount] = {};      // rows day d is drawn down, 0..4
};

// The five passes of the grid fill: each pass takes the undrawn day with the smallest start
// (the earlier weekday on equal starts); a start greater than the previous pass's moves
// the day one row further down, the first pass never shifts. Days starting at 23:59 or
// later are taken after all others, the earliest first, with the same rule, so the other
// days are drawn as if they were not there.
GridOrder RankLessonDays(const int (&starts)[document::DayCount]);
GridOrder RankLessonDays(const document::skemadag (&days)[document::DayCount]);

// The slot drawn in grid row of a day with that shift; -1 for the blank rows above it.
inline int SlotForRow(int shift, int row) { return row >= shift ? row - shift : -1; }

// The caption of a cell: subject of the slot drawn there, empty above the first lesson.
QString CellCaption(const document::skemadag& day, int shift, int row);

// HHMM as "HH:MM", each part with a leading zero below 10: 800 -> "08:00", 0 -> "00:00".
QString FormatStartTime(int hhmm);

}  // namespace lessongrid
