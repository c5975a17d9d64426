#pragma once
// The base of every reader over a local file: the file checks, the once-per-process file facts
// in the debug log, the bad-record file beside the source, and an optional extra column with the
// file's name (useful when several files go to one table).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/UDataReader.h"

namespace quill {

class TFileReader : public TDataReader {
public:
    // Raises EQuillError "Can not find file: " + name or "The file is empty: " + name.
    virtual void SetFileName(const std::string& FileName);
    // Writes the file's name, size, line count and a preview to the debug log, once per file and
    // process.
    void LogFileInfo();

    void GetFieldName(int32_t Index, std::string& Name) override;
    void GetFieldValue(int32_t Index, std::string& Value) override;
    int32_t GetFieldCount() override;
    void GetDesc(std::string& Text) override { Text = "From File: " + FFileName; }
    void GetBadFileName(std::string& FileName) override;
    virtual bool NeedFileSample() { return true; }
    virtual bool NeedLineCount() { return true; }
    // The value of a source column (Index below the number of source columns).
    virtual void GetRawValue(int32_t Index, std::string& Value) = 0;

    std::string ClassName() const override { return "TFileReader"; }

    const std::string& FileName() const { return FFileName; }
    const std::vector<std::string>& Columns() const { return FColumns; }
    int32_t LineCount() const { return FLineCount; }
    bool AddFileNameColumn() const { return FAddFileNameColumn; }
    void SetAddFileNameColumn(bool Value) { FAddFileNameColumn = Value; }
    bool FileNameNoExt() const { return FFileNameNoExt; }
    void SetFileNameNoExt(bool Value) { FFileNameNoExt = Value; }

protected:
    // Raises EQuillError for an index outside the columns offered.
    void CheckFieldIndex(int32_t Index);

    bool FAddFileNameColumn = false;
    bool FFileNameNoExt = false;
    int32_t FLineCount = 0;
    std::string FFileName;
    std::vector<std::string> FColumns;
};

// The bad-record file beside FileName: without extension, + "_bad" and ".csv" for ".txt", ".xls"
// and ".xlsx" sources, ".txt" for any other.
std::string BadFileNameOf(const std::string& FileName);

} // namespace quill
