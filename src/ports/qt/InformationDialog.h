#pragma once
// A caption and a long, read-only text that scrolls, with one OK button.
// The dialog has no close box and ignores Esc: only OK (or Enter, which
// presses it) closes it.

#include <QDialog>

#include <string_view>

class QPushButton;
class QTextEdit;

namespace velsker {

class InformationDialog : public QDialog {
    Q_OBJECT

public:
    InformationDialog(QWidget* owner, std::string_view head, std::string_view body, std::string_view okCaption);

public slots:
    // Esc and the window manager's close end up here; neither closes it.
    void reject() override;

private:
    QTextEdit* text_ = nullptr;
    QPushButton* ok_ = nullptr;
};

} // namespace velsker
