/*
 * Connects an outputer's handlers to the five status events and picks how many records pass
 * between two progress refreshes.
 */
#include "engine/UConvertOutputer.h"

#include <algorithm>

#include "engine/UConvertStatus.h"
#include "platform/UProcessMode.h"

namespace quill {

void TConvertOutputer::Attach()
{
    // Without a status, Attach does nothing.
    if (FStatus == nullptr)
        return;
    // Each lambda captures this, so the outputer must stay alive while the status can fire events.
    FStatus->OnError = [this](TConvertStatus&) { OnError(); };
    FStatus->OnMessage = [this](TConvertStatus&) { OnMessage(); };
    FStatus->OnStart = [this](TConvertStatus&) { OnStart(); };
    FStatus->OnEnd = [this](TConvertStatus&) { OnEnd(); };
    FStatus->OnProgress = [this](TConvertStatus&) { OnProgress(); };
}

int32_t TConvertOutputer::ProgressStep(int32_t Total)
{
    int32_t Step;
    if (Total < 100)
        Step = 1;
    else if (Total < 1000)
        Step = 10;
    else if (Total <= 9999)
        Step = 100;
    else
        Step = (Total + 99) / 100;
    // For 12345 records the step is (12345 + 99) / 100 = 124. It is then capped by
    // MaxProgressRefreshRows and kept at 1 or more.
    return std::max(1, std::min(Step, MaxProgressRefreshRows()));
}

} // namespace quill
