// A date change that meets a file it cannot read, then the pupil's next action: the
// window, memory and the files stay on one date and one period. Every period file is
// checked afterwards, and the screen against a new window started on the same date.
#include "screen.h"
#include "window_fixture.h"

#include "timetable/klasse.h"
#include "timetable/lektier.h"
#include "timetable/model/dates.h"
#include "timetable/model/document.h"
#include "timetable/model/holidays.h"
#include "timetable/model/homework.h"
#include "timetable/model/weeknotes.h"
#include "timetable/nytskema.h"
#include "timetable/rettid.h"
#include "timetable/rettime.h"

#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>

#include <string>
#include <tuple>

using namespace plandor;

namespace {

enum Obstacle {
    DamagedList,
    DamagedPeriod,
    UnreadableWeek,
    UnreadableMonth
};
enum Step {
    AltD,
    AltW,
    CalendarClick,
    WeekLabel,
    CtrlI
};
enum Action {
    LessonEdit,
    HomeworkOk,
    NotesKey,
    ClassChange
};

// What stops the date change, the step that changes the date, whether the obstacle is gone
// before the pupil's next action, and that action.
using FailedStep = std::tuple<Obstacle, Step, bool, Action>;

std::string FailedStepName(const ::testing::TestParamInfo<FailedStep>& info)
{
    const char* obstacles[] = {"DamagedList", "DamagedPeriod", "UnreadableWeek", "UnreadableMonth"};
    const char* steps[] = {"AltD", "AltW", "Calendar", "WeekLabel", "CtrlI"};
    const char* actions[] = {"LessonEdit", "HomeworkOk", "NotesKey", "ClassChange"};
    const auto [o, step, removed, action] = info.param;
    return std::string(obstacles[o]) + "_" + steps[step] + (removed ? "_Removed_" : "_Kept_") + actions[action];
}

// Opening it for reading is refused even to root; writes replace the link, never its target.
const QString Unreadable = QStringLiteral("/sys/bus/pci/rescan");

class FailedStepTest : public WindowTest, public ::testing::WithParamInterface<FailedStep> {
protected:
    // Today is Wednesday 6 October 2004, in the second period.
    FailedStepTest() : WindowTest(QDate(2004, 10, 6), 1024, 768) {}

    const int s0 = dates::DayNumber(2004, 9, 6);
    const int s1 = dates::DayNumber(2004, 10, 4);

    void SetUp() override
    {
        WindowTest::SetUp();
        UseEnglishNames();
        AnswerMessages(IDOK);
        SetModalHandler([](TForm* f) {
            if (f == Form11) {
                Form11->ComboBox1->SetText(QStringLiteral("EDITX"));
                return int(mrYes);
            }
            if (f == Form5) {
                Form5->Memo1->Lines().Add(QStringLiteral("HWX"));
                return int(mrYes);
            }
            if (f == Form12) {
                Form12->Edit1->SetText(QStringLiteral("9z"));
                return int(mrYes);
            }
            return int(mrCancel);
        });
    }

    // The timetable's files, as they stand before every case.
    void WriteTimetable()
    {
        ASSERT_TRUE(QDir(programFolder).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(programFolder));
        MakeUserFolder(QStringLiteral("Team"));
        // "A" lessons from 6 September in the main file, "B" lessons from 4 October in S1.
        WritePeriod(programFolder + QStringLiteral("Team.dfd"), QStringLiteral("A"));
        WritePeriod(userFolder + QStringLiteral("S1.dfd"), QStringLiteral("B"));
        WriteList();
        for (int week : {40, 41}) {
            homework::HomeworkLists lists;
            lists.texts(0, 0) << QStringLiteral("W%1").arg(week);
            WriteLines(WeekFile(week), homework::WeekFileLines(lists));
            WriteLines(NotesFile(week), {QStringLiteral("Notes %1").arg(week)});
        }
        feriedage october;
        holidays::MarkDay(october, 2004, 10, 5, QStringLiteral("clGreen"), QStringLiteral("Ski day"));
        WriteLines(MonthFile(), holidays::MonthLines(october, 31));
        for (const QString& path : {programFolder + QStringLiteral("Team.dfd"), userFolder + QStringLiteral("S1.dfd"),
                                    WeekFile(40), WeekFile(41), NotesFile(40), NotesFile(41), MonthFile()})
            original[path] = Bytes(path);
    }

