/*
 * Keeps the reminder list in day order: InsertReminder drops past records and places a new one
 * after its earlier days, RemoveReminder deletes matches, and PlanLessonReminder picks between
 * them from a lesson's shortcuts, leaving the write to UpdateLessonReminder.
 */
#include "timetable/model/reminders.h"

#include "platform/core/sysutils.h"
#include "timetable/model/document.h"

namespace reminders {

QString ReminderFileName()
{
    return QStringLiteral("lek.flk");
}

namespace {

int recordCount(const TStrings& lines)
{
    return lines.Count() / 3;
}

bool dayOf(const TStrings& lines, int record, int& day)
{
    bool ok = true;
    try {
        day = StrToInt(lines.Get(3 * record));
    } catch (const EConvertError&) {
        ok = false;
    }
    return ok;
}

bool equals(const TStrings& lines, int record, const ReminderRecord& r)
{
    return lines.Get(3 * record) == QString::number(r.day) && lines.Get(3 * record + 1) == r.subject
        && lines.Get(3 * record + 2) == r.path;
}

}  // namespace

bool InsertReminder(TStrings& lines, const ReminderRecord& record, int today)
{
    int day = 0;
    // Stops at the first record of today or later, or at one whose day cannot be read, so past
    // records behind it stay.
    while (recordCount(lines) > 0 && dayOf(lines, 0, day) && day < today)
        for (int i = 0; i < 3; ++i)
            lines.Delete(0);

    const int records = recordCount(lines);
    int after = -1;
    for (int k = 0; k < records; ++k) {
        if (equals(lines, k, record))
            return false;
        if (dayOf(lines, k, day) && day < record.day)
            after = k;
    }
    // Each Insert at the same index pushes the previous one down, so the lines end as day,
    // subject, path. Example: days 5 and 9 with a new day 7 give after 0 and at 3.
    const int at = 3 * (after + 1);
    lines.Insert(at, record.path);
    lines.Insert(at, record.subject);
    lines.Insert(at, QString::number(record.day));
    return true;
}

int RemoveReminder(TStrings& lines, const ReminderRecord& record)
{
    int removed = 0;
    int day = 0;
    // Walks backward so a deletion does not shift the records still to be checked.
    for (int k = recordCount(lines) - 1; k >= 0; --k)
        if (dayOf(lines, k, day) && day == record.day && lines.Get(3 * k + 1) == record.subject
            && lines.Get(3 * k + 2) == record.path) {
            for (int i = 0; i < 3; ++i)
                lines.Delete(3 * k);
            ++removed;
        }
    return removed;
}

bool PlanLessonReminder(const QString& path, int lessonDay, int today, const QString& subject,
                        const QStringList& shortcutsBefore, const QStringList& shortcutsAfter, TStrings& lines)
{
    // Remove and insert never both hold: one needs shortcutsAfter empty, the other needs it
    // filled.
    const bool remove = !shortcutsBefore.isEmpty() && shortcutsAfter.isEmpty();
    const bool insert = !shortcutsAfter.isEmpty() && lessonDay > today;
    lines.Clear();
    if (!remove && !insert)
        return false;
    const bool present = document::LoadLinesIfPresent(path, lines);
    bool write = false;
    if (remove && present)
        write = RemoveReminder(lines, {lessonDay, subject, shortcutsBefore.first()}) > 0;
    if (insert) {
        // write is true even when InsertReminder refuses a duplicate, so the file is then
        // rewritten as read.
        InsertReminder(lines, {lessonDay, subject, shortcutsAfter.first()}, today);
        write = true;
    }
    return write;
}

void UpdateLessonReminder(const QString& path, int lessonDay, int today, const QString& subject,
                          const QStringList& shortcutsBefore, const QStringList& shortcutsAfter)
{
    TStringList lines;
    if (PlanLessonReminder(path, lessonDay, today, subject, shortcutsBefore, shortcutsAfter, lines))
        lines.SaveToFile(path);
}

}  // namespace reminders
