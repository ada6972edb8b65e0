#pragma once
// The store on disk: each change is made to the file as it is now, under a lock that
// other programs writing the same store take too.
#include "platform/core/regformat.h"

#include <functional>
#include <optional>

namespace regfile {

// $variable when it holds an absolute path, else the home folder + fallback.
QString homeBased(const char* variable, const char* fallback);
// How long a writer waits for a stuck lock; the default when not set.
void SetLockStuckTime(std::optional<int> milliseconds);

Store load(HKEY root);
bool storeWritable(HKEY root);
// Applies change to the store as it is on disk now, under the store's lock; writes the
// file when change reports a change. Throws ERegistryException when that is not possible.
void mutate(HKEY root, const std::function<bool(Store&)>& change);
// Makes the key with the sections it needs, unless it is there already.
void createKey(HKEY root, const QStringList& target);
// Sets the named value of the key; set gives the value's kind and data. Throws
// "Failed to set data" when the store fails.
void writeValue(HKEY root, const QStringList& key, const QString& name, const std::function<void(Entry&)>& set);
// Removes line ranges, the last first so the others keep their place.
void removeLines(Store& store, QVector<QPair<int, int>> ranges);
// Runs a removal; true when it removed something, false also when the store fails.
bool removeFrom(HKEY root, const std::function<bool(Store&)>& removal);

}  // namespace regfile
