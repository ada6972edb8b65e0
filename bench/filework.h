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
    // Each pair: the operation's benchmark name, its floor's, and the largest ratio wanted
    // (0: none). With no floor, the limit is a time in milliseconds.
    struct Pair {
        std::string operation, floor;
        double limit;
    };
    explicit RatioReporter(std::vector<Pair> pairs) : pairs_(std::move(pairs)) {}

    // The median of the repetitions when there are several, else the one run.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            const std::string name = run.run_name.function_name
                + (run.run_name.args.empty() ? std::string() : "/" + run.run_name.args);
            if (run.error_occurred) {
                failed_[name] = run.error_message;
                continue;
            }
            // In microseconds, whatever the benchmark's unit.
            const double toMicro = 1e6 / benchmark::GetTimeUnitMultiplier(run.time_unit);
            const std::pair<double, double> times{run.GetAdjustedRealTime() * toMicro,
                                                  run.GetAdjustedCPUTime() * toMicro};
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                times_[name] = times;
                medians_[name] = true;
            } else if (run.run_type == Run::RT_Iteration && !medians_[name]) {
                times_[name] = times;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Prints each operation beside its floor and whether its goal holds, then the goals not
    // held and the benchmarks that could not do their operation. Gives the exit code of
    // the run: 1 when a benchmark failed, also when only its floor did; a goal not held is
    // a figure, not a failure.
    int PrintRatios() const
    {
        std::vector<std::string> notHeld;
        std::printf("\n%-34s %12s %12s %8s %8s %6s\n", "operation / floor", "wall", "floor wall", "ratio", "cpu",
                    "limit");
        std::printf("(medians in microseconds an iteration; ratio of wall times, then of processor times)\n");
        for (const Pair& p : pairs_) {
            const auto op = times_.find(p.operation);
            const auto fl = times_.find(p.floor);
            if (p.floor.empty() && op != times_.end() && !failed_.count(p.operation)) {
                // A goal in time alone.
                const bool held = op->second.first <= p.limit * 1000;
                std::printf("%-34s %12.1f %12s %8s %8s %6.0f ms %s\n", p.operation.c_str(), op->second.first, "", "",
                            "", p.limit, held ? "held" : "NOT HELD");
                if (!held)
                    notHeld.push_back(p.operation);
                continue;
            }
            if (failed_.count(p.operation) || failed_.count(p.floor)) {
                std::printf("%-34s FAILED: could not be measured\n", p.operation.c_str());
                continue;
            }
            if (op == times_.end() || fl == times_.end() || fl->second.first <= 0 || fl->second.second <= 0) {
                std::printf("%-34s not run\n", p.operation.c_str());
                continue;
            }
            const double wall = op->second.first / fl->second.first;
            const double cpu = op->second.second / fl->second.second;
            const bool held = p.limit <= 0 || wall <= p.limit;
            std::printf("%-34s %12.1f %12.1f %8.2f %8.2f ", p.operation.c_str(), op->second.first, fl->second.first,
                        wall, cpu);
            if (p.limit > 0)
                std::printf("%6.2f %s\n", p.limit, held ? "held" : "NOT HELD");
            else
                std::printf("%6s (no goal)\n", "");
            std::printf("  beside %s\n", p.floor.c_str());
            if (!held)
                notHeld.push_back(p.operation + " beside " + p.floor);
        }
        if (notHeld.empty())
            std::printf("\nEvery goal held.\n");
        else
            std::printf("\n%zu goal(s) NOT HELD:\n", notHeld.size());
        for (const std::string& goal : notHeld)
            std::printf("  NOT HELD: %s\n", goal.c_str());
        for (const auto& [name, why] : failed_)
            std::printf("FAILED: %s: %s\n", name.c_str(), why.c_str());
        std::fflush(stdout);
        return failed_.empty() ? 0 : 1;
    }

    void Add(const Pair& pair) { pairs_.push_back(pair); }

private:
    std::vector<Pair> pairs_;
    std::map<std::string, std::pair<double, double>> times_;
    std::map<std::string, bool> medians_;
    std::map<std::string, std::string> failed_;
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
