#pragma once
// A program folder with the timetable "Anna" (class "7b") opened in the main window, with
// the dialogs of the cards, links and class name, for the tests of those dialogs.
//   Monday slot 0:  Maths, room 12, teacher Smith
//   Tuesday slot 0: Art/Craft, room 3, teacher Jones
#include "platform/classes.h"
#include "platform/dateutils.h"
#include "platform/dialogs.h"
#include "platform/filesys.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "platform/seams.h"
#include "platform/shell.h"
#include "timetable/dates.h"
#include "timetable/document.h"
#include "timetable/elev.h"
#include "timetable/gemdialog.h"
#include "timetable/hovedform.h"
#include "timetable/klasse.h"
#include "timetable/laere.h"
#include "timetable/linkform.h"
#include "timetable/spoergeform.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

class CardsWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(registry.isValid());
        Application->Initialize();
        qputenv("QUORVEL_REGISTRY", QFile::encodeName(registry.path()));
        SetProgramFolderForTest(folder.path());
        SetNowForTest(QDateTime(QDate(2024, 3, 13), QTime(10, 0)));
        SetScreenSizeOverride(std::make_pair(1024, 768));
        SetMessageHandler([](const MessageCall&) { return IDOK; });
        SetShellExecuteRecorder([this](const ShellCall& call) { shellCalls.push_back(call); });
        programFolder = ProgramFolder();
        userFolder = programFolder + QStringLiteral("Anna/");
        ASSERT_TRUE(QDir().mkpath(userFolder));

        Application->CreateForm(Form1);
        Application->CreateForm(Form3);
        Application->CreateForm(Form4);
        Application->CreateForm(Form6);
        Application->CreateForm(Form7);
        Application->CreateForm(Form8);
        Application->CreateForm(Form12);
        form = Form1;
        Application->CallHandler([&] { form->FormShow(nullptr); });
    }

    void TearDown() override
    {
        auto destroy = [](auto*& f) {
            delete f;
            f = nullptr;
        };
        destroy(Form12);
        destroy(Form8);
        destroy(Form7);
        destroy(Form6);
        destroy(Form4);
        destroy(Form3);
        delete Form1;
        Form1 = nullptr;
        form = nullptr;
        SetProgramFolderForTest(std::nullopt);
        SetNowForTest(std::nullopt);
        SetScreenSizeOverride(std::nullopt);
        qunsetenv("QUORVEL_REGISTRY");
    }

    // Writes Anna's timetable and period list and opens it as the program does.
    void OpenAnna()
    {
        document::skemadag days[document::DayCount];
        document::ClearTimetable(days);
        days[0].subject[0] = QStringLiteral("Maths");
        days[0].room[0] = QStringLiteral("12");
        days[0].teacher[0] = QStringLiteral("Smith");
        days[1].subject[0] = QStringLiteral("Art/Craft");
        days[1].room[0] = QStringLiteral("3");
        days[1].teacher[0] = QStringLiteral("Jones");
        TStringList lines;
        document::TimetableToLines(days, QStringLiteral("7b"), lines);
        lines.SaveToFile(programFolder + QStringLiteral("Anna.dfd"));
        WriteLines(userFolder + QStringLiteral("fratil.dfd"),
                   {QString::number(dates::DayNumber(2024, 3, 11))});
        Application->CallHandler([&] { form->OpenTimetable(programFolder + QStringLiteral("Anna.dfd")); });
        ASSERT_EQ(form->Caption(), QStringLiteral("Anna.dfd"));
    }

    // Clicks the lesson cell of day d (0 = Monday), row r.
    void Select(int d, int r)
    {
        Application->CallHandler([&] { form->LessonPanelClick(form->LessonPanels[d][r]); });
    }

    // Every modal form is answered by the handler; the forms shown are recorded.
    void OnModal(std::function<int(TForm*)> handler)
    {
        SetModalHandler([this, handler](TForm* f) {
            shown.push_back(f);
            return handler(f);
        });
    }

    // Runs a handler of the main window through the application's dispatch.
    void Run(const std::function<void()>& handler) { Application->CallHandler(handler); }

    static void WriteLines(const QString& path, const QStringList& lines)
    {
        TStringList list(lines);
        list.SaveToFile(path);
    }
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
    static QStringList Fields()
    {
        QStringList fields;
        for (int i = 0; i < 7; ++i)
            fields << Form7->Field(i)->Text();
        return fields;
    }
    static void SetFields(const QStringList& fields)
    {
        for (int i = 0; i < 7; ++i)
            Form7->Field(i)->SetText(fields.value(i));
    }

    SeamGuard seams;
    QTemporaryDir folder;
    QTemporaryDir registry;
    QString programFolder;
    QString userFolder;
    TForm1* form = nullptr;
    std::vector<TForm*> shown;
    std::vector<ShellCall> shellCalls;
};
