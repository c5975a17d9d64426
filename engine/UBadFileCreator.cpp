/*
 * Writes rejected records to a delimited bad-record file that is opened on the first write and
 * removed at Finish if nothing was written into it. Init copies the reader's file name, column
 * names and header flag. WriteRecord and AppendText each call OpenIfNeeded, which opens the
 * TBadRecordWriter and writes the header, then each appends one CR LF line. StartCreate and every
 * open clear FHasWritten, and Finish closes the file before it decides on deletion. Every error is
 * caught and logged, so callers never see an exception.
 */
#include "engine/UBadFileCreator.h"

#include <filesystem>
#include <system_error>

#include "engine/UDataReader.h"
#include "engine/UFlatFileWriter.h"
#include "logging/ULog.h"
#include "platform/UFolders.h"
#include "platform/UQuillError.h"

namespace quill {

// The delimited text writer of the bad-record file. It takes its lines whole from the creator;
// the file handling (folder, backup of the previous file, byte-order mark) is the flat file
// writer's.
class TBadRecordWriter : public TFlatFileWriter {
public:
    // Every bad-record file is written as UTF-8 with a byte-order mark.
    TBadRecordWriter() { SetEncoding(FileEncUtf8Bom); }
    std::string ClassName() const override { return "TBadRecordWriter"; }
    void Close() { CloseFile(); }
};

namespace {

constexpr const char* LineEnd = "\r\n";

std::string QuoteValue(const std::string& Value)
{
    std::string Out;
    Out.reserve(Value.size() + 2);
    Out += '"';
    // Doubling quotes keeps a value inside one quoted field, so a"b becomes "a""b". CR becomes a
    // blank and LF is dropped, so x CR LF y becomes "x y".
    for (char C : Value) {
        if (C == '"')
            Out += "\"\"";
        else if (C == '\r')
            Out += ' ';
        else if (C != '\n')
            Out += C;
    }
    Out += '"';
    return Out;
}

} // namespace

TBadFileCreator::TBadFileCreator() : FWriter(std::make_unique<TBadRecordWriter>()) {}

TBadFileCreator::~TBadFileCreator()
{
    try {
        if (FIsOpen)
            FWriter->Close();
    } catch (...) {
        // The run is over; the file's end is lost either way.
    }
}

std::string TBadFileCreator::FormatLine(const std::vector<std::string>& Values, bool Escape)
{
    std::string Line;
    for (std::size_t I = 0; I < Values.size(); ++I) {
        if (I > 0)
            Line += ',';
        // With Escape false the value is only wrapped in quotes and nothing inside it changes; the
        // header's column names take this path.
        Line += Escape ? QuoteValue(Values[I]) : '"' + Values[I] + '"';
    }
    return Line;
}

void TBadFileCreator::Init(TDataReader& Reader)
{
    FDataReader = &Reader;
    Reader.GetBadFileName(FFileName);
    FWriteHeader = Reader.HasFieldNameRow();
    FFieldCount = Reader.GetFieldCount();
    FFieldNames.clear();
    for (int32_t I = 0; I < FFieldCount; ++I)
        FFieldNames.push_back(Reader.FieldName(I));
}

void TBadFileCreator::StartCreate()
{
    FHasWritten = false;
}

void TBadFileCreator::OpenIfNeeded()
{
    if (FIsOpen)
        return;
    // The header written below does not count as written, so a file holding only the header is
    // deleted at Finish.
    FHasWritten = false;
    try {
        try {
            FWriter->SetFileName(FFileName);
            FWriter->OpenFile();
        } catch (const std::exception&) {
            namespace fs = std::filesystem;
            // The fallback keeps only the file's name and places it under ProductName in the
            // documents folder. A failure to create the folder is ignored here; it surfaces when
            // the second open throws.
            const fs::path Folder = fs::path(GetDocumentsFolder()) / ProductName;
            std::error_code Ec;
            fs::create_directories(Folder, Ec);
            FFileName = (Folder / fs::path(FFileName).filename()).string();
            FWriter->SetFileName(FFileName);
            FWriter->OpenFile();
        }
        if (FWriteHeader)
            FWriter->WriteText(FormatLine(FFieldNames, false) + LineEnd);
        FIsOpen = true;
    } catch (const std::exception& E) {
        // When the second open fails, control ends here with FIsOpen still false, so the caller's
        // check raises and each later write retries the open.
        TLog::Logger().Debug(std::string("Create bad file error: ") + E.what());
    }
}

void TBadFileCreator::WriteRecord()
{
    try {
        OpenIfNeeded();
        if (!FIsOpen || FDataReader == nullptr)
            throw EInOutError("The bad file is not open: " + FFileName);
        std::vector<std::string> Values;
        Values.reserve(static_cast<std::size_t>(FFieldCount));
        for (int32_t I = 0; I < FFieldCount; ++I)
            Values.push_back(FDataReader->FieldValue(I));
        FWriter->WriteText(FormatLine(Values) + LineEnd);
        FHasWritten = true;
    } catch (const std::exception& E) {
        TLog::Logger().Debug(std::string("Write bad file error: ") + E.what());
    }
}

void TBadFileCreator::AppendText(const std::string& Text)
{
    try {
        OpenIfNeeded();
        if (!FIsOpen)
            throw EInOutError("The bad file is not open: " + FFileName);
        FWriter->WriteText(Text + LineEnd);
        FHasWritten = true;
    } catch (const std::exception& E) {
        TLog::Logger().Debug(std::string("Write bad file error: ") + E.what());
    }
}

void TBadFileCreator::Finish()
{
    if (FIsOpen) {
        // Cleared before closing, so the destructor does not retry a close that threw.
        FIsOpen = false;
        try {
            FWriter->Close();
        } catch (const std::exception& E) {
            TLog::Logger().Debug(std::string("Close bad file error: ") + E.what());
        }
    }
    // This also runs when the file was never opened in this run, so a file of that name already on
    // disk is removed; a missing file is ignored through the error code.
    if (!FHasWritten && !FFileName.empty()) {
        std::error_code Ec;
        std::filesystem::remove(FFileName, Ec);
    }
}

} // namespace quill
