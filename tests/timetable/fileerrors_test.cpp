// A file call that fails as a disk or a network folder fails (EIO, ESTALE, EACCES) in the
// middle of a pupil's step: the step stops with the error and writes nothing it could not
// read first; only a missing file is an absence. Every file of the program folder is
// compared byte for byte afterwards.
#include "window_fixture.h"

#include "platform/core/filecache.h"
#include "platform/core/fileio.h"
#include "timetable/datovaelg.h"
#include "timetable/ferieunit.h"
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

#include <QDirIterator>
#include <QFileInfo>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <map>

using namespace plandor;

namespace {

using Snapshot = std::map<QString, QByteArray>;

class FileErrorsTest : public WindowTest {
protected:
    // Today is Wednesday 6 October 2004, in the second period.
    FileErrorsTest() : WindowTest(QDate(2004, 10, 6), 1024, 768) {}

    const int s0 = dates::DayNumber(2004, 9, 6);
    const int s1 = dates::DayNumber(2004, 10, 4);

    void SetUp() override
    {
        WindowTest::SetUp();
        UseEnglishNames();
        AnswerMessages(IDOK);
        SetModalHandler([](TForm* f) {
            if (f == Form5) {
                Form5->Memo1->Lines().Add(QStringLiteral("HWX"));
                Form5->ListBox1->Items().Add(QStringLiteral("/tmp/hwx.txt"));
                return int(mrYes);
            }
            if (f == Form12) {
                Form12->Edit1->SetText(QStringLiteral("9z"));
                return int(mrYes);
            }
            if (f == FerieForm) {
                FerieForm->Edit1->SetText(QStringLiteral("Trip"));
                FerieForm->ComboBox1->SetItemIndex(0);
                FerieForm->ComboBox1Change(FerieForm->ComboBox1);
                FerieForm->ToYear = 2004;
                FerieForm->ToMonth = 10;
                FerieForm->ToDay = 7;
                return int(mrYes);
            }
            return int(mrCancel);
        });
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

    // "A" lessons from 6 September in the main file, "B" lessons from 4 October in S1;
    // homework on Monday and Thursday of week 41, its notes, a reminder of another lesson,
    // a catalogue with an entry the grid does not show, a holiday on 6 October.
    void WriteTimetable()
    {
        ASSERT_TRUE(QDir(programFolder).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(programFolder));
        MakeUserFolder(QStringLiteral("Team"));
        WritePeriod(programFolder + QStringLiteral("Team.dfd"), QStringLiteral("A"));
        WritePeriod(userFolder + QStringLiteral("S1.dfd"), QStringLiteral("B"));
        WriteLines(userFolder + QStringLiteral("fratil.dfd"), {QString::number(s0), QString::number(s1)});
        homework::HomeworkLists lists;
        lists.texts(0, 0) << QStringLiteral("MONDAY HW");
        lists.texts(3, 1) << QStringLiteral("THURSDAY HW");
        WriteLines(WeekFile(), homework::WeekFileLines(lists));
        WriteLines(NotesFile(), {QStringLiteral("Notes 41")});
        WriteLines(ReminderFile(), {QString::number(s1 + 20), QStringLiteral("Other"), QStringLiteral("/o.doc")});
        WriteLines(CatalogueFile(), {QStringLiteral("Extra"), QStringLiteral("R9"), QStringLiteral("T9")});
        feriedage october;
        holidays::MarkDay(october, 2004, 10, 5, QStringLiteral("clGreen"), QStringLiteral("Ski day"));
        WriteLines(MonthFile(), holidays::MonthLines(october, 31));
    }

    QString WeekFile() const { return userFolder + dates::WeekFileName(2004, 41); }
    QString NotesFile() const { return userFolder + weeknotes::NotesFileName(2004, 41); }
    QString ReminderFile() const { return userFolder + QStringLiteral("lek.flk"); }
    QString CatalogueFile() const { return userFolder + QStringLiteral("fagl.txt"); }
    QString ListFile() const { return userFolder + QStringLiteral("fratil.dfd"); }
    QString PeriodFile() const { return userFolder + QStringLiteral("S1.dfd"); }
    QString MonthFile() const { return programFolder + holidays::MonthFileName(2004, 10); }

    void MakeForms()
    {
        CreateForms();
        CreateForm(Form5);
        CreateForm(Form9);
        CreateForm(Form10);
        CreateForm(Form11);
        CreateForm(Form12);
        CreateForm(FerieForm);
        CreateForm(newtime);
        ShowMainWindow();
        Form1->Show();
        QApplication::setActiveWindow(Form1->Widget());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form1->Widget()));
    }

