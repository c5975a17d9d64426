/*
 * Keeps a process-wide debug memory log capped at DebugLogMaxSize characters, and a set of
 * lowercased keys guarded by KeysLock. IsLogged and MarkLogged let a caller write a message once
 * per process. Clear empties both; the log uses its own lock.
 */
#include "logging/UDebugHelper.h"

#include <mutex>
#include <unordered_set>

#include "logging/ULog.h"
#include "platform/UStrings.h"

namespace quill {

namespace {

constexpr int32_t DebugLogMaxSize = 524288;

std::mutex& KeysLock()
{
    static std::mutex Lock;
    return Lock;
}

std::unordered_set<std::string>& LoggedKeys()
{
    // Allocated and never freed, so code running during static destruction still finds the set.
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
    const std::lock_guard<std::mutex> Guard(KeysLock());
    LoggedKeys().clear();
}

void TDebugHelper::MarkLogged(const std::string& Key)
{
    const std::lock_guard<std::mutex> Guard(KeysLock());
    LoggedKeys().insert(LowerCase(Key));
}

bool TDebugHelper::IsLogged(const std::string& Key)
{
    const std::lock_guard<std::mutex> Guard(KeysLock());
    return LoggedKeys().count(LowerCase(Key)) > 0;
}

} // namespace quill
