/*
 * Offers a file reader's source columns plus an optional trailing "FileName" column, whose index
 * is one past the source columns; all other values come from the subclass through GetRawValue.
 * SetFileName checks the file and caches its line count, which LogFileInfo logs and passes to the
 * preview.
 */
#include "rdf/UFileReader.h"

#include <algorithm>
#include <filesystem>
#include <limits>

#include "logging/UDebugHelper.h"
#include "logging/ULog.h"
#include "platform/UQuillError.h"
#include "text/UFileLineCountCache.h"
#include "text/UFileUtils.h"

namespace quill {

void TFileReader::SetFileName(const std::string& FileName)
{
    // Both checks run before FFileName changes, so a rejected name leaves the previous file in
    // place.
    if (!FileExists(FileName))
        throw EQuillError("Can not find file: " + FileName);
    if (GetFileSize(FileName) == 0)
        throw EQuillError("The file is empty: " + FileName);
    FFileName = FileName;
    if (NeedLineCount()) {
        const int64_t Count = TFileLineCountCache::GetLineCount(FFileName);
        // Clamped so that a count beyond the int32 range reads as its maximum rather than
        // wrapping.
        FLineCount = static_cast<int32_t>(std::min<int64_t>(Count, std::numeric_limits<int32_t>::max()));
    }
}

void TFileReader::LogFileInfo()
{
    // Keyed by file name, so reopening the same file in the same process logs nothing.
    if (TDebugHelper::IsLogged(FFileName))
        return;
    TLogger& Log = TLog::Logger();
    Log.Debug(FFileName);
    Log.Debug(GetFileSizeText(FFileName));
    if (NeedLineCount())
        Log.Debug(std::to_string(FLineCount) + " lines");
    if (NeedFileSample())
        Log.Debug(GetFilePreviewText(FFileName, FLineCount));
    TDebugHelper::MarkLogged(FFileName);
}

void TFileReader::CheckFieldIndex(int32_t Index)
{
    if (Index < 0 || Index >= GetFieldCount())
        throw EQuillError("Field index out of range: " + std::to_string(Index));
}

void TFileReader::GetFieldName(int32_t Index, std::string& Name)
{
    CheckFieldIndex(Index);
    if (FAddFileNameColumn && Index == static_cast<int32_t>(FColumns.size()))
        Name = "FileName";
    else
        Name = FColumns[static_cast<std::size_t>(Index)];
}

void TFileReader::GetFieldValue(int32_t Index, std::string& Value)
{
    CheckFieldIndex(Index);
    if (FAddFileNameColumn && Index == static_cast<int32_t>(FColumns.size()))
        Value = FFileNameNoExt ? ExtractFileNameNoExt(FFileName) : ExtractFileName(FFileName);
    else
        GetRawValue(Index, Value);
}

int32_t TFileReader::GetFieldCount()
{
    return static_cast<int32_t>(FColumns.size()) + (FAddFileNameColumn ? 1 : 0);
}

void TFileReader::GetBadFileName(std::string& FileName)
{
    FileName = BadFileNameOf(FFileName);
}

std::string BadFileNameOf(const std::string& FileName)
{
    std::filesystem::path P(FileName);
    const std::string Ext = P.extension().string();
    const bool Tabular = Ext == ".txt" || Ext == ".xls" || Ext == ".xlsx";
    P.replace_extension();
    // The comparison is case-sensitive: "/d/a.xlsx" gives "/d/a_bad.csv", but "/d/a.XLSX" gives
    // "/d/a_bad.txt".
    return P.string() + "_bad" + (Tabular ? ".csv" : ".txt");
}

} // namespace quill