    // A new window on Wednesday 6 October with Thursday's second lesson selected.
    void OpenFresh()
    {
        DestroyForms();
        MakeForms();
        PutShownDate(2004, 10, 6);
        Run([&] { Form1->OpenTimetable(programFolder + QStringLiteral("Team.dfd")); });
        Run([&] { Form1->RedrawShownDate(); });
        Run([&] { Form1->LessonPanelClick(Form1->LessonPanels[3][1]); });
        Form1->SetActiveControl(Form1->Panel1);
    }

    // Every file below the program folder, hidden ones too.
    Snapshot Files() const
    {
        Snapshot files;
        QDirIterator it(programFolder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // The window's lock on the open timetable is none of its files.
            if (QFileInfo(path).fileName() != QLatin1String(".plandor.lock"))
                files[path.mid(programFolder.size())] = Bytes(path);
        }
        return files;
    }

    static QString Name(const Snapshot::value_type& entry) { return entry.first; }
};

enum class Op {
    HomeworkOk,
    NotesKey,
    HolidayChange,
    ClassChange,
    Open
};

const char* OpName(Op op)
{
    switch (op) {
    case Op::HomeworkOk: return "homework OK";
    case Op::NotesKey: return "notes keystroke";
    case Op::HolidayChange: return "holiday change";
    case Op::ClassChange: return "class change";
    case Op::Open: return "Open";
    }
    return "";
}

const char* CallName(FileCall call)
{
    switch (call) {
    case FileCall::Stat: return "stat";
    case FileCall::Open: return "open";
    case FileCall::Read: return "read";
    case FileCall::Write: return "write";
    case FileCall::Fsync: return "fsync";
    case FileCall::Rename: return "rename";
    case FileCall::Unlink: return "unlink";
    case FileCall::Readdir: return "readdir";
    }
    return "";
}

