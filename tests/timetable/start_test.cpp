// Start and closing of the main window: texts, the two options read at start and written
// back at closing only when changed, the timetable named on the command line, help, and
// the question dialog.
#include "mainwindow_fixture.h"

#include "platform/core/shell.h"
#include "platform/widgets/help.h"
#include "timetable/model/document.h"

using namespace plandor;

namespace {

// Start builds every form and calls Form1's show handler directly; by then the stored options have
// been read into the menu items and the AtStart fields.
class StartTest : public MainWindowTest {
protected:
    void Start()
    {
        CreateForms();
        Form1->FormShow(Form1);
    }
    // Close also frees the controls created at run time, which is why WeekColumn must be null
    // afterwards.
    void CloseWindow()
    {
        Form1->Close();
        EXPECT_EQ(Form1->WeekColumn, nullptr);  // the closing freed the run-time controls
    }
};

TEST_F(StartTest, FirstStartWithAnEmptyRegistryShowsTheDefaultsAndClosingWritesNothing)
{
    Start();
    EXPECT_EQ(Form1->Caption(), QStringLiteral("Time-table"));
    EXPECT_EQ(Form1->UntitledCaption, QStringLiteral("Time-table"));
    EXPECT_EQ(Form1->Panel1->Caption(), QStringLiteral("Class"));
    EXPECT_EQ(Form1->Panel1->Hint(), QStringLiteral("Class name"));
    EXPECT_EQ(Form1->HomeworkButton->Caption(), QStringLiteral("Hom&ework"));
    EXPECT_EQ(Form1->LinksButton->Caption(), QStringLiteral("Lin&ks"));
    EXPECT_EQ(Form1->TeacherButton->Caption(), QStringLiteral("&Teacher"));
    EXPECT_EQ(Form1->StudentsButton->Caption(), QStringLiteral("&Students"));
    EXPECT_FALSE(Form1->StudentsButton->Enabled());
    EXPECT_EQ(Form1->DetailLabels[1]->Caption(), QStringLiteral("Teacher:"));
    EXPECT_EQ(Form1->DetailLabels[3]->Caption(), QStringLiteral("Room:"));
    // Hints of parents show on the controls inside them.
    EXPECT_EQ(Form1->LessonPanels[2][5]->EffectiveHint(), QStringLiteral("Pick an hour"));
    EXPECT_EQ(Form1->MonthDayLabels[0]->EffectiveHint(), QStringLiteral("pick a date"));
    EXPECT_EQ(Form1->WeekLabels[0]->EffectiveHint(), QStringLiteral("Week numbers"));
    EXPECT_EQ(Form1->mdned->EffectiveHint(), QStringLiteral("one month back"));
    EXPECT_EQ(Form4->Button1->Caption(), QStringLiteral("Yes"));
    EXPECT_EQ(Form4->Button3->Caption(), QStringLiteral("Cancel"));

    // Mondayfirst1 and SundayFirst always hold opposite views of one option; the AtStart fields
    // keep what was read, so closing can tell whether anything changed.
    EXPECT_TRUE(Form1->Mondayfirst1->Checked());
    EXPECT_FALSE(Form1->SundayFirst);
    EXPECT_TRUE(Form1->MondayFirstAtStart);
    EXPECT_FALSE(Form1->Systemtray1->Checked());
    EXPECT_FALSE(Form1->TrayAtStart);
    EXPECT_EQ(Form1->TodayDate.Year, 2024);
    EXPECT_EQ(Form1->ShownDate.Month, 3);
    EXPECT_EQ(Form1->ShownDate.Day, 13);
    EXPECT_FALSE(Form1->ClosingPhase);

    CloseWindow();
    EXPECT_TRUE(Form1->ClosingPhase);
    // Closing with unchanged defaults does not even create the HKLM store file.
    EXPECT_FALSE(QFile::exists(RegistryFile(HKEY_LOCAL_MACHINE)));
}

// "Mandag" = "1" means Sunday first, and any non-empty run entry shows the tray option as on;
// toggling it twice ends where it began, so the store bytes stay identical.
TEST_F(StartTest, StoredSettingsAreShownAndUnchangedOrTwiceToggledOptionsWriteNothing)
{
    SetValue(ProductKey, QStringLiteral("Mandag"), QStringLiteral("1"));
    SetValue(RunKey, LogonStartValue, QStringLiteral("/somewhere/notivo"));
    const QByteArray before = StoreBytes();
    Start();
    EXPECT_TRUE(Form1->SundayFirst);
    EXPECT_FALSE(Form1->Mondayfirst1->Checked());
    EXPECT_TRUE(Form1->Systemtray1->Checked());
    EXPECT_TRUE(Form1->TrayAtStart);

    Form1->Systemtray1->Click();
    EXPECT_FALSE(Form1->Systemtray1->Checked());
    Form1->Systemtray1->Click();
    CloseWindow();
    EXPECT_EQ(StoreBytes(), before);
}

TEST_F(StartTest, ClosingWritesTheOptionsThatChanged)
{
    SetValue(ProductKey, QStringLiteral("Directory"), QStringLiteral("/opt/Quorvel"));
    Start();
    // Switching Monday first off is stored as "Mandag" = "1"; the run entry is "Directory" plus
    // "/notivo".
    Form1->Mondayfirst1->SetChecked(false);  // Monday first switched off
    Form1->Systemtray1->Click();             // start in system tray switched on
    ASSERT_TRUE(Form1->Systemtray1->Checked());
    CloseWindow();
    EXPECT_EQ(Value(ProductKey, QStringLiteral("Mandag")), QStringLiteral("1"));
    EXPECT_EQ(Value(RunKey, LogonStartValue), QStringLiteral("/opt/Quorvel/notivo"));
}

TEST_F(StartTest, SwitchingBackToMondayFirstAndTrayOffWritesZeroAndDeletesTheEntry)
{
    SetValue(ProductKey, QStringLiteral("Mandag"), QStringLiteral("1"));
    SetValue(RunKey, LogonStartValue, QStringLiteral("/opt/Quorvel/notivo"));
    Start();
    Form1->Mondayfirst1->SetChecked(true);
    Form1->Systemtray1->Click();
    CloseWindow();
    // Going back to Monday first writes "0" rather than removing the value, while tray off deletes
    // the run entry.
    EXPECT_EQ(Value(ProductKey, QStringLiteral("Mandag")), QStringLiteral("0"));
    EXPECT_FALSE(Value(RunKey, LogonStartValue));
}

// The words of the command line name a file only when it lies in the program folder itself; names
// containing path steps, parent references or wildcards are passed over.
TEST_F(StartTest, CommandLineNamesATimetableOfTheProgramFolderOnly)
{
    document::skemadag days[document::DayCount];
    document::ClearTimetable(days);
    TStringList timetable;
    document::TimetableToLines(days, QStringLiteral("7b"), timetable);
    QDir().mkpath(programFolder + QStringLiteral("a"));
    // "a/b.dfd" is saved into the subfolder "a" made just above, so the "a/b" case has a real file
    // it must still refuse.
    for (const char* name : {"Team Blue.dfd", "Team.dfd.dfd", "Team.dfd", "...dfd", "a*.dfd", "a/b.dfd"})
        timetable.SaveToFile(programFolder + QString::fromLatin1(name));
    timetable.SaveToFile(root.path() + QStringLiteral("/x.dfd"));
    Start();

    const struct {
        QStringList words;
        const char* opened;  // nullptr: passed over
    } cases[] = {
        {{}, nullptr},
        {{QStringLiteral("Team"), QStringLiteral("Blue")}, "Team Blue.dfd"},
        {{QStringLiteral("Team Blue")}, "Team Blue.dfd"},
        {{QStringLiteral("Team.dfd")}, "Team.dfd.dfd"},
        {{QStringLiteral("Nobody")}, nullptr},
        {{QStringLiteral("../x")}, nullptr},
        {{QStringLiteral("a/b")}, nullptr},
        {{QStringLiteral("..")}, nullptr},
        {{QStringLiteral("a*")}, nullptr},
        {{QStringLiteral("T*")}, nullptr},
    };
    // Resetting the path and caption before each case keeps an earlier successful open from making
    // a later passed-over case look opened.
    for (const auto& c : cases) {
        Form1->TimetablePath.clear();
        Form1->SetCaption(Form1->UntitledCaption);
        Form1->OpenTimetableFromArguments(c.words);
        if (c.opened) {
            EXPECT_EQ(Form1->TimetablePath, programFolder + QString::fromLatin1(c.opened)) << c.opened;
            EXPECT_EQ(Form1->Caption(), QString::fromLatin1(c.opened));
        } else {
            EXPECT_TRUE(Form1->TimetablePath.isEmpty()) << c.words.join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(Form1->Caption(), QStringLiteral("Time-table"));
        }
    }
}

// The words are joined with single blanks and ".dfd" is always appended, even when the name
// already ends in it; no words give an empty string.
TEST(TimetableNameFromArguments, JoinsTheWordsWithSingleBlanks)
{
    EXPECT_EQ(TimetableNameFromArguments({}), QString());
    EXPECT_EQ(TimetableNameFromArguments({QStringLiteral("Team"), QStringLiteral("Blue")}),
              QStringLiteral("Team Blue.dfd"));
    // A command line with three blanks between two words splits into two words.
    EXPECT_EQ(TimetableNameFromArguments(SplitCommandLine(QStringLiteral("Team   Blue"))),
              QStringLiteral("Team Blue.dfd"));
    EXPECT_EQ(TimetableNameFromArguments({QStringLiteral("Team.dfd")}), QStringLiteral("Team.dfd.dfd"));
}

// The recorder captures each help call; FormActivate sets the help file to the program folder plus
// "TIMETABLE1.html", and Help2 (F1 without modifiers) asks for its contents with data 0.
TEST_F(StartTest, HelpNamesTheHelpFileAndShowsItsContents)
{
    std::vector<HelpCall> calls;
    SetHelpRecorder([&](const HelpCall& c) { calls.push_back(c); });
    InstallHelpSystem();
    Start();
    Form1->FormActivate(Form1);
    EXPECT_EQ(Application->HelpFile(), programFolder + QStringLiteral("TIMETABLE1.html"));
    Form1->Help2->Click();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].command, HELP_CONTENTS);
    EXPECT_EQ(calls[0].data, 0);
    EXPECT_EQ(calls[0].file, programFolder + QStringLiteral("TIMETABLE1.html"));
    EXPECT_EQ(Form1->Help2->ShortCut(), ShortCut(VK_F1, TShiftState()));
}

TEST_F(StartTest, QuestionDialogGivesYesNoCancelAndTheCloseBoxGivesCancel)
{
    Start();
    TButton* buttons[] = {Form4->Button1, Form4->Button2, Form4->Button3};
    // 6, 7 and 2 are the standard Windows dialog results for Yes, No and Cancel, in the order of
    // the three buttons.
    const int results[] = {6, 7, 2};
    for (int i = 0; i < 3; ++i) {
        // The handler captures i by reference; this is sound because ShowModal runs it before
        // returning, while i still names this pass's button.
        SetModalHandler([&](TForm* form) {
            EXPECT_EQ(form, Form4);
            buttons[i]->Click();
            return form->ModalResult();
        });
        EXPECT_EQ(Form4->ShowModal(), results[i]);
    }
    // Closing through the close box gives 2, the same as Cancel; the dialog border offers only the
    // system menu.
    SetModalHandler([](TForm* form) {
        form->Close();
        return form->ModalResult();
    });
    EXPECT_EQ(Form4->ShowModal(), 2);
    EXPECT_EQ(Form4->BorderStyle(), bsDialog);
    EXPECT_EQ(Form4->BorderIcons(), TBorderIcons{biSystemMenu});
}

}  // namespace