    static void WritePeriod(const QString& path, const QString& prefix)
    {
        document::skemadag days[document::DayCount];
        document::ClearTimetable(days);
        for (int d = 0; d < document::DayCount; ++d) {
            days[d].start = 800;
            for (int j = 0; j < 3; ++j) {
                days[d].subject[j] = prefix + QString::number(d) + QString::number(j);
                days[d].room[j] = prefix + QStringLiteral("room");
            }
        }
        TStringList lines;
        document::TimetableToLines(days, prefix + QStringLiteral("class"), lines);
        lines.SaveToFile(path);
    }
    void WriteList() { WriteLines(ListFile(), {QString::number(s0), QString::number(s1)}); }
    QString ListFile() const { return userFolder + QStringLiteral("fratil.dfd"); }
    QString WeekFile(int week) const { return userFolder + dates::WeekFileName(2004, week); }
    QString NotesFile(int week) const { return userFolder + weeknotes::NotesFileName(2004, week); }
    QString MonthFile() const { return programFolder + holidays::MonthFileName(2004, 10); }

    void MakeForms()
    {
        CreateForms();
        CreateForm(Form5);
        CreateForm(Form10);
        CreateForm(Form11);
        CreateForm(Form12);
        CreateForm(newtime);
        ShowMainWindow();
        Form1->Show();
        QApplication::setActiveWindow(Form1->Widget());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form1->Widget()));
    }

    // A new window opened on the date, with the cell selected.
    void OpenFresh(const QDate& date, int column, int row)
    {
        DestroyForms();
        MakeForms();
        PutShownDate(date.year(), date.month(), date.day());
        Run([&] { Form1->OpenTimetable(programFolder + QStringLiteral("Team.dfd")); });
        Run([&] { Form1->RedrawShownDate(); });
        if (column >= 0)
            Run([&] { Form1->LessonPanelClick(Form1->LessonPanels[column][row]); });
        Form1->SetActiveControl(Form1->Panel1);
    }

    // The details area keeps what it showed until a lesson cell is clicked again, so it
    // tells the window's history rather than its state: it is left out of the comparison.
    static QImage Screen()
    {
        Form1->SetActiveControl(Form1->Panel1);
        // The caret marks where the pupil typed, not what the notes hold.
        if (auto* edit = qobject_cast<QPlainTextEdit*>(Form1->NotesMemo->Widget()))
            edit->setCursorWidth(0);
        if (auto* edit = qobject_cast<QTextEdit*>(Form1->NotesMemo->Widget()))
            edit->setCursorWidth(0);
        Form1->DetailCaption->SetCaption(QString());
        for (TLabel* label : Form1->DetailLabels)
            if (label)
                label->SetCaption(QString());
        return OnScreen(Form1->Widget());
    }

    QDate Shown() const { return QDate(Form1->ShownDate.Year, Form1->ShownDate.Month, Form1->ShownDate.Day); }

    // Every subject a period file holds.
    static QStringList Subjects(const QString& path)
    {
        QStringList out;
        const QStringList lines = Lines(path);
        for (int d = 0; d < document::DayCount; ++d)
            for (int j = 0; j < document::SlotCount; ++j) {
                const QString s = lines.value(document::SubjectLine(d, j));
                if (!s.isEmpty())
                    out << s;
            }
        return out;
    }

    void PutBack(const QString& path)
    {
        QFile::remove(path);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(original[path]);
    }

    std::map<QString, QByteArray> original;
};

