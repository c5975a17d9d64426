#pragma once
// Base of the controllers that run a session from its convert page (the 1-to-1 and the N-to-1
// execute controllers derive from it). The view configuration hands it the session and asks it
// to run and to stop; how it runs (and keeps the window responsive) is its own business.
#include <string>

#include "ui/UDataConvertController.h"

namespace quill {
class TConvertSession;
} // namespace quill

namespace quill::ui {

class TExecuteController : public TDataConvertController {
public:
    std::string ClassName() const override { return "TExecuteController"; }

    // --- virtual operations this class adds ---
    // Session is lent; it outlives the controller (both belong to the wizard).
    virtual void SetSession(TConvertSession* Session) { FSession = Session; }
    // Runs the session; returns when the run has ended.
    virtual void Run() = 0;
    // Asks a running session to stop before its next record.
    virtual void Stop() = 0;
    // Whether a run is going on (the convert page refuses to close meanwhile).
    virtual bool IsRunning() const { return false; }

    TConvertSession* Session() const { return FSession; }

protected:
    TConvertSession* FSession = nullptr;
};

} // namespace quill::ui
