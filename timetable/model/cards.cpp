/*
 * Builds the file names of the user folder's side files and converts between contact cards and
 * their line lists. A card is seven consecutive lines, and the classmates file is a run of cards,
 * so counts and names come from stepping through the lines in sevens. The file also turns typed
 * text into a mail address and sorts links into web addresses and documents.
 */
#include "timetable/model/cards.h"

#include <QRegularExpression>
#include <QUrl>

namespace cards {

QString SubjectFileName(const QString& subject, const QString& ext)
{
    QString name = subject;
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    // Only the leading run of dots is changed: "..Math" gives "--Math", while "Ma.th" keeps its
    // dot.
    for (int i = 0; i < name.size() && name.at(i) == QLatin1Char('.'); ++i)
        name[i] = QLatin1Char('-');
    return name + ext;
}

QString TeacherCardFileName(const QString& subject)
{
    return SubjectFileName(subject, QStringLiteral(".lae"));
}

QString LinkFileName(const QString& subject)
{
    return SubjectFileName(subject, QStringLiteral(".lin"));
}

QString SchoolCardFileName()
{
    return QStringLiteral("skol.dfd");
}

QString ClassmatesFileName(const QString& caption)
{
    return caption.left(caption.size() - 3) + QStringLiteral("elv");
}

QString TitleStem(const QString& caption)
{
    QString stem = caption.left(caption.size() - 3);
    // The last character of the stem is where the caption's dot stands before a three-letter
    // extension; an empty stem is returned as it is, without indexing.
    if (!stem.isEmpty())
        stem[stem.size() - 1] = QLatin1Char('-');
    return stem;
}

QStringList CardFields(const TStrings& lines)
{
    QStringList fields;
    for (int i = 0; i < CardLineCount; ++i)
        fields << (i < lines.Count() ? lines[i] : QString());
    return fields;
}

void AppendCard(const QStringList& fields, TStrings& lines)
{
    for (int i = 0; i < CardLineCount; ++i)
        lines.Add(fields.value(i));
}

int ClassmateCount(const TStrings& lines)
{
    // Integer division drops a partial record: 15 lines give 2 classmates, and the last line is
    // ignored.
    return lines.Count() / CardLineCount;
}

QStringList ClassmateNames(const TStrings& lines)
{
    QStringList names;
    const int count = ClassmateCount(lines);
    for (int k = 0; k < count; ++k)
        names << lines[CardLineCount * k];
    return names;
}

QString MailAddress(const QString& text)
{
    if (!text.contains(QLatin1Char('@')))
        return QString();
    return QStringLiteral("mailto:") + text;
}

bool IsWebAddress(const QString& link)
{
    // A link typed without its scheme from "www." on is a web address, as the shell has it.
    static const QRegularExpression scheme(QStringLiteral("^((https?|mailto):|www\\..)"),
                                           QRegularExpression::CaseInsensitiveOption);
    return scheme.match(link).hasMatch();
}

QString LinkDocument(const QString& link)
{
    if (link.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        const QUrl url(link);
        // When the URL is not a local file, the link is returned as it stands.
        if (url.isLocalFile())
            return url.toLocalFile();
    }
    return link;
}

}  // namespace cards
