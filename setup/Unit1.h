#pragma once
// The installer's wizard: the program folder page, the shortcut folder page, the
// installing page, and the update page over an older installed copy.
#include "platform/core/shelllink.h"
#include "platform/widgets/controls.h"
#include "platform/widgets/forms.h"

namespace setup {

class TForm1 : public TForm {
public:
    explicit TForm1(TComponent* Owner);

    TPanel* Panel1;
    TImage* Image1;
    TLabel* Label1;
    TEdit* Edit1;
    TButton* Button1;
    TButton* Button2;
    TBitBtn* BitBtn1;
    TButton* Button3;
    TMemo* Memo1;
    TButton* Button4;

    void FormShow(TObject* Sender);
    void ShowPage(int page);
    void ShowUpdatePage();
    void Button1Click(TObject* Sender);
    void Button2Click(TObject* Sender);
    void Button3Click(TObject* Sender);
    void BitBtn1Click(TObject* Sender);
    void Button4Click(TObject* Sender);

    // Whether pattern (a path whose last part may hold "*" and "?") matches at least
    // one ordinary file: folders and hidden files do not count.
    bool AnyFileMatches(const QString& pattern);
    void RunInstall();
    void CopyFilesAndRegister();
    void StartTrayProgram();
};

extern TForm1* Form1;

// Module state of the wizard, shared by the install run and the update.
extern QString ProgramDir;  // program folder, without a trailing "/"
extern QString LinkDir;     // folder that receives the shortcuts
extern QString SourceDir;   // folder of the running installer, with a trailing "/"
extern QString ProgramLinkName;
extern QString ReadmeLinkName;
extern QString HelpLinkName;
extern int PageIndex;
extern int InstalledVersion;
extern int ThisVersion;

// The program has been told to end; it does so when control is back in the message loop.
extern bool ProgramEnding;
void EndProgram();
// A run failed: the installer ends with a non-zero status.
extern bool SetupFailed;

// Where the higher-version message sends the user for a newer version.
extern const char* const ProductWebAddress;

// The decimal number at the start of text: leading blanks skipped, an optional sign,
// then digits up to the first other character; 0 when no digit comes first.
int LeadingNumber(const QString& text);

// Writes a shortcut at linkPath that starts (a program) or opens (a document) target in
// ProgramDir. True when it was saved.
bool CreateShortcut(const QString& target, const QString& linkPath, const QString& description,
                    ShortcutTarget kind);

}  // namespace setup
