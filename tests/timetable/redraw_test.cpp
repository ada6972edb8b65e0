// A run of school-day steps leaves the main window showing on screen exactly what a new
// window drawn once for the same date shows, over weeks with and without homework, notes
// and holidays and across a change of period.
#include "screen.h"
#include "window_fixture.h"

#include "timetable/model/dates.h"
#include "timetable/model/document.h"
#include "timetable/model/holidays.h"
#include "timetable/model/homework.h"
#include "timetable/model/weeknotes.h"

#include <QApplication>
#include <QImage>
#include <QScreen>
#include <QTest>

#include <map>
#include <sys/inotify.h>
#include <unistd.h>

using namespace plandor;

namespace {

class RedrawTest : public WindowTest {
protected:
    RedrawTest() : WindowTest(QDate(2024, 1, 8), 1024, 768) {}

    void SetUp() override
    {
        WindowTest::SetUp();
        UseEnglishNames();
        AnswerMessages(IDOK);
        MakeUserFolder(QStringLiteral("Anna"));
        // Two periods, the second from Monday 22 January; days start at different times,
        // so some are drawn a row lower.
        WritePeriod(programFolder + QStringLiteral("Anna.dfd"), QStringLiteral("Maths"));
        WritePeriod(userFolder + QStringLiteral("S1.dfd"), QStringLiteral("Music"));
        WriteLines(userFolder + QStringLiteral("fratil.dfd"),
                   {QString::number(dates::DayNumber(2024, 1, 1)), QString::number(dates::DayNumber(2024, 1, 22))});
        for (int week : {2, 4}) {
            homework::HomeworkLists lists;
            lists.texts(week % 5, 1) << QStringLiteral("Read chapter %1").arg(week);
            lists.shortcuts(1, 3) << userFolder + QStringLiteral("essay.txt");
            WriteLines(userFolder + dates::WeekFileName(2024, week), homework::WeekFileLines(lists));
        }
        for (int week : {2, 4})
            WriteLines(userFolder + weeknotes::NotesFileName(2024, week),
                       {QStringLiteral("Notes of week %1").arg(week), QStringLiteral("Bring the atlas")});
        feriedage january;
        holidays::MarkDay(january, 2024, 1, 15, QStringLiteral("clGreen"), QStringLiteral("Ski day"));
        holidays::MarkDay(january, 2024, 1, 24, QStringLiteral("clRed"), QStringLiteral("Open day"));
        WriteLines(programFolder + holidays::MonthFileName(2024, 1), holidays::MonthLines(january, 31));
    }

    static void WritePeriod(const QString& path, const QString& subject)
    {
        document::skemadag days[document::DayCount];
        for (int d = 0; d < document::DayCount; ++d) {
            days[d].start = d % 2 ? 900 : 800;
            for (int j = 0; j < document::SlotCount; ++j) {
                days[d].subject[j] = subject + QString::number(j);
                days[d].room[j] = QStringLiteral("Room %1").arg(d);
                days[d].teacher[j] = QStringLiteral("Teacher %1").arg(j);
            }
        }
        TStringList lines;
        document::TimetableToLines(days, QStringLiteral("7b"), lines);
        lines.SaveToFile(path);
    }

    void OpenWindow()
    {
        CreateForms();
        ShowMainWindow();
        Form1->Show();
        QApplication::setActiveWindow(Form1->Widget());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form1->Widget()));
        Run([&] { Form1->OpenTimetable(programFolder + QStringLiteral("Anna.dfd")); });
        ASSERT_TRUE(Form1->TimetableOpen);
    }
};

// Counts the openings of each file in the folders watched, by name.
class OpenCounter {
public:
    explicit OpenCounter(std::initializer_list<QString> folders) : fd_(inotify_init1(IN_NONBLOCK))
    {
        for (const QString& folder : folders)
            inotify_add_watch(fd_, QFile::encodeName(folder).constData(), IN_OPEN);
    }
    ~OpenCounter() { ::close(fd_); }
    std::map<QString, int> Take()
    {
        std::map<QString, int> opened;
        alignas(inotify_event) char buffer[8192];
        ssize_t n;
        while ((n = ::read(fd_, buffer, sizeof buffer)) > 0)
            for (char* p = buffer; p < buffer + n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(p);
                if (e->len > 0)
                    ++opened[QFile::decodeName(e->name)];
                p += sizeof(inotify_event) + e->len;
            }
        return opened;
    }

private:
    int fd_;
};

}  // namespace

// A step into a new week and a new period reads each file of that date once: the cell
// selected on the way draws nothing again.
TEST_F(RedrawTest, AStepReadsEachFileOfTheNewDateOnce)
{
    OpenWindow();
    PutShownDate(2024, 1, 19);
    Run([&] { Form1->RedrawShownDate(); });
    Run([&] { Form1->LessonPanelClick(Form1->LessonPanels[4][2]); });
    // Written a moment ago, so no read of them is taken from an earlier one.
    const QString notes = weeknotes::NotesFileName(2024, 4);
    WriteLines(userFolder + notes, {QStringLiteral("Notes of week 4"), QStringLiteral("Bring the map")});
    WritePeriod(userFolder + QStringLiteral("S1.dfd"), QStringLiteral("Music"));
    OpenCounter counter{userFolder, programFolder};
    QTest::keyClick(Form1->Widget(), Qt::Key_D, Qt::AltModifier);
    ASSERT_EQ(QDate(Form1->ShownDate.Year, Form1->ShownDate.Month, Form1->ShownDate.Day), QDate(2024, 1, 22));
    ASSERT_EQ(Form1->LoadedPeriod, 1);
    const std::map<QString, int> opened = counter.Take();
    for (const QString& name : {notes, QStringLiteral("S1.dfd")}) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(opened.count(name));
        EXPECT_EQ(opened.at(name), 1);
    }
    for (const auto& [name, count] : opened)
        EXPECT_LE(count, 1) << name.toStdString();
    EXPECT_EQ(Form1->NotesMemo->Lines().Strings(1), QStringLiteral("Bring the map"));
}

TEST_F(RedrawTest, AfterARunOfStepsTheWindowShowsWhatAFreshRedrawShows)
{
    OpenWindow();
    Run([&] { Form1->LessonPanelClick(Form1->LessonPanels[0][2]); });
    for (int i = 0; i < 13; ++i)
        QTest::keyClick(Form1->Widget(), Qt::Key_D, Qt::AltModifier);
    ASSERT_EQ(QDate(Form1->ShownDate.Year, Form1->ShownDate.Month, Form1->ShownDate.Day), QDate(2024, 1, 25));
    ASSERT_EQ(Form1->LoadedPeriod, 1);
    int column = -1, row = -1;
    for (int c = 0; c < 5; ++c)
        for (int r = 0; r < 12; ++r)
            if (Form1->SelectedLessonPanel == Form1->LessonPanels[c][r])
                column = c, row = r;
    ASSERT_EQ(column, 3);
    const QImage stepped = OnScreen(Form1->Widget());
    // What is on screen is what painting the whole window now gives: nothing was left unpainted.
    EXPECT_EQ(DifferentPixels(stepped, Form1->Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32)), 0);

    DestroyForms();
    OpenWindow();
    PutShownDate(2024, 1, 25);
    Run([&] { Form1->RedrawShownDate(); });
    Run([&] { Form1->LessonPanelClick(Form1->LessonPanels[column][row]); });
    Form1->SetActiveControl(Form1->Panel1);
    const QImage fresh = OnScreen(Form1->Widget());
    EXPECT_EQ(DifferentPixels(stepped, fresh), 0);
}
