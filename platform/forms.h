#pragma once
// Components, controls and forms of the class library the programs are written against,
// and the application and screen objects. Each control wraps one Qt widget; programs only
// see the vocabulary below.
//
// Frame metrics of a form (its Width/Height are the outer size; controls are placed in
// client coordinates below the menu bar):
//   bsSizeable   border 4, caption 19      bsSizeToolWin  border 4, caption 15
//   bsSingle     border 3, caption 19      bsToolWindow   border 3, caption 15
//   bsDialog     border 3, caption 19      bsNone         no frame
//   a main menu adds a menu bar of 20 pixels above the client area.
// So a sizeable 610 x 450 window with a menu has a client area of 602 x 403.
#include "platform/colors.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <vector>

class QWidget;
class QIcon;
class QEventLoop;
class QApplication;
class TWinControl;
class TForm;
class TPopupMenu;
class TMainMenu;

using WORD = unsigned short;

// ---- Sets ---------------------------------------------------------------------------

// A small set of enumerators, written as the library writes them:
// TShiftState() << ssCtrl, Shift.Contains(ssAlt).
template <typename E>
class TSet {
public:
    constexpr TSet() = default;
    constexpr TSet(std::initializer_list<E> items)
    {
        for (E e : items)
            bits_ |= bit(e);
    }
    TSet& operator<<(E e)
    {
        bits_ |= bit(e);
        return *this;
    }
    TSet& operator>>(E e)
    {
        bits_ &= ~bit(e);
        return *this;
    }
    constexpr bool Contains(E e) const { return (bits_ & bit(e)) != 0; }
    constexpr bool Empty() const { return bits_ == 0; }
    constexpr unsigned Bits() const { return bits_; }
    static constexpr TSet FromBits(unsigned bits)
    {
        TSet s;
        s.bits_ = bits;
        return s;
    }
    constexpr TSet operator+(TSet o) const { return FromBits(bits_ | o.bits_); }
    constexpr TSet operator*(TSet o) const { return FromBits(bits_ & o.bits_); }
    constexpr TSet operator-(TSet o) const { return FromBits(bits_ & ~o.bits_); }
    constexpr bool operator==(TSet o) const { return bits_ == o.bits_; }
    constexpr bool operator!=(TSet o) const { return bits_ != o.bits_; }

private:
    static constexpr unsigned bit(E e) { return 1u << unsigned(e); }
    unsigned bits_ = 0;
};

// ---- Keys and mouse -------------------------------------------------------------------

enum TShiftStateItem { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TSet<TShiftStateItem>;

enum TMouseButton { mbLeft, mbRight, mbMiddle };

// Virtual key codes. Letters and digits are their capital ASCII codes ('A' .. 'Z', '0' .. '9').
enum : WORD {
    VK_BACK = 0x08,
    VK_TAB = 0x09,
    VK_RETURN = 0x0D,
    VK_SHIFT = 0x10,
    VK_CONTROL = 0x11,
    VK_MENU = 0x12,  // Alt
    VK_PAUSE = 0x13,
    VK_CAPITAL = 0x14,
    VK_ESCAPE = 0x1B,
    VK_SPACE = 0x20,
    VK_PRIOR = 0x21,
    VK_NEXT = 0x22,
    VK_END = 0x23,
    VK_HOME = 0x24,
    VK_LEFT = 0x25,
    VK_UP = 0x26,
    VK_RIGHT = 0x27,
    VK_DOWN = 0x28,
    VK_INSERT = 0x2D,
    VK_DELETE = 0x2E,
    VK_F1 = 0x70,
    VK_F2,
    VK_F3,
    VK_F4,
    VK_F5,
    VK_F6,
    VK_F7,
    VK_F8,
    VK_F9,
    VK_F10,
    VK_F11,
    VK_F12,
};

// ---- Enumerations of the controls ------------------------------------------------------

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TBorderIcon { biSystemMenu, biMinimize, biMaximize, biHelp };
using TBorderIcons = TSet<TBorderIcon>;
enum TCloseAction { caNone, caHide, caFree, caMinimize };
enum TPosition { poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter,
                 poDesktopCenter, poMainFormCenter, poOwnerFormCenter };
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle>;

using TCursor = int;
constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crHandPoint = -21;

// Modal results.
using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrIgnore = 5;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;
constexpr TModalResult mrAll = 8;

// Help commands of Application->HelpCommand.
constexpr int HELP_CONTEXT = 1;
constexpr int HELP_QUIT = 2;
constexpr int HELP_CONTENTS = 3;

struct TPoint {
    int X = 0, Y = 0;
};
struct TRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
};

