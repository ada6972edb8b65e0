// The main window's start and closing, help, the interface texts and the small file
// helpers every part of the window uses.
#include "timetable/hovedform.h"

#include "platform/core/dateutils.h"
#include "platform/core/filesys.h"
#include "timetable/elev.h"
#include "timetable/ferieunit.h"
#include "timetable/gemdialog.h"
#include "timetable/klasse.h"
#include "timetable/laere.h"
#include "timetable/lektier.h"
#include "timetable/linkform.h"
#include "timetable/rettime.h"
#include "timetable/spoergeform.h"

namespace plandor {

// Joins all arguments with single spaces, so a name with spaces given unquoted as several
// arguments still makes one name: "my" and "class" give "my class.dfd". No arguments give an empty
// string, and no extension is added to it.
QString TimetableNameFromArguments(const QStringList& arguments)
{
    const QString name = arguments.join(QLatin1Char(' '));
    return name.isEmpty() ? name : name + QStringLiteral(".dfd");
}

void TForm1::FormShow(TObject*)
{
    // Texts come first: UntitledCaption and SchoolClassName are set there and read on the next two
    // lines.
    SetInterfaceTexts();
    Panel1->SetCaption(SchoolClassName);
    SetCaption(UntitledCaption);

    // Today is read once, so the three views and TodayDate below all get the same day even if
    // midnight passes meanwhile.
    const QDate today = Date();

    // Week rule as stored; "0" (also when nothing is stored) is Monday first.
    Form3->Button1Click(Form3->Button1);
    // Button1Click leaves the stored value in Button1's caption, which is compared here; any
    // caption other than "0" means Sunday first.
    if (Form3->Button1->Caption() == QLatin1String("0")) {
        SundayFirst = false;
        Mondayfirst1->SetChecked(true);
        // The start state is kept so that FormCloseQuery writes the rule back only when the menu
        // item was changed.
        MondayFirstAtStart = true;
    } else {
        SundayFirst = true;
        Mondayfirst1->SetChecked(false);
        MondayFirstAtStart = false;
    }

    // Log-on start of the tray reminder.
    Form3->Button4Click(Form3->Button4);
    // Only the caption "f" leaves the tray item unchecked; any other caption checks it.
    // TrayAtStart plays the same part as MondayFirstAtStart.
    if (Form3->Button4->Caption() == QLatin1String("f")) {
        Systemtray1->SetChecked(false);
        TrayAtStart = false;
    } else {
        Systemtray1->SetChecked(true);
        TrayAtStart = true;
    }

    // Built only after SundayFirst has been set from the stored rule.
    BuildWeekdayHeader();

    ShownDate.Year = static_cast<unsigned short>(today.year());
    ShownDate.Month = static_cast<unsigned short>(today.month());
    ShownDate.Day = static_cast<unsigned short>(today.day());
    // TodayDate is a copy, so later moves of ShownDate leave it on the start day.
    TodayDate = ShownDate;

    // The views are drawn before any timetable is opened, so a named file that cannot be read
    // still leaves a drawn calendar.
    ShowWeekColumn(ShownDate.Year, ShownDate.Month, ShownDate.Day);
    ShowWeekDays(ShownDate.Year, ShownDate.Month, ShownDate.Day);
    ShowMonthCalendar(ShownDate.Year, ShownDate.Month, ShownDate.Day);

    QStringList arguments;
    // Counting from 1 skips the program's own path, which ParamStr gives at index 0.
    for (int i = 1; i <= ParamCount(); ++i)
        arguments << ParamStr(i);
    // The layout freeze ends also when the named timetable cannot be read.
    try {
        OpenTimetableFromArguments(arguments);
    } catch (...) {
        ClosingPhase = false;
        throw;
    }

    ClosingPhase = false;
}

void TForm1::OpenTimetableFromArguments(const QStringList& arguments)
{
    // An argument of ".." becomes "...dfd", which the check below passes over.
    const QString name = TimetableNameFromArguments(arguments);
    // Only a file of the program folder itself: a name that would lead elsewhere, or that
    // a directory search would take as a pattern, is passed over like a missing file.
    if (!IsPlainFileName(name) || name == QLatin1String("...dfd") || name.contains(QLatin1Char('*'))
        || name.contains(QLatin1Char('?')))
        return;
    const QString path = ProgramFolder + name;
    // FilePresent finds visible ordinary files only, so a folder or hidden entry of that name is
    // not opened even where FileExists holds.
    if (FilePresent(path) && FileExists(path))
        OpenTimetable(path);
}

// Writes the week rule and tray setting back through Form3 only when they differ from their state
// at start. Button2's caption carries the rule to Button2Click ("0" Monday first, "1" Sunday
// first), and Button3's carries the tray setting ("1" on, "0" off).
void TForm1::FormCloseQuery(TObject*, bool&)
{
    // Set before the settings are written, and left set because closing always goes ahead.
    ClosingPhase = true;

    if (Mondayfirst1->Checked() && !MondayFirstAtStart) {
        Form3->Button2->SetCaption(QStringLiteral("0"));
        Form3->Button2Click(Form3->Button2);
    } else if (!Mondayfirst1->Checked() && MondayFirstAtStart) {
        Form3->Button2->SetCaption(QStringLiteral("1"));
        Form3->Button2Click(Form3->Button2);
    }

    if (Systemtray1->Checked() && !TrayAtStart) {
        Form3->Button3->SetCaption(QStringLiteral("1"));
        Form3->Button3Click(Form3->Button3);
    } else if (!Systemtray1->Checked() && TrayAtStart) {
        Form3->Button3->SetCaption(QStringLiteral("0"));
        Form3->Button3Click(Form3->Button3);
    }
    // Closing is always allowed.
}

void TForm1::FormActivate(TObject*)
{
    // The help file is set again on each activation, always from the program folder.
    Application->SetHelpFile(ProgramFolder + QStringLiteral("TIMETABLE1.html"));
}

void TForm1::Help2Click(TObject*)
{
    Application->HelpCommand(HELP_CONTENTS, 0);
}

void TForm1::Systemtray1Click(TObject*)
{
    // Only the checkmark changes here; the setting reaches storage when FormCloseQuery runs.
    Systemtray1->SetChecked(!Systemtray1->Checked());
}

void TForm1::InitProgramFolder()
{
    // The global qualifier is needed because the member of the same name hides the free function.
    ProgramFolder = ::ProgramFolder();
}

// The path goes to a directory search, so wildcards in it would match other files;
// OpenTimetableFromArguments turns those names away before calling.
bool TForm1::FilePresent(const QString& path)
{
    // Ordinary visible files only: no folders, no hidden entries.
    return !FindFiles(path, 0).empty();
}

void TForm1::EraseFile(const QString& path)
{
    DeleteFile(path);
}

// Sets the English texts of the main window and its dialogs. Each dialog is checked for null
// first, so only dialogs already created get their texts, while the main window's own controls are
// used directly. SchoolClassName is reset each call, and FormShow then shows it in Panel1.
void TForm1::SetInterfaceTexts()
{
    // Message texts.
    UntitledCaption = QStringLiteral("Time-table");
    // The default class name, shown in Panel1 until a timetable's lines give their own.
    SchoolClassName = QStringLiteral("Class");
    SaveCaptionText = QStringLiteral("Save ");
    StartTimeText = QStringLiteral("Start time ");
    FileExistText = QStringLiteral("File exist! Replace?");
    MustBeSavedInText = QStringLiteral("Your Time-Table MUST be saved in ");
    CopyFileErrorText = QStringLiteral("Copy file error!");
    ChangeLessonText = QStringLiteral("Change lesson ");
    DeleteClassText = QStringLiteral("Delete class ");
    AddLessonText = QStringLiteral("Add a new lesson to ");
    InsertLessonText = QStringLiteral("Put a new lesson in before ");
    OneHourADayText = QStringLiteral(
        "There must be at least one hour a day, ie. create a course named holiday by renaming the last hour to "
        "holiday.");
    DeleteText = QStringLiteral("Delete");
    HolidaysText = QStringLiteral("Holidays");
    // Shown by the holiday New item when DayNumber gives -1 for the start date.
    OlderThan1970Text = QStringLiteral("You can not sellect a date older than 1970.");
    HolidayUsedText = QStringLiteral("Holiday already used!");
    DeleteHolidayText = QStringLiteral("Do you want to delete this holiday?");
    InformationSchoolText = QStringLiteral("Information school");
    WeekText = QStringLiteral("week");
    HomeworkForText = QStringLiteral("Homework for ");
    LinksForText = QStringLiteral("Links for ");
    TeacherInfoText = QStringLiteral("Teacher info ");
    SchoolMatesText = QStringLiteral("School mates ");
    NotesWeekText = QStringLiteral("Notes week ");
    OpenElsewhereText = QStringLiteral("Time-Table already open in another window: ");

    // Hints and captions of the main window.
    MonthPanel->SetHint(QStringLiteral("pick a date"));
    MonthPanel->SetShowHint(true);
    WeekColumn->SetHint(QStringLiteral("Week numbers"));
    WeekColumn->SetShowHint(true);
    for (TPanel* column : DayColumns) {
        column->SetHint(QStringLiteral("Pick an hour"));
        column->SetShowHint(true);
    }
    opretskema->SetHint(QStringLiteral("Create new Time-Table"));
    BitBtn1->SetHint(QStringLiteral("Open Time-Table"));
    BitBtn2->SetHint(QStringLiteral("Save Time-Table"));
    mdned->SetHint(QStringLiteral("one month back"));
    mdop->SetHint(QStringLiteral("one month forward"));
    ned->SetHint(QStringLiteral("one year back"));
    op->SetHint(QStringLiteral("one year forward"));
    Panel1->SetHint(QStringLiteral("Class name"));
    // Labels 1 and 3 are fixed captions; 0, 2 and 4 hold the subject, teacher and room that
    // ShowLessonDetails fills and ClearLessonDetails empties.
    DetailLabels[1]->SetCaption(QStringLiteral("Teacher:"));
    DetailLabels[3]->SetCaption(QStringLiteral("Room:"));
    // The ampersand marks the letter used as the button's keyboard accelerator.
    HomeworkButton->SetCaption(QStringLiteral("Hom&ework"));
    LinksButton->SetCaption(QStringLiteral("Lin&ks"));
    TeacherButton->SetCaption(QStringLiteral("&Teacher"));
    StudentsButton->SetCaption(QStringLiteral("&Students"));

    // The question dialog.
    if (Form4) {
        // Form4 asks the holiday questions; the holiday code acts only when ShowModal returns
        // mrYes.
        Form4->Button1->SetCaption(QStringLiteral("Yes"));
        Form4->Button2->SetCaption(QStringLiteral("No"));
        Form4->Button3->SetCaption(QStringLiteral("Cancel"));
    }

    // ---- Texts of the other dialogs -------------------------------------------------------
    // Each dialog's texts are set here by the developer of that dialog, as its controls come.

    // The homework dialog.
    if (Form5) {
        Form5->Button1->SetCaption(QStringLiteral("Add Shortcut"));
        Form5->Button2->SetCaption(QStringLiteral("Delete"));
        Form5->Button4->SetCaption(QStringLiteral("Create file"));
        Form5->Panel1->SetCaption(QStringLiteral("Homework description"));
        Form5->Panel3->SetCaption(QStringLiteral("Shortcut to files"));
        Form5->CloseQuestionText = QStringLiteral("Save changes?");
        Form5->MissingExtTitle = QStringLiteral("Filetype missing! ie. wordfile.doc instead of just wordfile");
        Form5->NewFileTitle = QStringLiteral("Write filename for the new file");
        Form5->FileExistsText = QStringLiteral("File exist! Use Add shortcut instead.");
    }
    // The holiday dialog.
    if (FerieForm) {
        // AddHolidayRange takes Edit1's text as the holiday name, so this text becomes the name
        // when the user leaves it unchanged.
        FerieForm->Edit1->SetText(QStringLiteral("Name of holiday period"));
        FerieForm->Edit1->SetHint(QStringLiteral("ie. Christmas"));
        FerieForm->Edit1->SetShowHint(true);
        FerieForm->knapfra->SetHint(QStringLiteral("Pick new date"));
        FerieForm->knapfra->SetShowHint(true);
        FerieForm->knaptil->SetHint(QStringLiteral("Pick new date"));
        FerieForm->knaptil->SetShowHint(true);
        FerieForm->Label4->SetCaption(QStringLiteral("Color:"));
        FerieForm->ComboBox1->SetHint(QStringLiteral("Pick color of date"));
    }
    // The lesson dialog.
    if (Form11) {
        Form11->Label1->SetCaption(QStringLiteral("Lesson"));
        Form11->Label2->SetCaption(QStringLiteral("Room"));
        Form11->Label3->SetCaption(QStringLiteral("Teacher"));
    }
    // The links dialog.
    if (Form6) {
        Form6->Button1->SetCaption(QStringLiteral("Add Link"));
        Form6->Button2->SetCaption(QStringLiteral("Delete Link"));
    }
    // The contact card dialog.
    if (Form7) {
        Form7->Label1->SetCaption(QStringLiteral("Phone:"));
        Form7->Label2->SetCaption(QStringLiteral("Name & addrs."));
        Form7->Label3->SetCaption(QStringLiteral("Email addrs."));
    }
    // The classmates dialog.
    if (Form8) {
        Form8->Button2->SetCaption(QStringLiteral("Add"));
        Form8->Button3->SetCaption(QStringLiteral("Delete"));
    }
    // The class dialog.
    if (Form12) {
        Form12->SetCaption(QStringLiteral("Name"));
        Form12->Label1->SetCaption(QStringLiteral("Write the name of your class"));
    }
}

}  // namespace plandor
