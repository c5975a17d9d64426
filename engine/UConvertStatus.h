#pragma once
// The counters of one convert item's run and the five events through which outputers follow it.
// The record loop owns one status and raises its events; an event without a handler is skipped.
#include <cstdint>
#include <functional>
#include <string>

namespace quill {

class TConvertStatus {
public:
    using TEvent = std::function<void(TConvertStatus&)>;

    TEvent OnStart;
    TEvent OnEnd;
    TEvent OnError;
    TEvent OnMessage;
    TEvent OnProgress;

    int32_t FTotal = -1;    // records expected; -1 while unknown
    int32_t FConverted = 0; // records converted so far
    int32_t FErrors = 0;    // failed records so far
    double FStartTick = 0;  // milliseconds of a monotonic clock
    double FEndTick = 0;
    std::string FMessage;    // the last message, for OnMessage
    std::string FErrorText;  // the last error, for OnError
    std::string FSourceDesc; // the reader's one-line description
    std::string FDestDesc;   // the writer's one-line description

    // Counters and texts reset, the clock started, OnStart.
    void Start();
    // The clock stopped, OnEnd.
    void Finish();
    // Milliseconds since Start.
    double GetElapsed() const;
    // A run that ended without errors converted exactly what there was: the total follows the
    // converted count.
    void FixTotal();
    void FireError() { Fire(OnError); }
    void FireMessage() { Fire(OnMessage); }
    void FireProgress() { Fire(OnProgress); }
    // Drops every handler (an outputer that goes away detaches itself this way).
    void ClearEvents();

    // Milliseconds of the monotonic clock the ticks are taken from.
    static double NowTick();

private:
    void Fire(const TEvent& Event)
    {
        if (Event)
            Event(*this);
    }
};

} // namespace quill
