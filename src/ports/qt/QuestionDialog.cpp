/*
 * Builds a yes-or-no box and turns the button pressed into a bool. Both buttons end the dialog
 * through done(), and ask() compares the result code that exec() hands back.
 */
#include "ports/qt/QuestionDialog.h"

#include "ports/qt/ParagraphText.h"
#include "ports/qt/WindowDecorations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace velsker {

// CustomizeWindowHint turns off the default decorations and WindowTitleHint asks for the caption
// again, so no close box is requested.
QuestionDialog::QuestionDialog(QWidget* owner, std::string_view head, std::string_view body,
    std::string_view yesCaption, std::string_view noCaption)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(paragraphText(head));

    // Borderless and without a scroll bar; selectable like a read-only field.
    auto* text = new QLabel(paragraphText(body), this);
    text->setObjectName(QStringLiteral("body"));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);

    yes_ = new QPushButton(paragraphText(yesCaption), this);
    yes_->setObjectName(QStringLiteral("yes"));
    yes_->setDefault(true);
    no_ = new QPushButton(paragraphText(noCaption), this);
    no_->setObjectName(QStringLiteral("no"));
    connect(yes_, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    // done() sets the result and hides the dialog without passing through reject(); calling
    // reject() here would leave No without effect.
    connect(no_, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(yes_);
    buttons->addStretch();
    buttons->addWidget(no_);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(text, 1);
    layout->addLayout(buttons);

    resize(273, 128);
    yes_->setFocus(Qt::OtherFocusReason);
    askForCaptionOnly(this);
}

bool QuestionDialog::ask()
{
    return exec() == QDialog::Accepted;
}

// QDialog calls this for Esc and for a close request. As the dialog stays visible, the close
// request is ignored.
void QuestionDialog::reject() {}

} // namespace velsker
