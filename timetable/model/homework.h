#pragma once
// Homework of the shown week: per day (0..4) and lesson slot (0..11) a list of file
// shortcuts and a list of homework text lines, and the week file ".dff" that stores them.
#include <QString>
#include <QStringList>
#include <array>

namespace homework {

constexpr int ListCount = 120;

// The 120 lists laid out as one array: shortcuts of (d, j) at d*24 + j, texts at d*24 + 12 + j.
inline int ShortcutIndex(int day, int slot) { return day * 24 + slot; }
inline int TextIndex(int day, int slot) { return day * 24 + 12 + slot; }

struct HomeworkLists {
    std::array<QStringList, ListCount> lists;

    QStringList& shortcuts(int day, int slot) { return lists[ShortcutIndex(day, slot)]; }
    const QStringList& shortcuts(int day, int slot) const { return lists[ShortcutIndex(day, slot)]; }
    QStringList& texts(int day, int slot) { return lists[TextIndex(day, slot)]; }
    const QStringList& texts(int day, int slot) const { return lists[TextIndex(day, slot)]; }
    // Drawn green in the grid.
    bool hasHomework(int day, int slot) const { return !shortcuts(day, slot).isEmpty() || !texts(day, slot).isEmpty(); }
    bool anyHomework() const;
    // ClearLessonLists.
    void clear();
};

struct WeekFileReading {
    int records = 0;       // records taken into the lists
    bool damaged = false;  // reading stopped at a damaged record
    int damagedLine = -1;  // first line of that record
};

// Appends the records of a week file to the lists: day 1..5, lesson 1..12, n text lines,
// m shortcut lines. Reading stops at the first record that is damaged (a count or number
// that is not an integer, a day or lesson out of range, a negative count, or lines missing
// at the end); the records before it are kept, nothing of the damaged one is taken.
WeekFileReading ParseWeekFile(const QStringList& lines, HomeworkLists& lists);

// The week file's lines: one record per slot with text or shortcuts, Monday..Friday and
// within a day in lesson order. Empty when the week has no homework.
QStringList WeekFileLines(const HomeworkLists& lists);

// Reads the week file when it is present (else the lists stay empty); the lists are emptied first.
WeekFileReading LoadWeekFile(const QString& path, HomeworkLists& lists);

// Writes the week file, or deletes it when the week has no homework. Returns true when
// written. A file there that reads as damaged is kept as path + ".damaged" first.
bool SaveWeekFile(const QString& path, const HomeworkLists& lists);

// Weeks 1..53 of year y that have a week file in the user folder (none for an empty
// folder name, as with no timetable open).
std::array<bool, 54> HomeworkWeeks(const QString& userFolder, int y);

}  // namespace homework
