#pragma once
// The lesson catalogue "fagl.txt": records of three lines (subject, room, teacher), newest
// first. Surplus lines at the end belong to no record but are written back.
#include "timetable/model/document.h"

#include <QString>
#include <QStringList>

namespace catalogue {

QString CatalogueFileName();  // "fagl.txt"

// Line index (3k) of the last record with exactly that subject, or -1.
int FindCatalogueEntry(const TStrings& catalogue, const QString& subject);

// The subjects of the records in catalogue order, for the lesson dialog's list.
QStringList CatalogueSubjects(const TStrings& catalogue);

// Room and teacher of the subject's record, for the lesson dialog's lookup.
bool LookupCatalogue(const TStrings& catalogue, const QString& subject, QString& room, QString& teacher);

// The catalogue file's lines when it is present, else an empty catalogue.
void LoadLessonCatalogue(const QString& path, TStrings& catalogue);

// Merges the 60 slots (lesson index first, then Monday..Friday): a known subject's record
// takes the new room and teacher in place, an unknown subject goes to the head.
void MergeLessonCatalogue(TStrings& catalogue, const document::skemadag (&days)[document::DayCount]);

// The save's catalogue step: load, merge, write the file whole (also when empty).
void UpdateLessonCatalogue(const QString& path, TStrings& catalogue,
                           const document::skemadag (&days)[document::DayCount]);

enum class RemoveResult {
    Refused,   // "Empty" or an empty subject: the caller shows "You can't delete this."
    NotFound,  // nothing to do, nothing written
    Removed,   // the last record of that subject was removed; the caller writes the file
};
RemoveResult RemoveCatalogueEntry(TStrings& catalogue, const QString& subject);

}  // namespace catalogue
