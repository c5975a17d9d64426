#pragma once
// The process-wide debug memory log (524288 characters, attached to "Global" at start) and the
// set of keys that lets a piece of information be logged once per process.
#include <string>

namespace quill {

class TMemoryLogAppender;

class TDebugHelper {
public:
    static std::string GetLog();
    // Clears the debug memory log and the set of logged keys.
    static void Clear();
    static void MarkLogged(const std::string& Key);
    // Keys compared without regard to case.
    static bool IsLogged(const std::string& Key);
    static TMemoryLogAppender& DebugLog();
};

} // namespace quill
