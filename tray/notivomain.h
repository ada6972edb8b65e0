#pragma once
// The hidden main form of the tray reminder: it owns the notification-area icon,
// receives the icon's mouse messages and closes the popup once it has lost activation.
#include "platform/widgets/controls.h"
#include "platform/widgets/extctrls.h"
#include "platform/widgets/forms.h"
#include "platform/widgets/trayicon.h"
#include "tray/Unit10.h"

#include <QIcon>
#include <memory>

namespace notivo {

// A window message as the icon delivers it: the private message number, the icon
// identifier and the mouse message.
struct TMessage {
    unsigned Msg = 0;
    unsigned WParam = 0;
    unsigned LParam = 0;
    long Result = 0;
};

// The private message of the notification icon.
constexpr unsigned WM_TRAYNOTIFY = WM_USER + 1001;  // 0x7E9
constexpr unsigned TrayIconID = 1;
constexpr const char* TrayTip = "School";

using TIcon = QIcon;

class TForm1 : public TForm, public TPopupHost {
public:
    explicit TForm1(TComponent* Owner);
    ~TForm1() override;

    TTimer* Timer1;
    TImageList* ImageList1;

    void Timer1Timer(TObject* Sender);
    void AddTrayIcon();
    void TrayIconMessage(TMessage& Message);
    // Tray messages go to TrayIconMessage; there are no others here.
    virtual void Dispatch(TMessage& Message);
    // Removes the icon and ends the program.
    void RemoveTrayIconAndQuit() override;
    // The popup has slid up: the timer watches for its loss of activation.
    void PopupSlidUp() override;
    TComponent* ShellOwner() override { return this; }

    // The record the icon was added with (for tests and the removal).
    const NOTIFYICONDATA& IconData() const { return IconData_; }
    const TIcon* TrayIconPicture() const { return TrayIcon.get(); }

private:
    std::unique_ptr<TIcon> TrayIcon;
    NOTIFYICONDATA IconData_;
};

extern TForm1* Form1;

// Flags of the hidden form: the popup was opened by a tray click and not yet closed by
// the timer; the first tick, which adds the icon, is still to come.
extern bool PopupOpen;
extern bool FirstTick;

}  // namespace notivo
