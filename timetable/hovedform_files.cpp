// The main window's timetable files: New, Open and Save As; the lesson edits of the Edit
// and popup menus; the lesson dialog's catalogue; homework, its week file and the
// reminder list.
#include "timetable/hovedform.h"

#include "platform/core/filesys.h"
#include "platform/core/sysutils.h"
#include "platform/widgets/msgbox.h"
#include "timetable/gemdialog.h"
#include "timetable/lektier.h"
#include "timetable/model/catalogue.h"
#include "timetable/model/dates.h"
#include "timetable/model/homework.h"
#include "timetable/model/periods.h"
#include "timetable/model/reminders.h"
#include "timetable/nytskema.h"
#include "timetable/rettid.h"
#include "timetable/rettime.h"
#include "timetable/steps.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace plandor {

namespace {

const QString TimetableExt = QStringLiteral(".dfd");
// In the user folder: locked while a window shows the timetable.
QString LockPath(const QString& programFolder, const QString& name)
{
    return programFolder + name + QStringLiteral("/.plandor.lock");
}

// Clears a flag when the scope ends, also when a file read throws: a flag left set
// would keep every later change of the week notes unsaved.
class ClearOnExit {
public:
    explicit ClearOnExit(bool& flag) : flag_(flag) {}
    ~ClearOnExit() { flag_ = false; }
    ClearOnExit(const ClearOnExit&) = delete;
    ClearOnExit& operator=(const ClearOnExit&) = delete;

private:
    bool& flag_;
};

// The same folder as this file system sees it: "./", symbolic links and a missing
// trailing "/" make no difference.
bool SameFolder(const QString& a, const QString& b)
{
    const QString ca = QFileInfo(a.isEmpty() ? QStringLiteral(".") : a).canonicalFilePath();
    const QString cb = QFileInfo(b).canonicalFilePath();
    return !ca.isEmpty() && ca == cb;
}

// Throws the file error when the folder cannot hold a file of that name: the longest
// name the file system takes is counted in bytes, not letters.
void CheckFileNameFits(const QString& path)
{
    const QString folder = ExtractFilePath(path);
    const long longest = ::pathconf(QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder).constData(),
                                    _PC_NAME_MAX);
    if (QFile::encodeName(ExtractFileName(path)).size() > (longest > 0 ? longest : 255))
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, QString::fromLocal8Bit(std::strerror(ENAMETOOLONG))));
}

// The user name of a timetable file name: the name less its last four characters (".dfd").
QString UserNameOf(const QString& fileName)
{
    return fileName.left(fileName.size() - 4);
}

}  // namespace

// ---- New, Open, Save As --------------------------------------------------------------------

void TForm1::NytskemaClick(TObject* Sender)
{
    opretskemaClick(Sender);
}

void TForm1::opretskemaClick(TObject*)
{
    newtime->Edit2->SetText(QString());
    newtime->Edit1->SetText(QString());
    newtime->SetCaption(QStringLiteral("Create new user"));
    if (newtime->ShowModal() != mrYes)
        return;
    const QString name = newtime->Edit1->Text();
    if (name.isEmpty())
        return;
    // A pasted name reaches here without a key release: the rule is applied once more.
    const QString fault = UserNameFault(name);
    if (!fault.isEmpty()) {
        MessageDlg(IllegalCharacterText() + fault, mtInformation, TMsgDlgButtons{mbOK}, 0);
        return;
    }

    const QString mainFile = ProgramFolder + name + TimetableExt;
    if (FilePresent(mainFile)) {
        OpenTimetable(mainFile);
        return;
    }
    TFileLock lock;
    if (!MakeUserFolder(name, lock))
        return;

    // One period from the Monday of the shown week.
    Memo3.Clear();
    ClearPeriodTable();
    ComputeWeekStart();
    Memo3.Add(IntToStr(PendingPeriodStart));
    PendingPeriodStart = 0;

    ClearTimetable();
    TimetableToLines();

    LoadingTimetable = true;
    ClearOnExit loading(LoadingTimetable);
    TimetableOpen = true;
    WeekFilesActive = true;
    SetCaption(name + TimetableExt);
    KeepTimetableLock(name, lock);
    UserFolder = ProgramFolder + name + QLatin1Char('/');
    WriteWholeTimetable = true;
    LoadedPeriod = -1;

    LoadWeekFiles();
    LoadPeriodForDate();

    LoadingTimetable = false;
    TimetableModified = true;
    NotesMemo->SetEnabled(true);
    for (TMenuItem* item : {Convertto, Removelesson1, Skole1, klasse1, Dato1})
        item->SetEnabled(true);
    TimetablePath = mainFile;

    // The class typed in the dialog is written with the new timetable itself.
    const QString className = newtime->Edit2->Text();
    const bool sameClass = className == SchoolClassName;
    if (!sameClass) {
        Panel1->SetCaption(className);
        SchoolClassName = className;
    }
    Save1Click(nullptr);
    if (sameClass)
        klasse1Click(nullptr);
}

