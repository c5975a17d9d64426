#pragma once
// In-memory reader and collecting writer for the record loop and executor tests, and a recorder
// of the status events.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/UConvertStatus.h"
#include "engine/UDataReader.h"
#include "engine/UDataWriter.h"
#include "platform/UQuillError.h"

namespace quill::looptest {

// Rows in memory; positioned on record 1 by Open, like a file reader.
class TMemRowsReader : public TDataReader {
public:
    TMemRowsReader(std::vector<std::string> Columns, std::vector<std::vector<std::string>> Rows,
                   std::string BadFileName = "")
        : FColumns(std::move(Columns)), FRows(std::move(Rows)), FBadFileName(std::move(BadFileName))
    {
        FHasFieldNameRow = true;
    }

    void Open() override
    {
        ++FOpenCount;
        FRecNo = FRows.empty() ? 0 : 1;
    }
    void Close() override { ++FCloseCount; }
    void GotoIndex(int32_t RecNo) override { FRecNo = RecNo; }
    bool HasNext() override { return FRecNo >= 1 && FRecNo <= static_cast<int32_t>(FRows.size()); }
    void Next() override { ++FRecNo; }
    void GetFieldName(int32_t Index, std::string& Name) override
    {
        Name = FColumns.at(static_cast<std::size_t>(Index));
    }
    void GetFieldValue(int32_t Index, std::string& Value) override
    {
        Value = FRows.at(static_cast<std::size_t>(FRecNo - 1)).at(static_cast<std::size_t>(Index));
    }
    int32_t GetRecordCount() override { return static_cast<int32_t>(FRows.size()); }
    int32_t GetFieldCount() override { return static_cast<int32_t>(FColumns.size()); }
    void GetDesc(std::string& Text) override { Text = "From Memory"; }
    void GetBadFileName(std::string& FileName) override { FileName = FBadFileName; }
    std::string ClassName() const override { return "TMemRowsReader"; }

    std::vector<std::string> FColumns;
    std::vector<std::vector<std::string>> FRows;
    std::string FBadFileName;
    int FOpenCount = 0;
    int FCloseCount = 0;
};

// Keeps the rows it is asked to write. A record whose first value starts with "bad" is
// rejected at Write; a value equal to FRejectValue is rejected at SetValue.
class TRowsWriter : public TDataWriter {
public:
    explicit TRowsWriter(std::vector<std::string> Names) : FNames(std::move(Names)) {}

    const std::vector<std::string>& GetFieldNames() override { return FNames; }
    void BeforeWork() override { ++FBeforeWork; }
    void AfterWork() override
    {
        ++FAfterWork;
        if (FFailAfterWork)
            throw EQuillError("commit failed");
    }
    void BeginRecord() override { FCurrent.clear(); }
    void SetValue(int32_t /*Index*/, const std::string& Value) override
    {
        if (!FRejectValue.empty() && Value == FRejectValue)
            throw EQuillError("value refused: " + Value);
        FCurrent.push_back(Value);
    }
    void Write() override
    {
        if (!FCurrent.empty() && FCurrent[0].rfind("bad", 0) == 0)
            throw EQuillError("record rejected: " + FCurrent[0]);
        FRows.push_back(FCurrent);
    }
    void GetDesc(std::string& Text) override { Text = "To Memory"; }
    std::string ClassName() const override { return "TRowsWriter"; }

    std::vector<std::string> FNames;
    std::vector<std::vector<std::string>> FRows;
    std::vector<std::string> FCurrent;
    std::string FRejectValue;
    bool FFailAfterWork = false;
    int FBeforeWork = 0;
    int FAfterWork = 0;
};

// Every event of a status as a line: "start", "end", "error: <text>", "message: <text>".
struct TStatusEvents {
    std::vector<std::string> Lines;
    int Progress = 0;

    void Attach(TConvertStatus& Status)
    {
        Status.OnStart = [this](TConvertStatus&) { Lines.push_back("start"); };
        Status.OnEnd = [this](TConvertStatus&) { Lines.push_back("end"); };
        Status.OnError = [this](TConvertStatus& S) { Lines.push_back("error: " + S.FErrorText); };
        Status.OnMessage = [this](TConvertStatus& S) { Lines.push_back("message: " + S.FMessage); };
        Status.OnProgress = [this](TConvertStatus&) { ++Progress; };
    }
    bool Has(const std::string& Line) const
    {
        for (const auto& L : Lines)
            if (L == Line)
                return true;
        return false;
    }
};

} // namespace quill::looptest
