// The timetable program: creates every form, main window first, and runs the message loop
// until the main window closes.
#include "platform/widgets/forms.h"
#include "platform/widgets/help.h"
#include "timetable/datovaelg.h"
#include "timetable/elev.h"
#include "timetable/ferieunit.h"
#include "timetable/gemdialog.h"
#include "timetable/hovedform.h"
#include "timetable/klasse.h"
#include "timetable/laere.h"
#include "timetable/lektier.h"
#include "timetable/linkform.h"
#include "timetable/nytskema.h"
#include "timetable/rettid.h"
#include "timetable/rettime.h"
#include "timetable/spoergeform.h"

#include <QDate>
#include <QFile>
#include <exception>

namespace plandor {

namespace {

// With QUORVEL_TRACE_FORMS naming a file, the main window's start and closing events are
// appended to it one a line, so a session's end can be followed from outside.
void TraceMainFormEvents()
{
    const QString trace = qEnvironmentVariable("QUORVEL_TRACE_FORMS");
    if (trace.isEmpty())
        return;
    auto note = [trace](const QByteArray& event) {
        QFile f(trace);
        if (f.open(QIODevice::WriteOnly | QIODevice::Append))
            f.write(event + '\n');
    };
    // A start that stops on a damaged timetable is noted too, with the layout still frozen
    // when it is.
    TNotifyEvent show = Form1->OnShow;
    Form1->OnShow = [show, note](TObject* s) {
        try {
            show(s);
        } catch (...) {
            note(Form1->ClosingPhase ? "FormShow stopped, layout frozen" : "FormShow stopped");
            throw;
        }
        note("FormShow");
    };
    // With QUORVEL_TRACE_KEYS set as well, every key the window handles, and every one whose
    // handler fails, is noted with the date it shows after it: one line a step.
    TKeyEvent down = Form1->OnKeyDown;
    if (qEnvironmentVariableIsSet("QUORVEL_TRACE_KEYS")) {
        Form1->OnKeyDown = [down, note](TObject* s, WORD& k, TShiftState shift) {
            const bool pressed = k != 0;
            auto step = [&](bool raised) {
                const TShownDate& d = Form1->ShownDate;
                if (pressed && (raised || k == 0))
                    note("KeyDown " + QDate(d.Year, d.Month, d.Day).toString(Qt::ISODate).toLatin1());
            };
            try {
                down(s, k, shift);
            } catch (...) {
                step(true);
                throw;
            }
            step(false);
        };
    }
    TCloseQueryEvent query = Form1->OnCloseQuery;
    Form1->OnCloseQuery = [query, note](TObject* s, bool& c) {
        note("FormCloseQuery");
        query(s, c);
    };
    TCloseEvent close = Form1->OnClose;
    Form1->OnClose = [close, note](TObject* s, TCloseAction& a) {
        note("FormClose");
        close(s, a);
    };
}

}  // namespace

int WinMain(int argc, char** argv)
{
    try {
        Application->Initialize(argc, argv);
        InstallHelpSystem();
        Application->CreateForm(Form1);
        Application->CreateForm(Form3);
        Application->CreateForm(Form4);
        Application->CreateForm(Form5);
        Application->CreateForm(Form6);
        Application->CreateForm(Form7);
        Application->CreateForm(Form8);
        Application->CreateForm(Form9);
        Application->CreateForm(Form10);
        Application->CreateForm(Form11);
        Application->CreateForm(Form12);
        Application->CreateForm(FerieForm);
        Application->CreateForm(newtime);
        TraceMainFormEvents();
        Application->Run();
    } catch (const std::exception& e) {
        Application->ShowException(e);
    }
    Application->Finalize();
    return 0;
}

}  // namespace plandor

int main(int argc, char** argv)
{
    using namespace plandor;
    return WinMain(argc, argv);
}