void TForm1::Open1Click(TObject*)
{
    for (;;) {
        OpenDialog1->InitialDir = ProgramFolder;
        OpenDialog1->Options |= ofFileMustExist;
        if (!OpenDialog1->Execute())
            return;
        const QString path = OpenDialog1->FileName;
        // Periods, the user folder and the tray all look for the timetable in the
        // program folder, so only a timetable file of that folder is opened: the
        // programs and data files beside it are no timetables.
        if (!SameFolder(ExtractFilePath(path), ProgramFolder) || !ExtractFileName(path).endsWith(TimetableExt)) {
            ShowMessage(MustBeSavedInText + ProgramFolder);
            continue;
        }
        const QString fault = UserNameFault(UserNameOf(ExtractFileName(path)));
        if (!fault.isEmpty()) {
            MessageDlg(IllegalCharacterText() + fault, mtInformation, TMsgDlgButtons{mbOK}, 0);
            return;
        }
        OpenTimetable(path);
        return;
    }
}

void TForm1::OpenTimetable(const QString& path)
{
    // Only a timetable file of the program folder whose name is a user name: any other
    // path would make a user folder outside the program folder.
    const QString fileName = ExtractFileName(path);
    if (!SameFolder(ExtractFilePath(path), ProgramFolder) || !fileName.endsWith(TimetableExt)
        || !IsUserName(UserNameOf(fileName)) || !FilePresent(path))
        return;

    // A period list that cannot be read is reported before anything changes, so the
    // timetable open until now stays open as it was.
    {
        TStringList list;
        periods::PeriodTable table;
        periods::LoadPeriodList(ProgramFolder + UserNameOf(fileName) + QLatin1Char('/'), list);
        periods::BuildPeriodTable(table, list, fileName);
    }

    // A main file without its folder (copied on its own, or the folder removed) gets one,
    // as New and Save As make it, so that its lock, edits and side files can be written.
    CreateDir(ProgramFolder + UserNameOf(fileName));
    TFileLock lock;
    if (!TakeTimetableLock(UserNameOf(fileName), lock))
        return;

    LoadingTimetable = true;
    ClearOnExit loading(LoadingTimetable);
    TimetablePath = ProgramFolder + fileName;
    SetCaption(fileName);
    KeepTimetableLock(UserNameOf(fileName), lock);
    // Nothing of the timetable shown until now is read as this one's.
    BlankPeriodLines();
    TimetableOpen = true;
    ClearPeriodTable();
    WeekFilesActive = true;
    LoadWeekFiles();
    LoadedPeriod = -1;
    LoadPeriodForDate();
    LoadingTimetable = false;
    ShowWeekColumn(ShownDate.Year, ShownDate.Month, ShownDate.Day);
    StudentsButton->SetHint(SchoolMatesText + SchoolClassName);
    StudentsButton->SetShowHint(true);
}

