#pragma once
// The writer contract: every destination implements TDataWriter. Header-only (see UDataReader.h).
#include <cstdint>
#include <string>
#include <vector>

namespace quill {

class TTableStruct;
using TSampleRows = std::vector<std::vector<std::string>>;

class TDataWriter {
public:
    virtual ~TDataWriter() = default;

    virtual const std::vector<std::string>& GetFieldNames() = 0;
    virtual void BeforeWork() {}
    virtual void AfterWork() {}
    virtual void BeginRecord() {}
    virtual void SetValue(int32_t /*Index*/, const std::string& /*Value*/) {}
    virtual void Write() {}
    virtual bool IsBatchMode() { return false; }
    virtual void GetBatchBadRecords(std::string& Text) { Text.clear(); }
    virtual void GetBatchErrorText(std::string& Text) { Text.clear(); }
    virtual int32_t GetBatchErrorCount() { return 0; }
    virtual void FlushBatch() {}
    virtual void GetDesc(std::string& Text) { Text.clear(); }
    virtual bool NeedInitBySourceTableStruct() { return true; }
    virtual void InitBySourceTableStruct(TTableStruct& /*TableStruct*/) {}
    virtual bool NeedReadSourceSample() { return false; }
    virtual void ReadSourceSample(const TSampleRows& /*SampleRows*/) {}
    // The writer's column of each source column when they are not the same (an N-to-1 item);
    // empty when column i is column i. Writers that report rejected rows as source records
    // put them back in source order.
    virtual void SetSourceColumnMap(const std::vector<int32_t>& /*Map*/) {}

    virtual std::string ClassName() const { return "TDataWriter"; }
    void GetDescription(std::string& Text)
    {
        std::string Desc;
        GetDesc(Desc);
        Text = "DataWriter class " + ClassName() + "\n Desc: " + Desc;
    }
};

} // namespace quill
