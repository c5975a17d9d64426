#include "platform/UProcessMode.h"

#include <atomic>

namespace quill {

namespace {
std::atomic<bool> GuiMode{false};
}

bool IsGuiMode() { return GuiMode.load(); }
void SetGuiMode(bool Value) { GuiMode.store(Value); }

} // namespace quill
