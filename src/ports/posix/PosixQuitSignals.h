#pragma once
// SIGINT (Ctrl+C) and SIGTERM as quit requests. The handlers only note the
// signal, which is all a handler may safely do; the program looks at the
// note between frames and while a dialog is open.

#include "platform/QuitRequests.h"

namespace velsker {

class PosixQuitSignals : public QuitRequests {
public:
    // Installs the handlers for this process; the old ones come back when
    // the object goes. Only one may exist at a time.
    PosixQuitSignals();
    ~PosixQuitSignals() override;
    PosixQuitSignals(const PosixQuitSignals&) = delete;
    PosixQuitSignals& operator=(const PosixQuitSignals&) = delete;

    bool requested() override;
};

} // namespace velsker
