#pragma once
// Per-item results of a multi-item run (a result grid or a second progress display in the
// window). The executor reports each item's source name, result ("Success", "Partly",
// "Failed"), converted count and destination name.
#include <cstdint>
#include <string>

namespace quill {

// How one item of a run ended.
enum class TItemResult : uint8_t { Success, Partly, Failed };

// "Success", "Partly" or "Failed": the words of the result grid and the log.
inline const char* ItemResultText(TItemResult Result)
{
    switch (Result) {
    case TItemResult::Success: return "Success";
    case TItemResult::Partly: return "Partly";
    case TItemResult::Failed: return "Failed";
    }
    return "";
}

class TBatchOutputer {
public:
    virtual ~TBatchOutputer() = default;

    // --- virtual operations ---
    virtual void BeginItem(const std::string& SourceName) = 0;
    virtual void SetResult(TItemResult Result) = 0;
    virtual void SetConverted(int32_t Count) = 0;
    virtual void SetDestName(const std::string& Name) = 0;
    virtual void Reset() = 0;
    virtual void SetItemCount(int32_t Count) = 0;
    virtual void SetTotalRecords(int32_t Count) = 0;
    virtual void ShowMessage(const std::string& Text) = 0;
};

} // namespace quill
