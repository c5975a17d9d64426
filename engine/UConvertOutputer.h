#pragma once
// An outputer that follows the record loop through the status events of a convert item's run.
#include <cstdint>

#include "engine/UOutputer.h"

namespace quill {

class TConvertStatus;

class TConvertOutputer : public TOutputer {
public:
    // The status to follow (lent; the executor's converter owns it). Attach connects to it; the
    // outputer must then outlive the runs it follows.
    void SetStatus(TConvertStatus* Status) { FStatus = Status; }
    TConvertStatus* Status() const { return FStatus; }

    // Installs OnError, OnMessage, OnStart, OnEnd and OnProgress as the status's events.
    void Attach() override;

    // --- virtual operations this class adds ---
    virtual void OnError() = 0;
    virtual void OnMessage() = 0;
    virtual void OnStart() = 0;
    virtual void OnEnd() = 0;
    virtual void OnProgress() = 0;

    // How many records a progress display lets pass between two refreshes: 1 below 100
    // records (and for an unknown total, -1), 10 below 1000, 100 up to 9999, else a hundredth
    // of the total rounded up, never more than the framework's largest refresh interval.
    static int32_t ProgressStep(int32_t Total);

protected:
    TConvertStatus* FStatus = nullptr;
};

} // namespace quill
