/*
 * Derives a week's notes file name from its week file name, and saves or deletes that file
 * depending on whether the memo text is empty.
 */
#include "timetable/model/weeknotes.h"

#include "timetable/model/dates.h"
#include "timetable/model/document.h"

namespace weeknotes {

QString NotesFileName(const QString& weekFileName)
{
    if (weekFileName.isEmpty())
        return weekFileName;
    // Only the last character is replaced, whatever it is.
    return weekFileName.left(weekFileName.size() - 1) + QLatin1Char('z');
}

QString NotesFileName(int year, int week)
{
    return NotesFileName(dates::WeekFileName(year, week));
}

NotesSave NotesSaveAction(const QString& memoText)
{
    return memoText.isEmpty() ? NotesSave::Delete : NotesSave::Write;
}

bool SaveWeekNotes(const QString& path, const QString& memoText, const TStrings& memoLines)
{
    // The choice rests on the text, not on memoLines.
    if (NotesSaveAction(memoText) == NotesSave::Delete) {
        document::RemoveFileIfPresent(path);
        return false;
    }
    memoLines.SaveToFile(path);
    return true;
}

}  // namespace weeknotes
