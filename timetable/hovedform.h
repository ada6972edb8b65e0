#pragma once
// The main window of the timetable program: the week grid of lessons, the week column,
// the month calendar, the week notes and the lesson details, and all the state the
// window's operations share. The members are declared here once; their definitions are
// split by concern over the hovedform*.cpp files named at each group below.
#include "platform/core/classes.h"
#include "platform/core/filelock.h"
#include "platform/widgets/controls.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/forms.h"
#include "platform/widgets/menus.h"
#include "timetable/model/dates.h"
#include "timetable/model/document.h"
#include "timetable/model/holidays.h"
#include "timetable/model/homework.h"
#include "timetable/model/periods.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>

namespace plandor {

// A date as the views keep it.
struct TShownDate {
    unsigned short Year = 0;
    unsigned short Month = 0;
    unsigned short Day = 0;
};

// The selected lesson slot: column 1..5 (Monday..Friday), row 0..11.
struct TSelectedCell {
    int Col = 0;
    int Row = 0;
};

// The program's arguments joined with single blanks, plus ".dfd"; empty when there are none.
QString TimetableNameFromArguments(const QStringList& arguments);

class TForm1 : public TForm {
public:
    explicit TForm1(TComponent* Owner);
    ~TForm1() override;

    // ---- Designed controls ---------------------------------------------------------------
    TBitBtn* opretskema;  // new timetable
    TBitBtn* BitBtn1;     // open
    TBitBtn* BitBtn2;     // save
    TBitBtn* BitBtn3;     // today
    TPanel* Panel1;       // class name
    TBitBtn* ned;         // year back
    TBitBtn* op;          // year forward
    TBitBtn* mdned;       // month back
    TBitBtn* mdop;        // month forward
    // Hidden accelerator buttons; their click does nothing, the keys are handled by FormKeyDown.
    TButton* Button1;  // "&M"
    TButton* Button2;  // "&W"
    TButton* Button3;  // "&D"
    TButton* Button4;  // "&Y"
    TButton* Button5;  // "&L"
    TSaveDialog* SaveDialog1;
    TOpenDialog* OpenDialog1;

    TMainMenu* MainMenu1;
    TMenuItem* File1;
    TMenuItem* Nytskema;
    TMenuItem* N1;
    TMenuItem* Open1;
    TMenuItem* N2;
    TMenuItem* Save1;
    TMenuItem* SaveAs1;
    TMenuItem* N3;
    TMenuItem* Convertto;
    TMenuItem* Timetable;
    TMenuItem* Calendar1;
    TMenuItem* Edit1;
    TMenuItem* moedetid1;
    TMenuItem* Lesson1;
    TMenuItem* Delete1;
    TMenuItem* Add1;
    TMenuItem* Insert1;
    TMenuItem* Zived1;
    TMenuItem* Dato1;
    TMenuItem* nyhelligdag;
    TMenuItem* slethelligdag;
    TMenuItem* Skole1;
    TMenuItem* klasse1;
    TMenuItem* Options1;
    TMenuItem* Mondayfirst1;
    TMenuItem* Systemtray1;
    TMenuItem* Removelesson1;
    TMenuItem* Help1;
    TMenuItem* Help2;

    TPopupMenu* PopupMenu1;
    TMenuItem* moedetid2;
    TMenuItem* Lesson2;
    TMenuItem* Delete2;
    TMenuItem* Add2;
    TMenuItem* Insert2;

    // Line buffers: each holds one file's lines while it is read or written.
    TStringList Memo1;  // timetable period file; "sp06.txt" during construction
    TStringList Memo2;  // side files and pages (week file, lek.flk, cards, classmates, HTML)
    TStringList Memo3;  // the period list "fratil.dfd"
    TStringList Memo4;  // the lesson catalogue "fagl.txt"
    TStringList Memo5;  // one holiday month file

