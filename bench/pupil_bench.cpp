// The main window as a pupil meets it after one, five and twelve school years: school-day
// steps (Alt+D), a calendar click, Open, a keystroke in the week notes and an edit that
// adds a period to a full list, each with the window shown, a lesson cell selected and
// the painting done. Beside them their physical floors, done with plain POSIX calls.
// For a slow disk run it with delayed syncs (strace delays only the calls it traces), e.g.
//   strace --seccomp-bpf -f -o /dev/null -e trace=fsync,fdatasync,syncfs
//     -e inject=fsync,fdatasync,syncfs:delay_enter=15000
//     env BENCH_SLOW_SYNCS=1 build/bench/bench/pupil_bench --benchmark_filter='Keystroke|AddPeriod'
#include "bench/filework.h"
#include "bench/paintfloor.h"
#include "bench/pupildata.h"
#include "platform/core/dateutils.h"
#include "platform/core/filesys.h"
#include "platform/core/wholefile.h"
#include "platform/widgets/forms.h"
#include "platform/widgets/msgbox.h"
#include "platform/widgets/seams.h"
#include "timetable/gemdialog.h"
#include "timetable/hovedform.h"
#include "timetable/spoergeform.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

using namespace plandor;

namespace {

using pupildata::LastYear;
constexpr int StepsPerRun = 60;

QString g_root;
int g_open = 0;  // the years of the folder open in the window

QString ProgramOf(int years) { return g_root + QStringLiteral("/years%1/").arg(years); }

// Opens the timetable of the folder of that many years, on 8 January, a lesson cell selected.
void Select(int years)
{
    if (g_open != years) {
        SetProgramFolderForTest(ProgramOf(years));
        Form1->InitProgramFolder();
        Form1->OpenTimetable(Form1->ProgramFolder + QStringLiteral("Anna.dfd"));
        g_open = years;
    }
    Form1->ShownDate = {LastYear, 1, 8};
    Form1->RedrawShownDate();
    Form1->LessonPanelClick(Form1->LessonPanels[0][2]);
    Application->ProcessMessages();
}

void PerStep(benchmark::State& state, int perIteration)
{
    state.counters["per_op_us"] = benchmark::Counter(double(state.iterations()) * perIteration / 1e6,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_SchoolDaySteps(benchmark::State& state)
{
    Select(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        Form1->ShownDate = {LastYear, 1, 8};
        Form1->RedrawShownDate();
        Application->ProcessMessages();
        state.ResumeTiming();
        for (int i = 0; i < StepsPerRun; ++i) {
            WORD key = 'D';
            Form1->FormKeyDown(Form1, key, TShiftState{ssAlt});
            Application->ProcessMessages();
        }
    }
    PerStep(state, StepsPerRun);
}
BENCHMARK(BM_SchoolDaySteps)->ArgName("years")->Arg(1)->Arg(5)->Arg(12)->Unit(benchmark::kMillisecond);

// One redraw's reads for the dates a benchmark shows. Which files those are (the week, the
// period) is worked out before the timing, so the timed part is the reading alone.
class RedrawFloor {
public:
    struct Day {
        int year, month, week, period;
    };

    explicit RedrawFloor(int years)
        : program_(QFile::encodeName(ProgramOf(years)).toStdString()), user_(program_ + "Anna/")
    {
        TStringList list;
        list.LoadFromFile(ProgramOf(years) + QStringLiteral("Anna/fratil.dfd"));
        for (int i = 0; i < list.Count(); ++i)
            starts_.push_back(list[i].toInt());
    }

    Day At(int y, int m, int d) const
    {
        const int number = pupildata::DayNumber(y, m, d);
        int chosen = 0;
        for (size_t i = 0; i < starts_.size(); ++i)
            if (starts_[i] <= number)
                chosen = int(i);
        return {y, m, dates::WeekNumber(y, m, d, false), chosen};
    }

    // The reads of that day, its period file among them when it is not the one loaded.
    long Read(const Day& day, int& loaded) const
    {
        std::string file;
        if (day.period != loaded)
            file = day.period == 0 ? program_ + "Anna.dfd" : user_ + "S" + std::to_string(day.period) + ".dfd";
        loaded = day.period;
        return pupildata::RedrawReads(program_, user_, day.year, day.month, day.week, file);
    }

private:
    std::string program_, user_;
    std::vector<int> starts_;
};

// The floor of a step: one redraw's reads of each day stepped to.
void BM_RedrawFloor(benchmark::State& state)
{
    const RedrawFloor floor(int(state.range(0)));
    std::vector<RedrawFloor::Day> days;
    for (int i = 0, y = LastYear, m = 1, d = 8; i < StepsPerRun; ++i) {
        filework::NextSchoolDay(y, m, d);
        days.push_back(floor.At(y, m, d));
    }
    for (auto _ : state) {
        int loaded = -1;
        for (const RedrawFloor::Day& day : days)
            benchmark::DoNotOptimize(floor.Read(day, loaded));
    }
    PerStep(state, StepsPerRun);
}
BENCHMARK(BM_RedrawFloor)->ArgName("years")->Arg(1)->Arg(5)->Arg(12)->Unit(benchmark::kMillisecond);

// The floor of one date change and of an Open: one redraw's reads of a date that
// BM_DateChange shows, a period file among them when the period changes.
void BM_OneRedrawFloor(benchmark::State& state)
{
    const RedrawFloor floor(int(state.range(0)));
    // BM_DateChange's days of March: every eighth of 28, seven before they come round.
    std::vector<RedrawFloor::Day> days;
    for (int i = 1, day = 8; i <= 7; ++i, day = (day + 8) % 28)
        days.push_back(floor.At(LastYear, 3, day + 1));
    size_t next = 0;
    int loaded = -1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(floor.Read(days[next], loaded));
        next = (next + 1) % days.size();
    }
}
BENCHMARK(BM_OneRedrawFloor)->ArgName("years")->Arg(1)->Arg(5)->Arg(12)->Unit(benchmark::kMicrosecond);

// Clicks on the month calendar's days, each a date in another week.
void BM_DateChange(benchmark::State& state)
{
    Select(int(state.range(0)));
    Form1->ShownDate = {LastYear, 3, 3};
    Form1->RedrawShownDate();
    int day = 0;
    for (auto _ : state) {
        day = (day + 8) % 28;
        Form1->CalendarDayClick(Form1->MonthDayLabels[day]);
        Application->ProcessMessages();
    }
}
BENCHMARK(BM_DateChange)->ArgName("years")->Arg(1)->Arg(5)->Arg(12)->Unit(benchmark::kMicrosecond);

void BM_Open(benchmark::State& state)
{
    Select(int(state.range(0)));
    const QString path = Form1->ProgramFolder + QStringLiteral("Anna.dfd");
    for (auto _ : state) {
        Form1->OpenTimetable(path);
        Application->ProcessMessages();
    }
}
BENCHMARK(BM_Open)->ArgName("years")->Arg(1)->Arg(5)->Arg(12)->Unit(benchmark::kMicrosecond);

// Open of another timetable and back: every lesson cell shows another text.
void BM_OpenAnother(benchmark::State& state)
{
    Select(int(state.range(0)));
    const QString anna = Form1->ProgramFolder + QStringLiteral("Anna.dfd");
    const QString other = Form1->ProgramFolder + QStringLiteral("Pupil1.dfd");
    bool atOther = false;
    for (auto _ : state) {
        atOther = !atOther;
        Form1->OpenTimetable(atOther ? other : anna);
        Application->ProcessMessages();
    }
    Form1->OpenTimetable(anna);
    g_open = -1;  // the next Select opens and selects again
}
BENCHMARK(BM_OpenAnother)->ArgName("years")->Arg(12)->Unit(benchmark::kMicrosecond);

void Key(QWidget* w, int key, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &release);
    Application->ProcessMessages();
}

// A letter typed into the week notes and taken back: two keystrokes an iteration.
void BM_NotesKeystroke(benchmark::State& state)
{
    Select(int(state.range(0)));
    Form1->NotesMemo->SetFocus();
    QWidget* memo = Form1->NotesMemo->Widget();
    for (auto _ : state) {
        Key(memo, Qt::Key_A, QStringLiteral("a"));
        Key(memo, Qt::Key_Backspace, QString());
    }
    PerStep(state, 2);
}
BENCHMARK(BM_NotesKeystroke)->ArgName("years")->Arg(12)->Unit(benchmark::kMillisecond);

// The floor of a keystroke: the notes file written durably.
void BM_NotesKeystrokeFloor(benchmark::State& state)
{
    const std::string user = QFile::encodeName(ProgramOf(int(state.range(0)))).toStdString() + "Anna/";
    const QByteArray a = "Notes of week 2\r\nBring the atlasa\r\n", b = "Notes of week 2\r\nBring the atlas\r\n";
    for (auto _ : state) {
        pupildata::DurableWrite(user, "bench-notes.dfz", a);
        pupildata::DurableWrite(user, "bench-notes.dfz", b);
    }
    PerStep(state, 2);
}
BENCHMARK(BM_NotesKeystrokeFloor)->ArgName("years")->Arg(12)->Unit(benchmark::kMillisecond);

// What a whole-file write's look for a stopped write's leftovers costs in a folder of
// that many years, beside a keystroke.
void BM_StoppedWritesLook(benchmark::State& state)
{
    const QString user = ProgramOf(int(state.range(0))) + QStringLiteral("Anna");
    for (auto _ : state)
        RemoveStoppedWrites(user, {QStringLiteral("a202402.dfz")});
}
BENCHMARK(BM_StoppedWritesLook)->ArgName("years")->Arg(1)->Arg(12)->Unit(benchmark::kMicrosecond);

// An edit in a week after the last period of a full list (81 periods): the list retires
// its oldest period and gains one.
void BM_AddPeriodFullList(benchmark::State& state)
{
    Select(12);
    // Every edit lies in a week after the last period, also in later repetitions.
    static int y = LastYear, m = 12, d = 15;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < 7; ++i)
            filework::NextSchoolDay(y, m, d);
        Form1->ShownDate = {WORD(y), WORD(m), WORD(d)};
        Form1->RedrawShownDate();
        state.ResumeTiming();
        Form1->ComputeWeekStart();
        Form1->DayRecords[0].subject[0] = QStringLiteral("Maths %1%2").arg(m).arg(d);
        Form1->FillLessonGrid();
        Form1->TimetableModified = true;
        Form1->Save1Click(nullptr);
        Application->ProcessMessages();
    }
}
BENCHMARK(BM_AddPeriodFullList)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    paintfloor::QuietRepeats();
    const char* where = std::getenv("BENCH_DIR");  // a folder on the disk to measure
    QTemporaryDir root(where ? QString::fromLocal8Bit(where) + QStringLiteral("/pupil-XXXXXX")
                             : QDir::tempPath() + QStringLiteral("/pupil-XXXXXX"));
    if (!root.isValid())
        return 1;
    g_root = root.path();
    qputenv("QUORVEL_REGISTRY", QFile::encodeName(g_root + QStringLiteral("/registry")));
    for (int years : {1, 5, 12}) {
        QDir().mkpath(ProgramOf(years));
        pupildata::Build(ProgramOf(years), years);
    }
    // A pupil's files were written long ago, not a moment before the first step.
    QThread::sleep(3);
    SetProgramFolderForTest(ProgramOf(1));
    SetNowForTest(QDateTime(QDate(LastYear, 1, 8), QTime(10, 0)));
    SetScreenSizeOverride(std::make_pair(1024, 768));
    SetMessageHandler([](const MessageCall& call) {
        std::fprintf(stderr, "message: %s\n", qPrintable(call.text));
        return IDOK;
    });

    Application->Initialize();
    Application->CreateForm(Form1);
    Application->CreateForm(Form3);
    Application->CreateForm(Form4);
    Form1->Show();
    Select(1);
    if (!Form1->TimetableOpen) {
        std::fprintf(stderr, "the timetable did not open\n");
        return 1;
    }

    // How many widgets each operation paints, for its floor that paints as many labels.
    Select(12);
    const long stepPaints = paintfloor::PaintsOf([] {
        WORD key = 'D';
        Form1->FormKeyDown(Form1, key, TShiftState{ssAlt});
        Application->ProcessMessages();
    });
    const long clickPaints = paintfloor::PaintsOf([] {
        Form1->CalendarDayClick(Form1->MonthDayLabels[9]);
        Application->ProcessMessages();
    });
    const QString anna = Form1->ProgramFolder + QStringLiteral("Anna.dfd");
    const long openPaints = paintfloor::PaintsOf([&] {
        Form1->OpenTimetable(anna);
        Application->ProcessMessages();
    });
    const long anotherPaints = paintfloor::PaintsOf([&] {
        Form1->OpenTimetable(Form1->ProgramFolder + QStringLiteral("Pupil1.dfd"));
        Application->ProcessMessages();
    });
    Form1->OpenTimetable(anna);
    g_open = -1;
    Select(1);
    paintfloor::PrintEnvironment(Form1->Widget());

    std::vector<char*> args = filework::WithRepetitions(argc, argv, 15);
    int count = int(args.size()) - 1;
    benchmark::Initialize(&count, args.data());
    filework::RatioReporter reporter({
        {"BM_SchoolDaySteps/years:1", "BM_RedrawFloor/years:1", 3.0},
        {"BM_SchoolDaySteps/years:5", "BM_RedrawFloor/years:5", 3.0},
        {"BM_SchoolDaySteps/years:12", "BM_RedrawFloor/years:12", 3.0},
        {"BM_SchoolDaySteps/years:12", "BM_SchoolDaySteps/years:1", 1.25},
        {"BM_DateChange/years:1", "BM_OneRedrawFloor/years:1", 3.0},
        {"BM_DateChange/years:5", "BM_OneRedrawFloor/years:5", 3.0},
        {"BM_DateChange/years:12", "BM_OneRedrawFloor/years:12", 3.0},
        {"BM_Open/years:1", "BM_OneRedrawFloor/years:1", 3.0},
        {"BM_Open/years:5", "BM_OneRedrawFloor/years:5", 3.0},
        {"BM_Open/years:12", "BM_OneRedrawFloor/years:12", 3.0},
        {"BM_OpenAnother/years:12", "BM_OneRedrawFloor/years:12", 3.0},
        {"BM_NotesKeystroke/years:12", "BM_NotesKeystrokeFloor/years:12", 1.5},
    });
    // Beside plain Qt painting as many labels: a calendar click and an Open of another
    // timetable are to stay ahead of it.
    for (int years : {1, 5, 12}) {
        const std::string y = "/years:" + std::to_string(years);
        reporter.Add({"BM_SchoolDaySteps" + y, paintfloor::RegisterPaintFloor(stepPaints, StepsPerRun), 0});
        reporter.Add({"BM_DateChange" + y, paintfloor::RegisterPaintFloor(clickPaints, 1), 1.0});
        reporter.Add({"BM_Open" + y, paintfloor::RegisterPaintFloor(openPaints, 1), 0});
    }
    reporter.Add({"BM_OpenAnother/years:12", paintfloor::RegisterPaintFloor(anotherPaints, 1), 1.0});
    // A period added to a full list: 100 ms, or 0.5 s on a disk whose syncs take 15 ms
    // (the strace command above, with BENCH_SLOW_SYNCS=1 set).
    reporter.Add({"BM_AddPeriodFullList", "", std::getenv("BENCH_SLOW_SYNCS") ? 500.0 : 100.0});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const int failed = reporter.PrintRatios();
    paintfloor::PrintRepeats();
    benchmark::Shutdown();
    ResetSeams();
    return failed;
}
