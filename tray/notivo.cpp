// The tray reminder: no visible main window and no taskbar button, only an icon in
// the notification area whose popup lists the timetables and their reminders.
#include "platform/core/sysutils.h"
#include "platform/widgets/forms.h"
#include "tray/Unit10.h"
#include "tray/notivomain.h"

#include <exception>

int main(int argc, char** argv)
{
    using namespace notivo;
    // The program reads no parameters; they are kept as given and none of them reaches Qt.
    try {
        Application->Initialize(argc, argv);
        Application->CreateForm(Form1);
        Application->CreateForm(Form10);
        Application->SetShowMainForm(false);
        Application->Run();
    } catch (const std::exception& e) {
        Application->ShowException(e);
    }
    Application->Finalize();
    return 0;
}