// ---- Events -------------------------------------------------------------------------------

class TObject;
using TNotifyEvent = std::function<void(TObject* Sender)>;
// Setting Key to 0 consumes the key.
using TKeyEvent = std::function<void(TObject* Sender, WORD& Key, TShiftState Shift)>;
// Setting Key to QChar() (0) consumes the character.
using TKeyPressEvent = std::function<void(TObject* Sender, QChar& Key)>;
using TMouseEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

// ---- Objects and components ----------------------------------------------------------------

class TObject {
public:
    TObject() = default;
    virtual ~TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
};

// A component belongs to its owner, which frees it when it is freed itself. Freeing a
// component earlier takes it out of its owner's list.
class TComponent : public TObject {
public:
    explicit TComponent(TComponent* owner);
    ~TComponent() override;

    TComponent* Owner() const { return owner_; }
    int ComponentCount() const { return static_cast<int>(components_.size()); }
    TComponent* Components(int index) const { return components_.at(size_t(index)); }
    TComponent* FindComponent(const QString& name) const;

    QString Name() const { return name_; }
    void SetName(const QString& name) { name_ = name; }
    int Tag() const { return tag_; }
    void SetTag(int tag) { tag_ = tag; }

    // True from the moment the component starts to be freed; no events reach it then.
    bool Destroying() const { return destroying_; }

protected:
    // Marks the component as being freed and frees what it owns; called first by the
    // destructors, so that owned components go while the owner is still whole.
    void BeginDestroy();
    void DestroyComponents();
    // Gives up the owned components without freeing them (at exit, when Qt is gone).
    void AbandonComponents();

private:
    void insertComponent(TComponent* c) { components_.push_back(c); }
    void removeComponent(TComponent* c);

    TComponent* owner_ = nullptr;
    std::vector<TComponent*> components_;
    QString name_;
    int tag_ = 0;
    bool destroying_ = false;
};

// ---- Fonts ---------------------------------------------------------------------------------

// A control's font. "MS Sans Serif" stands for the system's sans-serif face; sizes are in
// points at 96 pixels per inch (8 points = 11 pixels).
class TFont {
public:
    TFont() = default;
    TFont(const TFont& other) { Assign(other); }
    TFont& operator=(const TFont& other)
    {
        Assign(other);
        return *this;
    }

    QString Name() const { return name_; }
    void SetName(const QString& name);
    int Size() const { return size_; }
    void SetSize(int points);
    // Negative: the character height in pixels, as the library stores it (-11 = 8 points).
    int Height() const { return -((size_ * 96 + 36) / 72); }
    void SetHeight(int height);
    TFontStyles Style() const { return style_; }
    void SetStyle(TFontStyles style);
    TColor Color() const { return color_; }
    void SetColor(TColor color);
    // Copies every attribute and reports one change.
    void Assign(const TFont& other);

    // Called after every change; the owning control applies the font.
    std::function<void()> OnChange;

private:
    void changed()
    {
        if (OnChange)
            OnChange();
    }
    QString name_ = QStringLiteral("MS Sans Serif");
    int size_ = 8;
    TFontStyles style_;
    TColor color_ = clWindowText;
};

// ---- Controls --------------------------------------------------------------------------------

// A visible control: one Qt widget, placed in its parent's client coordinates.
class TControl : public TComponent {
public:
    ~TControl() override;

    // The wrapped widget, for the platform layer and tests.
    QWidget* Widget() const;

    TWinControl* Parent() const { return parent_; }
    virtual void SetParent(TWinControl* parent);

    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
    void SetTop(int v) { SetBounds(left_, v, width_, height_); }
    void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
    void SetHeight(int v) { SetBounds(left_, top_, width_, v); }
    virtual void SetBounds(int left, int top, int width, int height);
    TRect BoundsRect() const { return {left_, top_, left_ + width_, top_ + height_}; }
    virtual int ClientWidth() const { return width_; }
    virtual int ClientHeight() const { return height_; }

    // Caption and Text are the same text, as in the library.
    QString Caption() const { return Text(); }
    void SetCaption(const QString& caption) { SetText(caption); }
    virtual QString Text() const { return text_; }
    virtual void SetText(const QString& text);

