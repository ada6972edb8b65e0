/*
 * Maps each TRegistry call onto the regfile store of its root key. Reads load the root's file
 * fresh on every call and look up sections and entries in it. Writes go through createKey,
 * writeValue and removeFrom, which apply the change to the file under its lock. The open key is
 * only a path held in path_ that relative key names are resolved against; nothing stays open on
 * disk. When the open path is the Run key, value calls go to the autostart entries instead of the
 * store.
 */
#include "platform/core/registry.h"

#include "platform/core/autostart.h"

#include "platform/core/classes.h"
#include "platform/core/regstore.h"

using namespace regfile;

void TRegistry::SetRootKey(HKEY root)
{
    CloseKey();
    root_ = root;
}

QStringList TRegistry::resolve(const QString& key) const
{
    // A leading backslash, or no open key, counts from the root; otherwise the parts are appended
    // to the open path. Example: with "Software\A" open, "B\C" gives {Software, A, B, C}. Empty
    // parts are dropped, so "\" gives the root as an empty list.
    QStringList path = key.startsWith(QLatin1Char('\\')) || !open_ ? QStringList() : path_;
    path.append(key.split(QLatin1Char('\\'), Qt::SkipEmptyParts));
    return path;
}

static bool representablePath(const QStringList& path)
{
    // True for the empty path of the root.
    for (const QString& part : path)
        if (!representable(part))
            return false;
    return true;
}

bool TRegistry::OpenKey(const QString& key, bool canCreate)
{
    const QStringList target = resolve(key);
    // Checked first, so a name that a line cannot hold fails without the file being read.
    if (!representablePath(target))
        return false;
    try {
        // Even an existing key is refused when the store may not be written, since keys open with
        // full access.
        if (!storeWritable(root_))
            return false;
        if (!keyExists(load(root_), target)) {
            if (!canCreate)
                return false;
            createKey(root_, target);
        }
    } catch (const ERegistryException&) {
        // load throws when the file cannot be read or is misread; that becomes false here.
        return false;
    }
    // open_ and path_ change only on success, so a failed OpenKey leaves the earlier open key in
    // place.
    open_ = true;
    path_ = target;
    return true;
}

void TRegistry::CloseKey()
{
    open_ = false;
    path_.clear();
}

QStringList TRegistry::openPath() const
{
    return open_ ? path_ : QStringList();
}

QString TRegistry::CurrentPath() const
{
    return path_.join(QLatin1Char('\\'));
}

bool TRegistry::KeyExists(const QString& key)
{
    try {
        return keyExists(load(root_), resolve(key));
    } catch (const ERegistryException&) {
        return false;
    }
}

bool TRegistry::CreateKey(const QString& key)
{
    const QStringList target = resolve(key);
    try {
        // Thrown with an empty message only to reach the catch below, which gives every failure
        // one message that names the key.
        if (!representablePath(target))
            throw ERegistryException(QString());
        createKey(root_, target);
    } catch (const ERegistryException&) {
        throw ERegistryException(QStringLiteral("Failed to create key %1").arg(key));
    }
    return true;
}

bool TRegistry::DeleteKey(const QString& key)
{
    const QStringList target = resolve(key);
    // The empty path is the root itself, which is never deleted.
    if (target.isEmpty())
        return false;
    return removeFrom(root_, [&](Store& store) {
        QVector<QPair<int, int>> blocks;
        // Descendants match the prefix too. A key whose header appears more than once has several
        // blocks, and all of them are collected.
        for (const Section& s : store.sections)
            if (!s.orphan && hasPrefix(s.path, target))
                blocks += s.blocks;
        removeLines(store, blocks);
        // False tells mutate there is nothing to write, and removeFrom then reports false.
        return !blocks.isEmpty();
    });
}

QStringList TRegistry::GetKeyNames()
{
    QStringList names;
    try {
        const Store store = load(root_);
        const QStringList here = openPath();
        for (const Section& s : store.sections) {
            // Only sections strictly below the open key count. A child with only deeper sections
            // is still listed. Example: below {Software}, sections Software\A\B and Software\a
            // give just "A", the first spelling met.
            if (s.orphan || s.path.size() <= here.size() || !hasPrefix(s.path, here))
                continue;
            const QString child = s.path[here.size()];
            if (!names.contains(child, Qt::CaseInsensitive))
                names.append(child);
        }
    } catch (const ERegistryException&) {
    }
    return names;
}

void TRegistry::GetKeyNames(TStrings& names)
{
    names.SetLines(GetKeyNames());
}

bool TRegistry::HasSubKeys()
{
    return !GetKeyNames().isEmpty();
}

// The Run key's values are the desktop's autostart entries (platform/core/autostart.h).

bool TRegistry::ValueExists(const QString& name)
{
    if (IsRunKeyPath(openPath()))
        return ReadAutostartEntry(name, nullptr);
    try {
        return findValue(load(root_), openPath(), name) != nullptr;
    } catch (const ERegistryException&) {
        return false;
    }
}

