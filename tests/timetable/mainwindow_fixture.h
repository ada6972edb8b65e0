#pragma once
// A program folder and a registry of their own for tests of the main window and its
// start and closing, with today and the screen fixed.
#include "platform/dateutils.h"
#include "platform/filesys.h"
#include "platform/forms.h"
#include "platform/registry.h"
#include "platform/seams.h"
#include "timetable/gemdialog.h"
#include "timetable/hovedform.h"
#include "timetable/spoergeform.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        Application->Initialize();
        programFolder_ = dir_.path() + QStringLiteral("/program/");
        QDir().mkpath(programFolder_);
        registryFolder_ = dir_.path() + QStringLiteral("/registry");
        savedRegistry_ = qgetenv("QUORVEL_REGISTRY");
        qputenv("QUORVEL_REGISTRY", QFile::encodeName(registryFolder_));
        SetProgramFolderForTest(programFolder_);
        SetNowForTest(QDateTime(QDate(2024, 3, 13), QTime(10, 0)));
        SetScreenSizeOverride(std::make_pair(800, 600));
    }

    void TearDown() override
    {
        DestroyForms();
        SetProgramFolderForTest(std::nullopt);
        SetNowForTest(std::nullopt);
        SetScreenSizeOverride(std::nullopt);
        if (savedRegistry_.isNull())
            qunsetenv("QUORVEL_REGISTRY");
        else
            qputenv("QUORVEL_REGISTRY", savedRegistry_);
    }

    // The main window and the two forms its start and closing use, in the program's order.
    void CreateForms()
    {
        Application->CreateForm(Form1);
        Application->CreateForm(Form3);
        Application->CreateForm(Form4);
    }

    static void DestroyForms()
    {
        delete Form4;
        Form4 = nullptr;
        delete Form3;
        Form3 = nullptr;
        delete Form1;
        Form1 = nullptr;
    }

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

    static QByteArray StoreBytes()
    {
        QFile f(RegistryFile(HKEY_LOCAL_MACHINE));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    static inline const QString RunKey = QStringLiteral("\\Software\\Microsoft\\Windows\\CurrentVersion\\Run");

    SeamGuard seams_;
    QTemporaryDir dir_;
    QString programFolder_;
    QString registryFolder_;
    QByteArray savedRegistry_;
};
