#pragma once
// A caption, a short text and Yes and No buttons; Yes is the default and
// has the focus when the dialog opens. There is no close box, and Esc does
// nothing: only Yes and No close it.

#include <QDialog>

#include <string_view>

class QPushButton;

namespace velsker {

class QuestionDialog : public QDialog {
    Q_OBJECT

public:
    QuestionDialog(QWidget* owner, std::string_view head, std::string_view body, std::string_view yesCaption,
        std::string_view noCaption);

    // Shows the dialog until Yes or No is pressed; true for Yes.
    bool ask();

public slots:
    void reject() override;

private:
    QPushButton* yes_ = nullptr;
    QPushButton* no_ = nullptr;
};

} // namespace velsker
