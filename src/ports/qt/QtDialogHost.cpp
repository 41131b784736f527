/*
 * Runs each dialog as one blocking call: read the clock, build the dialog as a local, wait in its
 * event loop, then return the elapsed clock time, together with the answer where one is asked for.
 * The calls share only the owner and the clock, so no dialog outlives its call. The message box
 * differs in that it picks its parent and relabels its buttons before it runs.
 */
#include "ports/qt/QtDialogHost.h"

#include "platform/Clock.h"
#include "ports/qt/InformationDialog.h"
#include "ports/qt/ParagraphText.h"
#include "ports/qt/QuestionDialog.h"
#include "ports/qt/RegisterFormDialog.h"
#include "ports/qt/SendGameFormDialog.h"
#include "ports/qt/TextConversion.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

#include <utility>

namespace velsker {

// Both are kept, not copied: the clock is held by reference and must outlive the host.
QtDialogHost::QtDialogHost(QWidget* owner, Clock& clock)
    : owner_(owner)
    , clock_(clock)
{
}

DialogOutcome QtDialogHost::showInformation(std::string_view head, std::string_view body, std::string_view okCaption)
{
    // Taken before the dialog is built, so its construction counts towards the time reported.
    const std::uint32_t start = clock_.now();
    InformationDialog dialog(owner_, head, body, okCaption);
    dialog.exec();
    return {clock_.now() - start};
}

QuestionOutcome QtDialogHost::askQuestion(
    std::string_view head, std::string_view body, std::string_view yesCaption, std::string_view noCaption)
{
    const std::uint32_t start = clock_.now();
    QuestionDialog dialog(owner_, head, body, yesCaption, noCaption);
    const bool yes = dialog.ask();
    return {yes, clock_.now() - start};
}

DialogOutcome QtDialogHost::runRegisterForm(RegisterFormHandler& handler)
{
    const std::uint32_t start = clock_.now();
    RegisterFormDialog dialog(owner_, handler);
    dialog.exec();
    return {clock_.now() - start};
}

DialogOutcome QtDialogHost::runSendGameForm(SendGameFormHandler& handler)
{
    const std::uint32_t start = clock_.now();
    // The dialog holding the handler is destroyed on return, after the elapsed time has been read.
    SendGameFormDialog dialog(owner_, handler);
    dialog.exec();
    return {clock_.now() - start};
}

MessageOutcome QtDialogHost::showMessage(
    std::string_view text, std::string_view caption, MessageButtons buttons, const MessageCaptions& captions)
{
    const std::uint32_t start = clock_.now();
    QMessageBox::StandardButtons shown = QMessageBox::Ok;
    // The answer when the box ends with none of its buttons: the declining one where there is a
    // choice. A YesNo box whose exec() gives 0 reaches the default case below and reports No.
    MessageAnswer dismissal = MessageAnswer::Ok;
    switch (buttons) {
    case MessageButtons::Ok: break;
    case MessageButtons::OkCancel:
        shown = QMessageBox::Ok | QMessageBox::Cancel;
        dismissal = MessageAnswer::Cancel;
        break;
    case MessageButtons::YesNo:
        shown = QMessageBox::Yes | QMessageBox::No;
        dismissal = MessageAnswer::No;
        break;
    }
    // A form that asks something while it is open owns the box, so the box
    // stays above it.
    QWidget* parent = QApplication::activeModalWidget();
    if (parent == nullptr) {
        parent = owner_;
    }
    QMessageBox box(QMessageBox::NoIcon, paragraphText(caption), paragraphText(text), shown, parent);
    // Otherwise Qt guesses the format, and text that looks like HTML would be rendered as markup.
    box.setTextFormat(Qt::PlainText);
    // The buttons speak the game's language, not the toolkit's.
    for (const auto& [button, buttonText] :
        {std::pair{QMessageBox::Ok, captions.ok}, std::pair{QMessageBox::Cancel, captions.cancel},
            std::pair{QMessageBox::Yes, captions.yes}, std::pair{QMessageBox::No, captions.no}}) {
        // button() gives null for a button the box lacks, so a YesNo box skips the Ok and Cancel
        // captions.
        if (QAbstractButton* shownButton = box.button(button)) {
            shownButton->setText(fromWindows1252(buttonText));
        }
    }
    MessageAnswer answer = dismissal;
    switch (static_cast<QMessageBox::StandardButton>(box.exec())) {
    case QMessageBox::Ok: answer = MessageAnswer::Ok; break;
    case QMessageBox::Cancel: answer = MessageAnswer::Cancel; break;
    case QMessageBox::Yes: answer = MessageAnswer::Yes; break;
    case QMessageBox::No: answer = MessageAnswer::No; break;
    default: break;
    }
    return {answer, clock_.now() - start};
}

} // namespace velsker