    TColor Color() const { return color_; }
    void SetColor(TColor color);
    bool ParentColor() const { return parentColor_; }
    void SetParentColor(bool on);
    // Changing the font turns ParentFont off.
    TFont& Font() { return font_; }
    const TFont& Font() const { return font_; }
    bool ParentFont() const { return parentFont_; }
    void SetParentFont(bool on);

    QString Hint() const { return hint_; }
    void SetHint(const QString& hint) { hint_ = hint; }
    // ShowHint follows the parent until it is set (ParentShowHint).
    bool ShowHint() const;
    void SetShowHint(bool on);
    bool ParentShowHint() const { return parentShowHint_; }
    void SetParentShowHint(bool on) { parentShowHint_ = on; }
    // What resting the mouse on this control shows: the hint of the nearest control
    // from here upwards whose ShowHint is on, or when that one has none, of its nearest
    // parent that has one ("|" ends the shown part). Empty when nothing is shown.
    QString EffectiveHint() const;

    bool Enabled() const { return enabled_; }
    virtual void SetEnabled(bool on);
    bool Visible() const { return visible_; }
    void SetVisible(bool on);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // Visible and every parent visible.
    bool Showing() const;

    TAlign Align() const { return align_; }
    void SetAlign(TAlign align);
    int HelpContext() const { return helpContext_; }
    void SetHelpContext(int context) { helpContext_ = context; }
    TPopupMenu* PopupMenu() const { return popupMenu_; }
    void SetPopupMenu(TPopupMenu* menu) { popupMenu_ = menu; }
    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor cursor);

    void BringToFront();
    void SendToBack();
    void Invalidate();
    void Repaint();
    void Refresh() { Repaint(); }
    void Update();
    TPoint ClientToScreen(TPoint p) const;
    TPoint ScreenToClient(TPoint p) const;
    // The form the control lies on (itself for a form).
    TForm* ParentForm() const;

    // Runs OnClick as a click of the user does (buttons also set the form's ModalResult).
    virtual void Click();
    virtual void DblClick();

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;
    TNotifyEvent OnResize;

protected:
    TControl(TComponent* owner, QWidget* widget);

    // Applies colour and font to the widget; overridden where the widget needs more.
    virtual void ApplyLook();
    // Called after the text changed (AutoSize controls resize here).
    virtual void TextChanged() {}
    virtual void FontChanged();
    // Places the widget; forms place their window.
    virtual void ApplyBounds();
    // A mnemonic (Alt+letter) of the control's caption was pressed; true when handled.
    virtual bool MnemonicPressed() { return false; }
    // The widget reports clicks itself (buttons, lists); no click from raw mouse events.
    virtual bool ClicksFromWidget() const { return false; }
    virtual void ApplyVisible();
    // The widget in which mouse positions count from the client origin.
    virtual QWidget* MouseOrigin() const;
    // Takes colour and font from the parent where the control follows it.
    void InheritFromParent();
    // Removes the control from its parent; called by destructors.
    void Detach();

    QString text_;
    bool visible_ = true;

private:
    friend class TWinControl;
    friend class EventHub;
    QPointer<QWidget> widget_;
    TWinControl* parent_ = nullptr;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    TColor color_ = clBtnFace;
    bool parentColor_ = true;
    TFont font_;
    bool parentFont_ = true;
    bool syncingFont_ = false;
    QString hint_;
    bool showHint_ = false;
    bool parentShowHint_ = true;
    bool enabled_ = true;
    TAlign align_ = alNone;
    int helpContext_ = 0;
    TPopupMenu* popupMenu_ = nullptr;
    TCursor cursor_ = crDefault;
    // What the widget was last given by ApplyLook, so a colour or font set to what it
    // already shows asks for no restyle and no repaint.
    struct ShownLook {
        bool valid = false;
        TColor back = clNone, fore = clNone;
        QString fontName;
        int fontSize = 0;
        unsigned fontStyle = 0;
    } shownLook_;
    bool showsLook() const;
};

// A control that can hold other controls and take the keyboard focus.
class TWinControl : public TControl {
public:
    ~TWinControl() override;

    int ControlCount() const { return static_cast<int>(controls_.size()); }
    TControl* Controls(int index) const { return controls_.at(size_t(index)); }
    // The widget children are placed on.
    virtual QWidget* ClientWidget() const;

    bool Focused() const;
    bool CanFocus() const;
    virtual void SetFocus();
    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool on);

    // Lays out the aligned children again in the client area.
    void Realign();

    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TKeyPressEvent OnKeyPress;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;

