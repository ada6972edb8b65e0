#pragma once
// Timetable periods: the period table, the period list "fratil.dfd", which period a date
// belongs to, and how a save places the document among the periods.
//
// Period 0 is the main file in the program folder, period i >= 1 the file "S" + i + ".dfd"
// in the user folder; the names are positional, so line i of the list always belongs to
// the file of period i. Every change of the period files below keeps that true on disk,
// also when it stops half-way.
#include "platform/core/classes.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <exception>

namespace periods {

constexpr int MaxPeriods = 200;       // capacity of the table
constexpr int MaxListedPeriods = 80;  // a save that adds a period beyond this retires the oldest
constexpr int LastStartDay = 65535;   // starts are 16-bit day numbers (5 June 2149)

// The period table of the open timetable (the form's `frada`).
struct PeriodTable {
    int count = 0;
    quint16 start[MaxPeriods] = {};
    QString fileName[MaxPeriods];  // 0: the main file's name; i >= 1: "S" + i + ".dfd"
};

QString PeriodFileName(int index);  // "S" + index + ".dfd"
QString PeriodListFileName();       // "fratil.dfd"

// count 0, every start 0, every name empty.
void ClearPeriodTable(PeriodTable& table);

// Builds the table from the lines of the period list: entry 0 from line 0 with the main
// file's name, then one entry per further line while the table has room. A line that is
// not an integer (or an empty list) throws EConvertError; the table is then left empty, so
// no save can add or renumber periods on the strength of a list it could not read.
void BuildPeriodTable(PeriodTable& table, const TStrings& list, const QString& mainFileName);

// The period list of the open timetable: its "fratil.dfd" when present. A timetable
// without one has a single period from the earliest day on (the line "0"), so its main
// file keeps every week until an edit adds a period, and no list of a timetable open
// before is ever taken for it.
void LoadPeriodList(const QString& userFolder, TStrings& list);

// The list lines that belong to the table: its starts in decimal, one a line.
QStringList PeriodListLines(const PeriodTable& table);

// The period valid on a day: the last entry whose start is at most dayNumber, 0 when
// there is none (also for -1, a date before 1970).
int ChoosePeriod(const PeriodTable& table, int dayNumber);

// Where the loaded period lies in a table read again (another window of the timetable may
// have renumbered the files): its own index while that entry still has the start it was
// loaded with, else the last entry with that start; -1 when no period starts there any
// more or none was loaded. Renumbering keeps each start with its file.
int FollowLoadedPeriod(const PeriodTable& table, int loaded, int loadedStart);

// Day number of the Monday of the week holding the date (the same Monday in both week
// rules); -1 when that Monday lies before 1970.
int WeekStartDayNumber(int y, int m, int d);

struct PeriodFolders {
    QString programFolder;  // with trailing "/"
    QString userFolder;     // with trailing "/"
    QString timetablePath;  // the open timetable's main file as it was opened
};

// File of period index: program folder + main file name for 0, else user folder + "S" + i + ".dfd".
QString PeriodFilePath(const PeriodTable& table, int index, const PeriodFolders& folders);

enum class SaveBranch {
    LoadedPeriod,    // no pending start: the loaded period's file (the main file for 0 or none)
    FirstPeriod,     // pending start at or before the first start: main file, first start moves
    ExistingPeriod,  // pending start is a period's start: that period's file
    Append,          // later than every start: a new last period
    Insert,          // between two starts: a new period, later files move up one number
    NoPeriodTable,   // a pending start but no period table (its list could not be read): nothing is written
};

// One file copy of a renumbering, by period index.
struct PeriodCopy {
    int from;
    int to;
    bool operator==(const PeriodCopy& o) const { return from == o.from && to == o.to; }
};

struct SavePlan {
    SaveBranch branch = SaveBranch::LoadedPeriod;
    int target = -1;  // period whose file receives the document; -1: the opened main file
    bool writeList = false;
    int dropped = -1;            // period that gives way to the new one, -1 for none
    bool retiresOldest = false;  // the list was full: the oldest period gives way
    QVector<PeriodCopy> copies;  // in the order they must run
    PeriodTable table;           // the table after the save
    int loadedPeriod = -1;       // LoadedPeriod after the save
    int pendingPeriodStart = 0;  // PendingPeriodStart after the save
};

// Which branch a save takes and what it changes, from the table, the pending start and
// the loaded period. Pure: touches no file.
SavePlan PlanSave(const PeriodTable& table, int pendingPeriodStart, int loadedPeriod);

struct SaveOutcome {
    SaveBranch branch = SaveBranch::LoadedPeriod;
    bool documentWritten = false;   // the document lies in the file it will be read back from
    bool copyFailed = false;        // the caller reports "Copy file error!"
    std::exception_ptr writeError;  // a failed write (EFCreateError), for the caller to report
};

// The period step of a save: plans it, writes the document lines to the target and the
// period list to the user folder, and updates the table, LoadedPeriod, PendingPeriodStart
// and the list lines. An append or insert (with its renumbering) is one step with one
// commit point (see renumber.h): a stop or a failure before it leaves every file as it
// was, after it the next reading finishes it. When a copy fails nothing changes. A failed
// write is handed back in writeError; the table and the list lines then name the files as
// they lie. A period file rewritten in place that no longer reads as a timetable is kept
// as its path + ".damaged" first. The main file is never removed: a retired period whose
// successor has no file leaves the main file's lessons in its place.
SaveOutcome SavePeriod(PeriodTable& table, int& loadedPeriod, int& pendingPeriodStart,
                       TStrings& periodList, const TStrings& documentLines,
                       const PeriodFolders& folders);

}  // namespace periods
