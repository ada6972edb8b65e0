// The main window's document, lesson grid, periods and saving, week notes and the
// lesson catalogue merge.
#include "timetable/hovedform.h"

#include "platform/core/sysutils.h"
#include "platform/widgets/msgbox.h"
#include "timetable/model/catalogue.h"
#include "timetable/model/dates.h"
#include "timetable/model/document.h"
#include "timetable/model/lessongrid.h"
#include "timetable/model/periods.h"
#include "timetable/model/renumber.h"
#include "timetable/model/weeknotes.h"
#include "timetable/steps.h"

#include <QDate>

namespace plandor {

namespace {

// Sets a flag for a scope and gives it back its value afterwards, also when a file
// read throws: a flag left set would keep every later change of the notes unsaved.
class FlagScope {
public:
    explicit FlagScope(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
    ~FlagScope() { flag_ = was_; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag_;
    bool was_;
};

}  // namespace

// ---- The document ----------------------------------------------------------------------

void TForm1::TimetableToLines()
{
    document::TimetableToLines(DayRecords, SchoolClassName, Memo1);
    document::KeepUnreadDays(Memo1, PeriodFileLines, PeriodDaysRead, DayRecords);
}

void TForm1::LinesToTimetable()
{
    document::LinesToTimetable(Memo1, DayRecords);
}

void TForm1::ReadPeriodLines()
{
    PeriodFileLines = Memo1.Lines();
    document::LinesToTimetable(Memo1, DayRecords, &PeriodDaysRead);
}

void TForm1::ClearTimetable()
{
    document::ClearTimetable(DayRecords);
}

// ---- The lesson grid -----------------------------------------------------------------------

void TForm1::FillLessonGrid()
{
    const lessongrid::GridOrder order = lessongrid::RankLessonDays(DayRecords);
    for (int d = 0; d < document::DayCount; ++d) {
        const int shift = order.shift[d];
        RowShift[d] = shift;
        for (int r = 0; r < document::SlotCount; ++r) {
            TPanel* cell = LessonPanels[d][r];
            if (!cell)
                continue;
            cell->SetCaption(lessongrid::CellCaption(DayRecords[d], shift, r));
            const int slot = lessongrid::SlotForRow(shift, r);
            if (slot < 0)
                continue;
            const bool green = WeekHomework && WeekHomework->hasHomework(d, slot);
            cell->Font().SetColor(green ? clGreen : clBlack);
        }
    }
    if (TimetableModified) {
        Save1->SetEnabled(true);
        BitBtn2->SetEnabled(true);
    }
}

void TForm1::ClearLessonGrid()
{
    document::ClearDayRecords(DayRecords);
    for (int d = 0; d < document::DayCount; ++d)
        for (int r = 0; r < document::SlotCount; ++r)
            if (TPanel* cell = LessonPanels[d][r]) {
                cell->SetColor(clWhite);
                cell->SetCaption(QString());
            }
}

void TForm1::LessonPanelClick(TObject* Sender)
{
    int column = 0;
    int row = 0;
    TPanel* clicked = nullptr;
    for (int d = 0; d < document::DayCount && !clicked; ++d)
        for (int r = 0; r < document::SlotCount; ++r)
            if (LessonPanels[d][r] && LessonPanels[d][r] == Sender) {
                clicked = LessonPanels[d][r];
                column = d + 1;
                row = r;
                break;
            }
    if (!clicked)
        return;

    TPanel* const before = SelectedLessonPanel;
    SelectedLessonPanel = clicked;
    for (int d = 0; d < document::DayCount; ++d)
        for (int r = 0; r < document::SlotCount; ++r)
            if (LessonPanels[d][r])
                LessonPanels[d][r]->SetColor(clWhite);
    clicked->SetColor(clBtnFace);
    if (before != clicked)
        AccessibleSelectionChanged(before);
    AccessibleSelectionChanged(clicked);

    if (!clicked->Caption().isEmpty()) {
        for (TMenuItem* item : {moedetid1, Lesson1, Delete1, Insert1, Add1, moedetid2, Lesson2,
                                Delete2, Insert2, Add2})
            item->SetEnabled(true);
        ShowLessonDetails(column, row);
    } else {
        if (TimetableOpen) {
            Add1->SetEnabled(true);
            Add2->SetEnabled(true);
        }
        for (TMenuItem* item : {moedetid1, Lesson1, Delete1, Insert1, moedetid2, Lesson2, Delete2, Insert2})
            item->SetEnabled(false);
        for (TButton* button : {HomeworkButton, LinksButton, TeacherButton, StudentsButton})
            button->SetEnabled(false);
        SelectedCell.Col = column;
        SelectedCell.Row = row;
    }
    SelectLessonDate();
}

void TForm1::LessonPanelMouseUp(TObject* Sender, TMouseButton, TShiftState, int, int)
{
    LessonPanelClick(Sender);
}

void TForm1::SelectLessonDate()
{
    const int c = SelectedCell.Col;
    if (c < 1 || c > document::DayCount)
        return;
    // The date the column's header shows, from the shown date itself: the header's month
    // name may be one that a names file gives to two months.
    const QDate shown(ShownDate.Year, ShownDate.Month, ShownDate.Day);
    const QDate date = shown.addDays(dates::ColumnOffset(dates::IsoWeekday(shown.year(), shown.month(), shown.day()),
                                                         SundayFirst, c));
    if (!date.isValid() || date.year() < 1)
        return;
    // The date a redraw is drawing or has just drawn, unchanged since, is drawn already.
    const bool drawn = DrawnDateValid && DrawnDate.Year == shown.year() && DrawnDate.Month == shown.month()
        && DrawnDate.Day == shown.day() && shown == date;
    ShownDate.Year = static_cast<unsigned short>(date.year());
    ShownDate.Month = static_cast<unsigned short>(date.month());
    ShownDate.Day = static_cast<unsigned short>(date.day());
    if (!drawn)
        ShowDay(date.day());
}

void TForm1::ClearLessonDetails()
{
    DetailCaption->SetCaption(QString());
    for (int i : {0, 2, 4})
        DetailLabels[i]->SetCaption(QString());
}

void TForm1::ShowLessonDetails(int column, int row)
{
    if (column < 1 || column > document::DayCount)
        return;
    const document::skemadag& day = DayRecords[column - 1];
    const int slot = lessongrid::SlotForRow(RowShift[column - 1], row);
    if (slot < 0 || slot >= document::SlotCount)
        return;
    const QString dayName = DayNameLabels[column - 1]->Caption();
    DetailCaption->SetCaption(StartTimeText + dayName + QLatin1Char(' ') + FormatStartTime(day.start));
    DetailLabels[0]->SetCaption(day.subject[slot]);
    DetailLabels[2]->SetCaption(day.teacher[slot]);
    DetailLabels[4]->SetCaption(day.room[slot]);
    for (TButton* button : {HomeworkButton, LinksButton, TeacherButton, StudentsButton})
        button->SetEnabled(true);
    SelectedCell.Col = column;
    SelectedCell.Row = slot;
    HomeworkButton->SetHint(HomeworkForText + dayName + QStringLiteral(", ") + day.subject[slot]);
    LinksButton->SetHint(LinksForText + day.subject[slot]);
    TeacherButton->SetHint(TeacherInfoText + day.subject[slot]);
    for (TButton* button : {HomeworkButton, LinksButton, TeacherButton})
        button->SetShowHint(true);
}

QString TForm1::FormatStartTime(int hhmm)
{
    return lessongrid::FormatStartTime(hhmm);
}

// ---- Periods -----------------------------------------------------------------------------

void TForm1::ClearPeriodTable()
{
    periods::ClearPeriodTable(frada);
}

void TForm1::BuildPeriodTable()
{
    periods::BuildPeriodTable(frada, Memo3, Caption());
}

void TForm1::ComputeWeekStart()
{
    Dato1->SetEnabled(true);
    PendingPeriodStart = periods::WeekStartDayNumber(ShownDate.Year, ShownDate.Month, ShownDate.Day);
}

void TForm1::LoadPeriodForDate()
{
    if (!TimetableOpen)
        return;
    // Queued user actions may run here, before the period is chosen. The window shows the
    // new date once it is drawn whole, not this half of it.
    Application->ProcessMessagesUnpainted();
    const int k = dates::DayNumber(ShownDate.Year, ShownDate.Month, ShownDate.Day);
    StepFailures failures;
    failures.run([&] { LoadWeekNotes(); });
    // A cell selected when the period is loaded tries the notes again with a new redraw.
    if (failures.failed())
        DrawnDateValid = false;
    // Without a readable period list no period is known for the date, and none is shown.
    const int chosen = frada.count > 0 ? periods::ChoosePeriod(frada, k) : -1;
    if (chosen != LoadedPeriod)
        LoadChosenPeriod(chosen);
    failures.raise();
}

void TForm1::BlankPeriodLines()
{
    document::skemadag blank[document::DayCount];
    document::ClearTimetable(blank);
    document::TimetableToLines(blank, QString(), Memo1);
}

void TForm1::LoadChosenPeriod(int chosen)
{
    ClearLessonGrid();
    LoadedPeriod = chosen;
    LoadedPeriodStart = chosen >= 0 ? frada.start[chosen] : -1;
    PeriodFileLines.clear();
    PeriodDaysRead = document::DayCount;
    StepFailures failures;
    if (chosen < 0) {
        // A blank buffer: nothing of the period shown before can be saved under this date.
        SchoolClassName.clear();
        TimetableToLines();
    } else {
        // A missing period file loads nothing: the buffer's lines are read as the period,
        // those of the period shown before or, first in a timetable, the blank timetable.
        // One that cannot be opened leaves a blank buffer; a damaged one reads as far as it goes.
        failures.run([&] {
            try {
                if (chosen == 0) {
                    document::LoadLinesIfPresent(ProgramFolder + frada.fileName[0], Memo1);
                } else {
                    Dato1->SetEnabled(true);
                    document::LoadLinesIfPresent(UserFolder + frada.fileName[chosen], Memo1);
                }
            } catch (const EFOpenError&) {
                // Nothing of it is known: no save may write this blank over it. The period
                // counts as not loaded, so the next save or date change reads it again.
                SchoolClassName.clear();
                TimetableToLines();
                LoadedPeriod = -1;
                LoadedPeriodStart = -1;
                throw;
            }
            ReadPeriodLines();
        });
    }
    FillLessonGrid();
    StudentsButton->SetEnabled(true);
    SchoolClassName = document::ClassNameFromLines(Memo1);
    Panel1->SetCaption(SchoolClassName);
    TimetableModified = false;
    BitBtn2->SetEnabled(false);
    Save1->SetEnabled(false);
    SaveAs1->SetEnabled(false);
    if (SelectedLessonPanel) {
        // An empty cell keeps the details of a click before; after a load they show what
        // the grid shows, not a lesson of the period shown before.
        if (SelectedLessonPanel->Caption().isEmpty())
            ClearLessonDetails();
        LessonPanelClick(SelectedLessonPanel);
    }
    failures.raise();
}

void TForm1::ReadPeriodTable()
{
    try {
        periods::LoadPeriodList(UserFolder, Memo3);
    } catch (...) {
        // A list that cannot be read leads no date to a period, as one that does not read.
        ClearPeriodTable();
        throw;
    }
    // A list that cannot be read ends here with its error; the table is then empty.
    BuildPeriodTable();
    LoadedPeriod = periods::FollowLoadedPeriod(frada, LoadedPeriod, LoadedPeriodStart);
}

// ---- Saving ------------------------------------------------------------------------------

void TForm1::Save1Click(TObject*)
{
    TimetableModified = false;
    Save1->SetEnabled(false);
    SaveAs1->SetEnabled(false);
    BitBtn2->SetEnabled(false);

    // The lines the shown period was read from. A save that fails puts the window back on
    // them and keeps no week start, so no later save, in another week or another
    // timetable, carries out what this one could not.
    const QStringList shownLines = Memo1.Lines();
    const bool notesOnly = NotesModified && PendingPeriodStart <= 0;

    periods::SaveOutcome outcome;
    bool reload = false;
    try {
        if (NotesModified) {
            weeknotes::SaveWeekNotes(UserFolder + NotesFileName, NotesMemo->Text(), NotesMemo->Lines());
            NotesModified = false;
        }

        if (WriteWholeTimetable) {
            TimetableToLines();
            Memo1.SaveToFile(TimetablePath);
            Memo3.SaveToFile(UserFolder + periods::PeriodListFileName());
            WriteWholeTimetable = false;
        }

        // The periods as the disk has them now: another window of this timetable may have
        // added or renumbered some, and a list that could not be read at the last date
        // change may read now. An edit that needs the periods reports a list that does
        // not read; so does any save while no period is shown, except one of the notes.
        // A list that is no file at all is no change by another window: the write below
        // reports it.
        bool listRead = true;
        try {
            TStringList onDisk;
            periods::RecoverPeriodFiles(UserFolder);
            const bool present = document::LoadLinesIfPresent(UserFolder + periods::PeriodListFileName(), onDisk);
            if (frada.count == 0 || (present && onDisk.Lines() != Memo3.Lines()))
                ReadPeriodTable();
        } catch (const EConvertError&) {
            if (PendingPeriodStart > 0 || (LoadedPeriod < 0 && !notesOnly))
                throw;
            listRead = false;
        }
        if (!listRead && LoadedPeriod < 0) {
            PendingPeriodStart = 0;
            return;
        }
        // The document is written only into the period of the shown date. When memory holds
        // another (a date change stopped before it was loaded, or the files changed under
        // it), that period is loaded instead and nothing of the edit is written.
        const int shownPeriod = periods::ChoosePeriod(frada, dates::DayNumber(ShownDate.Year, ShownDate.Month, ShownDate.Day));
        reload = listRead && shownPeriod != LoadedPeriod;
        if (reload) {
            PendingPeriodStart = 0;
            LoadedPeriod = shownPeriod;
        }
    } catch (...) {
        ShowSavedDocument(shownLines);
        throw;
    }
    if (reload) {
        LoadChosenPeriod(LoadedPeriod);
        return;
    }

    try {
        const periods::PeriodFolders folders{ProgramFolder, UserFolder, TimetablePath};
        TimetableToLines();
        outcome = periods::SavePeriod(frada, LoadedPeriod, PendingPeriodStart, Memo3, Memo1, folders);
        if (LoadedPeriod >= 0 && LoadedPeriod < frada.count)
            LoadedPeriodStart = frada.start[LoadedPeriod];
    } catch (...) {
        ShowSavedDocument(shownLines);
        throw;
    }
    if (!outcome.documentWritten)
        ShowSavedDocument(shownLines);
    if (outcome.copyFailed) {
        Application->MessageBox(CopyFileErrorText, Application->Title(), MB_OK);
        return;
    }
    if (outcome.writeError)
        std::rethrow_exception(outcome.writeError);
    if (!outcome.documentWritten)
        return;

    UpdateLessonCatalogue();
}

void TForm1::ShowSavedDocument(const QStringList& lines)
{
    PendingPeriodStart = 0;
    Memo1.SetLines(lines);
    document::ClearDayRecords(DayRecords);
    try {
        ReadPeriodLines();
    } catch (const EConvertError&) {
        // A damaged period file reads as far as it goes, as when it was loaded.
    }
    FillLessonGrid();
    SchoolClassName = document::ClassNameFromLines(Memo1);
    Panel1->SetCaption(SchoolClassName);
    for (int d = 0; d < document::DayCount; ++d)
        for (int r = 0; r < document::SlotCount; ++r)
            if (LessonPanels[d][r] && LessonPanels[d][r] == SelectedLessonPanel
                && !SelectedLessonPanel->Caption().isEmpty())
                ShowLessonDetails(d + 1, r);
}

// ---- Week notes ----------------------------------------------------------------------------

void TForm1::LoadWeekNotes()
{
    // Typed notes go to the file of the week they were typed in.
    Application->RunTypingTask();
    NotesMemo->SetEnabled(true);
    NotesFileName = weeknotes::NotesFileName(ShownDate.Year, ShownWeek);
    NotesMemo->SetHint(NotesWeekText + QString::number(ShownWeek));
    // Filling the memo is no change of the notes: nothing is saved for it.
    // A file that cannot be read leaves the memo empty, not with another week's notes.
    // The memo is set once, with what the file holds: no passing blank state to lay out
    // and paint.
    FlagScope loading(LoadingTimetable);
    TStringList notes;
    try {
        document::LoadLinesIfPresent(UserFolder + NotesFileName, notes);
    } catch (...) {
        // Notes that could not be read are not typed over: the memo takes no keys until
        // a date change reads them.
        NotesMemo->Clear();
        NotesMemo->SetEnabled(false);
        throw;
    }
    NotesMemo->Lines().SetLines(notes.Lines());
}

void TForm1::NotesChange(TObject*)
{
    if (LoadingTimetable)
        return;
    Save1->SetEnabled(true);
    SaveAs1->SetEnabled(true);
    BitBtn2->SetEnabled(true);
    NotesModified = true;
    TimetableModified = true;
    // Keys already waiting are typed first and saved with this one.
    Application->DeferWhileTyping(NotesMemo, [this] {
        if (NotesModified)
            Save1Click(nullptr);
    });
}

// ---- The lesson catalogue ------------------------------------------------------------------

int TForm1::FindCatalogueEntry(const QString& subject)
{
    return catalogue::FindCatalogueEntry(Memo4, subject);
}

void TForm1::UpdateLessonCatalogue()
{
    catalogue::UpdateLessonCatalogue(UserFolder + catalogue::CatalogueFileName(), Memo4, DayRecords);
}

}  // namespace plandor
