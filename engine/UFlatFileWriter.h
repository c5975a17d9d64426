#pragma once
// A file destination that writes text in the chosen encoding, keeping the previous file of the
// same name as name + ".bak".
//
// Every WriteText goes to the file whole or not at all: a write that fails part-way (a full
// disk) cuts the file back to its length before that text, so a reader of the file never meets
// half of what was written in one call.
#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>

#include "engine/UFileWriter.h"

namespace quill {

class TFlatFileWriter : public TFileWriter {
public:
    ~TFlatFileWriter() override;

    // Creates the folder, moves an existing file to name + ".bak" (replacing an older one),
    // creates the file and writes the encoding's byte-order mark. Raises EInOutError.
    void OpenFile();
    // Closes the file; the record loop calls it once after the last record.
    void AfterWork() override;
    // Appends UTF-8 Text in the file's encoding. Raises EInOutError when no file is open or the
    // write fails (the file is then as it was before the call).
    void WriteText(const std::string& Text);
    bool IsOpen() const { return FHandle >= 0; }
    // Bytes in the file (all whole texts).
    int64_t WrittenBytes() const { return FWrittenBytes; }

    std::string ClassName() const override { return "TFlatFileWriter"; }

protected:
    void CloseFile();
    // Writes up to Size bytes to the open file; returns the bytes written, or -1 with errno set.
    // A seam, so that tests can make the disk fill up.
    virtual ssize_t WriteBytes(int Handle, const char* Data, std::size_t Size);

    int FHandle = -1;
    int64_t FWrittenBytes = 0;

private:
    // All of Bytes, or EInOutError after cutting the file back.
    void WriteAll(const std::string& Bytes);
};

} // namespace quill
