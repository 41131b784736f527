/*
 * Shows a form with a sender and a recipient and lets a handler judge each press. Data goes round
 * through form_: the handler fills it, showForm() puts it on the widgets, and press() reads the
 * two fields back before it calls the handler again. The handler is called directly on the
 * dialog's thread, so the form does not respond until pressed() returns.
 */
#include "ports/qt/SendGameFormDialog.h"

#include "ports/qt/FormFields.h"
#include "ports/qt/ParagraphText.h"
#include "ports/qt/TextConversion.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace velsker {

SendGameFormDialog::SendGameFormDialog(QWidget* owner, SendGameFormHandler& handler)
    : QDialog(owner)
    , handler_(handler)
{
    // Must come before showForm(), which gives the empty widgets below their texts from form_.
    handler_.open(form_);

    body_ = new QLabel(this);
    body_->setObjectName(QStringLiteral("body"));
    body_->setTextFormat(Qt::PlainText);
    body_->setWordWrap(true);
    body_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    sender_ = new QLineEdit(this);
    sender_->setObjectName(QStringLiteral("sender"));
    recipient_ = new QLineEdit(this);
    recipient_->setObjectName(QStringLiteral("recipient"));
    senderGroup_ = fieldGroup(this, sender_);
    senderGroup_->setObjectName(QStringLiteral("senderGroup"));
    recipientGroup_ = fieldGroup(this, recipient_);
    recipientGroup_->setObjectName(QStringLiteral("recipientGroup"));

    send_ = new QPushButton(this);
    send_->setObjectName(QStringLiteral("send"));
    send_->setDefault(true);
    cancel_ = new QPushButton(this);
    cancel_->setObjectName(QStringLiteral("cancel"));
    connect(send_, &QPushButton::clicked, this, [this] { press(SendGameButton::Send); });
    connect(cancel_, &QPushButton::clicked, this, [this] { press(SendGameButton::Cancel); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(send_);
    buttons->addStretch();
    buttons->addWidget(cancel_);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(body_, 1);
    layout->addWidget(senderGroup_);
    layout->addWidget(recipientGroup_);
    layout->addSpacing(6);
    layout->addLayout(buttons);

    // The body text has to be set before the layout is measured, as its wrapping decides the
    // height: a need of 300 pixels at width 279 gives 279 x 300, a need of 250 gives 279 x 271.
    showForm();
    // As large as the form was, and taller where the text needs it.
    resize(279, std::max(271, layout->totalHeightForWidth(279)));
    // The first field, as a dialog without a wish of its own starts.
    sender_->setFocus(Qt::OtherFocusReason);
}

// Esc and a close request take the same path as the Cancel button, so the handler may keep the
// form open here too. The done() in press() does not come back through reject().
void SendGameFormDialog::reject()
{
    press(SendGameButton::Cancel);
}

void SendGameFormDialog::press(SendGameButton button)
{
    // Copied before the handler runs, so that it sees the current text and showForm() does not put
    // older text over it if the form stays open.
    form_.sender = toWindows1252(sender_->text());
    form_.recipient = toWindows1252(recipient_->text());
    if (handler_.pressed(button, form_)) {
        // Accepted stands for a closed form, not for a sent game: Cancel ends with the same
        // result.
        done(QDialog::Accepted);
        return;
    }
    showForm();
}

void SendGameFormDialog::showForm()
{
    setWindowTitle(paragraphText(form_.caption));
    body_->setText(paragraphText(form_.body));
    senderGroup_->setTitle(paragraphText(form_.senderGroup));
    recipientGroup_->setTitle(paragraphText(form_.recipientGroup));
    showField(*sender_, form_.sender);
    showField(*recipient_, form_.recipient);
    send_->setText(paragraphText(form_.sendCaption));
    cancel_->setText(paragraphText(form_.cancelCaption));
}

} // namespace velsker
