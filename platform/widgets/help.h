#pragma once
// The help system: shows a help file of the program in a help window.
//
// Commands (HELP_* of forms.h): HELP_CONTENTS shows the file from its start,
// HELP_CONTEXT the place marked <a name="context<data>">, or the start when there is
// none, HELP_QUIT closes the help window.
#include "platform/widgets/application.h"

#include <QString>
#include <functional>

class QTextBrowser;

// Carries out a help command on the help file (an HTML document, whatever its name).
// A name that differs from the file's only in letter case finds it. A file that is not
// there is reported in a message box
// "Cannot find the help file <file>." and gives false.
bool WinHelp(const QString& file, int command, int data);

// Makes Application->HelpCommand show Application->HelpFile through WinHelp, unless the
// program has its own OnHelp.
void InstallHelpSystem();

// The help window's viewer, or nullptr while no help was shown.
QTextBrowser* HelpViewer();

struct HelpCall {
    QString file;
    int command = 0;
    int data = 0;
};

// Seam: when set, every help command is recorded and no help window is shown or
// message given; WinHelp then gives true.
using HelpRecorder = std::function<void(const HelpCall&)>;
void SetHelpRecorder(HelpRecorder recorder);
