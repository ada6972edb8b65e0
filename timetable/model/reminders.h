#pragma once
// The reminder list "lek.flk": records of three lines (day number of the lesson, subject,
// path of the lesson's first file shortcut) in ascending day order; the tray program
// shows them. Lines that do not make a readable record (a day that is no number, a
// record cut short at the end) are kept as they are and never matched.
#include "platform/core/classes.h"

#include <QString>
#include <QStringList>

namespace reminders {

QString ReminderFileName();  // "lek.flk"

struct ReminderRecord {
    int day = 0;  // day number, 1 January 1970 = 1
    QString subject;
    QString path;
};

// Drops the leading records older than today, then inserts the record after the last
// record with an earlier day (at the start when there is none), unless an equal record is
// there. Returns true when the record was inserted.
bool InsertReminder(TStrings& lines, const ReminderRecord& record, int today);

// Deletes every record of that day, subject and path; returns how many were deleted.
int RemoveReminder(TStrings& lines, const ReminderRecord& record);

// The homework dialog's reminder steps for one lesson after OK, on the file's lines:
// when the lesson had shortcuts and has none now, its record with the former first path
// is removed; then, when it has shortcuts and lies after today, its record is inserted.
// Returns true when the file is to be written (a record went, or one was placed) with the
// lines left in `lines`. Reads the file and nothing else: the caller writes it only once
// the homework it reminds of is stored. A file that cannot be read throws EFOpenError.
bool PlanLessonReminder(const QString& path, int lessonDay, int today, const QString& subject,
                        const QStringList& shortcutsBefore, const QStringList& shortcutsAfter, TStrings& lines);

// PlanLessonReminder and the write.
void UpdateLessonReminder(const QString& path, int lessonDay, int today, const QString& subject,
                          const QStringList& shortcutsBefore, const QStringList& shortcutsAfter);

}  // namespace reminders
