#pragma once
// The lines of a text file: CRLF, CR or LF ended; a line that is not valid UTF-8 was written
// by the Windows version and is read as windows-1252.
#include <QByteArray>
#include <QString>
#include <QStringList>

// Splits file text into lines the way line buffers read files.
QStringList SplitLines(const QString& text);

// The text of one line of a file: UTF-8 when the bytes are valid UTF-8, windows-1252
// otherwise.
QString DecodeTextLine(const QByteArray& bytes);

// A file's bytes as line buffers read them: split as SplitLines does, each line decoded
// on its own by DecodeTextLine.
QStringList DecodeTextLines(const QByteArray& bytes);
