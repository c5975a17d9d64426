#include "logging/UDebugHelper.h"

#include <unordered_set>

#include "logging/ULog.h"
#include "platform/UStrings.h"

namespace quill {

namespace {

constexpr int32_t DebugLogMaxSize = 524288;

std::unordered_set<std::string>& LoggedKeys()
{
    static auto* Keys = new std::unordered_set<std::string>();
    return *Keys;
}

} // namespace

TMemoryLogAppender& TDebugHelper::DebugLog()
{
    // Lives as long as the loggers that point at it, i.e. for the whole process.
    static auto* Log = new TMemoryLogAppender(DebugLogMaxSize);
    return *Log;
}

std::string TDebugHelper::GetLog()
{
    return DebugLog().GetText();
}

void TDebugHelper::Clear()
{
    DebugLog().Clear();
    LoggedKeys().clear();
}

void TDebugHelper::MarkLogged(const std::string& Key)
{
    LoggedKeys().insert(LowerCase(Key));
}

bool TDebugHelper::IsLogged(const std::string& Key)
{
    return LoggedKeys().count(LowerCase(Key)) > 0;
}

} // namespace quill
