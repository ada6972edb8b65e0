#pragma once
// Contact cards, the classmates list and the link lists of the user folder: their file
// names and their line formats.
#include "platform/core/classes.h"

#include <QString>
#include <QStringList>

namespace cards {

// A card has seven lines: name, three address lines, two phone numbers, e-mail address.
constexpr int CardLineCount = 7;

// The file of a subject's side file (".lae" card, ".lin" links) in the user folder: the
// subject with every "/" made "-", then ext. Leading dots become "-" as well, so the file
// is never hidden from the program's own existence test. Always one plain file name.
QString SubjectFileName(const QString& subject, const QString& ext);
QString TeacherCardFileName(const QString& subject);
QString LinkFileName(const QString& subject);

// The school card of the user folder.
QString SchoolCardFileName();

// The classmates file of a timetable: the window caption ("Anna.dfd") less its last three
// characters, then "elv" ("Anna.elv").
QString ClassmatesFileName(const QString& caption);

// The stem of the dialog titles: the caption less its last three characters, with the dot
// left at the end made "-" ("Anna.dfd" -> "Anna-").
QString TitleStem(const QString& caption);

// The seven fields of a card from its lines; a missing line gives an empty field, lines
// after the seventh are not read.
QStringList CardFields(const TStrings& lines);
// Appends the seven fields (padded with empty texts) as seven lines.
void AppendCard(const QStringList& fields, TStrings& lines);

// Number of complete classmate records in the classmates lines.
int ClassmateCount(const TStrings& lines);
// The names of the complete records: line 7k for each record k.
QStringList ClassmateNames(const TStrings& lines);

// The address a new e-mail goes to: "mailto:" + the text when it holds an at sign
// anywhere, otherwise empty (nothing is opened).
QString MailAddress(const QString& text);

// A link that goes to the desktop as an address (http:, https:, mailto: and a name from
// "www." on); any other
// link is only ever opened as a document.
bool IsWebAddress(const QString& link);
// The local path a "file:" link names; any other link as it stands.
QString LinkDocument(const QString& link);

}  // namespace cards
