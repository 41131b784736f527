#pragma once
// The form for registering a score: a text, the login and the password,
// and the buttons OK, Cancel and New user. The handler fills the form and
// decides on every press whether it closes; while it stays open the form
// shows what the handler made of it. Esc and the close box press Cancel.

#include "platform/DialogHost.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace velsker {

class RegisterFormDialog : public QDialog {
    Q_OBJECT

public:
    // Lets the handler fill the form and shows it, not yet on screen.
    RegisterFormDialog(QWidget* owner, RegisterFormHandler& handler);

public slots:
    void reject() override;

private:
    void press(RegisterButton button);
    void showForm();

    RegisterFormHandler& handler_;
    RegisterForm form_;
    QLabel* body_ = nullptr;
    QGroupBox* loginGroup_ = nullptr;
    QGroupBox* passwordGroup_ = nullptr;
    QLineEdit* login_ = nullptr;
    QLineEdit* password_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* newUser_ = nullptr;
};

} // namespace velsker
