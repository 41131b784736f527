/*
 * Builds a modal-style message dialog entirely in its constructor: converted caption and body,
 * scrolling text, centred button. Afterwards the button's click, wired to accept(), ends it, while
 * the overridden reject() does nothing.
 */
#include "ports/qt/InformationDialog.h"

#include "ports/qt/ParagraphText.h"
#include "ports/qt/WindowDecorations.h"

#include <QHBoxLayout>
#include <QPalette>
#include <QPushButton>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

namespace velsker {

// CustomizeWindowHint drops the default window decorations, so only the title bar is asked for and
// no close box.
InformationDialog::InformationDialog(
    QWidget* owner, std::string_view head, std::string_view body, std::string_view okCaption)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(paragraphText(head));

    text_ = new QTextEdit(this);
    text_->setObjectName(QStringLiteral("body"));
    text_->setReadOnly(true);
    text_->setLineWrapMode(QTextEdit::WidgetWidth);
    text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The field is light grey; only the lines of text are white behind
    // their black letters.
    QPalette palette = text_->palette();
    palette.setColor(QPalette::Base, QColor(Qt::lightGray));
    palette.setColor(QPalette::Text, QColor(Qt::black));
    text_->setPalette(palette);
    text_->setPlainText(paragraphText(body));
    QTextCharFormat letters;
    letters.setForeground(QColor(Qt::black));
    letters.setBackground(QColor(Qt::white));
    QTextCursor all(text_->document());
    all.select(QTextCursor::Document);
    // Merging sets just these two colours on the selected text, so it has to follow setPlainText,
    // which supplies the text to select.
    all.mergeCharFormat(letters);

    ok_ = new QPushButton(paragraphText(okCaption), this);
    ok_->setObjectName(QStringLiteral("ok"));
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 10);
    // Stretch 1 gives the text the extra height when the dialog grows.
    layout->addWidget(text_, 1);
    layout->addLayout(buttons);

    resize(415, 275);
    ok_->setFocus(Qt::OtherFocusReason);
    askForCaptionOnly(this);
}

// QDialog's close handling calls this too and, finding the dialog still visible, ignores the close
// event.
void InformationDialog::reject() {}

} // namespace velsker
