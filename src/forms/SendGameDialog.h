#pragma once
// What the send-the-game form does: Send opens the service's page that
// mails the game to the friend, then asks whether to send it to more
// friends; Yes keeps the form open with the friend's address emptied.

#include "platform/DialogHost.h"

#include <string>

namespace velsker {

class Localizer;
class WebLinks;

class SendGameDialog : public SendGameFormHandler {
public:
    static constexpr std::size_t MaxAddressLength = 99;

    // machineId: the computer's identifier as text.
    SendGameDialog(
        const Localizer& texts, WebLinks& links, DialogHost& dialogs, std::string sender, std::string machineId);

    void open(SendGameForm& form) override;
    bool pressed(SendGameButton button, SendGameForm& form) override;

    // The page that sends the game, with the typed addresses as values.
    std::string address(const std::string& sender, const std::string& recipient) const;

private:
    const Localizer& texts_;
    WebLinks& links_;
    DialogHost& dialogs_;
    std::string sender_;
    std::string machineId_;
};

} // namespace velsker
