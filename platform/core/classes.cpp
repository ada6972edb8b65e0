/*
 * Implements the line buffer's shared operations on top of the abstract per-line calls, and a
 * plain list that stores its lines in a QStringList. Add, IndexOf, Text and the default Lines and
 * SetLines use only Count, Get, Insert and Clear, so a subclass that implements those gets the
 * rest. TStringList overrides SetLines and Lines with whole-list assignment instead of the
 * per-line loops. Files are read through the file cache and written as UTF-8 through
 * WriteWholeFileIfChanged.
 */
#include "platform/core/classes.h"

#include "platform/core/filecache.h"
#include "platform/core/sysutils.h"
#include "platform/core/wholefile.h"

#include <QFile>

namespace {

// Valid indexes run from 0 to count-1: for a list of three, index 3 throws.
void checkIndex(int index, int count)
{
    if (index < 0 || index >= count)
        throw Exception(QStringLiteral("List index out of bounds (%1)").arg(index));
}

}  // namespace

// Clears, then adds each line in turn. TStringList replaces this with a single assignment.
void TStrings::SetLines(const QStringList& lines)
{
    Clear();
    for (const QString& s : lines)
        Add(s);
}

QStringList TStrings::Lines() const
{
    QStringList out;
    const int n = Count();
    out.reserve(n);
    for (int i = 0; i < n; ++i)
        out.append(Get(i));
    return out;
}

// Appends at Count(), the one position past the end that Insert accepts, and returns it: 2 for a
// list of two lines.
int TStrings::Add(const QString& s)
{
    const int index = Count();
    Insert(index, s);
    return index;
}

// Compares case-blind and returns the first match. An empty list or no match gives -1.
int TStrings::IndexOf(const QString& s) const
{
    const int n = Count();
    for (int i = 0; i < n; ++i)
        if (Get(i).compare(s, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Every line gets CRLF, the last one included: "a","b" gives "a\r\nb\r\n", and an empty list gives
// an empty string.
QString TStrings::Text() const
{
    QString out;
    const int n = Count();
    for (int i = 0; i < n; ++i) {
        out += Get(i);
        out += QLatin1String("\r\n");
    }
    return out;
}

void TStrings::SetText(const QString& text)
{
    SetLines(SplitLines(text));
}

// SetLines runs only after a successful read, so a failed load throws with the buffer unchanged.
void TStrings::LoadFromFile(const QString& path)
{
    QStringList lines;
    QString error;
    if (!filecache::ReadLines(path, lines, &error))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, error));
    SetLines(lines);
}

void TStrings::SaveToFile(const QString& path) const
{
    // The file system cuts a name at a NUL: such a path would be written somewhere else.
    if (path.contains(QChar(0)))
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". Invalid file name").arg(path));
    // The text is always encoded as UTF-8, whatever encoding the file held when it was loaded.
    QString error;
    if (!WriteWholeFileIfChanged(path, Text().toUtf8(), &error))
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, error));
}

QString TStringList::Get(int index) const
{
    checkIndex(index, Count());
    return lines_[index];
}

void TStringList::Put(int index, const QString& s)
{
    checkIndex(index, Count());
    lines_[index] = s;
}

// Unlike checkIndex, this accepts index == Count(), which appends.
void TStringList::Insert(int index, const QString& s)
{
    if (index < 0 || index > Count())
        throw Exception(QStringLiteral("List index out of bounds (%1)").arg(index));
    lines_.insert(index, s);
}

void TStringList::Delete(int index)
{
    checkIndex(index, Count());
    lines_.removeAt(index);
}