void TForm1::SaveAs1Click(TObject*)
{
    for (;;) {
        SaveDialog1->InitialDir = ProgramFolder;
        SaveDialog1->FileName = UntitledCaption;
        WriteWholeTimetable = false;
        if (!SaveDialog1->Execute())
            return;
        const QString chosen = SaveDialog1->FileName;
        if (!SameFolder(ExtractFilePath(chosen), ProgramFolder)) {
            ShowMessage(MustBeSavedInText + ProgramFolder);
            continue;
        }
        const QString fileName = ExtractFileName(chosen);
        const QString name = UserNameOf(fileName);
        if (!IsUserName(name)) {
            const QString fault = UserNameFault(name);
            if (!fault.isEmpty())
                MessageDlg(IllegalCharacterText() + fault, mtInformation, TMsgDlgButtons{mbOK}, 0);
            continue;
        }
        const QString path = ProgramFolder + fileName;
        if (FilePresent(path)) {
            Form4->SetCaption(SaveCaptionText + fileName);
            Form4->Label1->SetCaption(FileExistText);
            const int answer = Form4->ShowModal();
            if (answer == mrNo)
                continue;
            if (answer != mrYes)
                return;
        }

        // Saved as New makes a timetable: the blank week, one period from the Monday of
        // the shown week; then it is opened, so it reads back as it was written.
        TFileLock lock;
        if (!MakeUserFolder(name, lock))
            return;
        TimetablePath = path;
        SetCaption(fileName);
        KeepTimetableLock(name, lock);
        UserFolder = ProgramFolder + name + QLatin1Char('/');
        Memo3.Clear();
        ClearPeriodTable();
        ComputeWeekStart();
        Memo3.Add(IntToStr(PendingPeriodStart));
        LoadedPeriodStart = StrToInt(Memo3.Get(0));
        PendingPeriodStart = 0;
        LoadedPeriod = 0;
        ClearTimetable();
        TimetableToLines();
        WriteWholeTimetable = true;
        TimetableModified = true;
        Save1Click(nullptr);
        OpenTimetable(path);
        return;
    }
}

bool TForm1::MakeUserFolder(const QString& name, TFileLock& lock)
{
    // A name whose timetable file cannot be made is refused before its folder is.
    CheckFileNameFits(ProgramFolder + name + TimetableExt);
    CreateDir(ProgramFolder + name);
    // A window may still show a timetable of that name whose main file has gone.
    if (!TakeTimetableLock(name, lock))
        return false;
    // A folder left from an earlier timetable of that name may still hold its period
    // list; the new one takes its place before anything reads it. When the folder cannot
    // be made this write reports it, before the window changes.
    TStringList list;
    list.Add(IntToStr(periods::WeekStartDayNumber(ShownDate.Year, ShownDate.Month, ShownDate.Day)));
    list.SaveToFile(ProgramFolder + name + QLatin1Char('/') + periods::PeriodListFileName());
    return true;
}

bool TForm1::TakeTimetableLock(const QString& name, TFileLock& lock)
{
    const QString path = LockPath(ProgramFolder, name);
    if (TimetableLock.Locked() && TimetableLock.Path() == path)
        return true;
    if (lock.Lock(path) != TFileLock::Result::Held)
        return true;
    ShowMessage(OpenElsewhereText + name + TimetableExt);
    return false;
}

void TForm1::KeepTimetableLock(const QString& name, TFileLock& lock)
{
    if (lock.Locked())
        TimetableLock = std::move(lock);
    else if (TimetableLock.Path() != LockPath(ProgramFolder, name))
        TimetableLock.Unlock();
}

// ---- Lesson editing ------------------------------------------------------------------------

bool TForm1::SaveAsWhenUntitled(TObject* Sender)
{
    if (Caption() != UntitledCaption)
        return false;
    SaveAs1Click(Sender);
    return true;
}

