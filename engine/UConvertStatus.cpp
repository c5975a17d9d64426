/*
 * Keeps the timing and the resets of a status. Start zeroes the counters and texts, stamps the
 * start tick and fires OnStart; Finish stamps the end tick and fires OnEnd.
 */
#include "engine/UConvertStatus.h"

#include <chrono>

namespace quill {

double TConvertStatus::NowTick()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

void TConvertStatus::Start()
{
    FConverted = 0;
    FErrors = 0;
    FMessage.clear();
    FErrorText.clear();
    FStartTick = NowTick();
    Fire(OnStart);
}

void TConvertStatus::Finish()
{
    FEndTick = NowTick();
    Fire(OnEnd);
}

double TConvertStatus::GetElapsed() const
{
    return NowTick() - FStartTick;
}

void TConvertStatus::FixTotal()
{
    // Example: 100 expected, 80 converted and 0 errors sets the total to 80. With any error, the
    // expected total stays.
    if (FConverted != FTotal && FErrors == 0)
        FTotal = FConverted;
}

void TConvertStatus::ClearEvents()
{
    OnStart = nullptr;
    OnEnd = nullptr;
    OnError = nullptr;
    OnMessage = nullptr;
    OnProgress = nullptr;
}

} // namespace quill
