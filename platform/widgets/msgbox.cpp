/*
 * Shows the three kinds of message box from one call description. ShowMessage,
 * TApplication::MessageBox and MessageDlg each fill a MessageCall and pass it to ShowMessageCall.
 * ShowMessageCall lets the message seam answer first. While the session is ending it returns the
 * box's escape answer without showing anything. Otherwise it turns the flags or the button set
 * into an icon and a list of (Qt button, result) pairs, and execBox runs a modal QMessageBox owned
 * by the current window and maps the clicked button back to its result.
 */
#include "platform/widgets/msgbox.h"

#include "platform/widgets/application.h"
#include "platform/widgets/windowing.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <utility>
#include <vector>

namespace {

// Picks the icon from the icon nibble alone, so button and default-button bits do not affect it.
// For example, MB_YESNO | MB_ICONQUESTION is 0x24, masked to 0x20, which gives Question; a nibble
// with no case gives no icon.
QMessageBox::Icon iconOfFlags(int flags)
{
    switch (flags & 0xF0) {
    case MB_ICONSTOP:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONEXCLAMATION:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// Buttons of a message box with the result each gives.
std::vector<std::pair<QMessageBox::StandardButton, int>> buttonsOfFlags(int flags)
{
    // Only the low nibble chooses the set, and an unknown value falls back to a lone OK. The order
    // of the pairs is the order in which the default-button index counts.
    switch (flags & 0x0F) {
    case MB_OKCANCEL:
        return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_ABORTRETRYIGNORE:
        return {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
    case MB_YESNOCANCEL:
        return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_YESNO:
        return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
    case MB_RETRYCANCEL:
        return {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
    default:
        return {{QMessageBox::Ok, IDOK}};
    }
}

// Collects the set's buttons in the table's fixed order, not the order the caller listed them.
// execBox's default index 0 is therefore the first button here, so mbYesNoCancel makes Yes the
// default.
std::vector<std::pair<QMessageBox::StandardButton, int>> buttonsOfSet(TMsgDlgButtons set)
{
    static const std::pair<TMsgDlgBtn, std::pair<QMessageBox::StandardButton, int>> table[] = {
        {mbYes, {QMessageBox::Yes, mrYes}},
        {mbNo, {QMessageBox::No, mrNo}},
        {mbOK, {QMessageBox::Ok, mrOk}},
        {mbCancel, {QMessageBox::Cancel, mrCancel}},
        {mbAbort, {QMessageBox::Abort, mrAbort}},
        {mbRetry, {QMessageBox::Retry, mrRetry}},
        {mbIgnore, {QMessageBox::Ignore, mrIgnore}},
        {mbAll, {QMessageBox::YesToAll, mrAll}},
        {mbNoToAll, {QMessageBox::NoToAll, 9}},
        {mbYesToAll, {QMessageBox::YesToAll, 10}},
        {mbHelp, {QMessageBox::Help, 0}},
    };
    std::vector<std::pair<QMessageBox::StandardButton, int>> out;
    for (const auto& entry : table)
        if (set.Contains(entry.first))
            out.push_back(entry.second);
    // An empty set still shows an OK button, so the box can always be answered.
    if (out.empty())
        out.push_back({QMessageBox::Ok, mrOk});
    return out;
}

int execBox(const MessageCall& call, QMessageBox::Icon icon,
            const std::vector<std::pair<QMessageBox::StandardButton, int>>& buttons, int defaultIndex,
            int escapeResult)
{
    // The box belongs to the window it is asked from, and has no taskbar button.
    QWidget* owner = OwnerWindowFor(nullptr);
    QMessageBox box(icon, call.caption, call.text, QMessageBox::NoButton, owner);
    BelongTo(&box, owner, false);
    // Keeps each created button beside its result, because clickedButton gives the button object
    // rather than the standard button.
    std::vector<std::pair<QPushButton*, int>> made;
    for (const auto& b : buttons)
        made.push_back({box.addButton(b.first), b.second});
    // An index past the buttons, such as 2 on a two-button box, leaves Qt's own default choice.
    if (defaultIndex >= 0 && defaultIndex < int(made.size()))
        box.setDefaultButton(made[size_t(defaultIndex)].first);
    {
        // The pump scope lasts only as long as the modal loop of exec.
        TApplication::PumpScope pump;
        box.exec();
    }
    // When none of the created buttons is reported as clicked, the caller's escape result is
    // returned.
    QAbstractButton* clicked = box.clickedButton();
    for (const auto& m : made)
        if (m.first == clicked)
            return m.second;
    return escapeResult;
}

}  // namespace

int ShowMessageCall(const MessageCall& call)
{
    // When the message seam is set, it answers instead of any box, and its answer comes back
    // through this variable.
    int answer = 0;
    if (seams_detail::HandleMessage(call, answer))
        return answer;
    // While the session ends no box is shown, and each kind returns the answer its box gives to
    // Escape.
    const bool ending = Application->SessionEnding();
    switch (call.kind) {
    case MessageKind::MessageDlg: {
        // Indexed by TMsgDlgType, so the order must stay that of the enum: warning, error,
        // information, confirmation, custom.
        static const QMessageBox::Icon icons[] = {QMessageBox::Warning, QMessageBox::Critical,
                                                  QMessageBox::Information, QMessageBox::Question,
                                                  QMessageBox::NoIcon};
        // An out-of-range type is shown as mtCustom, with no icon.
        const int type = call.dlgType >= 0 && call.dlgType <= mtCustom ? call.dlgType : mtCustom;
        const TMsgDlgButtons set = TMsgDlgButtons::FromBits(call.buttons);
        if (ending)
            return set.Contains(mbCancel) ? mrCancel : mrNone;
        // Escape gives mrCancel only when Cancel is among the buttons, otherwise mrNone.
        return execBox(call, icons[type], buttonsOfSet(set), 0, set.Contains(mbCancel) ? mrCancel : mrNone);
    }
    default: {
        const auto buttons = buttonsOfFlags(call.flags);
        // The default-button bits: MB_DEFBUTTON2 (0x100) shifts to 1, the second button, and
        // MB_DEFBUTTON3 gives 2.
        const int def = (call.flags >> 8) & 0x3;
        int escape = IDCANCEL;
        // A lone OK box answers IDOK to Escape; every other set answers IDCANCEL.
        if ((call.flags & 0x0F) == MB_OK)
            escape = IDOK;
        if (ending)
            return escape;
        return execBox(call, iconOfFlags(call.flags), buttons, def, escape);
    }
    }
}

void ShowMessage(const QString& text)
{
    MessageCall call;
    call.kind = MessageKind::ShowMessage;
    call.text = text;
    // The caption is the application's title, and the result is dropped because OK is the only
    // button.
    call.caption = Application->Title();
    call.flags = MB_OK;
    ShowMessageCall(call);
}

int TApplication::MessageBox(const QString& text, const QString& caption, int flags)
{
    MessageCall call;
    call.kind = MessageKind::MessageBox;
    call.text = text;
    call.caption = caption;
    call.flags = flags;
    return ShowMessageCall(call);
}

int MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, int /*helpContext*/)
{
    // Indexed by type for the four standard types only; mtCustom takes the application title and
    // never reads this table.
    static const char* const captions[] = {"Warning", "Error", "Information", "Confirm"};
    MessageCall call;
    call.kind = MessageKind::MessageDlg;
    call.text = text;
    call.caption = type == mtCustom ? Application->Title() : QString::fromLatin1(captions[type]);
    call.dlgType = type;
    call.buttons = buttons.Bits();
    return ShowMessageCall(call);
}
