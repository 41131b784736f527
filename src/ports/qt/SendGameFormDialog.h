#pragma once
// The form for sending the game to a friend: a text, the sender's and the
// recipient's addresses, and the buttons Send and Cancel. The handler fills
// the form and decides on every press whether it closes; while it stays
// open the form shows what the handler made of it. Esc and the close box
// press Cancel.

#include "platform/DialogHost.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace velsker {

class SendGameFormDialog : public QDialog {
    Q_OBJECT

public:
    // Lets the handler fill the form and shows it, not yet on screen.
    SendGameFormDialog(QWidget* owner, SendGameFormHandler& handler);

public slots:
    void reject() override;

private:
    void press(SendGameButton button);
    void showForm();

    SendGameFormHandler& handler_;
    SendGameForm form_;
    QLabel* body_ = nullptr;
    QGroupBox* senderGroup_ = nullptr;
    QGroupBox* recipientGroup_ = nullptr;
    QLineEdit* sender_ = nullptr;
    QLineEdit* recipient_ = nullptr;
    QPushButton* send_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

} // namespace velsker