    // ---- Run-time controls (built by the constructor, freed by FormClose) ----------------
    TPanel* DayHeaders[5] = {};
    TPanel* DayColumns[5] = {};
    TPanel* LessonPanels[5][12] = {};
    TLabel* DayNameLabels[5] = {};
    TLabel* DayNumberLabels[5] = {};
    TLabel* YearLabels[5] = {};
    TLabel* MonthLabels[5] = {};
    TLabel* HolidayLabels[5] = {};
    TPanel* WeekColumn = nullptr;
    TPanel* WeekYearPanel = nullptr;
    TLabel* WeekLabels[53] = {};
    TPanel* MonthPanel = nullptr;
    TPanel* WeekdayStrip = nullptr;
    TLabel* MonthDayLabels[31] = {};
    TLabel* MonthNameLabel = nullptr;
    TPanel* BottomPanel = nullptr;
    TPanel* DetailCaption = nullptr;
    TPanel* NotesHolder = nullptr;
    TMemo* NotesMemo = nullptr;
    TPanel* ButtonPanel = nullptr;
    TButton* HomeworkButton = nullptr;
    TButton* LinksButton = nullptr;
    TButton* TeacherButton = nullptr;
    TButton* StudentsButton = nullptr;
    TLabel* DetailLabels[5] = {};

    // ---- State ---------------------------------------------------------------------------
    document::skemadag DayRecords[5];    // the loaded period, Monday..Friday
    QString TimetablePath;               // main file of the open timetable
    bool SundayFirst = false;            // week rule
    dates::DayMonthNames DayMonthNames;  // from "sp06.txt", else the locale
    TPanel* SelectedLessonPanel = nullptr;

    TShownDate ShownDate;
    TShownDate TodayDate;
    // The date a redraw is drawing, or has just drawn, with no part failed: the lesson-cell
    // selection that follows it, on that same date, has nothing to draw again.
    bool DrawnDateValid = false;
    TShownDate DrawnDate;
    unsigned short ShownWeek = 0;
    unsigned short WeekColumnYear = 0;
    TSelectedCell SelectedCell;
    int RowShift[5] = {};        // rows each day was drawn down by the last grid fill
    int ScreenLayout = 0;        // 1, 2 or 3
    int LoadedPeriod = 0;        // -1: none, forces the next load
    int LoadedPeriodStart = -1;  // the loaded period's start as its table gave it
    // The lines the loaded period was read from and how many days they gave before a start
    // line that is no number stopped the reading: a save writes the days it could not read
    // back as they were.
    QStringList PeriodFileLines;
    int PeriodDaysRead = document::DayCount;
    int PendingPeriodStart = 0;  // -1 at start, 0 none pending
    bool TimetableOpen = false;
    bool WriteWholeTimetable = false;
    bool LoadingTimetable = false;
    bool ClosingPhase = false;  // layout freeze
    bool TimetableModified = false;
    bool WeekFilesActive = false;
    bool NotesModified = false;
    bool MondayFirstAtStart = false;
    // A key's step is running; the keys that come meanwhile wait in TypedAheadKeys and run
    // one after the other as their own steps when it ends.
    bool KeyStepRunning = false;
    std::deque<std::function<void()>> TypedAheadKeys;
    bool TrayAtStart = false;
    QString ProgramFolder;  // with trailing "/"
    QString UserFolder;     // ProgramFolder + timetable name + "/"
    QString SchoolClassName;
    QString NotesFileName;
    QString WeekdayAbbreviations[7];
    QString WeekdayHeader;
    // 5 days x 12 slots x (shortcuts, texts) of the shown week; made by the constructor,
    // freed by FormClose.
    homework::HomeworkLists* WeekHomework = nullptr;
    periods::PeriodTable frada;
    feriedage HolidayMonths[3];  // previous, shown and next month
    // Held while this window shows a timetable: no other window opens it meanwhile.
    TFileLock TimetableLock;

    // Message texts, given their values by SetInterfaceTexts.
    QString UntitledCaption;        // "Time-table"
    QString SaveCaptionText;        // "Save "
    QString StartTimeText;          // "Start time "
    QString FileExistText;          // "File exist! Replace?"
    QString MustBeSavedInText;      // "Your Time-Table MUST be saved in "
    QString CopyFileErrorText;      // "Copy file error!"
    QString ChangeLessonText;       // "Change lesson "
    QString DeleteClassText;        // "Delete class "
    QString AddLessonText;          // "Add a new lesson to "
    QString InsertLessonText;       // "Put a new lesson in before "
    QString OneHourADayText;        // "There must be at least one hour a day, ..."
    QString DeleteText;             // "Delete"
    QString HolidaysText;           // "Holidays"
    QString OlderThan1970Text;      // "You can not sellect a date older than 1970."
    QString HolidayUsedText;        // "Holiday already used!"
    QString DeleteHolidayText;      // "Do you want to delete this holiday?"
    QString InformationSchoolText;  // "Information school"
    QString WeekText;               // "week"
    QString HomeworkForText;        // "Homework for "
    QString LinksForText;           // "Links for "
    QString TeacherInfoText;        // "Teacher info "
    QString SchoolMatesText;        // "School mates "
    QString NotesWeekText;          // "Notes week "
    QString OpenElsewhereText;      // "Time-Table already open in another window: "