// After a stopped date change the next action writes only the shown period and week.
TEST_P(FailedStepTest, WritesOnlyTheShownWeek)
{
    const Obstacle o = std::get<0>(GetParam());
    const Step step = std::get<1>(GetParam());
    const bool removed = std::get<2>(GetParam());
    const Action action = std::get<3>(GetParam());
    if ((o == UnreadableWeek || o == UnreadableMonth) && !QFileInfo(Unreadable).isFile())
        GTEST_SKIP() << "no file here that even root cannot read (" << Unreadable.toStdString() << ")";

    auto place = [&] {
        switch (o) {
        case DamagedList:
            WriteLines(ListFile(), {QString::number(s0), QStringLiteral("x")});
            break;
        case DamagedPeriod: {
            QStringList lines = Lines(userFolder + QStringLiteral("S1.dfd"));
            lines[document::StartLine(2)] = QStringLiteral("x8");
            WriteLines(userFolder + QStringLiteral("S1.dfd"), lines);
            break;
        }
        case UnreadableWeek:
            QFile::remove(WeekFile(41));
            ASSERT_TRUE(QFile::link(Unreadable, WeekFile(41)));
            break;
        case UnreadableMonth:
            QFile::remove(MonthFile());
            ASSERT_TRUE(QFile::link(Unreadable, MonthFile()));
            break;
        }
    };
    auto restore = [&] {
        switch (o) {
        case DamagedList: WriteList(); break;
        case DamagedPeriod: WritePeriod(userFolder + QStringLiteral("S1.dfd"), QStringLiteral("B")); break;
        case UnreadableWeek: PutBack(WeekFile(41)); break;
        case UnreadableMonth: PutBack(MonthFile()); break;
        }
    };

    DestroyForms();
    WriteTimetable();
    // Friday 1 October, the last school day of the first period, its Friday lesson selected.
    OpenFresh(QDate(2004, 10, 1), 4, 0);
    ASSERT_EQ(Form1->LoadedPeriod, 0);
    ClearRecordedMessages();
    place();

    switch (step) {
    case AltD: QTest::keyClick(Form1->Widget(), Qt::Key_D, Qt::AltModifier); break;
    case AltW: QTest::keyClick(Form1->Widget(), Qt::Key_W, Qt::AltModifier); break;
    case CalendarClick: Run([&] { Form1->CalendarDayClick(Form1->MonthDayLabels[3]); }); break;
    case WeekLabel: Run([&] { Form1->WeekLabelClick(Form1->WeekLabels[40]); }); break;
    case CtrlI: QTest::keyClick(Form1->Widget(), Qt::Key_I, Qt::ControlModifier); break;
    }
    // A month file that cannot be read shows no holidays without a message.
    EXPECT_EQ(Messages(MessageKind::Exception).empty(), o == UnreadableMonth);
    // The whole window moved: headers, notes and the week of the lists.
    ASSERT_EQ(Form1->ShownWeek, 41);
    EXPECT_EQ(Form1->DayNumberLabels[0]->Caption(), QStringLiteral("4"));
    EXPECT_EQ(Form1->NotesMemo->Lines().Lines(), QStringList{QStringLiteral("Notes 41")});
    EXPECT_FALSE(Form1->WeekHomework->hasHomework(0, 0) && o == UnreadableWeek);
    if (removed)
        restore();

    switch (action) {
    case LessonEdit:
        if (Form1->Lesson1->Enabled())
            Run([&] { Form1->Lesson1->Click(); });
        break;
    case HomeworkOk:
        if (Form1->HomeworkButton->Enabled())
            Run([&] { Form1->HomeworkButton->Click(); });
        break;
    case NotesKey:
        QTest::keyClick(Form1->NotesMemo->Widget(), Qt::Key_Z);
        SettleTypedNotes();
        break;
    case ClassChange:
        Run([&] { Form1->Panel1->Click(); });
        break;
    }

    // The first period and week 40 are as they were; nothing of them went into
    // the second period or week 41.
    for (const QString& path : {programFolder + QStringLiteral("Team.dfd"), WeekFile(40), NotesFile(40)})
        EXPECT_EQ(Bytes(path), original[path]) << path.toStdString();
    for (const QString& subject : Subjects(userFolder + QStringLiteral("S1.dfd")))
        EXPECT_TRUE(subject.startsWith(QLatin1Char('B')) || subject == QLatin1String("EDITX"))
            << subject.toStdString();
    EXPECT_NE(Lines(userFolder + QStringLiteral("S1.dfd")).value(document::ClassNameLine),
              QStringLiteral("Aclass"));
    EXPECT_FALSE(QFile::exists(userFolder + QStringLiteral("S2.dfd")));
    EXPECT_EQ(Lines(ListFile()).value(1), o == DamagedList && !removed ? "x" : QString::number(s1));
    if (QFileInfo(WeekFile(41)).isFile() && !QFileInfo(WeekFile(41)).isSymLink()) {
        EXPECT_FALSE(Bytes(WeekFile(41)).contains("W40"));
        // Homework entered while the week's file could not be read takes its place.
        EXPECT_TRUE(Bytes(WeekFile(41)).contains("W41") || (action == HomeworkOk && o == UnreadableWeek));
    }
    EXPECT_FALSE(Bytes(NotesFile(41)).contains("Notes 40"));
    EXPECT_TRUE(Bytes(NotesFile(41)).contains("Notes 41"));

    // The screen is what a new window on that date shows: with the obstacle
    // in place, or after a save that read the periods again. (A list still
    // damaged keeps a new window from opening the timetable at all; a week
    // or month file put back is read at the next date change.)
    if (o == DamagedList && !removed)
        return;
    if (removed && (o == UnreadableWeek || o == UnreadableMonth || action == LessonEdit || action == HomeworkOk))
        return;
    const QDate date = Shown();
    int column = -1, row = -1;
    for (int c = 0; c < 5; ++c)
        for (int r = 0; r < 12; ++r)
            if (Form1->SelectedLessonPanel == Form1->LessonPanels[c][r])
                column = c, row = r;
    const QImage after = Screen();
    OpenFresh(date, column, row);
    EXPECT_EQ(DifferentPixels(after, Screen()), 0);
}

INSTANTIATE_TEST_SUITE_P(Obstacle, FailedStepTest,
                         ::testing::Combine(::testing::Values(DamagedList, DamagedPeriod, UnreadableWeek, UnreadableMonth),
                                            ::testing::Values(AltD, AltW, CalendarClick, WeekLabel, CtrlI),
                                            ::testing::Bool(),
                                            ::testing::Values(LessonEdit, HomeworkOk, NotesKey, ClassChange)),
                         FailedStepName);

}  // namespace