protected:
    TWinControl(TComponent* owner, QWidget* widget);
    // The rectangle aligned children fill (client coordinates).
    virtual TRect AlignRect() const { return {0, 0, ClientWidth(), ClientHeight()}; }
    void DestroyChildren();

private:
    friend class TControl;
    std::vector<TControl*> controls_;
    bool tabStop_ = false;
};

// ---- Forms ---------------------------------------------------------------------------------

class FormWindow;

class TForm : public TWinControl {
public:
    explicit TForm(TComponent* owner);
    ~TForm() override;

    QWidget* ClientWidget() const override;
    int ClientWidth() const override;
    int ClientHeight() const override;
    void SetClientWidth(int w);
    void SetClientHeight(int h);
    // Frame sizes of the current border style and menu.
    int FrameBorder() const;
    int FrameCaption() const;
    int MenuBarHeight() const;

    QString Text() const override { return text_; }
    void SetText(const QString& caption) override;
    // The window's icon (any picture).
    void SetIcon(const QIcon& icon);

    TFormBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TFormBorderStyle style);
    TBorderIcons BorderIcons() const { return borderIcons_; }
    void SetBorderIcons(TBorderIcons icons);
    TPosition Position() const { return position_; }
    void SetPosition(TPosition position) { position_ = position; }
    TWindowState WindowState() const { return windowState_; }
    void SetWindowState(TWindowState state);
    // Off: the window is a tool window without a taskbar button.
    bool ShowInTaskbar() const { return showInTaskbar_; }
    void SetShowInTaskbar(bool on);

    // On: the form's OnKeyDown, OnKeyPress and OnKeyUp see the keys of every control on it
    // first; a key set to 0 there goes no further.
    bool KeyPreview() const { return keyPreview_; }
    void SetKeyPreview(bool on) { keyPreview_ = on; }

    TWinControl* ActiveControl() const;
    void SetActiveControl(TWinControl* control);
    TMainMenu* Menu() const { return menu_; }
    void SetMenu(TMainMenu* menu);

    int ModalResult() const { return modalResult_; }
    void SetModalResult(int result);
    // Shows the form modally and gives its modal result; closing it by its close box
    // gives mrCancel. With the modal seam set, the seam answers instead of a person.
    int ShowModal();
    bool Modal() const { return modal_; }
    // OnCloseQuery, then OnClose, then the close action; closing the main form ends
    // the application's message loop.
    void Close();
    // Runs OnCloseQuery and gives its answer.
    bool CloseQuery();
    // Frees the form once the events in progress are done.
    void Release();
    // The form is the active window.
    bool Active() const;
    void SetFocus() override;

    TNotifyEvent OnCreate;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;

protected:
    void ApplyBounds() override;
    void ApplyVisible() override;
    void ApplyLook() override;
    QWidget* MouseOrigin() const override;

private:
    friend class EventHub;
    friend class TApplication;
    friend class TMainMenu;
    friend class TWinControl;
    void applyWindowFlags();
    void layoutWindow();
    // The window was resized by the window system.
    void windowResized(int clientW, int clientH);
    // The close box was used.
    void closeRequested();
    bool closeModal();
    void menuChanged();
    void focusChanged(TWinControl* now);

    FormWindow* window_;
    QWidget* client_;
    QWidget* menuBar_ = nullptr;
    TMainMenu* menu_ = nullptr;
    TFormBorderStyle borderStyle_ = bsSizeable;
    TBorderIcons borderIcons_{biSystemMenu, biMinimize, biMaximize};
    TPosition position_ = poDesigned;
    TWindowState windowState_ = wsNormal;
    bool showInTaskbar_ = true;
    bool keyPreview_ = false;
    int modalResult_ = mrNone;
    bool modal_ = false;
    QEventLoop* modalLoop_ = nullptr;
    bool shownOnce_ = false;
    QPointer<QWidget> lastFocus_;     // widget of the control focused last
    QPointer<QWidget> pendingFocus_;  // to be focused when the form is shown
};

// ---- Application and screen ----------------------------------------------------------------

