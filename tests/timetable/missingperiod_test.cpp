// A missing period file reads as the period shown before only when that period is one of
// the same timetable; the first period read after a start, an Open or a New reads as the
// blank timetable, never as the names file or another timetable read into the same buffer.
#include "files_fixture.h"

#include "fileutil.h"

#include "timetable/model/catalogue.h"
#include <QDir>

using namespace plandor;

namespace {

// Today, Wednesday 8 September 2004, lies in period 1 of Team, from Monday 6 September;
// its file S1.dfd is missing.
class MissingPeriodTest : public FilesWindowTest {
protected:
    void CreateMoreForms() override
    {
        WriteNamed(QStringLiteral("Team"), {QString::number(Monday - 7 * 30), QString::number(Monday)});
        WriteNamed(QStringLiteral("Blue"), {QString::number(Monday)});
    }

    void WriteNamed(const QString& name, const QStringList& list)
    {
        document::skemadag days[document::DayCount];
        document::ClearTimetable(days);
        for (int d = 0; d < document::DayCount; ++d) {
            days[d].start = 900;
            days[d].subject[0] = name + QStringLiteral(" lesson");
        }
        WriteTimetable(name, days, list, name + QStringLiteral(" class"));
    }

    // The window shows the blank timetable: every day from 08:00 with "Empty", no class.
    void ExpectBlank()
    {
        for (int d = 0; d < document::DayCount; ++d) {
            EXPECT_EQ(form->DayRecords[d].start, 800) << d;
            EXPECT_EQ(form->DayRecords[d].subject[0], QStringLiteral("Empty")) << d;
        }
        EXPECT_EQ(form->Panel1->Caption(), QString());
        EXPECT_TRUE(Errors().empty()) << Errors().front().toStdString();
    }

    // Monday's lesson changed to Art, then what the edit wrote.
    void EditMondayAndExpectOnlyIt()
    {
        answers[Form11] = [] {
            Form11->ComboBox1->SetText(QStringLiteral("Art"));
            return int(mrYes);
        };
        ClickCell(0, 0);
        Run([&] { form->Lesson1Click(nullptr); });
        const QString s1 = programFolder + QStringLiteral("Team/S1.dfd");
        document::skemadag days[document::DayCount];
        ReadDays(s1, days);
        EXPECT_EQ(days[0].subject[0], QStringLiteral("Art"));
        for (int d = 0; d < document::DayCount; ++d)
            EXPECT_EQ(days[d].start, 800) << d;
        EXPECT_EQ(days[1].subject[0], QStringLiteral("Empty"));
        EXPECT_EQ(Lines(s1).value(185), QString());
        EXPECT_FALSE(readText(programFolder + QStringLiteral("Team/") + catalogue::CatalogueFileName())
                         .contains(QStringLiteral("Blue")));
        EXPECT_TRUE(Errors().empty());
    }
};

// Started on Team with the names file read into the buffer at start: no "'Jan' is not a
// valid integer value", the blank timetable, and an edit writes only itself.
TEST_F(MissingPeriodTest, AtStartTheMissingPeriodReadsAsTheBlankTimetable)
{
    DestroyForms();
    ASSERT_TRUE(QFile::copy(QDir(QStringLiteral(QUORVEL_PROGRAM_DIR)).filePath(QStringLiteral("sp06.txt")),
                            programFolder + QStringLiteral("sp06.txt")));
    ASSERT_TRUE(QFile::exists(programFolder + QStringLiteral("sp06.txt")));
    CreateForms();
    CreateForm(Form11);
    ShowMainWindow();
    ASSERT_EQ(form->Memo1.Get(0), QStringLiteral("Jan"));
    Run([&] { form->OpenTimetableFromArguments({QStringLiteral("Team")}); });
    ASSERT_EQ(form->Caption(), QStringLiteral("Team.dfd"));
    ASSERT_EQ(form->LoadedPeriod, 1);
    ExpectBlank();
    EditMondayAndExpectOnlyIt();
}

// New "Team" over the existing Team while Blue is open: none of Blue's lessons or class
// are shown as Team's or written into Team's files.
TEST_F(MissingPeriodTest, NewOverAnExistingNameReadsNoneOfTheTimetableShownBefore)
{
    files = {programFolder + QStringLiteral("Blue.dfd")};
    Run([&] { form->Open1Click(nullptr); });
    ASSERT_EQ(form->LessonPanels[0][0]->Caption(), QStringLiteral("Blue lesson"));
    answers[newtime] = [] {
        newtime->Edit1->SetText(QStringLiteral("Team"));
        return int(mrYes);
    };
    Run([&] { form->opretskemaClick(nullptr); });
    ASSERT_EQ(form->Caption(), QStringLiteral("Team.dfd"));
    ExpectBlank();
    EditMondayAndExpectOnlyIt();
}

// Within one timetable a missing period file still reads as the period shown before.
TEST_F(MissingPeriodTest, WithinATimetableTheMissingPeriodReadsAsThePeriodShownBefore)
{
    PutShownDate(2004, 9, 1);
    files = {programFolder + QStringLiteral("Team.dfd")};
    Run([&] { form->Open1Click(nullptr); });
    ASSERT_EQ(form->LoadedPeriod, 0);
    ShowDate(2004, 9, 8);
    EXPECT_EQ(form->LoadedPeriod, 1);
    EXPECT_EQ(form->DayRecords[0].subject[0], QStringLiteral("Team lesson"));
    EXPECT_EQ(form->Panel1->Caption(), QStringLiteral("Team class"));
}

}  // namespace