    // ---- Construction, layout and closing (hovedform.cpp) ---------------------------------
    void FormResize(TObject* Sender);
    void FormClose(TObject* Sender, TCloseAction& Action);

    // ---- What a screen reader is told (hovedform_access.cpp) -------------------------------
    void DescribeForReaders();

    // ---- Start, closing, help, texts, file helpers (hovedform_start.cpp) ------------------
    void FormShow(TObject* Sender);
    void FormCloseQuery(TObject* Sender, bool& CanClose);
    void FormActivate(TObject* Sender);
    void Help2Click(TObject* Sender);
    void Systemtray1Click(TObject* Sender);
    void SetInterfaceTexts();
    void InitProgramFolder();
    bool FilePresent(const QString& path);
    void EraseFile(const QString& path);
    // Opens the timetable the arguments name when that file lies in the program folder.
    void OpenTimetableFromArguments(const QStringList& arguments);

    // ---- Dates, week column, day headers, month calendar, navigation, keys
    //      (hovedform_dates.cpp) -----------------------------------------------------------
    bool LeapYear(int y);
    int MonthLength(int y, int m);
    int DayNumber(int y, int m, int d);
    int WeekNumber(int y, int m, int d);
    int WeekCount(int y);
    QString DayAbbreviation(const QString& name);
    QString WeekFileName(int y, int n);
    void BuildWeekdayHeader();
    void ShowWeekColumn(int y, int m, int d);
    void ShowWeekDays(int y, int m, int d);
    void ShowMonthCalendar(int y, int m, int d);
    void PaintCalendarDay(TLabel* label, int k, int y, int m, int selected);
    void MarkHomeworkWeeks(int y);
    void CalendarDayClick(TObject* Sender);
    void ShowDay(int day);
    void GoToWeek(int w);
    // The redraw after every change of ShownDate: week column, day headers, period, calendar.
    void RedrawShownDate();
    void WeekLabelClick(TObject* Sender);
    void nedClick(TObject* Sender);
    void opClick(TObject* Sender);
    void mdnedClick(TObject* Sender);
    void mdopClick(TObject* Sender);
    void BitBtn3Click(TObject* Sender);
    void Mondayfirst1Click(TObject* Sender);
    void WeekBack();
    void WeekForward();
    void NextSchoolDay();
    void PrevSchoolDay();
    void NextLessonCell();
    void PrevLessonCell();
    void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);

    // ---- Document, grid, periods, saving, week notes, catalogue (hovedform_periods.cpp) ---
    void TimetableToLines();
    void LinesToTimetable();
    // LinesToTimetable of lines just loaded into Memo1, noting how far they read.
    void ReadPeriodLines();
    void ClearTimetable();
    void FillLessonGrid();
    void ClearLessonGrid();
    void LessonPanelClick(TObject* Sender);
    void LessonPanelMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void SelectLessonDate();
    void ClearLessonDetails();
    void ShowLessonDetails(int column, int row);
    QString FormatStartTime(int hhmm);
    void ClearPeriodTable();
    void BuildPeriodTable();
    void ComputeWeekStart();
    void LoadPeriodForDate();
    // The blank timetable into the period buffer: what a missing period file reads as
    // until a period of this timetable has been read.
    void BlankPeriodLines();
    // Puts period chosen (-1: none known) into the document and the grid.
    void LoadChosenPeriod(int chosen);
    // The period list from the user folder into Memo3 and the table; the loaded period
    // keeps its place when the files were renumbered meanwhile.
    void ReadPeriodTable();
    void Save1Click(TObject* Sender);
    // After a failed save: the document, grid and class as the period was read (the lines
    // given), nothing pending.
    void ShowSavedDocument(const QStringList& lines);
    void LoadWeekNotes();
    void NotesChange(TObject* Sender);
    int FindCatalogueEntry(const QString& subject);
    void UpdateLessonCatalogue();

