// The main window's busiest file work: a keystroke in the week notes (notes, period file
// and catalogue written) and a change of the shown date (week column, week files, period
// and notes read) with a year of homework and notes present. Beside each, its floor: the
// same files written or read by the same functions, with no window work.
#include "bench/filework.h"
#include "bench/paintfloor.h"
#include "platform/core/dateutils.h"
#include "platform/core/filesys.h"
#include "platform/widgets/forms.h"
#include "platform/widgets/msgbox.h"
#include "platform/widgets/seams.h"
#include "timetable/gemdialog.h"
#include "timetable/hovedform.h"
#include "timetable/model/dates.h"
#include "timetable/model/document.h"
#include "timetable/model/weeknotes.h"
#include "timetable/spoergeform.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

using namespace plandor;

namespace {

// A program folder with the timetable "Team" of 20 periods, one a fortnight from
// 5 January 2004, and the main window open on it.
class OpenTimetable {
public:
    // yearOfWeekFiles decides whether homework and notes files are written for weeks 1 through 53
    // of 2004.
    explicit OpenTimetable(bool yearOfWeekFiles)
    {
        qputenv("QUORVEL_REGISTRY", QFile::encodeName(registry_.path()));
        SetProgramFolderForTest(folder_.path());
        // The clock is set to 8 September 2004, the month whose days 8 and 15 the date-change
        // benchmarks show.
        SetNowForTest(QDateTime(QDate(2004, 9, 8), QTime(10, 0)));
        // Every message box is answered with IDOK at once, so no dialog stops a timed loop.
        SetMessageHandler([](const MessageCall&) { return IDOK; });
        const QString program = ProgramFolder();
        const QString user = program + QStringLiteral("Team/");
        QDir().mkpath(user);

        document::skemadag days[document::DayCount];
        // Cleared first, so the slots from 8 on stay empty and only the first eight are filled.
        document::ClearTimetable(days);
        for (int d = 0; d < document::DayCount; ++d)
            for (int j = 0; j < 8; ++j) {
                // Example: day 1, slot 2 gets "Subject 5", since (3 + 2) % 11 = 5.
                days[d].subject[j] = QStringLiteral("Subject %1").arg((d * 3 + j) % 11);
                days[d].room[j] = QStringLiteral("Room %1").arg(j);
                days[d].teacher[j] = QStringLiteral("Teacher %1").arg(d);
            }
        TStringList lines;
        document::TimetableToLines(days, QStringLiteral("7b"), lines);
        lines.SaveToFile(program + QStringLiteral("Team.dfd"));
        TStringList list;
        const int first = dates::DayNumber(2004, 1, 5);
        for (int i = 0; i < 20; ++i) {
            // Starts fall every 14 days from 5 January. Start 17 is 31 August and start 18 is 13
            // September, so 8 and 15 September lie on either side of a start.
            list.Add(QString::number(first + 14 * i));
            // Period 0 is Team.dfd in the program folder. S1 to S19 are copies of it in the user
            // folder.
            if (i > 0)
                lines.SaveToFile(user + QStringLiteral("S%1.dfd").arg(i));
        }
        list.SaveToFile(user + QStringLiteral("fratil.dfd"));

        if (yearOfWeekFiles) {
            for (int week = 1; week <= 53; ++week) {
                TStringList homework;
                for (int c = 1; c <= 5; ++c) {
                    const QStringList record{QString::number(c), QStringLiteral("1"), QStringLiteral("2"),
                                             QStringLiteral("Read pages 10-20"), QStringLiteral("Exercise 4"),
                                             QStringLiteral("1"), user + QStringLiteral("essay.txt")};
                    // Appends a record of seven fields. There are five records a week.
                    homework.SetLines(homework.Lines() + record);
                }
                homework.SaveToFile(user + dates::WeekFileName(2004, week));
                TStringList(QStringList{QStringLiteral("Notes of week %1").arg(week), QStringLiteral("Bring the atlas")})
                    .SaveToFile(user + weeknotes::NotesFileName(2004, week));
            }
        }

        Application->Initialize();
        Application->CreateForm(Form1);
        Application->CreateForm(Form3);
        Application->CreateForm(Form4);
        Form1->FormShow(nullptr);
        Form1->OpenTimetable(program + QStringLiteral("Team.dfd"));
    }