TEST_F(FileErrorsTest, AFailedFileCallStopsTheStepAndLosesNothing)
{
    enum Where {
        Week,
        Notes,
        Reminder,
        Catalogue,
        List,
        Period,
        Month,
        UserDir
    };
    struct Case {
        Op op;
        FileCall call;
        Where where;
        // Files (of the fault-free run) that the step has written before the fault stops
        // it; every other file stays as it was.
        std::vector<Where> written;
        bool reported = true;
    };
    const std::vector<Case> cases = {
        {Op::HomeworkOk, FileCall::Stat, Reminder, {}},
        {Op::HomeworkOk, FileCall::Open, Reminder, {}},
        {Op::HomeworkOk, FileCall::Read, Reminder, {}},
        {Op::HomeworkOk, FileCall::Stat, Week, {}},
        {Op::HomeworkOk, FileCall::Read, Week, {}},
        {Op::HomeworkOk, FileCall::Write, Week, {}},
        {Op::HomeworkOk, FileCall::Fsync, Week, {}},
        {Op::HomeworkOk, FileCall::Rename, Week, {}},
        // The homework is stored; its reminder could not be.
        {Op::HomeworkOk, FileCall::Write, Reminder, {Week}},
        {Op::NotesKey, FileCall::Stat, Catalogue, {Notes}},
        {Op::NotesKey, FileCall::Read, Catalogue, {Notes}},
        {Op::NotesKey, FileCall::Stat, Period, {Notes}},
        {Op::NotesKey, FileCall::Stat, List, {Notes}},
        {Op::NotesKey, FileCall::Write, Notes, {}},
        {Op::HolidayChange, FileCall::Stat, Month, {}},
        {Op::HolidayChange, FileCall::Open, Month, {}},
        {Op::HolidayChange, FileCall::Read, Month, {}},
        {Op::HolidayChange, FileCall::Rename, Month, {}},
        {Op::ClassChange, FileCall::Stat, Period, {}},
        {Op::ClassChange, FileCall::Read, Period, {}},
        {Op::ClassChange, FileCall::Write, Period, {}},
        {Op::ClassChange, FileCall::Stat, Catalogue, {Period}},
        {Op::ClassChange, FileCall::Read, Catalogue, {Period}},
        {Op::Open, FileCall::Read, Period, {}},
        {Op::Open, FileCall::Stat, Notes, {}},
        {Op::Open, FileCall::Read, List, {}},
        // The weeks' homework marks only: nothing is rewritten from a listing.
        {Op::Open, FileCall::Readdir, UserDir, {}, false},
    };
    auto pathOf = [&](Where w) {
        switch (w) {
        case Week: return WeekFile();
        case Notes: return NotesFile();
        case Reminder: return ReminderFile();
        case Catalogue: return CatalogueFile();
        case List: return ListFile();
        case Period: return PeriodFile();
        case Month: return MonthFile();
        case UserDir: return userFolder.chopped(1);
        }
        return QString();
    };
    auto run = [&](Op op) {
        switch (op) {
        case Op::HomeworkOk: Run([&] { Form1->HomeworkButton->Click(); }); break;
        case Op::NotesKey:
            QTest::keyClick(Form1->NotesMemo->Widget(), Qt::Key_Z);
            SettleTypedNotes();
            break;
        case Op::HolidayChange: Run([&] { Form1->nyhelligdag->Click(); }); break;
        case Op::ClassChange: Run([&] { Form1->Panel1->Click(); }); break;
        case Op::Open: Run([&] { Form1->OpenTimetable(programFolder + QStringLiteral("Team.dfd")); }); break;
        }
    };
    auto prepare = [&](Op op) {
        ClearRecordedMessages();
        WriteTimetable();
        if (op == Op::Open) {
            DestroyForms();
            MakeForms();
            PutShownDate(2004, 10, 6);
        } else {
            OpenFresh();
            ASSERT_EQ(Form1->LoadedPeriod, 1) << "the window is on the second period";
        }
        ASSERT_TRUE(Messages().empty());
    };

    // What each step writes when no call fails.
    std::map<Op, Snapshot> before, after;
    for (Op op : {Op::HomeworkOk, Op::NotesKey, Op::HolidayChange, Op::ClassChange, Op::Open}) {
        SCOPED_TRACE(OpName(op));
        WriteTimetable();
        before[op] = Files();
        if (op == Op::Open) {
            DestroyForms();
            MakeForms();
            PutShownDate(2004, 10, 6);
        } else {
            OpenFresh();
        }
        ClearRecordedMessages();
        run(op);
        EXPECT_TRUE(Messages().empty());
        after[op] = Files();
        if (op != Op::Open) {
            EXPECT_NE(after[op], before[op]) << "the step writes";
        }
    }
    // The fault-free steps write what the cases name.
    EXPECT_TRUE(after[Op::HomeworkOk][QStringLiteral("Team/lek.flk")].contains("hwx.txt"));
    EXPECT_TRUE(after[Op::HomeworkOk][QStringLiteral("Team/a200441.dff")].contains("THURSDAY HW"));
    EXPECT_EQ(after[Op::Open], before[Op::Open]);

    for (const Case& c : cases)
        for (int error : {EIO, ESTALE, EACCES}) {
            const QString path = pathOf(c.where);
            SCOPED_TRACE(std::string(OpName(c.op)) + ", " + CallName(c.call) + " of "
                         + ExtractFileName(path).toStdString() + ", " + std::strerror(error));
            DestroyForms();
            prepare(c.op);
            ClearRecordedMessages();
            filecache::Clear();  // every read reaches the file
            FailFileCallForTest(c.call, path, error);
            run(c.op);
            const int hits = FileFaultsHitForTest();
            ClearFileFaultsForTest();
            EXPECT_GT(hits, 0) << "the call was made";

            Snapshot expected = before[c.op];
            for (Where w : c.written) {
                const QString name = pathOf(w).mid(programFolder.size());
                expected[name] = after[c.op][name];
            }
            const Snapshot files = Files();
            for (const auto& [name, bytes] : expected)
                EXPECT_EQ(files.count(name) ? files.at(name) : QByteArray("<missing>"), bytes) << name.toStdString();
            for (const auto& entry : files)
                EXPECT_TRUE(expected.count(entry.first)) << "new file " << Name(entry).toStdString();

            const std::vector<QString> shown = Messages();
            if (!c.reported) {
                EXPECT_TRUE(shown.empty());
                continue;
            }
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(RecordedMessages()[0].kind, MessageKind::Exception);
            EXPECT_TRUE(shown[0].contains(ExtractFileName(path))) << shown[0].toStdString();
            EXPECT_TRUE(shown[0].contains(QString::fromLocal8Bit(std::strerror(error)))) << shown[0].toStdString();
        }
}