TRegDataType TRegistry::GetDataType(const QString& name)
{
    if (IsRunKeyPath(openPath()))
        return ReadAutostartEntry(name, nullptr) ? rdString : rdUnknown;
    const Store store = load(root_);
    const Entry* e = findValue(store, openPath(), name);
    if (!e)
        return rdUnknown;
    if (e->kind == Kind::String || (e->kind == Kind::Raw && e->rawType == QLatin1String("hex(1)")))
        return rdString;
    if (e->kind == Kind::Raw && e->rawType == QLatin1String("hex(2)"))
        return rdExpandString;
    if (e->kind == Kind::Dword)
        return rdInteger;
    if (e->kind == Kind::Raw && (e->rawType == QLatin1String("hex") || e->rawType == QLatin1String("hex(3)")))
        return rdBinary;
    return rdUnknown;
}

QString TRegistry::ReadString(const QString& name)
{
    if (IsRunKeyPath(openPath())) {
        QString command;
        // An absent entry leaves command empty, so it reads as "" like an absent store value.
        ReadAutostartEntry(name, &command);
        return command;
    }
    const Store store = load(root_);
    const Entry* e = findValue(store, openPath(), name);
    if (!e)
        return QString();
    QString text;
    if (!stringOf(*e, text))
        throw ERegistryException(QStringLiteral("Invalid data type for '%1'").arg(name));
    return text;
}

void TRegistry::WriteString(const QString& name, const QString& value)
{
    if (IsRunKeyPath(openPath())) {
        if (!WriteAutostartEntry(name, value))
            throw ERegistryException(QStringLiteral("Failed to set data for '%1'").arg(name));
        return;
    }
    // writeValue also makes the key when it is missing.
    writeValue(root_, openPath(), name, [&](Entry& e) {
        e.kind = Kind::String;
        e.text = value;
    });
}

int TRegistry::ReadInteger(const QString& name)
{
    const Store store = load(root_);
    const Entry* e = findValue(store, openPath(), name);
    if (!e)
        throw ERegistryException(QStringLiteral("Failed to get data for '%1'").arg(name));
    if (e->kind != Kind::Dword)
        throw ERegistryException(QStringLiteral("Invalid data type for '%1'").arg(name));
    // Values above 0x7FFFFFFF come back negative; 0xFFFFFFFF reads as -1, matching WriteInteger's
    // cast.
    return int(e->dword);
}

void TRegistry::WriteInteger(const QString& name, int value)
{
    // The Run key holds only strings, so integer writes there always fail.
    if (IsRunKeyPath(openPath()))
        throw ERegistryException(QStringLiteral("Failed to set data for '%1'").arg(name));
    writeValue(root_, openPath(), name, [&](Entry& e) {
        e.kind = Kind::Dword;
        e.dword = quint32(value);
    });
}

bool TRegistry::DeleteValue(const QString& name)
{
    if (IsRunKeyPath(openPath()))
        return DeleteAutostartEntry(name);
    const QStringList here = openPath();
    return removeFrom(root_, [&](Store& store) {
        // A key with no section has no values, so nothing is written.
        const int i = findSection(store, here);
        if (i < 0)
            return false;
        // Every line of the value goes, or an earlier one would count again.
        QVector<QPair<int, int>> lines;
        for (const Entry& e : store.sections[i].entries)
            if (e.kind != Kind::Junk && sameName(e.name, name))
                lines.append({e.first, e.last});
        removeLines(store, lines);
        return !lines.isEmpty();
    });
}

QStringList TRegistry::GetValueNames()
{
    if (IsRunKeyPath(openPath()))
        return AutostartEntryNames();
    QStringList names;
    try {
        const Store store = load(root_);
        const int i = findSection(store, openPath());
        if (i >= 0)
            for (const Entry& e : store.sections[i].entries)
                if (e.kind != Kind::Junk && !names.contains(e.name, Qt::CaseInsensitive))
                    names.append(e.name);
    } catch (const ERegistryException&) {
    }
    return names;
}

void TRegistry::GetValueNames(TStrings& names)
{
    names.SetLines(GetValueNames());
}

QString RegistryFolder()
{
    // A non-empty variable wins as it stands, relative or not.
    const QString own = qEnvironmentVariable("QUORVEL_REGISTRY");
    if (!own.isEmpty())
        return own;
    return regfile::homeBased("XDG_CONFIG_HOME", ".config") + QStringLiteral("/quorvel/registry");
}

QString RegistryFile(HKEY root)
{
    // Each root key has its own file, named by rootName plus ".reg".
    return RegistryFolder() + QLatin1Char('/') + regfile::rootName(root) + QStringLiteral(".reg");
}

void SetRegistryLockStuckTimeForTest(std::optional<int> milliseconds)
{
    regfile::SetLockStuckTime(milliseconds);
}
