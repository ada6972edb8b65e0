#pragma once
// The settings carrier: a form that is never shown. Its four button captions carry the
// week rule and the log-on start of the tray reminder into and out of the registry.
#include "platform/widgets/controls.h"
#include "platform/widgets/forms.h"

#include <QString>

namespace plandor {

class TForm3 : public TForm {
public:
    explicit TForm3(TComponent* Owner);

    TButton* Button1;  // out: stored week rule, "0" when nothing was found
    TButton* Button2;  // in: week rule to store, "0" or "1"
    TButton* Button3;  // in: "1" log-on start on, "0" off; out: "k" done, "f" failed, "0" nothing written
    TButton* Button4;  // out: the log-on entry's command, "f" when there is none

    void Button1Click(TObject* Sender);
    void Button2Click(TObject* Sender);
    void Button3Click(TObject* Sender);
    void Button4Click(TObject* Sender);

    void ReadMondayFirst();
    void WriteMondayFirst(const QString& text);
    void BuildTrayProgramPath();
    void WriteRunEntry();
    void DeleteRunEntry();
    void ReadRunEntry();
};

extern TForm3* Form3;

// The product key and the log-on entry's value name.
extern const QString ProductKey;       // "\software\Quorvel"
extern const QString LogonStartValue;  // "Quorvel"
// The tray reminder's file name in the program folder.
extern const QString TrayProgramName;

}  // namespace plandor
