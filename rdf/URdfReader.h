#pragma once
// The data reader of the conversion engine over an RDF file: it takes the file's parsed
// structure from the cache and hands out its rows in the chosen data mode, through a cursor of
// its own: readers of one file never move each other.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "rdf/UFileReader.h"
#include "rdf/URdfDataModeStrategy.h"

namespace quill {

class TRdfCursor;
class TRdfFileStruct;

class TRdfReader : public TFileReader {
public:
    TRdfReader();
    ~TRdfReader() override;

    // S-P-O (the default) or Relational; takes effect at the next Open.
    void SetDataMode(TRdfDataMode Mode) { FDataMode = Mode; }
    // The relational class filter ("" for every subject); takes effect at the next Open.
    void SetClassType(const std::string& ClassType) { FClassType = ClassType; }
    TRdfDataMode DataMode() const { return FDataMode; }
    const std::string& ClassType() const { return FClassType; }

    void Open() override;
    // Open for the first MaxRows records only (the sample a source reads for its structure):
    // the relational pivot then groups those subjects alone.
    void OpenSample(int32_t MaxRows) override;
    // Closes the structure's data query; the structure stays cached.
    void Close() override;
    // Raises EQuillError "Index out range. Index: <n>, Total: <count>" for a record beyond a
    // final count.
    void GotoIndex(int32_t RecNo) override;
    bool HasNext() override;
    void Next() override;
    int32_t GetRecordCount() override { return FRecordCount; }
    bool IsRecordCountUnknown() override;
    void GetRawValue(int32_t Index, std::string& Value) override;
    const std::string* FilteredValueRef(int32_t Index) override;
    int64_t GetSkippedCount() override;
    std::string GetSkipSummary() override;

    std::string ClassName() const override { return "TRdfReader"; }
    // The structure read since the last Open (shared with the cache), or null.
    TRdfFileStruct* FileStruct() const;
    // This reader's cursor over it since the last Open, or null.
    TRdfCursor* Cursor() const { return FCursor.get(); }

private:
    // Limit < 0: every record.
    void OpenFileStruct(int32_t Limit = -1);
    void ReadValues();

    TRdfDataMode FDataMode = TRdfDataMode::SPO;
    std::string FClassType;
    int32_t FRecordCount = 0;
    std::unique_ptr<TRdfCursor> FCursor;
    std::vector<std::string> FValues;
};

} // namespace quill