    // ---- New, Open, Save As, lesson editing, catalogue, homework, reminders
    //      (hovedform_files.cpp) -----------------------------------------------------------
    void NytskemaClick(TObject* Sender);
    void opretskemaClick(TObject* Sender);
    void Open1Click(TObject* Sender);
    void OpenTimetable(const QString& path);
    void SaveAs1Click(TObject* Sender);
    void moedetid1Click(TObject* Sender);
    void Lesson1Click(TObject* Sender);
    void Delete1Click(TObject* Sender);
    void Add1Click(TObject* Sender);
    void Insert1Click(TObject* Sender);
    void moedetid2Click(TObject* Sender);
    void Lesson2Click(TObject* Sender);
    void Delete2Click(TObject* Sender);
    void Add2Click(TObject* Sender);
    void Insert2Click(TObject* Sender);
    void LoadLessonCatalogue();
    void RemoveCatalogueEntry();
    void Removelesson1Click(TObject* Sender);
    void HomeworkClick(TObject* Sender);
    // The shown week's homework read again and the grid's marks drawn from it.
    void RefreshWeekHomework();
    void LoadWeekFiles();
    void ClearLessonLists();

    // ---- Holidays (hovedform_holidays.cpp) ------------------------------------------------
    void ClearHolidayMonths();
    void LoadHolidays(int month, int year);
    void AddHolidayRange(int n);
    void DeleteHoliday(int y, int m, int d);
    void nyhelligdagClick(TObject* Sender);
    void slethelligdagClick(TObject* Sender);

    // ---- Cards, links, class (hovedform_cards.cpp) ---------------------------------------
    void TeacherClick(TObject* Sender);
    void StudentsClick(TObject* Sender);
    void Skole1Click(TObject* Sender);
    void LinksClick(TObject* Sender);
    void klasse1Click(TObject* Sender);
    void Panel1Click(TObject* Sender);

    // ---- HTML export (hovedform_export.cpp) ----------------------------------------------
    void ConverttoClick(TObject* Sender);
    void Calendar1Click(TObject* Sender);

private:
    // Construction steps (hovedform.cpp).
    void BuildDesign();
    void BuildMenus();
    void FillDayMonthNames();
    void BuildDayColumns(int W, int H);
    void BuildWeekColumn(int W);
    void BuildMonthPanel(int H);
    void PlaceSteppers();
    void BuildBottomPanel(int H);
    void PlaceSideButtonsAndDetails();
    void FreeRunTimeControls();

    // Shared steps of the handlers (hovedform_files.cpp).
    // Makes the user folder of a new timetable with its one-line period list, with the
    // timetable's lock taken into lock; false, with nothing written, when another window
    // has a timetable of that name open. Throws the file error, before anything else
    // changes, when the folder or the list cannot be made.
    bool MakeUserFolder(const QString& name, TFileLock& lock);
    // The lock of the timetable of that name for this window: true when this window holds
    // it already or lock holds it now, and also when its folder cannot hold a lock (nothing
    // of the timetable can be written there either); false, with the message shown, while
    // another window has that timetable open.
    bool TakeTimetableLock(const QString& name, TFileLock& lock);
    // The window shows the timetable of that name from now on, with lock: the one it
    // showed before is free again.
    void KeepTimetableLock(const QString& name, TFileLock& lock);
    // With no timetable open, Save As runs in place of the handler; true when it did.
    bool SaveAsWhenUntitled(TObject* Sender);
    // The opening of the commands on the selected lesson: Save As in their place while
    // untitled; false when the command stops there or no slot is selected, else its day and row.
    bool OpenLessonCommand(TObject* Sender, int& day, int& slot);
    // The lesson dialog for a new lesson, room and teacher blank; true when it was confirmed.
    bool AskNewLesson(const QString& caption);
    // What every lesson edit ends with: the week start, the grid, the save.
    void FinishLessonEdit();
    // Date and cell steps of the keys (hovedform_dates.cpp).
    void ShowSchoolDay(int y, int m, int d);
    void StepLessonCell(int rows);
};

extern TForm1* Form1;

}  // namespace plandor
