#pragma once
// Running programs and opening files and addresses the way the desktop shell does.
#include <QString>
#include <QStringList>
#include <functional>

class TComponent;

// Show commands passed on to a started program or document.
enum {
    SW_HIDE = 0,
    SW_SHOWNORMAL = 1,
    SW_NORMAL = 1,
    SW_SHOWMINIMIZED = 2,
    SW_SHOWMAXIMIZED = 3,
    SW_MAXIMIZE = 3,
    SW_SHOWNOACTIVATE = 4,
    SW_SHOW = 5,
    SW_MINIMIZE = 6,
    SW_SHOWMINNOACTIVE = 7,
    SW_SHOWNA = 8,
    SW_RESTORE = 9,
    SW_SHOWDEFAULT = 10
};

// Results of ShellExecute: above 32 means success.
enum {
    SHELL_EXECUTE_OK = 42,
    SHELL_FILE_NOT_FOUND = 2
};

// Splits a command line into words: blanks (space, tab) separate words, double
// quotes group them and are dropped. Inside a quoted group "" stands for one quote.
// Backslashes are ordinary characters except before a quote: 2n backslashes and a
// quote give n backslashes and the quote groups; 2n+1 give n backslashes and a
// literal quote.
QStringList SplitCommandLine(const QString& line);

// Called once, from the event loop, when the desktop's opener could not open what it was
// handed: it found no program for the type or address, or there is no opener.
using ShellOpenFailed = std::function<void()>;

// Opens file the way the desktop shell does. An address with a scheme ("http:", "ftp:",
// "mailto:", "file:", any "scheme:" but a script address) and a name that starts with
// "www." (as an http: address) are handed as they stand to the desktop's opener and never
// looked for as files, also when a file or folder of that name lies in directory. Anything
// else is a file, a relative one taken in directory: an executable file (a program or a
// "#!" script) is started as its own detached process in directory with parameters split
// by SplitCommandLine; any other existing file or folder is handed as one argument to the
// desktop's associated program. Nothing runs through a command shell. The verb and the show
// command are passed along but all verbs open.
// Returns SHELL_EXECUTE_OK (above 32) on success, SHELL_FILE_NOT_FOUND otherwise; a failure
// of the opener, which comes later, goes to failed.
int ShellExecute(TComponent* owner, const QString& verb, const QString& file,
                 const QString& parameters, const QString& directory, int show,
                 const ShellOpenFailed& failed = {});

// What ShellExecute decided for one call.
enum class ShellAction {
    NotFound,  // nothing to open
    Start,     // program started in a process of its own
    Open,      // existing file or folder handed to its associated program
    Url        // address handed to the desktop
};

struct ShellCall {
    QString verb, file, parameters, directory;
    int show = 0;
    ShellAction action = ShellAction::NotFound;
    QString target;         // the resolved program, file path or address
    QStringList arguments;  // the words of parameters, for a started program
    QString workingDir;     // the folder a program starts in
    // What the caller does when the opener fails; a recorder may call it to play an opener
    // that found no program.
    ShellOpenFailed failed;
};

// Seam: when set, every ShellExecute call is handed to the recorder with its decision,
// and nothing is started or opened. The result stays what the decision gives; no opener
// runs, so none fails.
using ShellExecuteRecorder = std::function<void(const ShellCall&)>;

void SetShellExecuteRecorder(ShellExecuteRecorder recorder);

// Opens file as a document with the desktop's associated program and never starts it,
// also when it is an executable file: for paths read from data files. A relative file
// is taken in directory. The recorder of ShellExecute sees the call as an Open (or a
// NotFound when there is nothing to open). Returns as ShellExecute does, and reports a
// failed opener to failed.
int ShellOpenDocument(TComponent* owner, const QString& file, const QString& directory,
                      int show, const ShellOpenFailed& failed = {});

// Quotes word so that SplitCommandLine gives it back as exactly one word, blanks,
// quotes and backslashes included.
QString QuoteCommandLineArgument(const QString& word);
