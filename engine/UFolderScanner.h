#pragma once
// Lists the files of a folder that match a file name filter, optionally with its subfolders.
//
// The filter is one mask ("*.ttl", "*.*") or several separated by ";" ("*.ttl;*.nt"); a file
// is taken when any mask matches. A mask's extension must match exactly, with case ("*.ttl"
// takes neither DATA.TTL nor a.ttlx); "*.*" takes every file. Names containing "DS_Store" are
// skipped. Each folder's entries are taken in name order, so a scan is reproducible; subfolders
// are visited after the files of their parent, depth first.
#include <cstdint>
#include <string>
#include <vector>

namespace quill {

class TFolderScanner {
public:
    // Folder is used as given plus a separator when it lacks one.
    void SetFolder(const std::string& Folder);
    void SetFilter(const std::string& Filter) { FFilter = Filter; }
    void SetRecursive(bool Recursive) { FRecursive = Recursive; }
    // Count 0, no first file, no files.
    void Clear();
    // Adds the matching files of the folder (and, when recursive, of its subfolders) to the
    // result. A folder that does not exist or cannot be read adds nothing.
    void Scan();

    const std::string& Folder() const { return FFolder; }
    const std::string& Filter() const { return FFilter; }
    bool Recursive() const { return FRecursive; }
    int32_t Count() const { return FCount; }
    // The first non-empty file found; "" when every file found is empty.
    const std::string& FirstFile() const { return FFirstFile; }
    // Full paths in scan order.
    const std::vector<std::string>& Files() const { return FFiles; }

    // Whether a file name (without folder) passes Filter.
    static bool MatchesFilter(const std::string& Name, const std::string& Filter);

private:
    void ScanFolder(const std::string& Folder);

    std::string FFolder; // ends with the path separator
    std::string FFilter;
    bool FRecursive = false;
    int32_t FCount = 0;
    std::string FFirstFile;
    std::vector<std::string> FFiles;
};

} // namespace quill
