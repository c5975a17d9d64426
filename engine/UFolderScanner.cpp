/*
 * Implements the folder scan. SetFolder makes the folder end with a separator. Scan walks the
 * folder, and its subfolders when recursive, and appends each file whose name passes the filter to
 * the file list, the count and the first non-empty file. Matching splits the filter on ';', trims
 * each mask and compares it with a case-insensitive wildcard match, except that the extension must
 * equal the name's exactly. Scan never clears earlier results, so Clear has to come before a fresh
 * scan.
 */
#include "engine/UFolderScanner.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "platform/UStrings.h"

namespace fs = std::filesystem;

namespace quill {

namespace {

constexpr char Separator = static_cast<char>(fs::path::preferred_separator);

// '*' and '?' wildcards, ASCII letters compared without regard to case, as file masks are.
bool WildcardMatch(std::string_view Mask, std::string_view Name)
{
    // m and n walk the mask and the name; StarM and StarN remember the last '*' and where it began
    // matching, so a mismatch backtracks by letting that star take one more character. Trace "a*c"
    // against "abbc": 'a' matches, the '*' is recorded at n=1, 'c' fails on both 'b's (n moves to
    // 2, then 3), then matches 'c', and the whole mask is used: true.
    std::size_t m = 0, n = 0, StarM = std::string_view::npos, StarN = 0;
    auto Lower = [](char C) { return (C >= 'A' && C <= 'Z') ? static_cast<char>(C - 'A' + 'a') : C; };
    while (n < Name.size()) {
        if (m < Mask.size() && (Mask[m] == '?' || Lower(Mask[m]) == Lower(Name[n]))) {
            ++m;
            ++n;
        } else if (m < Mask.size() && Mask[m] == '*') {
            StarM = m++;
            StarN = n;
        } else if (StarM != std::string_view::npos) {
            m = StarM + 1;
            n = ++StarN;
        } else {
            return false;
        }
    }
    // Trailing stars match an empty rest, so "ab*" takes "ab".
    while (m < Mask.size() && Mask[m] == '*')
        ++m;
    return m == Mask.size();
}

// The extension with its dot, "" when the name has none.
std::string_view ExtOf(std::string_view Name)
{
    // The last dot decides, so "a.tar.gz" has ".gz"; ".hidden" is all extension with an empty
    // base.
    std::size_t Dot = Name.rfind('.');
    return Dot == std::string_view::npos ? std::string_view() : Name.substr(Dot);
}

bool MatchesMask(const std::string& Name, const std::string& Mask)
{
    // Both masks accept every name, including names without a dot.
    if (Mask == "*" || Mask == "*.*")
        return true;
    std::string_view MaskExt = ExtOf(Mask);
    std::string_view NameExt = ExtOf(Name);
    std::string_view MaskBase = std::string_view(Mask).substr(0, Mask.size() - MaskExt.size());
    std::string_view NameBase = std::string_view(Name).substr(0, Name.size() - NameExt.size());
    // Bases are compared first; the whole-name match also covers names with more dots, such as
    // "data.*" against "data.v1.ttl", whose base "data.v1" fails.
    if (MaskExt == ".*")
        return WildcardMatch(MaskBase, NameBase) || WildcardMatch(Mask, Name);
    // The extension counts only when it is exactly the mask's, with case: a looser match would
    // take DATA.TTL or a.ttlx for "*.ttl".
    return NameExt == MaskExt && WildcardMatch(MaskBase, NameBase);
}

} // namespace

bool TFolderScanner::MatchesFilter(const std::string& Name, const std::string& Filter)
{
    std::size_t Start = 0;
    // Uses <= so an empty filter still yields one empty mask; empty masks are skipped, so an empty
    // filter matches nothing and a trailing ';' is harmless.
    while (Start <= Filter.size()) {
        std::size_t At = Filter.find(';', Start);
        std::string Mask = Trim(Filter.substr(Start, At == std::string::npos ? std::string::npos : At - Start));
        if (!Mask.empty() && MatchesMask(Name, Mask))
            return true;
        if (At == std::string::npos)
            break;
        Start = At + 1;
    }
    return false;
}

void TFolderScanner::SetFolder(const std::string& Folder)
{
    FFolder = Folder;
    // An empty folder stays empty, so Scan then does nothing.
    if (!FFolder.empty() && FFolder.back() != Separator)
        FFolder += Separator;
}

void TFolderScanner::Clear()
{
    FCount = 0;
    FFirstFile.clear();
    FFiles.clear();
}

void TFolderScanner::Scan()
{
    if (FFolder.empty())
        return;
    ScanFolder(FFolder);
}

void TFolderScanner::ScanFolder(const std::string& Folder)
{
    // Folders reached twice through links are scanned once; a link cycle would never end.
    std::set<std::string> Visited;
    std::vector<std::string> Pending{Folder};
    // Depth first, each folder's files before its subfolders, subfolders in name order.
    while (!Pending.empty()) {
        std::string Current = Pending.back();
        Pending.pop_back();
        std::error_code Ec;
        // A folder that cannot be resolved (missing, unreadable) is skipped. Paths are still built
        // from Current, so listed files keep the folder's spelling as given.
        std::string Canonical = fs::canonical(Current, Ec).string();
        if (Ec || !Visited.insert(Canonical).second)
            continue;

        std::vector<std::string> Files;
        std::vector<std::string> Folders;
        // An error while opening or advancing ends this folder's listing; names already gathered
        // are kept.
        fs::directory_iterator It(Current, fs::directory_options::skip_permission_denied, Ec);
        for (; !Ec && It != fs::directory_iterator(); It.increment(Ec)) {
            std::string Name = It->path().filename().string();
            std::error_code TypeEc;
            // An entry whose type cannot be read is dropped.
            if (It->is_directory(TypeEc)) {
                if (Name != "." && Name != "..")
                    Folders.push_back(Name);
            } else if (!TypeEc) {
                Files.push_back(Name);
            }
        }
        std::sort(Files.begin(), Files.end());
        std::sort(Folders.begin(), Folders.end());

        for (const std::string& Name : Files) {
            // "DS_Store" is excluded wherever it occurs in the name.
            if (Name.find("DS_Store") != std::string::npos || !MatchesFilter(Name, FFilter))
                continue;
            std::string Path = Current + Name;
            ++FCount;
            FFiles.push_back(Path);
            // Empty files and files whose size cannot be read are still listed; only the first one
            // with a size above zero becomes FFirstFile.
            if (FFirstFile.empty()) {
                std::error_code SizeEc;
                auto Size = fs::file_size(Path, SizeEc);
                if (!SizeEc && Size > 0)
                    FFirstFile = Path;
            }
        }
        // Pushed in reverse so that the smallest name is popped first, giving name order, depth
        // first.
        if (FRecursive)
            for (auto Sub = Folders.rbegin(); Sub != Folders.rend(); ++Sub)
                Pending.push_back(Current + *Sub + Separator);
    }
}

} // namespace quill