bool TForm1::AskNewLesson(const QString& caption)
{
    Form11->SetCaption(caption);
    LoadLessonCatalogue();
    Form11->Edit2->SetText(QString());
    Form11->Edit3->SetText(QString());
    return Form11->ShowModal() == mrYes;
}

void TForm1::FinishLessonEdit()
{
    ComputeWeekStart();
    FillLessonGrid();
    TimetableModified = true;
    Save1Click(nullptr);
}

namespace {

// The selected day and slot, or false when the selection names none.
bool SelectedSlot(const TSelectedCell& cell, int& day, int& slot)
{
    day = cell.Col - 1;
    slot = cell.Row;
    return day >= 0 && day < document::DayCount && slot >= 0 && slot < document::SlotCount;
}

void CopySlot(document::skemadag& d, int to, int from)
{
    d.subject[to] = d.subject[from];
    d.room[to] = d.room[from];
    d.teacher[to] = d.teacher[from];
}

void SetSlot(document::skemadag& d, int slot, const QString& subject, const QString& room, const QString& teacher)
{
    d.subject[slot] = subject;
    d.room[slot] = room;
    d.teacher[slot] = teacher;
}

}  // namespace

bool TForm1::OpenLessonCommand(TObject* Sender, int& day, int& slot)
{
    if (SaveAsWhenUntitled(Sender))
        return false;
    return SelectedSlot(SelectedCell, day, slot);
}

void TForm1::moedetid1Click(TObject* Sender)
{
    int d = 0;
    int r = 0;
    if (!OpenLessonCommand(Sender, d, r))
        return;
    Form10->SetCaption(DayMonthNames.LongDay(d + 1));
    Form10->MaskEdit1->SetText(FormatStartTime(DayRecords[d].start));
    if (Form10->ShowModal() != mrYes)
        return;
    DayRecords[d].start = StartTimeFromText(Form10->MaskEdit1->Text());

    // The row shift of the grid may change with the start time.
    for (auto& column : LessonPanels)
        for (TPanel* cell : column)
            if (cell)
                cell->SetCaption(QString());
    FinishLessonEdit();
}

void TForm1::Lesson1Click(TObject* Sender)
{
    int d = 0;
    int r = 0;
    if (!OpenLessonCommand(Sender, d, r))
        return;
    document::skemadag& day = DayRecords[d];
    Form11->SetCaption(ChangeLessonText + day.subject[r] + QStringLiteral(", ") + DayMonthNames.LongDay(d + 1));
    LoadLessonCatalogue();
    Form11->ComboBox1->SetText(day.subject[r]);
    Form11->Edit2->SetText(day.room[r]);
    Form11->Edit3->SetText(day.teacher[r]);
    if (Form11->ShowModal() != mrYes)
        return;
    SetSlot(day, r, Form11->ComboBox1->Text(), Form11->Edit2->Text(), Form11->Edit3->Text());

    FinishLessonEdit();
}

void TForm1::Delete1Click(TObject* Sender)
{
    int d = 0;
    int r = 0;
    if (!OpenLessonCommand(Sender, d, r))
        return;
    document::skemadag& day = DayRecords[d];
    // The dialog only confirms: what is typed into it is not used.
    Form11->SetCaption(DeleteClassText + day.subject[r] + QStringLiteral(", ") + DayMonthNames.LongDay(d + 1));
    Form11->ComboBox1->Clear();
    Form11->ComboBox1->SetText(day.subject[r]);
    Form11->Edit2->SetText(day.room[r]);
    Form11->Edit3->SetText(day.teacher[r]);
    if (Form11->ShowModal() != mrYes)
        return;

    int lessons = 0;
    for (const QString& subject : day.subject)
        if (!subject.isEmpty())
            ++lessons;
    if (lessons < 2) {
        ShowMessage(OneHourADayText);
        return;
    }
    for (int i = r + 1; i < document::SlotCount; ++i)
        CopySlot(day, i - 1, i);
    SetSlot(day, document::SlotCount - 1, QString(), QString(), QString());

    FinishLessonEdit();
}

