#pragma once
// The log-on start of the desktop: the values of the Run key
// (SOFTWARE\Microsoft\Windows\CurrentVersion\Run under either root key) are the desktop's
// autostart entries, $XDG_CONFIG_HOME/autostart/<value name>.desktop. The entries are the
// values: writing one makes its entry, deleting it removes the entry, reading it reads the
// command back from the entry, so the store and the desktop cannot disagree.
#include <QString>
#include <QStringList>

// Whether the key (its components below the root) is the Run key, compared case-blind.
bool IsRunKeyPath(const QStringList& path);

// $XDG_CONFIG_HOME/autostart (~/.config/autostart).
QString AutostartFolder();
// The entry of a value; empty for a name that is no plain file name.
QString AutostartEntryFile(const QString& name);

// Makes or replaces the entry that runs command (a command line) at log-on; an empty
// command leaves no entry.
// False when the name is no plain file name or the entry cannot be written.
bool WriteAutostartEntry(const QString& name, const QString& command);
// The command of the entry; nothing when no entry of this system has that name.
bool ReadAutostartEntry(const QString& name, QString* command);
// True when an entry was removed.
bool DeleteAutostartEntry(const QString& name);
// Names of the entries this system made.
QStringList AutostartEntryNames();
