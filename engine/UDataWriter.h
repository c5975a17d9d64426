#pragma once
// The writer contract: every destination implements TDataWriter. Header-only (see UDataReader.h).
//
// A record is handed over with BeginRecord, SetValue per column and Write, which appends it; the
// writer may hold rows back and send them together (its batch policy is its own). Flush sends
// what is held back; the record loop calls it once after the last record, also after Stop. When
// Write or Flush raises, Refused() says which rows the destination refused.
#include <cstdint>
#include <string>
#include <vector>

#include "tables/USampleRows.h"

namespace quill {

class TSourceOptions;
class TTableStruct;

// The rows one failed Write or Flush refused.
struct TRefusedRows {
    // true: the one refused row is the record just written, which the record loop describes
    // from the source and puts into the bad-record file itself. false: rows the writer held
    // back; Count, BadRecords and ErrorText describe them.
    bool CurrentRecord = true;
    int32_t Count = 1;
    std::string BadRecords; // their lines for the bad-record file, joined by CR LF
    std::string ErrorText;  // their error entries
    // Rows held back that were neither stored nor refused: the refusal that passed the error
    // allowance came before them, or the destination failed before it reached them.
    int32_t Unwritten = 0;
    // The destination takes no more rows (its file cannot be written): the run stops and the
    // item fails with the message of the exception.
    bool Fatal = false;
};

class TDataWriter {
public:
    virtual ~TDataWriter() = default;

    virtual const std::vector<std::string>& GetFieldNames() = 0;
    virtual void BeforeWork() {}
    virtual void AfterWork() {}
    virtual void BeginRecord() {}
    virtual void SetValue(int32_t /*Index*/, const std::string& /*Value*/) {}
    // Appends the record.
    virtual void Write() {}
    // Sends the rows held back.
    virtual void Flush() {}
    // What the last failed Write or Flush refused: by default the record just written.
    virtual TRefusedRows Refused() { return {}; }
    // How many more refused rows the run tolerates (what is left of its error allowance);
    // negative for no limit. A writer that holds rows back stores none after the refusal that
    // passes it.
    virtual void SetRefusalsToAllow(int32_t /*Count*/) {}
    virtual void GetDesc(std::string& Text) { Text.clear(); }
    // The item's source, before InitBySourceTableStruct: a writer that types its columns from
    // the source's sample asks it which columns may hold any value (the object of a triple).
    virtual void InitBySourceOptions(TSourceOptions& /*Source*/) {}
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
