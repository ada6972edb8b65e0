#pragma once
// The main window and its start and closing, with today and the screen fixed and a
// registry of its own; the forms are made by each test.
#include "window_fixture.h"

#include "platform/core/registry.h"

#include <optional>

using namespace plandor;

class MainWindowTest : public WindowTest {
protected:
    MainWindowTest() : WindowTest(QDate(2024, 3, 13), 800, 600) {}

    static void SetValue(const QString& key, const QString& name, const QString& value)
    {
        TRegistry reg;
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(reg.OpenKey(key, true));
        reg.WriteString(name, value);
    }

    // The value as stored, or nothing when the key or value is missing.
    static std::optional<QString> Value(const QString& key, const QString& name)
    {
        TRegistry reg;
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        if (!reg.OpenKey(key, false) || !reg.ValueExists(name))
            return std::nullopt;
        return reg.ReadString(name);
    }

    static QByteArray StoreBytes() { return Bytes(RegistryFile(HKEY_LOCAL_MACHINE)); }

    static inline const QString RunKey = QStringLiteral("\\Software\\Microsoft\\Windows\\CurrentVersion\\Run");
};
