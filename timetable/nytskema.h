#pragma once
// The new-timetable dialog: the user's name and class. The user's name becomes the name
// of the timetable file and of the user folder in the program folder, so it holds only
// what a single file name there can hold.
#include "platform/widgets/controls.h"
#include "platform/widgets/forms.h"
#include "timetable/model/usernames.h"

#include <QString>
#include <functional>

namespace plandor {

// The start of the message that names refused characters.
QString IllegalCharacterText();  // "Illigal character: "

// The key-release rule of the name fields. The text is scanned from its first character
// for as long as the position is below the field's current length; each refused
// character is added to the message, the message is shown and the field loses its last
// character. With refuseLeadingDot a "." in first place counts as refused too, since a
// name beginning with one would make a hidden file or lead out of the program folder.
// Gives the field's text after the scan.
QString ApplyCharacterRule(const QString& text, bool refuseLeadingDot,
                           const std::function<void(const QString& message)>& show);

class Tnewtime : public TForm {
public:
    explicit Tnewtime(TComponent* Owner);

    TLabel* Label1;
    TEdit* Edit1;  // the user's name
    TLabel* Label2;
    TEdit* Edit2;      // the class
    TButton* Button1;  // OK
    TButton* Button2;  // Cancel

    void Edit1KeyUp(TObject* Sender, WORD& Key, TShiftState Shift);
};

extern Tnewtime* newtime;

}  // namespace plandor
