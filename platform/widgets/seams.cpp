/*
 * Holds every seam's value in one static SeamState. At static initialisation it registers a reset
 * that assigns a default-constructed state, which turns every seam off and drops the recorded
 * messages. The setters write the fields, and the seams_detail accessors read them for the widget
 * code.
 */
#include "platform/widgets/seams.h"

namespace {

struct SeamState {
    std::optional<std::pair<int, int>> screen;
    ModalHandler modal;
    MessageHandler message;
    std::vector<MessageCall> recorded;
};

SeamState& state()
{
    static SeamState s;
    return s;
}

const bool seamResetRegistered = [] {
    RegisterSeamReset([] { state() = SeamState(); });
    return true;
}();

}  // namespace

void SetScreenSizeOverride(std::optional<std::pair<int, int>> widthHeight)
{
    state().screen = widthHeight;
}

void SetModalHandler(ModalHandler handler)
{
    state().modal = std::move(handler);
}

void SetMessageHandler(MessageHandler handler)
{
    state().message = std::move(handler);
    // A new handler starts a fresh record, so RecordedMessages covers only the calls made under
    // this handler.
    state().recorded.clear();
}

void AnswerMessages(int answer)
{
    SetMessageHandler([answer](const MessageCall&) { return answer; });
}

const std::vector<MessageCall>& RecordedMessages()
{
    return state().recorded;
}

void ClearRecordedMessages()
{
    state().recorded.clear();
}

namespace seams_detail {

std::optional<std::pair<int, int>> ScreenSize()
{
    return state().screen;
}

const ModalHandler& Modal()
{
    return state().modal;
}

bool HandleMessage(const MessageCall& call, int& answer)
{
    // Without a handler nothing is recorded and answer is left untouched.
    if (!state().message)
        return false;
    // The call is recorded before the handler runs, so a handler that reads RecordedMessages
    // already finds its own call at the end.
    state().recorded.push_back(call);
    // Copy: the handler may replace itself.
    MessageHandler handler = state().message;
    answer = handler(call);
    return true;
}

}  // namespace seams_detail
