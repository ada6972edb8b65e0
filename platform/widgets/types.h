/*
 * Defines the value types the controls share: a bit set over small enumerations, shift and mouse
 * states, key codes, alignment, border, window and font enumerations, cursor and modal-result
 * constants, points and rectangles, and the std::function event signatures. TSet stores each
 * enumerator as one bit of an unsigned, so sets combine with plain bit operations and can be
 * rebuilt from Bits() through FromBits.
 */
#pragma once
// Sets, keys, enumerations, points and event types of the controls.
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>

class TObject;

using WORD = unsigned short;

// ---- Sets ----------------------------------------------------------------------------------

// A small set of enumerators, written as the library writes them:
// TShiftState() << ssCtrl, Shift.Contains(ssAlt).
template <typename E>
class TSet {
public:
    constexpr TSet() = default;
    // Each listed enumerator sets its bit; duplicates change nothing. For example, {ssShift,
    // ssCtrl} gives bits 1|4 = 5.
    constexpr TSet(std::initializer_list<E> items)
    {
        for (E e : items)
            bits_ |= bit(e);
    }
    // Changes the set in place and returns it, so calls chain: s << ssCtrl << ssAlt.
    TSet& operator<<(E e)
    {
        bits_ |= bit(e);
        return *this;
    }
    // Removing an enumerator that is not in the set leaves it unchanged.
    TSet& operator>>(E e)
    {
        bits_ &= ~bit(e);
        return *this;
    }
    constexpr bool Contains(E e) const { return (bits_ & bit(e)) != 0; }
    constexpr bool Empty() const { return bits_ == 0; }
    constexpr unsigned Bits() const { return bits_; }
    // Takes the bits as given, with no check that they name declared enumerators.
    static constexpr TSet FromBits(unsigned bits)
    {
        TSet s;
        s.bits_ = bits;
        return s;
    }
    // Union, intersection and difference: {ssShift, ssCtrl} - {ssCtrl} has bits 5 & ~4 = 1, which
    // is {ssShift}.
    constexpr TSet operator+(TSet o) const { return FromBits(bits_ | o.bits_); }
    constexpr TSet operator*(TSet o) const { return FromBits(bits_ & o.bits_); }
    constexpr TSet operator-(TSet o) const { return FromBits(bits_ & ~o.bits_); }
    constexpr bool operator==(TSet o) const { return bits_ == o.bits_; }
    constexpr bool operator!=(TSet o) const { return bits_ != o.bits_; }

private:
    // The enumerator's value is the shift count, so it must stay below the bit width of unsigned.
    static constexpr unsigned bit(E e) { return 1u << unsigned(e); }
    unsigned bits_ = 0;
};

// ---- Keys and mouse ------------------------------------------------------------------------

enum TShiftStateItem {
    // Enumerator order fixes the bits: ssShift 1, ssAlt 2, ssCtrl 4, through ssDouble 64.
    ssShift,
    ssAlt,
    ssCtrl,
    ssLeft,
    ssRight,
    ssMiddle,
    ssDouble
};

using TShiftState = TSet<TShiftStateItem>;

enum TMouseButton {
    mbLeft,
    mbRight,
    mbMiddle
};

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
    // F2 to F12 follow in sequence, so VK_F12 is 0x7B.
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

// ---- Enumerations of the controls ----------------------------------------------------------

enum TAlign {
    // These values are used as TSet bits only for the enumerations given a TSet alias; the rest
    // are compared as plain values.
    alNone,
    alTop,
    alBottom,
    alLeft,
    alRight,
    alClient
};

enum TAlignment {
    taLeftJustify,
    taRightJustify,
    taCenter
};

enum TFormBorderStyle {
    bsNone,
    bsSingle,
    bsSizeable,
    bsDialog,
    bsToolWindow,
    bsSizeToolWin
};

enum TBorderIcon {
    biSystemMenu,
    biMinimize,
    biMaximize,
    biHelp
};

using TBorderIcons = TSet<TBorderIcon>;

enum TCloseAction {
    caNone,
    caHide,
    caFree,
    caMinimize
};

enum TPosition {
    poDesigned,
    poDefault,
    poDefaultPosOnly,
    poDefaultSizeOnly,
    poScreenCenter,
    poDesktopCenter,
    poMainFormCenter,
    poOwnerFormCenter
};

enum TWindowState {
    wsNormal,
    wsMinimized,
    wsMaximized
};

enum TFontStyle {
    fsBold,
    fsItalic,
    fsUnderline,
    fsStrikeOut
};

using TFontStyles = TSet<TFontStyle>;

using TCursor = int;

// Cursors are signed ints; crDefault is 0 and the named shapes are negative.
constexpr TCursor crDefault = 0;

constexpr TCursor crNone = -1;

constexpr TCursor crArrow = -2;

constexpr TCursor crCross = -3;

constexpr TCursor crIBeam = -4;

constexpr TCursor crHourGlass = -11;

constexpr TCursor crHandPoint = -21;

// Modal results.
using TModalResult = int;

// Zero means no result has been chosen yet.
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

// Both coordinates default to 0.
struct TPoint {
    int X = 0, Y = 0;
};

struct TRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    // Width and height are plain differences: Left 10, Right 30 gives 20, and an inverted
    // rectangle gives a negative value.
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
};

// ---- Events --------------------------------------------------------------------------------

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
