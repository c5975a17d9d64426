#pragma once
// Runs a whole session and tells an outputer about it.
#include "engine/UOutputer.h"

namespace quill {

class TTaskSession;

class TSessionExecutor {
public:
    virtual ~TSessionExecutor() = default;

    // --- virtual operations ---
    // The session to run (lent).
    virtual void SetSession(TTaskSession* Session) { FSession = Session; }
    // The whole run; false when it failed outside any item.
    virtual bool Execute() = 0;

    // The outputer (lent; it must outlive the runs).
    virtual void SetOutputer(TOutputer* Outputer) { FOutputer = Outputer; }
    TOutputer* Outputer() const { return FOutputer; }
    TTaskSession* Session() const { return FSession; }

protected:
    TSessionExecutor() = default;

    TTaskSession* FSession = nullptr;
    TOutputer* FOutputer = nullptr;
};

} // namespace quill
