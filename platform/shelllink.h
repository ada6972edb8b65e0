#pragma once
// Shortcuts as freedesktop desktop entries: an executable target becomes an application
// entry started in its working folder, any other target a link to its file address.
#include <QString>
#include <functional>

// The file a shortcut is written to: a ".lnk" suffix becomes ".desktop", and ".desktop"
// is added when missing.
QString ShortcutFileName(const QString& linkPath);

// Writes the entry atomically; Name is the link's base name, Comment the description.
// Returns false when the entry cannot be written.
bool CreateShortcut(const QString& target, const QString& linkPath, const QString& description,
                    const QString& workingDir);

struct TShortcutRequest {
    QString Target;
    QString LinkPath; // the entry file, as ShortcutFileName gives it
    QString Description;
    QString WorkingDir;
};
// While set, CreateShortcut writes nothing and returns what the hook returns.
using TShortcutHook = std::function<bool(const TShortcutRequest&)>;
void SetShortcutHookForTest(TShortcutHook hook);

// The entry's text as CreateShortcut writes it.
QString DesktopEntryText(const QString& target, const QString& linkPath, const QString& description,
                         const QString& workingDir);