    // Deletes the forms in the reverse order of their creation and clears the folder and clock
    // overrides, so the next benchmark builds its window afresh. seams_ is declared first, so it
    // is destroyed last.
    ~OpenTimetable()
    {
        delete Form4;
        Form4 = nullptr;
        delete Form3;
        Form3 = nullptr;
        delete Form1;
        Form1 = nullptr;
        SetProgramFolderForTest(std::nullopt);
        SetNowForTest(std::nullopt);
    }

private:
    SeamGuard seams_;
    QTemporaryDir folder_;
    QTemporaryDir registry_;
};

void BM_NotesKeystroke(benchmark::State& state)
{
    OpenTimetable open(false);
    int n = 0;
    for (auto _ : state) {
        // Each change of the memo's text runs the whole save once the keys typed ahead are
        // taken, as a typed character does.
        Form1->NotesMemo->SetText(QStringLiteral("Test on Friday, chapter %1").arg(n++ % 10));
        // Lets the save that the change set off run inside the timed iteration.
        Application->ProcessMessages();
    }
    TStringList written;
    const QString path = Form1->UserFolder + Form1->NotesFileName;
    // The comma operator loads the file only when it exists. Its lines, joined with CRLF, must
    // equal the memo's text.
    if (!QFile::exists(path) || (written.LoadFromFile(path), written.Lines().join(QStringLiteral("\r\n")) != Form1->NotesMemo->Text()))
        state.SkipWithError("the notes were not written");
}
BENCHMARK(BM_NotesKeystroke)->Unit(benchmark::kMicrosecond);

// The three files of a keystroke: the week notes, the loaded period and the catalogue.
void BM_NotesKeystrokeFloor(benchmark::State& state)
{
    OpenTimetable open(false);
    // Copies of the window's period state and memo lines, taken once, so each save works from the
    // same state as the window.
    periods::PeriodTable table = Form1->frada;
    int loaded = Form1->LoadedPeriod;
    int pending = Form1->PendingPeriodStart;
    TStringList list(Form1->Memo3.Lines());
    TStringList catalogueLines(Form1->Memo4.Lines());
    TStringList document;
    const periods::PeriodFolders folders{Form1->ProgramFolder, Form1->UserFolder, Form1->TimetablePath};
    const QString notesPath = Form1->UserFolder + Form1->NotesFileName;
    const QString cataloguePath = Form1->UserFolder + catalogue::CatalogueFileName();
    int n = 0;
    for (auto _ : state) {
        const QString text = QStringLiteral("Test on Friday, chapter %1").arg(n++ % 10);
        weeknotes::SaveWeekNotes(notesPath, text, TStringList(QStringList{text}));
        // Rebuilt every iteration, so the floor includes turning the day records into lines.
        document::TimetableToLines(Form1->DayRecords, Form1->SchoolClassName, document);
        periods::SavePeriod(table, loaded, pending, list, document, folders);
        catalogue::UpdateLessonCatalogue(cataloguePath, catalogueLines, Form1->DayRecords);
    }
    if (!QFile::exists(notesPath))
        state.SkipWithError("the notes were not written");
}
BENCHMARK(BM_NotesKeystrokeFloor)->Unit(benchmark::kMicrosecond);

void BM_DateChange(benchmark::State& state)
{
    OpenTimetable open(true);
    const int days[] = {8, 15};  // two weeks in different periods
    int n = 0;
    for (auto _ : state) {
        // Alternating the days changes both the week and the period on every call.
        Form1->ShowDay(days[n++ % 2]);
    }
    if (Form1->NotesMemo->Text().isEmpty())
        state.SkipWithError("the notes were not loaded");
}
BENCHMARK(BM_DateChange)->Unit(benchmark::kMicrosecond);

void BM_DateChangeFloor(benchmark::State& state)
{
    OpenTimetable open(true);
    // loaded_ starts at -1, and the days alternate between two periods, so every Read loads a
    // period file, as the window does.
    filework::RedrawFiles files(Form1->ProgramFolder, Form1->UserFolder, Form1->Caption(), Form1->SundayFirst);
    const int days[] = {8, 15};
    int n = 0;
    for (auto _ : state) {
        files.Read(2004, 9, days[n++ % 2]);
    }
}
BENCHMARK(BM_DateChangeFloor)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    paintfloor::QuietRepeats();
    // No window exists yet, so only the environment is printed, not the window's fonts.
    paintfloor::PrintEnvironment();
    std::vector<char*> args = filework::WithRepetitions(argc, argv);
    int count = int(args.size()) - 1;
    benchmark::Initialize(&count, args.data());
    // The limits are wall-time ratios: 3 for a keystroke and 5 for a date change.
    filework::RatioReporter reporter({{"BM_NotesKeystroke", "BM_NotesKeystrokeFloor", 3.0},
                                      {"BM_DateChange", "BM_DateChangeFloor", 5.0}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const int failed = reporter.PrintRatios();
    paintfloor::PrintRepeats();
    benchmark::Shutdown();
    return failed;
}
