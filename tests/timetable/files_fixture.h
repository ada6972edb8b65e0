#pragma once
// The timetable program as it runs: every form it makes for New, Open, Save As, the
// lesson edits and homework, in a program folder of its own with today fixed. Dialogs
// are answered through the seams: each form has its answer, file dialogs take their
// paths from a queue, messages and shell calls are recorded.
#include "window_fixture.h"

#include "platform/core/shell.h"
#include "platform/widgets/dialogs.h"
#include "timetable/lektier.h"
#include "timetable/model/dates.h"
#include "timetable/model/document.h"
#include "timetable/nytskema.h"
#include "timetable/rettid.h"
#include "timetable/rettime.h"

#include <deque>
#include <map>
#include <optional>

using namespace plandor;

class FilesWindowTest : public WindowTest {
protected:
    // Today is Wednesday 8 September 2004; its Monday has the day number 12668.
    static constexpr int Monday = 12668;

    FilesWindowTest() : WindowTest(QDate(2004, 9, 8), 1024, 768) {}

    void SetUp() override
    {
        WindowTest::SetUp();
        AnswerMessages(IDOK);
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

        CreateForms();
        CreateForm(Form5);
        CreateForm(Form10);
        CreateForm(Form11);
        CreateForm(newtime);
        CreateMoreForms();
        ShowMainWindow();
    }
    // A test's own further forms, made before the main window starts.
    virtual void CreateMoreForms() {}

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
        PutShownDate(y, m, d);
        Run([&] { form->RedrawShownDate(); });
    }

    // A click on the cell of day d (0..4), grid row r, as the mouse gives it.
    void ClickCell(int d, int r)
    {
        Run([&] { form->LessonPanels[d][r]->Click(); });
    }

    static std::vector<QString> Errors() { return Messages(MessageKind::Exception); }

    std::map<TForm*, std::function<int()>> answers;
    std::vector<TForm*> shown;
    std::deque<std::optional<QString>> files;
    std::vector<FileDialogRequest> fileRequests;
    std::vector<ShellCall> shellCalls;
};
