/*
 * Switches the program from replay to live play behind objects whose addresses stay the same, so
 * the program keeps its references across the change. Each forwarded call picks its side anew
 * through live_, which goes from false to true once and never back.
 */
#include "shell/ReplayTakeover.h"

#include <utility>

namespace velsker {

ReplayTakeover::ReplayTakeover(
    Side replay, Side live, std::optional<std::uint32_t> lastFrame, std::function<void(bool replaying)> replaying)
    : replaySide_(replay)
    , liveSide_(live)
    , lastFrame_(lastFrame)
    , replaying_(std::move(replaying))
{
}

void ReplayTakeover::start()
{
    if (replaying_ && !live_) {
        replaying_(true);
    }
}

void ReplayTakeover::reach(std::uint32_t frame)
{
    // With a last frame of 40, frame 40 still belongs to the replay and frame 41 hands over.
    if (!live_ && (!lastFrame_ || frame > *lastFrame_)) {
        handOver();
    }
}

void ReplayTakeover::handOver()
{
    replayClockAtHandOver_ = replaySide_.clock.now();
    realClockAtHandOver_ = liveSide_.clock.now();
    // Set before the callback, so replaying() already answers false inside it.
    live_ = true;
    if (replaying_) {
        replaying_(false);
    }
}

std::uint32_t ReplayTakeover::ForwardingClock::now()
{
    if (!owner_.live_) {
        return owner_.replaySide_.clock.now();
    }
    // With readings of 5000 and 90000 at the hand-over, a real time of 90016 gives 5016. The
    // unsigned subtraction stays right when the real clock wraps past zero.
    return owner_.replayClockAtHandOver_ + (owner_.liveSide_.clock.now() - owner_.realClockAtHandOver_);
}

void ReplayTakeover::ForwardingClock::sleep(std::uint32_t milliseconds)
{
    owner_.side().clock.sleep(milliseconds);
}

DialogOutcome ReplayTakeover::ForwardingDialogs::showInformation(
    std::string_view head, std::string_view body, std::string_view ok)
{
    return owner_.side().dialogs.showInformation(head, body, ok);
}

QuestionOutcome ReplayTakeover::ForwardingDialogs::askQuestion(
    std::string_view head, std::string_view body, std::string_view yes, std::string_view no)
{
    return owner_.side().dialogs.askQuestion(head, body, yes, no);
}

DialogOutcome ReplayTakeover::ForwardingDialogs::runRegisterForm(RegisterFormHandler& handler)
{
    return owner_.side().dialogs.runRegisterForm(handler);
}

DialogOutcome ReplayTakeover::ForwardingDialogs::runSendGameForm(SendGameFormHandler& handler)
{
    return owner_.side().dialogs.runSendGameForm(handler);
}

MessageOutcome ReplayTakeover::ForwardingDialogs::showMessage(
    std::string_view text, std::string_view caption, MessageButtons buttons, const MessageCaptions& captions)
{
    return owner_.side().dialogs.showMessage(text, caption, buttons, captions);
}

} // namespace velsker
