#pragma once
// The floors of the main window's operations: the same files read or written by the same
// functions the window calls, with no window work, and a reporter that sets each operation
// beside its floor in the same run.
#include "platform/core/classes.h"
#include "timetable/model/catalogue.h"
#include "timetable/model/dates.h"
#include "timetable/model/document.h"
#include "timetable/model/holidays.h"
#include "timetable/model/homework.h"
#include "timetable/model/periods.h"
#include "timetable/model/weeknotes.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace filework {

// The school day after y-m-d: the next Monday to Friday.
inline void NextSchoolDay(int& y, int& m, int& d)
{
    do {
        if (++d > dates::MonthLength(y, m)) {
            d = 1;
            if (++m > 12) {
                m = 1;
                ++y;
            }
        }
    } while (dates::IsoWeekday(y, m, d) > 5);
}

// What the redraw of a date reads: the holidays of three months, the homework-week search,
// the week file, the period list, the week notes and, when the date lies in another period
// than the one read last, that period's file.
class RedrawFiles {
public:
    RedrawFiles(QString programFolder, QString userFolder, QString mainFileName, bool sundayFirst = false)
        : program_(std::move(programFolder)), user_(std::move(userFolder)), mainFile_(std::move(mainFileName)),
          sundayFirst_(sundayFirst)
    {
    }

    void Read(int y, int m, int d)
    {
        for (feriedage& month : months_)
            holidays::ClearMonth(month);
        holidays::LoadMonths(program_, m, y, months_, holidayBuffer_);
        benchmark::DoNotOptimize(homework::HomeworkWeeks(user_, y));
        const int week = dates::WeekNumber(y, m, d, sundayFirst_);
        if (!document::LoadLinesIfPresent(user_ + dates::WeekFileName(y, week), weekBuffer_))
            weekBuffer_.Clear();
        periods::LoadPeriodList(user_, periodList_);
        periods::BuildPeriodTable(table_, periodList_, mainFile_);
        lists_.clear();
        homework::ParseWeekFile(weekBuffer_.Lines(), lists_);
        if (!document::LoadLinesIfPresent(user_ + weeknotes::NotesFileName(y, week), notesBuffer_))
            notesBuffer_.Clear();
        const int chosen = periods::ChoosePeriod(table_, dates::DayNumber(y, m, d));
        if (chosen == loaded_)
            return;
        loaded_ = chosen;
        document::ClearDayRecords(days_);
        document::LoadLinesIfPresent(chosen == 0 ? program_ + table_.fileName[0] : user_ + table_.fileName[chosen],
                                     periodBuffer_);
        document::LinesToTimetable(periodBuffer_, days_);
        benchmark::DoNotOptimize(document::ClassNameFromLines(periodBuffer_));
    }

    void Forget() { loaded_ = -1; }

private:
    QString program_, user_, mainFile_;
    bool sundayFirst_;
    feriedage months_[3];
    TStringList holidayBuffer_, weekBuffer_, periodList_, notesBuffer_, periodBuffer_;
    periods::PeriodTable table_;
    homework::HomeworkLists lists_;
    document::skemadag days_[document::DayCount];
    int loaded_ = -1;
};

// Gives each benchmark's wall and processor time per iteration, and prints the operations'
// ratios to their floors after the run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Each pair: the operation's benchmark name, its floor's, and the largest ratio wanted.
    struct Pair {
        std::string operation, floor;
        double limit;
    };
    explicit RatioReporter(std::vector<Pair> pairs) : pairs_(std::move(pairs)) {}

    // The median of the repetitions when there are several, else the one run.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const std::string name = run.run_name.function_name
                + (run.run_name.args.empty() ? std::string() : "/" + run.run_name.args);
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                times_[name] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
                medians_[name] = true;
            } else if (run.run_type == Run::RT_Iteration && !medians_[name]) {
                times_[name] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // False when an operation is above its limit or missing.
    bool PrintRatios() const
    {
        bool allHeld = true;
        std::printf("\n%-22s %14s %14s %8s %8s %6s\n", "operation / floor", "wall", "floor wall", "ratio",
                    "cpu", "limit");
        std::printf("(times in each benchmark's unit; ratio of wall times, then of processor times)\n");
        for (const Pair& p : pairs_) {
            const auto op = times_.find(p.operation);
            const auto fl = times_.find(p.floor);
            if (op == times_.end() || fl == times_.end() || fl->second.first <= 0 || fl->second.second <= 0) {
                std::printf("%-22s missing\n", p.operation.c_str());
                allHeld = false;
                continue;
            }
            const double wall = op->second.first / fl->second.first;
            const double cpu = op->second.second / fl->second.second;
            const bool held = wall <= p.limit;
            allHeld = allHeld && held;
            std::printf("%-22s %14.1f %14.1f %8.2f %8.2f %6.1f %s\n", p.operation.c_str(), op->second.first,
                        fl->second.first, wall, cpu, p.limit, held ? "held" : "NOT HELD");
        }
        return allHeld;
    }

private:
    std::vector<Pair> pairs_;
    std::map<std::string, std::pair<double, double>> times_;
    std::map<std::string, bool> medians_;
};

// The machines are shared: unless the command line says otherwise, each benchmark runs
// five times (or as often as asked), interleaved at random with the others, and the medians are compared.
inline std::vector<char*> WithRepetitions(int argc, char** argv, int times = 5)
{
    static std::string text;
    text = "--benchmark_repetitions=" + std::to_string(times);
    char* repetitions = text.data();
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    static char aggregates[] = "--benchmark_display_aggregates_only=true";
    std::vector<char*> args{argv[0], repetitions, interleave, aggregates};
    args.insert(args.end(), argv + 1, argv + argc);
    args.push_back(nullptr);
    return args;
}

}  // namespace filework
