#pragma once
// What every test of the timetable program's windows stands on: a temporary program
// folder and registry of its own, today and the screen fixed, the seams reset at the end.
// The forms a test makes through CreateForm are deleted in reverse order when it ends.
#include "platform/core/classes.h"
#include "platform/core/dateutils.h"
#include "platform/core/filesys.h"
#include "platform/widgets/forms.h"
#include "platform/widgets/msgbox.h"
#include "platform/widgets/seams.h"
#include "timetable/gemdialog.h"
#include "timetable/hovedform.h"
#include "timetable/spoergeform.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

using namespace plandor;

class WindowTest : public ::testing::Test {
protected:
    // Today at 10:00 and the screen size the window lays itself out for.
    WindowTest(QDate today, int screenWidth, int screenHeight)
        : today_(today), screen_(screenWidth, screenHeight)
    {
    }

    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        Application->Initialize();
        programFolder = root.path() + QStringLiteral("/program/");
        ASSERT_TRUE(QDir().mkpath(programFolder));
        registryFolder = root.path() + QStringLiteral("/registry");
        savedRegistry_ = qgetenv("QUORVEL_REGISTRY");
        qputenv("QUORVEL_REGISTRY", QFile::encodeName(registryFolder));
        // The log-on entries of the store live here.
        savedConfig_ = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(root.path() + QStringLiteral("/config")));
        SetProgramFolderForTest(programFolder);
        SetNowForTest(QDateTime(today_, QTime(10, 0)));
        SetScreenSizeOverride(screen_);
    }

    void TearDown() override
    {
        DestroyForms();
        SetProgramFolderForTest(std::nullopt);
        SetNowForTest(std::nullopt);
        SetScreenSizeOverride(std::nullopt);
        SetLocaleNamesForTest(std::nullopt);
        if (savedRegistry_.isNull())
            qunsetenv("QUORVEL_REGISTRY");
        else
            qputenv("QUORVEL_REGISTRY", savedRegistry_);
        qputenv("XDG_CONFIG_HOME", savedConfig_);
    }

    // A form made as the program makes it, deleted by DestroyForms.
    template <class F>
    void CreateForm(F*& reference)
    {
        Application->CreateForm(reference);
        made_.push_back([&reference] {
            delete reference;
            reference = nullptr;
        });
    }

    // The main window and the two forms its start and closing use, in the program's order.
    void CreateForms()
    {
        CreateForm(Form1);
        CreateForm(Form3);
        CreateForm(Form4);
    }

    // Deletes the forms made so far, the last made first.
    void DestroyForms()
    {
        while (!made_.empty()) {
            made_.back()();
            made_.pop_back();
        }
        form = nullptr;
    }

    // The main window started as the program starts it, through the application's dispatch.
    void ShowMainWindow()
    {
        form = Form1;
        Run([&] { form->FormShow(nullptr); });
    }

    // A folder of the program folder for the user's side files.
    void MakeUserFolder(const QString& name)
    {
        userFolder = programFolder + name + QLatin1Char('/');
        ASSERT_TRUE(QDir().mkpath(userFolder));
    }

    // English day and month names, whatever the machine's locale.
    static void UseEnglishNames()
    {
        TLocaleNames names;
        names.ShortDayNames = QStringList{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
        names.LongDayNames = QStringList{"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday",
                                         "Friday", "Saturday"};
        names.ShortMonthNames = QStringList{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
        names.LongMonthNames = QStringList{"January", "February", "March", "April", "May", "June", "July",
                                           "August", "September", "October", "November", "December"};
        SetLocaleNamesForTest(names);
    }

    // Puts the date into the main window's shown date; nothing is redrawn.
    static void PutShownDate(int y, int m, int d)
    {
        Form1->ShownDate.Year = static_cast<unsigned short>(y);
        Form1->ShownDate.Month = static_cast<unsigned short>(m);
        Form1->ShownDate.Day = static_cast<unsigned short>(d);
    }

    // A handler as the program runs it: an exception ends in the exception box.
    static void Run(const std::function<void()>& handler) { Application->CallHandler(handler); }

    static QStringList Lines(const QString& path)
    {
        TStringList lines;
        if (QFile::exists(path))
            lines.LoadFromFile(path);
        return lines.Lines();
    }
    static QByteArray Bytes(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void WriteLines(const QString& path, const QStringList& lines) { TStringList(lines).SaveToFile(path); }

    // The texts of the messages shown so far, of every kind or of one.
    static std::vector<QString> Messages()
    {
        std::vector<QString> texts;
        for (const MessageCall& call : RecordedMessages())
            texts.push_back(call.text);
        return texts;
    }
    static std::vector<QString> Messages(MessageKind kind)
    {
        std::vector<QString> texts;
        for (const MessageCall& call : RecordedMessages())
            if (call.kind == kind)
                texts.push_back(call.text);
        return texts;
    }

    SeamGuard seams;
    QTemporaryDir root;
    QString programFolder;
    QString registryFolder;
    QString userFolder;
    TForm1* form = nullptr;

private:
    QDate today_;
    std::pair<int, int> screen_;
    QByteArray savedRegistry_;
    QByteArray savedConfig_;
    std::vector<std::function<void()>> made_;
};

// Lets the message loop run until the saves of what was typed into the notes have run.
inline void SettleTypedNotes()
{
    for (int i = 0; i < 3; ++i)
        Application->ProcessMessages();
}