// A period file that could not be read at Open shows no lessons; the next save reads it
// again instead of writing that blank over the lessons it holds.
TEST_F(FileErrorsTest, APeriodThatCouldNotBeReadIsNotWrittenOver)
{
    WriteTimetable();
    const QByteArray period = Bytes(PeriodFile());
    DestroyForms();
    MakeForms();
    PutShownDate(2004, 10, 6);
    filecache::Clear();
    FailFileCallForTest(FileCall::Read, PeriodFile(), EIO, 1);
    Run([&] { Form1->OpenTimetable(programFolder + QStringLiteral("Team.dfd")); });
    ASSERT_EQ(Messages(MessageKind::Exception).size(), 1u);
    EXPECT_TRUE(Form1->LessonPanels[0][0]->Caption().isEmpty());
    ClearRecordedMessages();

    Run([&] { Form1->Panel1->Click(); });  // the class name: a save of the shown period
    EXPECT_EQ(Bytes(PeriodFile()), period);
    // The window now shows what the file holds.
    EXPECT_EQ(Form1->LessonPanels[0][0]->Caption(), QStringLiteral("B00"));
    EXPECT_TRUE(Messages().empty());
}

// A start line that is no number stops the reading at its day; the next save writes
// those days back as the file had them, and the pupil's own edit besides.
TEST_F(FileErrorsTest, ADamagedStartLineKeepsTheDaysAfterItThroughAnEdit)
{
    WriteTimetable();
    QStringList lines = Lines(PeriodFile());
    lines[document::StartLine(2)] = QStringLiteral("x9");
    WriteLines(PeriodFile(), lines);
    OpenFresh();
    ASSERT_EQ(Messages(MessageKind::Exception), std::vector<QString>{QStringLiteral("'x9' is not a valid integer value")});
    ClearRecordedMessages();

    // A class change, a notes keystroke, a lesson edit of Monday: each a save of the period.
    Run([&] { Form1->Panel1->Click(); });
    QTest::keyClick(Form1->NotesMemo->Widget(), Qt::Key_Z);
    SettleTypedNotes();
    SetModalHandler([](TForm* f) {
        if (f == Form11) {
            Form11->ComboBox1->SetText(QStringLiteral("EDITX"));
            return int(mrYes);
        }
        return int(mrCancel);
    });
    Run([&] { Form1->LessonPanelClick(Form1->LessonPanels[0][0]); });
    Run([&] { Form1->Lesson1Click(nullptr); });
    EXPECT_TRUE(Messages(MessageKind::Exception).empty());

    const QStringList saved = Lines(PeriodFile());
    EXPECT_EQ(saved.value(document::SubjectLine(0, 0)), QStringLiteral("EDITX"));
    EXPECT_EQ(saved.value(document::ClassNameLine), QStringLiteral("9z"));
    for (int i = document::StartLine(2); i < document::ClassNameLine; ++i)
        EXPECT_EQ(saved.value(i), lines.value(i)) << "line " << i;

    // A day the pupil fills after the damage is written as the grid shows it; the days
    // left alone keep their lines.
    Run([&] { Form1->LessonPanelClick(Form1->LessonPanels[3][0]); });
    Run([&] { Form1->Lesson1Click(nullptr); });
    const QStringList added = Lines(PeriodFile());
    EXPECT_EQ(added.value(document::StartLine(2)), QStringLiteral("x9"));
    EXPECT_EQ(added.value(document::SubjectLine(3, 0)), QStringLiteral("EDITX"));
    for (int i = document::StartLine(4); i < document::ClassNameLine; ++i)
        EXPECT_EQ(added.value(i), lines.value(i)) << "line " << i;
}

// A date change refused for a period list that does not read empties the grid; the lesson
// details under it show no lesson of the period shown before.
TEST_F(FileErrorsTest, ARefusedDateChangeLeavesNoLessonInTheDetails)
{
    WriteTimetable();
    OpenFresh();
    ASSERT_EQ(Form1->DetailLabels[0]->Caption(), QStringLiteral("B31"));
    WriteLines(ListFile(), {QString::number(s0), QStringLiteral("x")});
    ClearRecordedMessages();
    QTest::keyClick(Form1->Widget(), Qt::Key_W, Qt::AltModifier);
    ASSERT_EQ(Messages(MessageKind::Exception), std::vector<QString>{QStringLiteral("'x' is not a valid integer value")});
    EXPECT_TRUE(Form1->LessonPanels[3][1]->Caption().isEmpty());
    EXPECT_EQ(Form1->LoadedPeriod, -1);
    EXPECT_TRUE(Form1->DetailCaption->Caption().isEmpty()) << Form1->DetailCaption->Caption().toStdString() << " " << Form1->DetailLabels[0]->Caption().toStdString();
    for (int i : {0, 2, 4})
        EXPECT_TRUE(Form1->DetailLabels[i]->Caption().isEmpty()) << i;
}

}  // namespace