class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;

    // Creates the Qt application when none exists yet. argv becomes the program's
    // arguments as it stands; Qt takes none of them as its own options.
    void Initialize();
    void Initialize(int& argc, char** argv);
    // Creates a form owned by the application; the first form created is the main form.
    // The reference is set before the form's constructor runs, as the library does.
    template <class F>
    void CreateForm(F*& reference)
    {
        void* memory = ::operator new(sizeof(F));
        reference = static_cast<F*>(memory);
        try {
            new (memory) F(this);
        } catch (...) {
            reference = nullptr;
            ::operator delete(memory);
            throw;
        }
        formCreated(reference);
    }
    // Shows the main form (unless ShowMainForm is off) and runs the message loop until
    // the main form closes or Terminate is called. On SIGTERM (the session ends) the
    // main form is closed as at log-off: open modal forms and message boxes are
    // cancelled, and once no handler and no message pump is left on the stack
    // OnCloseQuery and OnClose run, then Run returns.
    void Run();
    void Terminate();
    bool Terminated() const { return terminated_; }
    // The session is ending: open dialogs have been cancelled and no message box or
    // modal form shows any more.
    bool SessionEnding() const { return sessionEnding_; }
    // The main form's OnClose has begun: no event handler runs from then on.
    bool MainFormClosed() const { return mainClosed_; }
    void ProcessMessages();

    // Marks a message pump (a modal loop, ProcessMessages) on the stack while it lives;
    // a deferred close waits until none is left.
    class PumpScope {
    public:
        PumpScope();
        ~PumpScope();
        PumpScope(const PumpScope&) = delete;
        PumpScope& operator=(const PumpScope&) = delete;
    };
    // Frees the forms and the Qt application made by Initialize; the program entry's
    // last step.
    void Finalize();

    TForm* MainForm() const { return mainForm_; }
    bool ShowMainForm() const { return showMainForm_; }
    void SetShowMainForm(bool on) { showMainForm_ = on; }
    QString ExeName() const;
    QString Title() const;
    void SetTitle(const QString& title) { title_ = title; }
    bool ShowHint() const { return showHint_; }
    void SetShowHint(bool on) { showHint_ = on; }

    QString HelpFile() const { return helpFile_; }
    void SetHelpFile(const QString& path) { helpFile_ = path; }
    // Hands the command to OnHelp, or without one shows HelpFile in the help window.
    bool HelpCommand(int command, int data);
    std::function<bool(int command, int data)> OnHelp;

    // The standard message box; see msgbox.h for flags and results.
    int MessageBox(const QString& text, const QString& caption, int flags);

    // Every event handler runs through here: an Exception or std::exception that leaves
    // it is shown in the exception box and the program goes on.
    void CallHandler(const std::function<void()>& handler);
    // The exception box: the exception's text, the application title, an OK button.
    void ShowException(const std::exception& e);
    // When set, exceptions go here instead of the exception box.
    std::function<void(TObject* Sender, const std::exception& e)> OnException;

private:
    friend class TForm;
    void formCreated(TForm* form);
    void formDestroyed(TForm* form);
    void sessionEnd();
    // A close that waits for the handlers and pumps on the stack: posted once none is left.
    void leftHandlerOrPump();
    void runDeferredClose();
    // Runs the main form's OnClose; from its start on no other handler runs. False
    // when the form stays open (and may still close).
    bool closeMainForm(TForm* form, TCloseAction& action, bool mustClose);
    void invokeHandler(const std::function<void()>& handler);

    TForm* mainForm_ = nullptr;
    bool showMainForm_ = true;
    bool terminated_ = false;
    bool running_ = false;
    bool sessionEnding_ = false;
    bool mainClosed_ = false;
    int handlerDepth_ = 0;
    int pumpDepth_ = 0;
    bool sessionClosePending_ = false;  // the session ended; the main form closes when free
    bool closeBoxPending_ = false;      // the main form's close box, used inside a pump
    bool closePosted_ = false;
    QString title_;
    QString helpFile_;
    bool showHint_ = true;
    QEventLoop* loop_ = nullptr;
    QApplication* ownApp_ = nullptr;
};

class TScreen {
public:
    // Pixel size of the primary screen (the screen-size seam replaces it).
    int Width() const;
    int Height() const;
    TCursor Cursor() const { return cursor_; }
    // crHourGlass shows the busy cursor over the whole application; crDefault ends it.
    void SetCursor(TCursor cursor);
    TForm* ActiveForm() const;
    int FormCount() const;
    TForm* Forms(int index) const;

private:
    TCursor cursor_ = crDefault;
};

extern TApplication* const Application;
extern TScreen* const Screen;

// The program's command-line arguments exactly as main received them; ParamStr(0) is
// the program.
int ParamCount();
QString ParamStr(int index);