void TForm1::Add1Click(TObject* Sender)
{
    int d = 0;
    int r = 0;
    if (!OpenLessonCommand(Sender, d, r))
        return;
    document::skemadag& day = DayRecords[d];
    if (!day.subject[document::SlotCount - 1].isEmpty())
        return;
    if (!AskNewLesson(AddLessonText + DayMonthNames.LongDay(d + 1)))
        return;

    // After the day's last lesson, gaps before it stay; a day without lessons gets none.
    int last = -1;
    for (int k = document::SlotCount - 1; k >= 0 && last < 0; --k)
        if (!day.subject[k].isEmpty())
            last = k;
    if (last >= 0)
        SetSlot(day, last + 1, Form11->ComboBox1->Text(), Form11->Edit2->Text(), Form11->Edit3->Text());

    FinishLessonEdit();
}

void TForm1::Insert1Click(TObject* Sender)
{
    int d = 0;
    int r = 0;
    if (!OpenLessonCommand(Sender, d, r))
        return;
    document::skemadag& day = DayRecords[d];
    if (!day.subject[document::SlotCount - 1].isEmpty())
        return;
    if (!AskNewLesson(InsertLessonText + day.subject[r] + QStringLiteral(", ") + DayMonthNames.LongDay(d + 1)))
        return;

    // Slot 12 is empty, so moving down loses no lesson.
    for (int k = document::SlotCount - 1; k > r; --k)
        CopySlot(day, k, k - 1);
    SetSlot(day, r, Form11->ComboBox1->Text(), Form11->Edit2->Text(), Form11->Edit3->Text());

    FinishLessonEdit();
}

void TForm1::moedetid2Click(TObject*)
{
    moedetid1Click(nullptr);
}

void TForm1::Lesson2Click(TObject*)
{
    Lesson1Click(nullptr);
}

void TForm1::Delete2Click(TObject*)
{
    Delete1Click(nullptr);
}

void TForm1::Add2Click(TObject*)
{
    Add1Click(nullptr);
}

void TForm1::Insert2Click(TObject*)
{
    Insert1Click(nullptr);
}

// ---- The lesson dialog's catalogue ---------------------------------------------------------

void TForm1::LoadLessonCatalogue()
{
    Form11->ComboBox1->Clear();
    catalogue::LoadLessonCatalogue(UserFolder + catalogue::CatalogueFileName(), Memo4);
    Form11->ComboBox1->Items().SetLines(catalogue::CatalogueSubjects(Memo4));
}

void TForm1::RemoveCatalogueEntry()
{
    switch (catalogue::RemoveCatalogueEntry(Memo4, Form11->ComboBox1->Text())) {
    case catalogue::RemoveResult::Refused:
        ShowMessage(QStringLiteral("You can't delete this."));
        break;
    case catalogue::RemoveResult::NotFound:
        break;
    case catalogue::RemoveResult::Removed:
        Memo4.SaveToFile(UserFolder + catalogue::CatalogueFileName());
        break;
    }
}

void TForm1::Removelesson1Click(TObject*)
{
    Form11->SetCaption(DeleteText + QStringLiteral(" from list"));
    LoadLessonCatalogue();
    Form11->ComboBox1->SetText(QString());
    Form11->Edit2->SetText(QString());
    Form11->Edit3->SetText(QString());
    if (Form11->ShowModal() == mrYes)
        RemoveCatalogueEntry();
}

// ---- Homework, week files, reminders -------------------------------------------------------

namespace {

// The day number of the date that column c (1..5) shows in its day header: the school
// days of the shown week, which for a Sunday under the Sunday-first rule is the week that
// follows it.
int ColumnDayNumber(const TShownDate& shown, bool sundayFirst, int column)
{
    const int dayNumber = dates::DayNumber(shown.Year, shown.Month, shown.Day);
    if (dayNumber < 0)
        return -1;
    return dayNumber + dates::ColumnOffset(dates::IsoWeekday(shown.Year, shown.Month, shown.Day), sundayFirst, column);
}

}  // namespace

