/*
 * Fills the form with looked-up texts and the stored sender, and turns each Send into a page
 * address built from machineId_ and the two typed addresses, which links_ then opens. pressed()
 * returns true to close the form and false to keep it open.
 */
#include "forms/SendGameDialog.h"

#include "online/WebLinks.h"
#include "ui/Localizer.h"
#include "ui/MessageCaptionTable.h"

#include <utility>

namespace velsker {

SendGameDialog::SendGameDialog(
    const Localizer& texts, WebLinks& links, DialogHost& dialogs, std::string sender, std::string machineId)
    : texts_(texts)
    , links_(links)
    , dialogs_(dialogs)
    , sender_(std::move(sender))
    , machineId_(std::move(machineId))
{
}

void SendGameDialog::open(SendGameForm& form)
{
    form.caption = texts_.lookup("[sendgame_head]");
    form.body = texts_.lookup("[sendgame_body]");
    form.senderGroup = texts_.lookup("[sendgame_sender]");
    form.recipientGroup = texts_.lookup("[sendgame_recipient]");
    form.sender = sender_;
    form.recipient.clear();
    form.sendCaption = texts_.lookup("[sendgame_send]");
    form.cancelCaption = texts_.lookup("[cancel]");
}

std::string SendGameDialog::address(const std::string& sender, const std::string& recipient) const
{
    return links_.sendGameAddress(machineId_, sender, recipient);
}

bool SendGameDialog::pressed(SendGameButton button, SendGameForm& form)
{
    if (button == SendGameButton::Cancel) {
        return true;
    }
    // Starting at 0 is in range for a text of any length, so an empty address passes unchanged,
    // while one of 120 characters is cut to its first 99.
    links_.open(address(form.sender.substr(0, MaxAddressLength), form.recipient.substr(0, MaxAddressLength)));
    const auto more = dialogs_.showMessage(texts_.lookup("[sent_body]"), texts_.lookup("[sent_head]"),
        MessageButtons::YesNo, messageCaptions(texts_.language()));
    form.recipient.clear();
    // The sender stays as typed, so only the recipient is needed for another round.
    return more.answer != MessageAnswer::Yes;
}

} // namespace velsker
