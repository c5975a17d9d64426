#pragma once
// The base of every file destination: the output file's name (with date macros), its encoding
// and the destination columns taken from the source's table structure.
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "engine/UDataWriter.h"
#include "tables/UFieldType.h"

namespace quill {

class TTableStruct;

// The encodings a file destination offers, compared exactly.
inline constexpr const char* FileEncAnsi = "ANSI";
inline constexpr const char* FileEncUtf8 = "UTF-8";
inline constexpr const char* FileEncUtf8Bom = "UTF-8 + BOM";
inline constexpr const char* FileEncUnicode = "Unicode";
inline constexpr const char* FileEncUnicodeBigEndian = "Unicode Big Endian";

// Replaces "#yyyy#", "#mm#", "#dd#", "#hh#", "#mi#" and "#ss#" (without regard to case) by the
// parts of Now; a template without "#" comes back unchanged.
std::string ExpandFileNameMacros(const std::string& Template, const std::tm& Now);
// As above with one reading of the local clock.
std::string ExpandFileNameMacros(const std::string& Template);

// The byte-order mark written at the start of a file in that encoding (may be empty).
std::string EncodingBom(const std::string& Encoding);
// UTF-8 Text as the bytes of that encoding. The locale's character set is UTF-8, so "ANSI" text
// is written unchanged; a name that is not offered writes UTF-16 little-endian.
std::string EncodeText(const std::string& Text, const std::string& Encoding);

class TFileWriter : public TDataWriter {
public:
    const std::vector<std::string>& GetFieldNames() override { return FFieldNames; }
    void GetDesc(std::string& Text) override { Text = "To File: " + FFileName; }
    void InitBySourceTableStruct(TTableStruct& TableStruct) override;
    // Keeps the structure (lent; it must outlive the writer's use of it) and takes its columns
    // as the destination columns.
    virtual void SetTableStruct(TTableStruct& TableStruct);

    void SetEncoding(const std::string& Encoding) { FEncoding = Encoding; }
    // Stores the template and its expansion at this moment.
    void SetFileName(const std::string& FileName);
    // Creates every missing folder of the file's path. Raises EInOutError naming the folder.
    void EnsureFolder();

    std::string ClassName() const override { return "TFileWriter"; }
    const std::string& TableName() const { return FTableName; }
    const std::map<std::string, TFieldType>& FieldTypes() const { return FFieldTypes; }
    const std::string& Encoding() const { return FEncoding; }
    const std::string& FileNameTemplate() const { return FFileNameTemplate; }
    const std::string& FileName() const { return FFileName; }
    const std::vector<std::string>& SourceFieldNames() const { return FSourceFieldNames; }
    TTableStruct* TableStruct() const { return FTableStruct; }

protected:
    std::string FTableName;
    std::map<std::string, TFieldType> FFieldTypes;
    std::string FEncoding = FileEncAnsi;
    std::string FFileNameTemplate;
    std::string FFileName;
    std::vector<std::string> FFieldNames;
    std::vector<std::string> FSourceFieldNames;
    TTableStruct* FTableStruct = nullptr;
};

} // namespace quill
