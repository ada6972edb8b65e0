#pragma once
// The timetable program as it runs: every form it makes for New, Open, Save As, the
// lesson edits and homework, in a program folder of its own with today fixed. Dialogs
// are answered through the seams: each form has its answer, file dialogs take their
// paths from a queue, messages and shell calls are recorded.
#include "platform/dateutils.h"
#include "platform/dialogs.h"
#include "platform/filesys.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "platform/seams.h"
#include "platform/shell.h"
#include "timetable/dates.h"
#include "timetable/document.h"
#include "timetable/gemdialog.h"
#include "timetable/hovedform.h"
#include "timetable/lektier.h"
#include "timetable/nytskema.h"
#include "timetable/rettid.h"
#include "timetable/rettime.h"
#include "timetable/spoergeform.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class FilesWindowTest : public ::testing::Test {
protected:
    // Today is Wednesday 8 September 2004; its Monday has the day number 12668.
    static constexpr int Monday = 12668;

    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        Application->Initialize();
        qputenv("QUORVEL_REGISTRY", QFile::encodeName(root.path() + QStringLiteral("/registry")));
        programFolder = root.path() + QStringLiteral("/program/");
        ASSERT_TRUE(QDir().mkpath(programFolder));
        SetProgramFolderForTest(programFolder);
        SetNowForTest(QDateTime(QDate(2004, 9, 8), QTime(10, 0)));
        SetScreenSizeOverride(std::make_pair(1024, 768));
        SetMessageHandler([](const MessageCall&) { return IDOK; });
        SetModalHandler([this](TForm* f) {
            shown.push_back(f);
            auto it = answers.find(f);
            if (it == answers.end()) {
                ADD_FAILURE() << "no answer for the dialog " << f->Name().toStdString();
                return int(mrCancel);
            }
            return it->second();
        });
        SetFileDialogHandler([this](const FileDialogRequest& r) -> std::optional<QString> {
            fileRequests.push_back(r);
            if (files.empty())
                return std::nullopt;
            std::optional<QString> next = files.front();
            files.pop_front();
            return next;
        });
        SetShellExecuteRecorder([this](const ShellCall& call) { shellCalls.push_back(call); });

        Application->CreateForm(Form1);
        Application->CreateForm(Form3);
        Application->CreateForm(Form4);
        Application->CreateForm(Form5);
        Application->CreateForm(Form10);
        Application->CreateForm(Form11);
        Application->CreateForm(newtime);
        form = Form1;
        Run([&] { form->FormShow(nullptr); });
    }

    void TearDown() override
    {
        delete newtime;
        newtime = nullptr;
        delete Form11;
        Form11 = nullptr;
        delete Form10;
        Form10 = nullptr;
        delete Form5;
        Form5 = nullptr;
        delete Form4;
        Form4 = nullptr;
        delete Form3;
        Form3 = nullptr;
        delete Form1;
        Form1 = nullptr;
        form = nullptr;
        SetProgramFolderForTest(std::nullopt);
        SetNowForTest(std::nullopt);
        SetScreenSizeOverride(std::nullopt);
        qunsetenv("QUORVEL_REGISTRY");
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

    // A timetable file of the program folder and its period list.
    void WriteTimetable(const QString& name, const document::skemadag (&days)[document::DayCount],
                        const QStringList& list, const QString& className = QStringLiteral("7b"))
    {
        TStringList lines;
        document::TimetableToLines(days, className, lines);
        lines.SaveToFile(programFolder + name + QStringLiteral(".dfd"));
        ASSERT_TRUE(QDir().mkpath(programFolder + name));
        WriteLines(programFolder + name + QStringLiteral("/fratil.dfd"), list);
    }
    static void ReadDays(const QString& path, document::skemadag (&days)[document::DayCount])
    {
        TStringList lines;
        lines.LoadFromFile(path);
        document::ClearDayRecords(days);
        document::LinesToTimetable(lines, days);
    }

    void ShowDate(int y, int m, int d)
    {
        form->ShownDate.Year = static_cast<unsigned short>(y);
        form->ShownDate.Month = static_cast<unsigned short>(m);
        form->ShownDate.Day = static_cast<unsigned short>(d);
        Run([&] { form->RedrawShownDate(); });
    }

    // A click on the cell of day d (0..4), grid row r, as the mouse gives it.
    void ClickCell(int d, int r)
    {
        Run([&] { form->LessonPanels[d][r]->Click(); });
    }

    std::vector<QString> Messages(MessageKind kind) const
    {
        std::vector<QString> texts;
        for (const MessageCall& call : RecordedMessages())
            if (call.kind == kind)
                texts.push_back(call.text);
        return texts;
    }
    std::vector<QString> Errors() const { return Messages(MessageKind::Exception); }
    std::vector<QString> AllMessages() const
    {
        std::vector<QString> texts;
        for (const MessageCall& call : RecordedMessages())
            texts.push_back(call.text);
        return texts;
    }

    SeamGuard seams;
    QTemporaryDir root;
    QString programFolder;
    TForm1* form = nullptr;
    std::map<TForm*, std::function<int()>> answers;
    std::vector<TForm*> shown;
    std::deque<std::optional<QString>> files;
    std::vector<FileDialogRequest> fileRequests;
    std::vector<ShellCall> shellCalls;
};
