// The installer: copies the timetable program, the tray reminder and their files from
// its own folder into a program folder, makes the shortcuts and registers the tray
// reminder to start at log-on; over an older installation it updates it.
#include "platform/widgets/forms.h"
#include "setup/Unit1.h"
#include "setup/nytdir.h"
#include "setup/regunit2.h"
#include "setup/vlgdir.h"

#include <exception>

int main(int, char** argv)
{
    using namespace setup;
    // The installer reads no command line.
    static int argumentCount = 1;
    try {
        Application->Initialize(argumentCount, argv);
        Application->CreateForm(Form1);
        Application->CreateForm(Dirbox);
        Application->CreateForm(nytdirform);
        Application->CreateForm(findsti);
        Application->Run();
    } catch (const std::exception& e) {
        Application->ShowException(e);
    }
    Application->Finalize();
    return SetupFailed ? 1 : 0;
}
