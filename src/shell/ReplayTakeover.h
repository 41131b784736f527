#pragma once
// A replay in the window that the player takes over. Until the replay
// passes the frame of its script's last directive, the program reads the
// replay's clock, keys and dialogs; from the next frame on the real ones,
// with the clock going on in real time from where the replay's clock had
// got to, so the frame pacing carries on unbroken. The program is handed
// clock(), keys() and dialogs(), which forward to whichever side is on.

#include "platform/Clock.h"
#include "platform/DialogHost.h"
#include "platform/KeySource.h"
#include "shell/SessionHook.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace velsker {

class ReplayTakeover : public SessionHook {
public:
    struct Side {
        Clock& clock;
        KeySource& keys;
        DialogHost& dialogs;
    };

    // lastFrame: the frame of the script's last directive; none for a
    // script without one, which hands over before the first frame.
    // replaying is told true at the start and false at the hand-over.
    ReplayTakeover(
        Side replay, Side live, std::optional<std::uint32_t> lastFrame, std::function<void(bool replaying)> replaying);

    Clock& clock() { return clock_; }
    KeySource& keys() { return keys_; }
    DialogHost& dialogs() { return dialogs_; }
    bool replaying() const { return !live_; }

    // The replay starts; the frame is about to run.
    void start();
    void reach(std::uint32_t frame);

    void started(Program&) override { start(); }
    void beforeFrame(Program&, std::uint32_t frame) override { reach(frame); }

private:
    class ForwardingClock : public Clock {
    public:
        explicit ForwardingClock(ReplayTakeover& owner)
            : owner_(owner)
        {
        }
        std::uint32_t now() override;
        void sleep(std::uint32_t milliseconds) override;

    private:
        ReplayTakeover& owner_;
    };
    class ForwardingKeys : public KeySource {
    public:
        explicit ForwardingKeys(ReplayTakeover& owner)
            : owner_(owner)
        {
        }
        bool keyDown(Key key) override { return owner_.side().keys.keyDown(key); }
        bool gameWindowInForeground() override { return owner_.side().keys.gameWindowInForeground(); }

    private:
        ReplayTakeover& owner_;
    };
    class ForwardingDialogs : public DialogHost {
    public:
        explicit ForwardingDialogs(ReplayTakeover& owner)
            : owner_(owner)
        {
        }
        DialogOutcome showInformation(std::string_view head, std::string_view body, std::string_view ok) override;
        QuestionOutcome askQuestion(
            std::string_view head, std::string_view body, std::string_view yes, std::string_view no) override;
        DialogOutcome runRegisterForm(RegisterFormHandler& handler) override;
        DialogOutcome runSendGameForm(SendGameFormHandler& handler) override;
        MessageOutcome showMessage(std::string_view text, std::string_view caption, MessageButtons buttons,
            const MessageCaptions& captions) override;

    private:
        ReplayTakeover& owner_;
    };

    Side& side() { return live_ ? liveSide_ : replaySide_; }
    void handOver();

    Side replaySide_;
    Side liveSide_;
    std::optional<std::uint32_t> lastFrame_;
    std::function<void(bool)> replaying_;
    bool live_ = false;
    // The replay's clock reading and the real one at the hand-over.
    std::uint32_t replayClockAtHandOver_ = 0;
    std::uint32_t realClockAtHandOver_ = 0;
    ForwardingClock clock_{*this};
    ForwardingKeys keys_{*this};
    ForwardingDialogs dialogs_{*this};
};

} // namespace velsker
