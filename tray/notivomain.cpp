/*
 * Runs the hidden main form that owns the tray icon and decides when the popup closes. One 500 ms
 * timer does two jobs: its first tick adds the icon and stops it, and after the popup reports
 * through PopupSlidUp that it has slid up, each tick checks whether the popup is still active. The
 * icon's mouse events come back as TMessage through Dispatch to TrayIconMessage, which sets
 * PopupOpen and shows Form10 at the cursor. PopupOpen and FirstTick are the state these steps
 * share.
 */
#include "tray/notivomain.h"

#include "platform/widgets/desktop.h"

namespace notivo {

TForm1* Form1 = nullptr;
bool PopupOpen = false;
// True until the first timer tick has added the icon; the constructor sets it again.
bool FirstTick = true;

namespace {

// The tray picture, 32 x 32: a small school house with a clock in its gable.
// clang-format off
const char* const SchoolXpm[] = {
"32 32 10 1",
". c None",
"b c #000000",
"f c #204080",
"g c #4080e0",
"d c #604010",
"# c #800000",
"h c #805020",
"a c #c02020",
"e c #f0d080",
"c c #ffffff",
"................................",
"................................",
"................................",
"...............##...............",
"..............#aa##.............",
"............##aaaaa#............",
"...........#aaaaaaaa#...........",
"..........#aaaabbbaaa##.........",
"........##aaaabcbcbaaaa#........",
".......#aaaaabccbccbaaaa#.......",
".....##aaaaaabccbbbbaaaaa#......",
"....#aaaaaaaabcccccbaaaaaa##....",
"...#aaaaaaaaaabcccbaaaaaaaaa#...",
"..###ddddddddddbbbddddddddd###..",
".....deeeeeeeeeeeeeeeeeeeed.....",
".....deeeeeeeeeeeeeeeeeeeed.....",
".....deeeeeeeeeeeeeeeeeeeed.....",
".....deeffffffeeeeeffffffed.....",
".....deefggggfeeeeefggggfed.....",
".....deefggggfeeeeefggggfed.....",
".....deefggggfeeeeefggggfed.....",
".....deefggggfffffffggggfed.....",
".....deefffffffhhhfffffffed.....",
".....deeeeeeeefhhhfeeeeeeed.....",
".....deeeeeeeefhhhfeeeeeeed.....",
".....deeeeeeeefhhhfeeeeeeed.....",
".....deeeeeeeefhhhfeeeeeeed.....",
".....deeeeeeeefhhhfeeeeeeed.....",
".....deeeeeeeefhhhfeeeeeeed.....",
".....dddddddddfffffdddddddd.....",
"................................",
"................................"};
// clang-format on

}  // namespace

TForm1::TForm1(TComponent* Owner) : TForm(Owner)
{
    SetName(QStringLiteral("Form1"));
    SetBorderStyle(bsToolWindow);
    SetShowInTaskbar(false);
    SetCaption(QStringLiteral("Form1"));

    Timer1 = new TTimer(this);
    Timer1->SetName(QStringLiteral("Timer1"));
    Timer1->SetInterval(500);
    Timer1->OnTimer = [this](TObject* Sender) { Timer1Timer(Sender); };
    // The first tick adds the icon; later ticks run only after PopupSlidUp has enabled the timer
    // again.
    Timer1->SetEnabled(true);

    ImageList1 = new TImageList(this);
    ImageList1->SetName(QStringLiteral("ImageList1"));
    ImageList1->SetWidth(32);
    ImageList1->SetHeight(32);
    ImageList1->Add(QPixmap(SchoolXpm));

    TrayIcon = std::make_unique<TIcon>();
    PopupOpen = false;
    FirstTick = true;
    // From here on the popup reaches this form for the slide hand-over, the quit and the shell
    // owner.
    PopupHost = this;
}

TForm1::~TForm1()
{
    BeginDestroy();
    // Cleared only if it still points here, so the popup never calls a destroyed host.
    if (PopupHost == this)
        PopupHost = nullptr;
    // An icon still shown goes with its owner.
    if (TrayIcon) {
        NOTIFYICONDATA d = IconData_;
        d.hWnd = this;
        d.uID = TrayIconID;
        Shell_NotifyIcon(NIM_DELETE, &d);
    }
}

void TForm1::Timer1Timer(TObject*)
{
    if (FirstTick) {
        FirstTick = false;
        AddTrayIcon();
        Timer1->SetEnabled(false);
        return;
    }
    // The timer stops when the popup closes and starts only with the next PopupSlidUp; while the
    // popup stays active it keeps ticking.
    if (PopupOpen && !Form10->Active()) {
        Timer1->SetEnabled(false);
        Form10->Close();
        PopupOpen = false;
    }
}

void TForm1::AddTrayIcon()
{
    IconData_ = NOTIFYICONDATA();
    IconData_.cbSize = 88;
    IconData_.hWnd = this;
    IconData_.uID = TrayIconID;
    IconData_.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    IconData_.uCallbackMessage = WM_TRAYNOTIFY;
    // Mouse events on the icon become a TMessage carrying the private message number, the icon id
    // and the mouse message, then pass through Dispatch inside the application's handler.
    IconData_.callback = [this](unsigned msg, unsigned mouse) {
        TMessage m;
        m.Msg = msg;
        m.WParam = TrayIconID;
        m.LParam = mouse;
        Application->CallHandler([&] { Dispatch(m); });
    };
    IconData_.szTip = QString::fromLatin1(TrayTip);
    // With an empty image list, the icon keeps its empty picture.
    if (TrayIcon && ImageList1->Count() > 0)
        *TrayIcon = ImageList1->GetIcon(0);
    IconData_.hIcon = TrayIcon ? *TrayIcon : TIcon();
    Shell_NotifyIcon(NIM_ADD, &IconData_);
}

void TForm1::TrayIconMessage(TMessage& Message)
{
    // Only a left double-click or a right button release opens the popup; other mouse messages are
    // ignored.
    if (Message.LParam != WM_LBUTTONDBLCLK && Message.LParam != WM_RBUTTONUP)
        return;
    // Set before Show, so the host's watch for lost activation applies to this opening.
    PopupOpen = true;
    SetForegroundWindow(Form10);
    Form10->Show();
    POINT p;
    GetCursorPos(&p);
    // Set after Show, whose FormShow has already fixed the width: the popup's right edge meets the
    // cursor, e.g. x 1800 and width 121 give Left 1679.
    Form10->SetLeft(p.x - Form10->Width());
}

void TForm1::Dispatch(TMessage& Message)
{
    if (Message.Msg == WM_TRAYNOTIFY)
        TrayIconMessage(Message);
}

void TForm1::PopupSlidUp()
{
    // From now on each 500 ms tick checks whether the popup is still active.
    Timer1->SetEnabled(true);
}

void TForm1::RemoveTrayIconAndQuit()
{
    NOTIFYICONDATA d;
    d.cbSize = 88;
    d.hWnd = this;
    d.uID = TrayIconID;
    if (TrayIcon)
        d.hIcon = *TrayIcon;
    Shell_NotifyIcon(NIM_DELETE, &d);
    // Once the icon is removed here, the reset keeps the destructor from sending the deletion
    // again.
    TrayIcon.reset();
    Application->Terminate();
}

}  // namespace notivo
