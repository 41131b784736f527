/*
 * Runs a login form as a loop between its widgets and a handler, with form_ as the record they
 * share. A press copies the typed text into form_, prepare() may change it and chooses what
 * follows, and showForm() puts the result back on the widgets. When the choice is to send, a
 * worker thread runs send(), and its end leads to sent(), where finish() closes the form or leaves
 * it open for another press. A non-null worker_ marks the time in between.
 */
#include "ports/qt/RegisterFormDialog.h"

#include "ports/qt/FormFields.h"
#include "ports/qt/ParagraphText.h"
#include "ports/qt/TextConversion.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace velsker {

RegisterFormDialog::RegisterFormDialog(QWidget* owner, RegisterFormHandler& handler)
    : QDialog(owner)
    , handler_(handler)
{
    // The widgets below are created without text; showForm() and the choice of focus read what is
    // in form_, so the handler fills it first.
    handler_.open(form_);

    body_ = new QLabel(this);
    body_->setObjectName(QStringLiteral("body"));
    body_->setTextFormat(Qt::PlainText);
    body_->setWordWrap(true);
    body_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    login_ = new QLineEdit(this);
    login_->setObjectName(QStringLiteral("login"));
    password_ = new QLineEdit(this);
    password_->setObjectName(QStringLiteral("password"));
    password_->setEchoMode(QLineEdit::Password);
    loginGroup_ = fieldGroup(this, login_);
    loginGroup_->setObjectName(QStringLiteral("loginGroup"));
    passwordGroup_ = fieldGroup(this, password_);
    passwordGroup_->setObjectName(QStringLiteral("passwordGroup"));

    ok_ = new QPushButton(this);
    ok_->setObjectName(QStringLiteral("ok"));
    ok_->setDefault(true);
    cancel_ = new QPushButton(this);
    cancel_->setObjectName(QStringLiteral("cancel"));
    newUser_ = new QPushButton(this);
    newUser_->setObjectName(QStringLiteral("newUser"));
    connect(ok_, &QPushButton::clicked, this, [this] { press(RegisterButton::Ok); });
    connect(cancel_, &QPushButton::clicked, this, [this] { press(RegisterButton::Cancel); });
    connect(newUser_, &QPushButton::clicked, this, [this] { press(RegisterButton::NewUser); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    buttons->addWidget(newUser_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(body_, 1);
    layout->addWidget(loginGroup_);
    layout->addWidget(passwordGroup_);
    layout->addSpacing(6);
    layout->addLayout(buttons);

    // The height measured next depends on the wrapped body text, so the texts must be in place by
    // then: a layout that needs 310 pixels at width 354 opens as 354 x 310, one that needs 240 as
    // 354 x 276.
    showForm();
    // As large as the form was, and taller where the text needs it.
    resize(354, std::max(276, layout->totalHeightForWidth(354)));

    switch (form_.focus) {
    case RegisterFocus::Login: login_->setFocus(Qt::OtherFocusReason); break;
    case RegisterFocus::Password: password_->setFocus(Qt::OtherFocusReason); break;
    case RegisterFocus::OkButton: ok_->setFocus(Qt::OtherFocusReason); break;
    }
}

RegisterFormDialog::~RegisterFormDialog()
{
    // The thread reaches send() through this object, so it must have ended before the members go.
    if (worker_) {
        worker_->wait();
    }
}

void RegisterFormDialog::reject()
{
    press(RegisterButton::Cancel);
}

void RegisterFormDialog::press(RegisterButton button)
{
    // The buttons are disabled while sending, but Esc and the close box still arrive here through
    // reject().
    if (worker_) {
        return; // a report is on its way; the form waits for its answer
    }
    form_.login = toWindows1252(login_->text());
    form_.password = toWindows1252(password_->text());
    switch (handler_.prepare(button, form_)) {
    // The result is Accepted whichever button closed the form, so it does not tell Cancel from OK.
    case RegisterStep::Closes: done(QDialog::Accepted); return;
    case RegisterStep::Stays: showForm(); return;
    case RegisterStep::Sends: break;
    }
    // The form shows the sending caption and keeps painting while the
    // report goes out on a thread of its own; nothing else of the program
    // runs meanwhile, as the dialog's event loop is all that runs.
    showForm();
    // Taken before the inputs are disabled, because Qt moves the focus off a widget that becomes
    // disabled.
    focusBeforeSending_ = QApplication::focusWidget();
    setInputsEnabled(false);
    worker_.reset(QThread::create([this] { handler_.send(); }));
    // Connected before start(), so that a quick send() cannot finish unnoticed. With the dialog as
    // receiver, sent() runs on the dialog's thread, from its event loop.
    connect(worker_.get(), &QThread::finished, this, &RegisterFormDialog::sent);
    worker_->start();
}

void RegisterFormDialog::sent()
{
    // The signal comes from the thread while it is still winding up, so its end is awaited before
    // the object is deleted. Clearing worker_ also lets press() work again.
    worker_->wait();
    worker_.reset();
    setInputsEnabled(true);
    if (focusBeforeSending_) {
        focusBeforeSending_->setFocus(Qt::OtherFocusReason);
    }
    // A message box that finish() opens runs its own event loop, where this
    // shows the caption finish() set before it, rather than the sending one.
    QTimer::singleShot(0, this, [this] { ok_->setText(paragraphText(form_.okCaption)); });
    if (handler_.finish(form_)) {
        done(QDialog::Accepted);
        return;
    }
    showForm();
}

void RegisterFormDialog::setInputsEnabled(bool enabled)
{
    for (QWidget* input : {static_cast<QWidget*>(login_), static_cast<QWidget*>(password_), static_cast<QWidget*>(ok_),
             static_cast<QWidget*>(cancel_), static_cast<QWidget*>(newUser_)}) {
        input->setEnabled(enabled);
    }
}

void RegisterFormDialog::showForm()
{
    setWindowTitle(paragraphText(form_.caption));
    body_->setText(paragraphText(form_.body));
    loginGroup_->setTitle(paragraphText(form_.loginGroup));
    passwordGroup_->setTitle(paragraphText(form_.passwordGroup));
    // This overwrites both fields, so typed text is kept only if it was copied into form_ before,
    // as press() does.
    showField(*login_, form_.login);
    showField(*password_, form_.password);
    ok_->setText(paragraphText(form_.okCaption));
    cancel_->setText(paragraphText(form_.cancelCaption));
    newUser_->setText(paragraphText(form_.newUserCaption));
}

} // namespace velsker
