/*
 * Builds in-memory test doubles for the options model: a reader that loads its whole file on Open,
 * source options that create that reader and give it their file name, a writer whose field names a
 * test sets directly, a date matcher driven by a name list, and a destination that owns one
 * collecting writer. The source options must run CreateReader before PrepareReader, and
 * PrepareReader before the reader's Open, because Open reads whatever FFileName holds. Row
 * positions in the reader are 1-based, so position 1 is the first line after the header.
 */
#pragma once
// Small options objects over plain text files, for the tests of the options model and of the
// session files: a source whose file holds a line of comma-separated column names and then one
// record per line, and a destination that keeps the rows it is given.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/UDataWriter.h"
#include "engine/UDestOptions.h"
#include "engine/USourceOptions.h"
#include "platform/UIniFile.h"
#include "platform/UQuillError.h"
#include "tests/engine/test_dest_fixture.h"

namespace quill::test {

class TTextTestReader : public TDataReader {
public:
    // Set by TTextTestSourceOptions::PrepareReader; Open reads this path.
    std::string FFileName;
    std::vector<std::string> FColumns;
    std::vector<std::vector<std::string>> FRows;
    // 1-based index into FRows; HasNext treats 0 and anything past the last row as exhausted.
    int32_t FPos = 0;
    // Counts every successful Open, so a test can see whether the file was read again.
    int FOpenCount = 0;
    bool FOpen = false;

    void Open() override
    {
        std::ifstream In(FFileName);
        // Throws before clearing, so columns and rows from an earlier Open are kept when the file
        // is missing.
        if (!In)
            throw EQuillError("Can not find file: " + FFileName);
        FColumns.clear();
        FRows.clear();
        std::string Line;
        // An empty file leaves both FColumns and FRows empty, so the record count is 0.
        if (std::getline(In, Line))
            FColumns = SplitCommas(Line);
        while (std::getline(In, Line))
            FRows.push_back(SplitCommas(Line));
        // Only FPos is reset here; FRecNo is left to GotoIndex and Next.
        FPos = 1;
        ++FOpenCount;
        FOpen = true;
    }
    void Close() override { FOpen = false; }
    void GotoIndex(int32_t RecNo) override { FRecNo = FPos = RecNo; }
    // With 3 rows, positions 1 to 3 are valid; after the third Next FPos is 4 and this returns
    // false.
    bool HasNext() override { return FPos >= 1 && FPos <= static_cast<int32_t>(FRows.size()); }
    void Next() override
    {
        ++FRecNo;
        ++FPos;
    }
    void GetFieldName(int32_t Index, std::string& Name) override
    {
        // at() throws std::out_of_range for an index past the header's columns.
        Name = FColumns.at(static_cast<std::size_t>(Index));
    }
    void GetFieldValue(int32_t Index, std::string& Value) override
    {
        const auto& Row = FRows.at(static_cast<std::size_t>(FPos - 1));
        // A row shorter than the header yields an empty string, e.g. a line "r1" read at Index 1
        // gives "".
        Value = static_cast<std::size_t>(Index) < Row.size() ? Row[static_cast<std::size_t>(Index)] : std::string();
    }
    int32_t GetRecordCount() override { return static_cast<int32_t>(FRows.size()); }
    int32_t GetFieldCount() override { return static_cast<int32_t>(FColumns.size()); }
    void GetDesc(std::string& Text) override { Text = "From File: " + FFileName; }
    // Appends to the full name, extension included: "a.csv" gives "a.csv_bad.txt".
    void GetBadFileName(std::string& FileName) override { FileName = FFileName + "_bad.txt"; }
    std::string ClassName() const override { return "TTextTestReader"; }
};

class TTextTestSourceOptions : public TFileTestSourceOptions {
public:
    bool FAddFileNameColumn = false;
    bool FFileNameNoExt = false;

    bool IsSame(const TDataConvertModel& Other) const override
    {
        auto* O = dynamic_cast<const TTextTestSourceOptions*>(&Other);
        // The file is compared only for 1-to-1 sets, so two set-type options that differ only in
        // file still count as the same.
        return O != nullptr && (FSetType != SetType1To1 || FSourceFile == O->FSourceFile) &&
               TSourceOptions::IsSame(Other);
    }
    void CreateReader() override { SetDataReader(std::make_unique<TTextTestReader>()); }
    // Valid only after CreateReader, since Reader() casts whatever reader is set.
    void PrepareReader() override { Reader().FFileName = FSourceFile; }
    void GetDesc(std::string& Text) override { Text = FSourceFile; }
    void GetShortName(std::string& Text) override { Text = std::filesystem::path(FSourceFile).filename().string(); }
    void SetSource(const std::string& FileName) override
    {
        FSourceFile = FileName;
        // Both names take the file's stem, e.g. "/d/one.csv" gives "one".
        FName = FObjectName = std::filesystem::path(FileName).stem().string();
    }
    // Parameters are ignored both ways; GetParam leaves Value unchanged.
    void SetParam(const std::string& /*Name*/, const std::string& /*Value*/) override {}
    void GetParam(const std::string& /*Name*/, std::string& /*Value*/) override {}
    void SetFileNameColumn(bool Add, bool NoExt) override
    {
        // The flags are only stored; the reader does not add a file-name column.
        FAddFileNameColumn = Add;
        FFileNameNoExt = NoExt;
    }
    std::string ClassName() const override { return "TTextTestSourceOptions"; }

    // Unchecked cast: the reader must be the one CreateReader made.
    TTextTestReader& Reader() { return static_cast<TTextTestReader&>(DataReader()); }
};

class TCollectWriter : public TDataWriter {
public:
    std::vector<std::string> FFieldNames;
    const std::vector<std::string>& GetFieldNames() override { return FFieldNames; }
    std::string ClassName() const override { return "TCollectWriter"; }
};

// Knows its date columns by name, so AddItem's check can be seen.
class TNamedDateMatcher : public TDateFormatMatcher {
public:
    explicit TNamedDateMatcher(std::vector<std::string> DateFields) : FDateFields(std::move(DateFields)) {}
    bool IsEnabled() override { return true; }
    bool IsDateField(const std::string& FieldName) override
    {
        // Exact, case-sensitive match against the names given to the constructor.
        for (const auto& F : FDateFields)
            if (F == FieldName)
                return true;
        return false;
    }

private:
    std::vector<std::string> FDateFields;
};

class TTestDestOptions : public TTableNameDestOptions<TTestDestOptions> {
public:
    int FRefreshCount = 0;

    TTestDestOptions() { CreateDataWriters(); }
    ~TTestDestOptions() override { FreeDataWriters(); }

    // Only counts calls so a test can see that a refresh happened.
    void Refresh() override { ++FRefreshCount; }
    void CreateDataWriters() override { FWriter = std::make_unique<TCollectWriter>(); }
    void FreeDataWriters() override { FWriter.reset(); }
    // The pointer stays valid only until FreeDataWriters resets FWriter.
    void SelectDataWriter() override { FDataWriter = FWriter.get(); }
    std::string ClassName() const override { return "TTestDestOptions"; }

    std::unique_ptr<TCollectWriter> FWriter;
};

} // namespace quill::test
