#pragma once
// Requests from outside the program to end it: an interrupt from the
// terminal or a termination request from the system. The program ends
// through its own main loop when one has come, so that what it keeps is
// written as at any other quit.

namespace velsker {

class QuitRequests {
public:
    virtual ~QuitRequests() = default;
    // Whether a request has come; it stays come.
    virtual bool requested() = 0;
};

} // namespace velsker
