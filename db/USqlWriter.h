#pragma once
// Writes the rows as an SQL script instead of into a database: what the kind's client needs
// first (Oracle: SET DEFINE OFF), an optional "delete from" line for the load type Replace,
// then one INSERT, UPDATE or MERGE per row with the row's values as literals, each ending with
// ";" and a line break. The previous file of the same name is kept as name + ".bak"; the text
// is written in the chosen encoding.
//
// Statements are collected and written a block at a time. A block that cannot be written (a
// full disk) leaves the file as it was before it, so the script never ends in half a statement;
// the rows of that block are reported as not written and the run cannot go on.
#include <string>
#include <vector>

#include "db/USqlCreator.h"
#include "engine/UFlatFileWriter.h"

namespace quill {

class TSqlWriter : public TFlatFileWriter {
public:
    // Bytes collected before they are written.
    static constexpr std::size_t BlockBytes = 64 * 1024;

    // The destination structure is lent and must outlive the run.
    void SetDestStruct(TTableStruct& Struct);
    void SetTableStruct(TTableStruct& Struct) override { SetDestStruct(Struct); }

    bool NeedReadSourceSample() override { return true; }
    void ReadSourceSample(const TSampleRows& SampleRows) override;
    // The object and graph columns of triples (a source in the S-P-O mode) are texts whatever
    // the sample holds: typed from it, a later text would be refused or a number rewritten.
    void InitBySourceOptions(TSourceOptions& Source) override;
    void InitBySourceTableStruct(TTableStruct& TableStruct) override;

    // Builds the statement first, so that a refused statement (an update key that is not among
    // the columns) leaves the previous file untouched; then opens the file.
    void BeforeWork() override;
    void BeginRecord() override;
    void SetValue(int32_t Index, const std::string& Value) override;
    void Write() override;
    void Flush() override;
    TRefusedRows Refused() override { return FRefused; }
    // Writes what is collected, then closes the file.
    void AfterWork() override;

    std::string ClassName() const override { return "TSqlWriter"; }
    TSqlCreator& SqlCreator() { return FSqlCreator; }
    const TSqlTemplate& Template() const { return FTemplate; }
    const std::string& CurrentText() const { return FCurrentText; }

private:
    // Writes the collected block; on failure records the refusal (CurrentRecord: the last row
    // of the block is the record being written) and raises.
    void WriteBlock(bool CurrentRecord);

    TSqlCreator FSqlCreator;
    TSqlTemplate FTemplate;
    std::string FCurrentText;
    std::vector<std::string> FSlotTexts;
    std::vector<bool> FSlotSet;
    std::string FBlock;
    int32_t FBlockRows = 0;
    TRefusedRows FRefused;
};

} // namespace quill
