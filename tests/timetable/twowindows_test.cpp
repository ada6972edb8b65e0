// The period files changed under an open window: no other window opens a timetable that
// window B shows, but the files may still change from outside it (a copy, a sync, an older
// program). While B shows a date, they change as another window's save of an insert, a
// rewrite or a retirement leaves them; then B saves. No period's lessons ever end up in
// another period's file.
#include "periods_fixture.h"

#include "timetable/lektier.h"
#include "timetable/model/periods.h"

#include <QTest>

using namespace plandor;

namespace {

class TwoWindowsTest : public PeriodsWindowTest {
protected:
    void SetUp() override
    {
        PeriodsWindowTest::SetUp();
        CreateForm(Form5);
        SetModalHandler([](TForm* f) {
            if (f == Form5)
                Form5->Memo1->Lines().Add(QStringLiteral("Homework of B"));
            return int(f == Form5 ? mrYes : mrCancel);
        });
    }

    // What the other window's save of an edit in the week of monday leaves on disk.
    void OtherWindowSaves(int monday, const QString& subject)
    {
        TStringList list;
        periods::LoadPeriodList(userFolder, list);
        periods::PeriodTable table;
        periods::BuildPeriodTable(table, list, QStringLiteral("Team.dfd"));
        int loaded = periods::ChoosePeriod(table, monday);
        int pending = monday;
        WritePeriod(root.path() + QStringLiteral("/doc"), subject);
        TStringList doc;
        doc.LoadFromFile(root.path() + QStringLiteral("/doc"));
        const periods::SaveOutcome outcome = periods::SavePeriod(
            table, loaded, pending, list, doc, {programFolder, userFolder, programFolder + QStringLiteral("Team.dfd")});
        ASSERT_TRUE(outcome.documentWritten);
    }

    QString PeriodSubject(int i) const { return i == 0 ? MainSubject() : SSubject(i); }
};

TEST_F(TwoWindowsTest, ASaveAfterTheOtherWindowChangedThePeriodsWritesOnlyTheShownPeriod)
{
    enum Other {
        Insert,
        Append,
        Rewrite,
        Retire
    };
    enum Action {
        NotesKey,
        LessonEdit,
        HomeworkOk
    };
    const char* otherNames[] = {"insert", "append", "rewrite in place", "retirement at 81 periods"};
    const char* actionNames[] = {"notes keystroke", "lesson edit", "homework OK"};
    for (Other other : {Insert, Append, Rewrite, Retire})
        for (Action action : {NotesKey, LessonEdit, HomeworkOk}) {
            // Periods from weekly Mondays; 81 of them for a retirement.
            std::vector<int> starts;
            const int count = other == Retire ? 81 : 3;
            const QDate first(2009, 8, 3);
            for (int i = 0; i < count; ++i)
                starts.push_back(Day(2009, 8, 3) + (other == Retire ? 7 * i : std::vector<int>{0, 63, 91}[i]));
            // B shows a Wednesday of the first, a middle and the last period.
            std::vector<int> shownPeriods{0, count / 2, count - 1};
            if (other == Insert)
                shownPeriods.push_back(0);  // a later week of the first period, which the insert takes
            for (size_t n = 0; n < shownPeriods.size(); ++n) {
                const int shownPeriod = shownPeriods[n];
                const QDate shown = first.addDays(starts[shownPeriod] - starts[0] + 2 + (n == 3 ? 35 : 0));
                SCOPED_TRACE(std::string(otherNames[other]) + ", " + actionNames[action] + ", B on "
                             + shown.toString(Qt::ISODate).toStdString());
                DestroyForms();
                ASSERT_TRUE(QDir(userFolder).removeRecursively());
                MakeUserFolder(QStringLiteral("Team"));
                CreateForms();
                CreateForm(Form5);
                ShowMainWindow();
                for (int i = 0; i < count; ++i)
                    WritePeriod(i == 0 ? programFolder + QStringLiteral("Team.dfd") : userFolder + QStringLiteral("S%1.dfd").arg(i),
                                QStringLiteral("P%1").arg(i));
                WriteList(starts);
                Open(shown.year(), shown.month(), shown.day());
                ASSERT_EQ(form->LoadedPeriod, shownPeriod);

                // The other window: its edit's Monday and what the periods then are.
                int monday = 0;
                switch (other) {
                case Insert: monday = Day(2009, 9, 7); break;
                case Append: monday = starts.back() + 28; break;
                case Rewrite: monday = starts[1]; break;
                case Retire: monday = starts.back() + 28; break;
                }
                OtherWindowSaves(monday, QStringLiteral("OTHER"));
                if (HasFatalFailure())
                    return;
                // The start of the period B's date then lies in: B's edit may take its lessons.
                periods::PeriodTable between;
                periods::BuildPeriodTable(between, TStringList(ListLines()), QStringLiteral("Team.dfd"));
                const int shownStart = between.start[periods::ChoosePeriod(between, Day(shown.year(), shown.month(), shown.day()))];

                switch (action) {
                case NotesKey:
                    QTest::keyClick(form->NotesMemo->Widget(), Qt::Key_Z);
                    SettleTypedNotes();
                    break;
                case LessonEdit: EditMonday(QStringLiteral("BEDIT")); break;
                case HomeworkOk:
                    // Homework reads the periods again; the lesson edit after it must still find its own.
                    Application->CallHandler([&] { form->LessonPanelClick(form->LessonPanels[0][0]); });
                    Application->CallHandler([&] { form->HomeworkButton->Click(); });
                    EditMonday(QStringLiteral("BEDIT"));
                    break;
                }
                DestroyForms();

                // Each period file holds the lessons of the period that starts there: its
                // own, the other window's, or B's edit in the period of B's date.
                const QStringList list = ListLines();
                periods::PeriodTable table;
                periods::BuildPeriodTable(table, TStringList(list), QStringLiteral("Team.dfd"));
                const int bPeriod = periods::ChoosePeriod(table, Day(shown.year(), shown.month(), shown.day()));
                for (int i = 0; i < table.count; ++i) {
                    SCOPED_TRACE(i);
                    const QString subject = PeriodSubject(i);
                    const auto own = std::find(starts.begin(), starts.end(), int(table.start[i]));
                    QStringList allowed;
                    if (table.start[i] == monday)
                        allowed << QStringLiteral("OTHER");
                    // The last write of a file wins: B may write its period's lessons again.
                    if (own != starts.end() && (table.start[i] != monday || i == bPeriod))
                        allowed << QStringLiteral("P%1").arg(own - starts.begin());
                    if (i == bPeriod && action != NotesKey)
                        allowed << QStringLiteral("BEDIT");
                    EXPECT_TRUE(allowed.contains(subject)) << subject.toStdString() << " in period " << i
                                                           << ", allowed " << allowed.join(',').toStdString();
                }
                // No period file lies beyond the list.
                EXPECT_FALSE(QFile::exists(userFolder + QStringLiteral("S%1.dfd").arg(table.count)));
                // Every period the other window left in place keeps its lessons somewhere.
                for (int k = other == Retire ? 1 : 0; k < count; ++k) {
                    if (other == Rewrite && k == 1)
                        continue;
                    bool found = false;
                    for (int i = 0; i < table.count; ++i)
                        found = found || PeriodSubject(i) == QStringLiteral("P%1").arg(k)
                            || (starts[k] == shownStart && PeriodSubject(i) == QStringLiteral("BEDIT"));
                    EXPECT_TRUE(found) << "P" << k;
                }
            }
        }
}

}  // namespace
