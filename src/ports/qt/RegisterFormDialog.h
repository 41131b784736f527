#pragma once
// The form for registering a score: a text, the login and the password,
// and the buttons OK, Cancel and New user. The handler fills the form and
// decides on every press whether it closes; while it stays open the form
// shows what the handler made of it. Esc and the close box press Cancel.
// A press that sends runs the handler's send() on a worker thread, with the
// fields and buttons disabled, while the form stays painted; its finish()
// runs back on this thread.

#include "platform/DialogHost.h"

#include <QDialog>
#include <QPointer>

#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QThread;

namespace velsker {

class RegisterFormDialog : public QDialog {
    Q_OBJECT

public:
    // Lets the handler fill the form and shows it, not yet on screen.
    RegisterFormDialog(QWidget* owner, RegisterFormHandler& handler);
    // Waits for a report still on its way.
    ~RegisterFormDialog() override;

public slots:
    void reject() override;

private:
    void press(RegisterButton button);
    // The report of the last press has been sent.
    void sent();
    void setInputsEnabled(bool enabled);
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
    std::unique_ptr<QThread> worker_;
    QPointer<QWidget> focusBeforeSending_;
};

} // namespace velsker
