#pragma once
// Test seams of the forms, message boxes and screen: each is off by default; a test sets it
// and SeamGuard resets it with every other seam when it goes.
#include "platform/core/seams.h"
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class TForm;

// Screen size in pixels that Screen->Width()/Height() give instead of the real screen's.
void SetScreenSizeOverride(std::optional<std::pair<int, int>> widthHeight);

// Modal forms: the handler receives the form, shown but without a modal loop, may set its
// controls or click its buttons, and returns the modal result.
using ModalHandler = std::function<int(TForm* form)>;
void SetModalHandler(ModalHandler handler);

// Message boxes.
enum class MessageKind {
    ShowMessage,
    MessageBox,
    MessageDlg,
    Exception
};
struct MessageCall {
    MessageKind kind = MessageKind::MessageBox;
    QString text;
    QString caption;
    int flags = 0;         // MB_* of a message box; MB_OK | MB_ICONSTOP for the exception box
    int dlgType = -1;      // TMsgDlgType of MessageDlg
    unsigned buttons = 0;  // TMsgDlgButtons bits of MessageDlg
};
// With a handler set, no message box is shown: every call is recorded and gets the
// handler's answer (IDOK/IDYES/... for MessageBox, mrOk/mrYes/... for MessageDlg).
using MessageHandler = std::function<int(const MessageCall& call)>;
void SetMessageHandler(MessageHandler handler);
// Shorthand: every message box gets this answer.
void AnswerMessages(int answer);
// The calls recorded since the handler was set or the record cleared.
const std::vector<MessageCall>& RecordedMessages();
void ClearRecordedMessages();

// For the widgets: the seams' current values.
namespace seams_detail {
std::optional<std::pair<int, int>> ScreenSize();
const ModalHandler& Modal();
// True when the message was answered by the handler (answer set).
bool HandleMessage(const MessageCall& call, int& answer);
}  // namespace seams_detail
