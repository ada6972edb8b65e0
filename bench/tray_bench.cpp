// The tray popup's listing with 1, 10 and 40 timetables in the program folder: the popup
// shown and painted, beside its floor: the folder listed for its "*.dfd" files and the
// reminder list of each one listed read, with plain POSIX calls.
#include "bench/filework.h"
#include "bench/paintfloor.h"
#include "bench/pupildata.h"
#include "platform/core/filesys.h"
#include "platform/core/seams.h"
#include "platform/widgets/desktop.h"
#include "platform/widgets/forms.h"
#include "platform/widgets/trayicon.h"
#include "tray/Unit10.h"
#include "tray/notivomain.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstring>
#include <dirent.h>

using namespace notivo;

namespace {

// Root of the temporary folder; each program folder lies under it as "t<count>/".
QString g_root;

// The trailing slash lets callers append a file name directly: 10 gives "<root>/t10/".
QString ProgramOf(int timetables) { return g_root + QStringLiteral("/t%1/").arg(timetables); }

// Chosen so that pupildata::Build writes exactly this many timetables: 12 years gives
// TimetablesFor 40, 5 gives 10 and 1 gives 1, each counting the first pupil's own timetable.
int YearsFor(int timetables) { return timetables >= 40 ? 12 : (timetables >= 10 ? 5 : 1); }

void BM_TrayPopup(benchmark::State& state)
{
    // Set before the timing loop, so every iteration lists this folder's timetables.
    SetProgramFolderForTest(ProgramOf(int(state.range(0))));
    for (auto _ : state) {
        // Show, process pending events so the popup is laid out and painted, then hide, so that
        // each iteration starts again from a hidden popup.
        Form10->Show();
        Application->ProcessMessages();
        Form10->Hide();
    }
}
BENCHMARK(BM_TrayPopup)->ArgName("timetables")->Arg(1)->Arg(10)->Arg(40)->Unit(benchmark::kMicrosecond);

void BM_TrayPopupFloor(benchmark::State& state)
{
    // The encoded bytes of the path, so the POSIX calls open the same files that Qt's calls would.
    const std::string program = QFile::encodeName(ProgramOf(int(state.range(0)))).toStdString();
    for (auto _ : state) {
        DIR* dir = ::opendir(program.c_str());
        int listed = 0;
        long total = 0;
        while (const dirent* e = ::readdir(dir)) {
            const size_t n = std::strlen(e->d_name);
            // Only the first five timetables are taken. Names shorter than five characters cannot
            // hold a name plus ".dfd", and hidden entries are skipped. For "Pupil3.dfd", n is 10
            // and the suffix starts at offset 6.
            if (listed >= 5 || n < 5 || std::strcmp(e->d_name + n - 4, ".dfd") != 0 || e->d_name[0] == '.')
                continue;
            // Only regular files count, so a folder whose name ends in ".dfd" is passed over.
            if (!pupildata::Present(program + e->d_name))
                continue;
            ++listed;
            // The reminder list lies in the folder named like the timetable without its suffix:
            // "Pupil3.dfd" gives "Pupil3/lek.flk".
            total += pupildata::ReadWhole(program + std::string(e->d_name, n - 4) + "/lek.flk");
        }
        ::closedir(dir);
        // Keeps the byte total in use, so the reads cannot be dropped from the loop.
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_TrayPopupFloor)->ArgName("timetables")->Arg(1)->Arg(10)->Arg(40)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    // Must be set before QApplication exists, because the platform is chosen when it is
    // constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The offscreen platform cannot raise a window: said once, not at every showing.
    paintfloor::QuietRepeats();
    QTemporaryDir root;
    if (!root.isValid())
        return 1;
    g_root = root.path();
    // All three folders are built before any benchmark runs, so file creation is never timed.
    for (int timetables : {1, 10, 40}) {
        QDir().mkpath(ProgramOf(timetables));
        pupildata::Build(ProgramOf(timetables), YearsFor(timetables));
    }
    // A fixed work area and cursor position, so the popup is placed the same way on every run.
    SetWorkAreaOverride(RECT{0, 0, 1024, 740});
    SetCursorPosOverride(POINT{900, 750});
    // Tray calls go to a recorder that ignores them.
    SetTrayRecorder([](const TrayCall&) {});
    Application->Initialize();
    Application->CreateForm(Form1);
    Application->CreateForm(Form10);
    // Paints are counted once for each folder, outside the timed runs, and become the paint floors
    // added below.
    std::map<int, long> paints;
    for (int timetables : {1, 10, 40}) {
        SetProgramFolderForTest(ProgramOf(timetables));
        paints[timetables] = paintfloor::PaintsOf([] {
            Form10->Show();
            Application->ProcessMessages();
            Form10->Hide();
        });
    }
    paintfloor::PrintEnvironment(Form10->Widget());

    std::vector<char*> args = filework::WithRepetitions(argc, argv);
    // The count leaves out the vector's last entry.
    int count = int(args.size()) - 1;
    benchmark::Initialize(&count, args.data());
    // Each pair compares the popup with its POSIX floor for the same folder, with 5.0 given as the
    // ratio for every pair.
    filework::RatioReporter reporter({{"BM_TrayPopup/timetables:1", "BM_TrayPopupFloor/timetables:1", 5.0},
                                      {"BM_TrayPopup/timetables:10", "BM_TrayPopupFloor/timetables:10", 5.0},
                                      {"BM_TrayPopup/timetables:40", "BM_TrayPopupFloor/timetables:40", 5.0}});
    for (int timetables : {1, 10, 40})
        reporter.Add({"BM_TrayPopup/timetables:" + std::to_string(timetables),
                      paintfloor::RegisterPaintFloor(paints[timetables], 1), 0});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The number PrintRatios returns becomes the exit status, so a nonzero count fails the run.
    const int failed = reporter.PrintRatios();
    paintfloor::PrintRepeats();
    benchmark::Shutdown();
    // Seams are reset only after the benchmarks and reports have finished.
    ResetSeams();
    return failed;
}
