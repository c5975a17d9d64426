#pragma once
// The bad-record file of a run: the records the destination rejected, as delimited text beside
// the source (others read it, so its lines end with CR LF). Every value is enclosed in double
// quotes with inner quotes doubled, CR becomes a blank and LF is dropped, so one record is one
// line. A header line of column names comes first when the reader has a field-name row.
//
// The file is created on the first rejected record of a run (a previous file of that name is
// kept as name + ".bak") and deleted at Finish when the run wrote nothing into it. When no file
// can be created beside the source, it goes to the "Quillmore" folder of the user's documents.
// Problems with the file are logged at debug level and never stop the run.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quill {

class TDataReader;
class TBadRecordWriter;

class TBadFileCreator {
public:
    TBadFileCreator();
    ~TBadFileCreator();
    TBadFileCreator(const TBadFileCreator&) = delete;
    TBadFileCreator& operator=(const TBadFileCreator&) = delete;

    // Takes the reader (lent for the run), its bad-record file name and its column names.
    void Init(TDataReader& Reader);
    // A new run: nothing written yet.
    void StartCreate();
    // The reader's current record, every column.
    void WriteRecord();
    // Lines already formatted by a batch writer, followed by CR LF, into the same file as the
    // run's other rejected records.
    void AppendText(const std::string& Text);
    // Closes the file; deletes it when the run wrote nothing.
    void Finish();

    const std::string& FileName() const { return FFileName; }
    bool HasWritten() const { return FHasWritten; }
    bool IsOpen() const { return FIsOpen; }

    // One record as a line of the file, without its line end.
    static std::string FormatLine(const std::vector<std::string>& Values, bool Escape = true);

private:
    void OpenIfNeeded();

    std::string FFileName;
    bool FHasWritten = false;
    bool FIsOpen = false;
    TDataReader* FDataReader = nullptr;
    std::unique_ptr<TBadRecordWriter> FWriter;
    int32_t FFieldCount = 0;
    std::vector<std::string> FFieldNames;
    bool FWriteHeader = false;
};

} // namespace quill