void TForm1::HomeworkClick(TObject* Sender)
{
    int d = 0;
    int r = 0;
    if (!OpenLessonCommand(Sender, d, r))
        return;
    const QString subject = DayRecords[d].subject[r];
    // The dialog shows the lesson's homework as the file holds it now; a week file that
    // cannot be read stops here, before a dialog that could write over it.
    {
        homework::HomeworkLists shown;
        homework::LoadWeekFile(UserFolder + WeekFileName(ShownDate.Year, ShownWeek), shown);
        *WeekHomework = shown;
    }

    Form5->SetCaption(QStringLiteral("  Homework ") + DayNameLabels[d]->Caption() + QStringLiteral("  ") + subject);
    Form5->Memo1->Clear();
    Form5->ListBox1->Clear();
    Form5->Memo1->Lines().SetLines(WeekHomework->texts(d, r));
    Form5->ListBox1->Items().SetLines(WeekHomework->shortcuts(d, r));

    if (Form5->ShowModal() == mrYes) {
        const QStringList before = WeekHomework->shortcuts(d, r);
        const QStringList after = Form5->ListBox1->Items().Lines();
        const int lessonDay = ColumnDayNumber(ShownDate, SundayFirst, d + 1);
        const int today = dates::DayNumber(TodayDate.Year, TodayDate.Month, TodayDate.Day);
        const QString weekPath = UserFolder + WeekFileName(ShownDate.Year, ShownWeek);
        const QString reminderPath = UserFolder + reminders::ReminderFileName();
        // Both files are read before either is written, and the reminder is written only
        // once the homework it reminds of is stored: a file that cannot be read or written
        // stops the step with its error, and no reminder points at homework not kept.
        // The week is read afresh, so a lesson whose homework the date change could not
        // read, or another window stored since, keeps it.
        TStringList reminderLines;
        const bool writeReminder = reminders::PlanLessonReminder(reminderPath, lessonDay, today, subject, before,
                                                                 after, reminderLines);
        homework::HomeworkLists week;
        homework::LoadWeekFile(weekPath, week);
        week.texts(d, r) = Form5->Memo1->Lines().Lines();
        week.shortcuts(d, r) = after;
        try {
            homework::SaveWeekFile(weekPath, week);
            if (writeReminder)
                reminderLines.SaveToFile(reminderPath);
        } catch (...) {
            try {
                RefreshWeekHomework();
            } catch (...) {
                // The first failure is the one reported.
            }
            throw;
        }
    }
    RefreshWeekHomework();
}

void TForm1::RefreshWeekHomework()
{
    LoadWeekFiles();
    FillLessonGrid();
}

void TForm1::LoadWeekFiles()
{
    if (!WeekFilesActive)
        return;
    for (TMenuItem* item : {Convertto, Removelesson1, Skole1, klasse1, Dato1})
        item->SetEnabled(true);
    const QString caption = Caption();
    if (caption == UntitledCaption) {
        ClearLessonLists();
        return;
    }
    UserFolder = ProgramFolder + UserNameOf(caption) + QLatin1Char('/');

    // The lists take the shown week first, so that a week file or a period list that
    // cannot be read leaves no other week's homework to be saved under this week's name.
    ClearLessonLists();
    StepFailures failures;
    failures.run([&] {
        Memo2.Clear();
        document::LoadLinesIfPresent(UserFolder + WeekFileName(ShownDate.Year, ShownWeek), Memo2);
        // A damaged record and what follows it are left out; the records before it count.
        homework::ParseWeekFile(Memo2.Lines(), *WeekHomework);
    });
    failures.run([&] { ReadPeriodTable(); });
    failures.raise();
}

void TForm1::ClearLessonLists()
{
    WeekHomework->clear();
}

}  // namespace plandor
