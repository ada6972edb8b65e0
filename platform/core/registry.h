#pragma once
// The registry: keys with named values under two root keys, each root kept in its own
// text file in the registry editor's export format. Key and value names are compared
// case-blind. Every read sees the file as it is now; every write re-reads it under a
// lock and replaces it atomically, so programs writing at once lose nothing.
#include "platform/core/sysutils.h"

#include <QString>
#include <QStringList>
#include <optional>

class TStrings;

class ERegistryException : public Exception {
public:
    using Exception::Exception;
};

enum HKEY : unsigned {
    HKEY_CURRENT_USER = 0x80000001u,
    HKEY_LOCAL_MACHINE = 0x80000002u,
};

enum TRegDataType {
    rdUnknown,
    rdString,
    rdExpandString,
    rdInteger,
    rdBinary
};

class TRegistry {
public:
    TRegistry() = default;
    ~TRegistry() { CloseKey(); }
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    HKEY RootKey() const { return root_; }
    // Closes the open key.
    void SetRootKey(HKEY root);

    // Opens key with full access: a leading "\" counts from the root, otherwise from the
    // open key. Missing keys are made (with their parents) when canCreate is set. False
    // when the key is missing and may not be made, or when the store may not be written.
    bool OpenKey(const QString& key, bool canCreate);
    void CloseKey();
    // Path of the open key below the root, without a leading "\"; "" at the root.
    QString CurrentPath() const;

    bool KeyExists(const QString& key);
    // Throws ERegistryException when the key cannot be made.
    bool CreateKey(const QString& key);
    // Deletes the key and everything below it; false when it did not exist.
    bool DeleteKey(const QString& key);
    bool HasSubKeys();
    // Names of the keys directly below the open key, as spelled when they were made.
    void GetKeyNames(TStrings& names);
    QStringList GetKeyNames();

    // Values of the open key; "" names the key's default value.
    bool ValueExists(const QString& name);
    TRegDataType GetDataType(const QString& name);
    // An absent value reads as ""; a value of another type throws ERegistryException.
    QString ReadString(const QString& name);
    // Throws ERegistryException when the value cannot be written.
    void WriteString(const QString& name, const QString& value);
    // Throws ERegistryException for an absent value or one of another type.
    int ReadInteger(const QString& name);
    void WriteInteger(const QString& name, int value);
    bool DeleteValue(const QString& name);
    void GetValueNames(TStrings& names);
    QStringList GetValueNames();

private:
    QStringList resolve(const QString& key) const;
    // The open key's path; the root when no key is open.
    QStringList openPath() const;

    HKEY root_ = HKEY_CURRENT_USER;
    bool open_ = false;
    QStringList path_;  // components of the open key, as the caller spelled them
};

// The folder holding the store files: $QUORVEL_REGISTRY, else
// $XDG_CONFIG_HOME/quorvel/registry (~/.config/quorvel/registry).
QString RegistryFolder();
// The store file of a root key.
QString RegistryFile(HKEY root);

// Seam: how long a writer waits for the store's lock while the store does not change
// before it counts the lock as stuck and gives up (10 s when not set).
void SetRegistryLockStuckTimeForTest(std::optional<int> milliseconds);
