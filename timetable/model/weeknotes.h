#pragma once
// Week notes: one file per week in the user folder, "a" + year + two-digit week + ".dfz",
// that exists only while the week has notes.
#include "platform/core/classes.h"

#include <QString>

namespace weeknotes {

// The week file name with its last letter made "z": a200507.dff -> a200507.dfz.
QString NotesFileName(const QString& weekFileName);
// The same for the calendar year of the shown date and the shown week.
QString NotesFileName(int year, int week);

enum class NotesSave {
    Write,
    Delete
};

// An empty text deletes the file instead of writing it.
NotesSave NotesSaveAction(const QString& memoText);

// The notes step of a save: writes the memo's lines, or deletes the file when the text is
// empty. Returns true when the file was written.
bool SaveWeekNotes(const QString& path, const QString& memoText, const TStrings& memoLines);

}  // namespace weeknotes
