/*
 * Holds two process-wide settings in atomics, readable from any thread; GUI mode starts false and
 * the refresh limit starts at 1000 rows.
 */
#include "platform/UProcessMode.h"

#include <atomic>

namespace quill {

namespace {
std::atomic<bool> GuiMode{false};
} // namespace

bool IsGuiMode()
{
    return GuiMode.load();
}
void SetGuiMode(bool Value)
{
    GuiMode.store(Value);
}

} // namespace quill

namespace quill {

namespace {
std::atomic<int> RefreshRows{1000};
} // namespace

int MaxProgressRefreshRows()
{
    return RefreshRows.load();
}
void SetMaxProgressRefreshRows(int Rows)
{
    RefreshRows.store(Rows);
}

} // namespace quill
