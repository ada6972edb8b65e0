#pragma once
// Whole files read a moment ago, kept with the stamp they had on disk (device, inode, size,
// modification and change times) and handed out again only while the file still carries
// that stamp: a file that another program or this one replaced, appended to or rewrote in
// place is read anew. A file changed within the last seconds is not kept at all, since two
// changes inside one tick of the file system's clock may leave the same stamp.
#include <QString>
#include <QStringList>

namespace filecache {

// The file's text split into lines, as a line buffer loads it. False with the reason in
// *error when the file cannot be opened.
bool ReadLines(const QString& path, QStringList& lines, QString* error);

// Forgets every file kept (for tests and for a process that hands its folder on).
void Clear();

}  // namespace filecache
