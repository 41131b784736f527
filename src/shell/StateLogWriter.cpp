/*
 * Gathers what happens during an iteration and writes it as one line once the iteration is over.
 * Sounds arrive through an observer into a list, while dialogs and addresses are fetched from the
 * headless parts that collect them; both ways are emptied per frame, so nothing is logged twice.
 */
#include "shell/StateLogWriter.h"

#include "platform/TerminalText.h"
#include "ports/headless/HeadlessBrowser.h"
#include "ports/headless/HeadlessClock.h"
#include "ports/headless/HeadlessDialogHost.h"
#include "shell/Program.h"
#include "shell/StateLog.h"

#include <utility>

namespace velsker {

StateLogWriter::StateLogWriter(std::ostream& out, std::string path, std::ostream& errors, HeadlessClock& clock,
    HeadlessDialogHost& dialogs, HeadlessBrowser& browser)
    : out_(out)
    , path_(std::move(path))
    , errors_(errors)
    , clock_(clock)
    , dialogs_(dialogs)
    , browser_(browser)
{
}

void StateLogWriter::beforeStartUp(Program& program)
{
    // The observer holds this writer's address, so it has to be taken off again, which finished
    // does.
    program.application().sound.setObserver([this](std::uint16_t id, bool) { sounds_.push_back(id); });
}

void StateLogWriter::started(Program&)
{
    dialogs_.takeOpened();
    browser_.takeOpened();
    sounds_.clear();
}

void StateLogWriter::afterFrame(Program& program, std::uint32_t frame)
{
    IterationRecord record;
    record.frame = frame;
    record.clock = clock_.now();
    for (const DialogKind kind : dialogs_.takeOpened()) {
        record.dialogs.emplace_back(dialogKindName(kind));
    }
    // The exchange hands the sounds over and leaves an empty list for the next iteration.
    record.sounds = std::exchange(sounds_, {});
    record.links = browser_.takeOpened();
    out_ << StateLog::line(program, record) << '\n';
}

bool StateLogWriter::finished(Program& program)
{
    program.application().sound.setObserver(nullptr);
    // A stream keeps its failed state, so this one test also catches a line that failed earlier in
    // the run.
    if (!out_.flush()) {
        errors_ << "velsker-vidurezar: cannot write the state log " << TerminalText::escape(path_) << '\n';
        return false;
    }
    return true;
}

} // namespace velsker
