#pragma once
// Writes the state log of a headless run: after every iteration one line
// with the game's state and what the iteration took in and gave out (the
// dialogs it opened, the sounds it played, the addresses it handed to the
// browser). What start-up opened or played belongs to no iteration.

#include "shell/SessionHook.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace velsker {

class HeadlessBrowser;
class HeadlessClock;
class HeadlessDialogHost;

class StateLogWriter : public SessionHook {
public:
    // Each must outlive the writer; out is the open log.
    StateLogWriter(std::ostream& out, std::string path, std::ostream& errors, HeadlessClock& clock,
        HeadlessDialogHost& dialogs, HeadlessBrowser& browser);

    void beforeStartUp(Program& program) override;
    void started(Program& program) override;
    void afterFrame(Program& program, std::uint32_t frame) override;
    bool finished(Program& program) override;

private:
    std::ostream& out_;
    std::string path_;
    std::ostream& errors_;
    HeadlessClock& clock_;
    HeadlessDialogHost& dialogs_;
    HeadlessBrowser& browser_;
    std::vector<std::uint16_t> sounds_;
};

} // namespace velsker
