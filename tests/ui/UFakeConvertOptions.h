/*
 * Test doubles for the source and destination option classes. The source fills the inherited
 * column names and sample rows from its constructor, records the file given to SetSource, and
 * counts Refresh calls. The destination's writer hooks do nothing.
 */
#pragma once
// Small source and destination options for the window tests: a fixed set of columns and rows,
// no reader and no writer.
#include <string>
#include <vector>

#include "engine/UDestOptions.h"
#include "engine/USourceOptions.h"
#include "platform/UQuillError.h"

namespace quill::test {

class TFakeSourceOptions : public TSourceOptions {
public:
    // The arguments are moved into the inherited fields, so the window reads them as it would read
    // a source's own columns and rows.
    TFakeSourceOptions(std::vector<std::string> Columns, TSampleRows Rows)
    {
        FColumnNames = std::move(Columns);
        FSampleRows = std::move(Rows);
    }
    std::string ClassName() const override { return "TFakeSourceOptions"; }
    void Refresh() override { ++Refreshes; }
    // Any attempt to build a reader throws, so a test that goes on to convert fails at once.
    void CreateReader() override { throw EQuillError("no reader in this test"); }
    void PrepareReader() override {}
    // The text includes the file set by SetSource, so a test can check which file the window
    // passed.
    void GetDesc(std::string& Text) override { Text = "fake source " + FFile; }
    void GetShortName(std::string& Text) override { Text = "fake"; }
    void SetSource(const std::string& FileName) override { FFile = FileName; }
    void SetParam(const std::string&, const std::string&) override {}
    void GetParam(const std::string&, std::string& Value) override { Value.clear(); }

    std::string FFile;
    // Incremented by each Refresh call, so a test can check how often the window asked for one.
    int Refreshes = 0;
};

class TFakeDestOptions : public TDestOptions {
public:
    TFakeDestOptions() { CreateDataWriters(); }
    ~TFakeDestOptions() override { FreeDataWriters(); }
    std::string ClassName() const override { return "TFakeDestOptions"; }
    void CreateDataWriters() override {}
    void FreeDataWriters() override {}
    void SelectDataWriter() override {}
    void GetItemDesc(std::string& Text) override { Text = "fake table"; }
    void GetItemName(std::string& Text) override { Text = "fake"; }
};

} // namespace quill::test
