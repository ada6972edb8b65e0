#pragma once
// Shortcuts as freedesktop desktop entries started in their working folder: a program is
// run, a document is opened with the desktop's program for its type (xdg-open).
#include <QString>
#include <QStringList>
#include <functional>

// What the caller knows the target to be; its mode bits do not decide it.
enum class ShortcutTarget {
    Document,
    Program
};

// The file a shortcut is written to: a ".lnk" suffix becomes ".desktop", and ".desktop"
// is added when missing.
QString ShortcutFileName(const QString& linkPath);

// Writes the entry atomically; Name is the link's base name, Comment the description.
// Returns false when the entry cannot be written.
bool CreateShortcut(const QString& target, const QString& linkPath, const QString& description,
                    const QString& workingDir, ShortcutTarget kind = ShortcutTarget::Document);

struct TShortcutRequest {
    QString Target;
    QString LinkPath;  // the entry file, as ShortcutFileName gives it
    QString Description;
    QString WorkingDir;
    ShortcutTarget Kind = ShortcutTarget::Document;
};
// While set, CreateShortcut writes nothing and returns what the hook returns.
using TShortcutHook = std::function<bool(const TShortcutRequest&)>;
void SetShortcutHookForTest(TShortcutHook hook);

// The entry's text as CreateShortcut writes it.
QString DesktopEntryText(const QString& target, const QString& linkPath, const QString& description,
                         const QString& workingDir, ShortcutTarget kind = ShortcutTarget::Document);

// A string value of a desktop entry, with the entry's escapes.
QString DesktopEntryValue(const QString& text);
// One argument of an entry's Exec, quoted by the desktop-entry rules (before DesktopEntryValue).
QString DesktopExecArgument(const QString& arg);

// The Exec value (before DesktopEntryValue) that runs words, the program first: every
// word quoted, and a program whose path holds "%" started through env, so that GLib's
// desktops start it as well as every other.
QString DesktopExecLine(const QStringList& words);
