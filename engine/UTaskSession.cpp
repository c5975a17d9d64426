/*
 * Keeps a per-user most-recently-used list of session files in the settings store, plus the base
 * save and load bookkeeping of a session. Saving backs up an existing file, lets the derived class
 * write its models, and then records the file as recent. Loading here only takes the file name and
 * records recency; reading the models is left to derived classes. Recent-list failures are logged
 * and not rethrown, so saving and loading still work without a writable store.
 */
#include "engine/UTaskSession.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "logging/ULog.h"
#include "platform/UQuillError.h"
#include "platform/USettingsStore.h"

namespace quill {

namespace {
constexpr const char* MruListValue = "MRUList";
} // namespace

TRecentFileList::TRecentFileList(std::string KeyPath, int MaxCount)
    : FKeyPath(std::move(KeyPath)), FMaxCount(std::clamp(MaxCount, 1, 26))
{
}

std::vector<std::string> TRecentFileList::Items() const
{
    std::vector<std::string> Result;
    if (FKeyPath.empty())
        return Result;
    TSettingsStore Store;
    // The letters of the order value are read in sequence, each naming one stored value; letters
    // whose value is empty are skipped.
    for (char Letter : Store.ReadString(FKeyPath, MruListValue)) {
        const std::string Name = Store.ReadString(FKeyPath, std::string(1, Letter));
        if (!Name.empty())
            Result.push_back(Name);
    }
    return Result;
}

void TRecentFileList::Add(const std::string& FileName)
{
    if (FKeyPath.empty() || FileName.empty())
        return;
    TSettingsStore Store;
    std::string Order;
    // Letters whose value went missing are dropped, so the list repairs itself.
    for (char Letter : Store.ReadString(FKeyPath, MruListValue))
        if (Letter >= 'a' && Letter < 'a' + FMaxCount && Order.find(Letter) == std::string::npos &&
            !Store.ReadString(FKeyPath, std::string(1, Letter)).empty())
            Order += Letter;

    // Slot 0 means the name is not listed yet; a name already present keeps its letter and is only
    // moved to the front.
    char Slot = 0;
    for (char Letter : Order)
        if (Store.ReadString(FKeyPath, std::string(1, Letter)) == FileName)
            Slot = Letter;
    if (Slot == 0) {
        // Otherwise the first unused letter is taken; with FMaxCount 3 and Order "ca", 'b' is
        // chosen.
        for (char Letter = 'a'; Letter < 'a' + FMaxCount && Slot == 0; ++Letter)
            if (Order.find(Letter) == std::string::npos)
                Slot = Letter;
        if (Slot == 0)
            Slot = Order.back(); // full: reuse the least recent entry
        Store.WriteString(FKeyPath, std::string(1, Slot), FileName);
    }
    // The slot is removed wherever it stands and put first; Order "bca" with Slot 'c' becomes
    // "cba".
    Order.erase(std::remove(Order.begin(), Order.end(), Slot), Order.end());
    Order.insert(Order.begin(), Slot);
    Store.WriteString(FKeyPath, MruListValue, Order);
}

void TTaskSession::SetSessionFileSetting(const TSessionFileSetting& Setting)
{
    FRecentList.SetKeyPath(std::string(ProductSettingsKey) + "\\" + Setting.ListName);
    FFileFilter = Setting.FileFilter;
    FDefaultExt = Setting.DefaultExt;
    FSection = Setting.Section;
}

void TTaskSession::SaveToFile(const std::string& FileName)
{
    FFileName = FileName;
    namespace fs = std::filesystem;
    std::error_code Ec;
    if (fs::exists(FileName, Ec)) {
        // The backup is taken before SaveModels runs, so a failed write still leaves the previous
        // content in the .bak file.
        fs::copy_file(FileName, FileName + ".bak", fs::copy_options::overwrite_existing, Ec);
        if (Ec)
            throw EInOutError("Can not create file: " + FileName + ".bak (" + Ec.message() + ")");
    }
    SaveModels(FileName);
    // The recent list is updated only after SaveModels returns, so a save that throws is not
    // recorded.
    AddToRecentList(FileName);
}

void TTaskSession::LoadFromFile(const std::string& FileName)
{
    FFileName = FileName;
    AddToRecentList(FileName);
}

void TTaskSession::AddToRecentList(const std::string& FileName)
{
    try {
        FRecentList.Add(FileName);
    } catch (const std::exception& E) {
        TLog::Logger().Debug(std::string("Cannot add to the recent session list: ") + E.what());
    }
}

} // namespace quill
