/*
 * Reads, searches, merges and writes the lesson catalogue, a flat line list in which each subject
 * takes three lines. Lookups step through whole records in threes and keep the last match, so with
 * duplicate subjects the later record wins. A save loads the file afresh, merges every filled slot
 * of the week into it and writes it back.
 */
#include "timetable/model/catalogue.h"

namespace catalogue {

QString CatalogueFileName()
{
    return QStringLiteral("fagl.txt");
}

int FindCatalogueEntry(const TStrings& catalogue, const QString& subject)
{
    int result = -1;
    const int records = catalogue.Count() / 3;
    for (int k = 0; k < records; ++k)
        if (catalogue.Get(3 * k) == subject)
            result = 3 * k;
    return result;
}

QStringList CatalogueSubjects(const TStrings& catalogue)
{
    QStringList subjects;
    const int records = catalogue.Count() / 3;
    for (int k = 0; k < records; ++k)
        subjects.append(catalogue.Get(3 * k));
    return subjects;
}

bool LookupCatalogue(const TStrings& catalogue, const QString& subject, QString& room, QString& teacher)
{
    const int k = FindCatalogueEntry(catalogue, subject);
    if (k < 0)
        return false;
    room = catalogue.Get(k + 1);
    teacher = catalogue.Get(k + 2);
    return true;
}

void LoadLessonCatalogue(const QString& path, TStrings& catalogue)
{
    if (!document::LoadLinesIfPresent(path, catalogue))
        catalogue.Clear();
}

void MergeLessonCatalogue(TStrings& catalogue, const document::skemadag (&days)[document::DayCount])
{
    // The merge works on a copy of the lines and writes it back once at the end.
    QStringList lines = catalogue.Lines();
    for (int j = 0; j < document::SlotCount; ++j) {
        for (int d = 0; d < document::DayCount; ++d) {
            const document::skemadag& day = days[d];
            if (day.subject[j].isEmpty())
                continue;
            int k = -1;
            // The records are recounted for each slot because an insert at the head makes the list
            // three lines longer and shifts every record.
            const int records = static_cast<int>(lines.size()) / 3;
            for (int r = 0; r < records; ++r)
                if (lines[3 * r] == day.subject[j])
                    k = 3 * r;
            if (k >= 0) {
                // A later slot with the same subject overwrites an earlier one, so the slot
                // visited last decides: the highest lesson index, then the latest day.
                lines[k + 1] = day.room[j];
                lines[k + 2] = day.teacher[j];
            } else {
                // The three inserts go to index 0 in reverse, so the head reads subject, room,
                // teacher; ["A","r","t"] becomes [subject, room, teacher, "A","r","t"].
                lines.insert(0, day.teacher[j]);
                lines.insert(0, day.room[j]);
                lines.insert(0, day.subject[j]);
            }
        }
    }
    catalogue.SetLines(lines);
}

void UpdateLessonCatalogue(const QString& path, TStrings& catalogue,
                           const document::skemadag (&days)[document::DayCount])
{
    LoadLessonCatalogue(path, catalogue);
    MergeLessonCatalogue(catalogue, days);
    catalogue.SaveToFile(path);
}

RemoveResult RemoveCatalogueEntry(TStrings& catalogue, const QString& subject)
{
    if (subject.isEmpty() || subject == QLatin1String("Empty"))
        return RemoveResult::Refused;
    const int k = FindCatalogueEntry(catalogue, subject);
    if (k < 0)
        return RemoveResult::NotFound;
    // Each delete at k shifts the next line into k, so three deletes remove exactly the record's
    // three lines.
    for (int i = 0; i < 3; ++i)
        catalogue.Delete(k);
    return RemoveResult::Removed;
}

}  // namespace catalogue
