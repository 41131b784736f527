#pragma once
// Sends a filled score report to the score server and puts the outcome
// into the report: resultCode (the reply's first number, -1 when no
// connection could be made, or the platform's error) and newVersionId.

namespace velsker {

struct ScoreReport;

class ScoreSubmitter {
public:
    virtual ~ScoreSubmitter() = default;
    virtual void submit(ScoreReport& report) = 0;
};

} // namespace velsker
