// School-day steps (Alt+D) through a year of an open timetable: every step redraws the
// week column with its homework marks, the day headers, the period of the day with its
// week notes, and the month calendar, and reselects the lesson cell. Beside it, its floor:
// the files the steps read, read by the same functions with no window.
#include "bench/filework.h"
#include "bench/paintfloor.h"
#include "platform/core/dateutils.h"
#include "platform/core/filesys.h"
#include "platform/widgets/forms.h"
#include "platform/widgets/seams.h"
#include "timetable/gemdialog.h"
#include "timetable/hovedform.h"
#include "timetable/model/dates.h"
#include "timetable/model/document.h"
#include "timetable/model/homework.h"
#include "timetable/model/weeknotes.h"
#include "timetable/spoergeform.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>

using namespace plandor;

namespace {

// The data's year: the clock is set to 8 January of it, and the steps start on that date.
constexpr int Year = 2024;
// NextSchoolDay skips only Saturdays and Sundays, so 250 steps from Monday 8 January 2024 end on
// Monday 23 December. Both benchmarks check that they end in December.
constexpr int StepsPerRun = 250;

// Saves the lines with TStringList::SaveToFile, the list class that the model's readers load with.
void WriteLines(const QString& path, const QStringList& lines)
{
    TStringList list;
    for (const QString& line : lines)
        list.Add(line);
    list.SaveToFile(path);
}

// Builds a filled timetable and turns it into file lines with class name "7b". The tag starts
// every subject, so the files of the two periods differ in every lesson cell.
QStringList TimetableLines(const QString& tag)
{
    document::skemadag days[document::DayCount];
    for (int d = 0; d < document::DayCount; ++d) {
        // Days alternate between start 800 (even days) and 900 (odd days).
        days[d].start = 800 + 100 * (d % 2);
        for (int j = 0; j < document::SlotCount; ++j) {
            days[d].subject[j] = tag + QString::number(j);
            days[d].room[j] = QStringLiteral("R%1").arg(d);
            days[d].teacher[j] = QStringLiteral("T%1").arg(j);
        }
    }
    TStringList lines;
    document::TimetableToLines(days, QStringLiteral("7b"), lines);
    QStringList out;
    for (int i = 0; i < lines.Count(); ++i)
        out << lines[i];
    return out;
}

// Program folder: the timetable "Anna" with two periods (from 1 January and from 1 July),
// homework and notes for every week of the year, and a holiday in every month.
void BuildProgramFolder(const QString& folder)
{
    const QString user = folder + QStringLiteral("Anna/");
    QDir().mkpath(user);
    // Period 0's file sits in the program folder and later periods' files in the user folder, the
    // same split RedrawFiles::Read uses when it opens a period file.
    WriteLines(folder + QStringLiteral("Anna.dfd"), TimetableLines(QStringLiteral("A")));
    WriteLines(user + QStringLiteral("S1.dfd"), TimetableLines(QStringLiteral("B")));
    // The period list holds the day numbers of the starts, so a walk through the year crosses into
    // the second period once, in July.
    WriteLines(user + QStringLiteral("fratil.dfd"),
               {QString::number(dates::DayNumber(Year, 1, 1)), QString::number(dates::DayNumber(Year, 7, 1))});
    const int weeks = dates::WeekCount(Year, false);
    // Runs from week 0 through WeekCount inclusive, so WeekCount + 1 weeks each get a homework
    // file and a notes file.
    for (int w = 0; w <= weeks; ++w) {
        homework::HomeworkLists lists;
        for (int d = 0; d < 5; ++d) {
            // Example: in week 3, day 2 gets its text at index 5 and its shortcut at (3 + 4) % 12
            // = 7. The spots move from week to week.
            lists.texts(d, (w + d) % 12) << QStringLiteral("Read chapter %1").arg(w);
            lists.shortcuts(d, (w + 2 * d) % 12) << user + QStringLiteral("doc%1.txt").arg(w);
        }
        WriteLines(user + dates::WeekFileName(Year, w), homework::WeekFileLines(lists));
        WriteLines(user + weeknotes::NotesFileName(Year, w),
                   {QStringLiteral("Notes of week %1").arg(w), QStringLiteral("Bring the atlas")});
    }
    for (int m = 1; m <= 12; ++m) {
        // A holiday file's name is the week file name for number m with its last character changed
        // to 'g'. There is one per month, in the program folder, where LoadMonths reads.
        QString name = dates::WeekFileName(Year, m);
        name[name.size() - 1] = QLatin1Char('g');
        WriteLines(folder + name, {QStringLiteral("14"), QStringLiteral("clRed"), QStringLiteral("Day off")});
    }
}

void BM_SchoolDaySteps(benchmark::State& state)
{
    for (auto _ : state) {
        // Goes back to 8 January outside the timing, so each iteration times the same 250 Alt+D
        // steps and nothing else.
        state.PauseTiming();
        Form1->ShownDate = {Year, 1, 8};
        Form1->RedrawShownDate();
        state.ResumeTiming();
        for (int i = 0; i < StepsPerRun; ++i) {
            WORD key = 'D';
            Form1->FormKeyDown(Form1, key, TShiftState{ssAlt});
        }
    }
    // Only the state after the last iteration is checked. An error here is recorded by
    // RatioReporter as a failure and makes the exit code 1.
    if (Form1->ShownDate.Year != Year || Form1->ShownDate.Month != 12)
        state.SkipWithError("the steps did not end in December");
    // The iteration count times the steps, as an inverted rate, gives the time of one step.
    state.counters["step"] = benchmark::Counter(double(state.iterations()) * StepsPerRun,
                                                benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SchoolDaySteps)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A step redraws twice: for the new date, and again when reselecting the lesson cell makes
// its column's date (the same date) the shown date. Each redraw reads the date's files.
void BM_SchoolDayStepsFloor(benchmark::State& state)
{
    // Built from the window's own folders, its caption as the main file name and its week-start
    // setting, so it reads the same files as the window.
    filework::RedrawFiles files(Form1->ProgramFolder, Form1->UserFolder, Form1->Caption(), Form1->SundayFirst);
    int y = 0, m = 0, d = 0;
    for (auto _ : state) {
        state.PauseTiming();
        y = Year, m = 1, d = 8;
        // Forget makes the first Read load the period file again, outside the timing, the way the
        // window's paused redraw does.
        files.Forget();
        files.Read(y, m, d);
        state.ResumeTiming();
        for (int i = 0; i < StepsPerRun; ++i) {
            filework::NextSchoolDay(y, m, d);
            // Reads twice, once for each redraw a step makes.
            files.Read(y, m, d);
            files.Read(y, m, d);
        }
    }
    if (y != Year || m != 12)
        state.SkipWithError("the steps did not end in December");
    state.counters["step"] = benchmark::Counter(double(state.iterations()) * StepsPerRun,
                                                benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SchoolDayStepsFloor)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv)
{
    // Must be set before QApplication is built, so the run needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    paintfloor::QuietRepeats();
    QTemporaryDir root;
    if (!root.isValid())
        return 1;
    qputenv("QUORVEL_REGISTRY", QFile::encodeName(root.path() + QStringLiteral("/registry")));
    const QString folder = root.path() + QStringLiteral("/program/");
    QDir().mkpath(folder);
    BuildProgramFolder(folder);
    SetProgramFolderForTest(folder);
    // The clock is set to the first step's date.
    SetNowForTest(QDateTime(QDate(Year, 1, 8), QTime(10, 0)));
    // A fixed screen size gives every machine the same layout.
    SetScreenSizeOverride(std::make_pair(1024, 768));

    Application->Initialize();
    Application->CreateForm(Form1);
    Application->CreateForm(Form3);
    Application->CreateForm(Form4);
    Form1->Show();
    Form1->OpenTimetable(folder + QStringLiteral("Anna.dfd"));
    if (!Form1->TimetableOpen) {
        std::fprintf(stderr, "the timetable did not open\n");
        return 1;
    }
    // A lesson cell is selected before the paints are counted, so the counted step includes
    // reselecting it, as the timed steps do.
    Form1->LessonPanelClick(Form1->LessonPanels[0][2]);
    Application->ProcessMessages();
    // The paints of one step set the label count of the paint floor.
    const long paints = paintfloor::PaintsOf([] {
        WORD key = 'D';
        Form1->FormKeyDown(Form1, key, TShiftState{ssAlt});
        Application->ProcessMessages();
    });
    paintfloor::PrintEnvironment(Form1->Widget());

    // Five repetitions unless the command line says otherwise. The count leaves out the trailing
    // null pointer.
    std::vector<char*> args = filework::WithRepetitions(argc, argv);
    int count = int(args.size()) - 1;
    benchmark::Initialize(&count, args.data());
    // The wall ratio to the file floor may be at most 5. The comparison with the paint floor, at
    // 250 rounds, has no goal.
    filework::RatioReporter reporter({{"BM_SchoolDaySteps", "BM_SchoolDayStepsFloor", 5.0},
                                      {"BM_SchoolDaySteps", paintfloor::RegisterPaintFloor(paints, StepsPerRun), 0}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // PrintRatios gives 1 when any benchmark failed, and that becomes the exit code.
    const int failed = reporter.PrintRatios();
    paintfloor::PrintRepeats();
    benchmark::Shutdown();
    ResetSeams();
    return failed;
}
