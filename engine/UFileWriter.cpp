/*
 * Provides what a file destination needs before it writes: date and time macros expanded in the
 * file name, the byte-order mark and byte form of an encoding, the columns and field types taken
 * from the source's table structure, and the output folder created. SetFileName keeps both the
 * template and its expansion, so the name is fixed at that call, and EnsureFolder works on that
 * expanded name.
 */
#include "engine/UFileWriter.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/UQuillError.h"
#include "platform/UStrings.h"
#include "tables/UTableStruct.h"
#include "text/UEncoding.h"

namespace quill {

namespace {

std::string TwoDigits(int Value)
{
    char Buf[16];
    std::snprintf(Buf, sizeof Buf, "%02d", Value);
    return Buf;
}

} // namespace

std::string ExpandFileNameMacros(const std::string& Template, const std::tm& Now)
{
    // No "#" means no macro can be present, so the six replacements are skipped.
    if (Template.find('#') == std::string::npos)
        return Template;
    std::string Result = Template;
    // tm_year counts years from 1900 and tm_mon months from 0, hence the additions; TwoDigits pads
    // a value such as 7 to "07".
    Result = StringReplaceAll(Result, "#yyyy#", std::to_string(Now.tm_year + 1900), true);
    Result = StringReplaceAll(Result, "#mm#", TwoDigits(Now.tm_mon + 1), true);
    Result = StringReplaceAll(Result, "#dd#", TwoDigits(Now.tm_mday), true);
    Result = StringReplaceAll(Result, "#hh#", TwoDigits(Now.tm_hour), true);
    Result = StringReplaceAll(Result, "#mi#", TwoDigits(Now.tm_min), true);
    Result = StringReplaceAll(Result, "#ss#", TwoDigits(Now.tm_sec), true);
    return Result;
}

std::string ExpandFileNameMacros(const std::string& Template)
{
    const std::time_t T = std::time(nullptr);
    std::tm Now{};
    // localtime_r fills a tm owned by this call, so concurrent expansions do not share the static
    // buffer of localtime.
    localtime_r(&T, &Now);
    return ExpandFileNameMacros(Template, Now);
}

std::string EncodingBom(const std::string& Encoding)
{
    if (Encoding == FileEncUtf8Bom)
        return "\xEF\xBB\xBF";
    if (Encoding == FileEncUnicode)
        return "\xFF\xFE";
    if (Encoding == FileEncUnicodeBigEndian)
        return "\xFE\xFF";
    return {};
}

std::string EncodeText(const std::string& Text, const std::string& Encoding)
{
    // "ANSI" and any name containing "UTF-8", with or without BOM, leave the UTF-8 text unchanged;
    // every other name becomes UTF-16, big-endian only for the big-endian name.
    if (Encoding == FileEncAnsi || Encoding.find("UTF-8") != std::string::npos)
        return Text;
    return Utf8ToUtf16(Text, Encoding == FileEncUnicodeBigEndian);
}

void TFileWriter::InitBySourceTableStruct(TTableStruct& TableStruct)
{
    FTableName = TableStruct.TableName();
    // Destination columns already set are kept, while FSourceFieldNames is replaced on every call.
    if (FFieldNames.empty())
        FFieldNames = TableStruct.Columns();
    FSourceFieldNames = TableStruct.Columns();
    // Types with an empty name are skipped; a later entry for the same name replaces an earlier
    // one.
    for (const auto& [Name, Type] : TableStruct.FieldTypes())
        if (!Name.empty())
            FFieldTypes[Name] = Type;
}

void TFileWriter::SetTableStruct(TTableStruct& TableStruct)
{
    FTableStruct = &TableStruct;
    FFieldNames = TableStruct.Columns();
}

void TFileWriter::SetFileName(const std::string& FileName)
{
    FFileNameTemplate = FileName;
    FFileName = ExpandFileNameMacros(FileName);
}

void TFileWriter::EnsureFolder()
{
    const std::filesystem::path Folder = std::filesystem::path(FFileName).parent_path();
    if (Folder.empty())
        return;
    std::error_code Ec;
    std::filesystem::create_directories(Folder, Ec);
    // is_directory confirms the folder really exists, even when create_directories reported no
    // error.
    if (Ec || !std::filesystem::is_directory(Folder))
        throw EInOutError("Can not create folder: " + Folder.string() +
                          (Ec ? " (" + Ec.message() + ")" : std::string()));
}

} // namespace quill
