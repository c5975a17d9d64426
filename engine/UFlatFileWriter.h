#pragma once
// A file destination that writes text in the chosen encoding, keeping the previous file of the
// same name as name + ".bak".
#include <cstdio>
#include <memory>
#include <string>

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
    // write fails.
    void WriteText(const std::string& Text);
    bool IsOpen() const { return FStream != nullptr; }

    std::string ClassName() const override { return "TFlatFileWriter"; }

protected:
    void CloseFile();

    struct TFileCloser {
        void operator()(std::FILE* F) const { std::fclose(F); }
    };
    std::unique_ptr<std::FILE, TFileCloser> FStream;
};

} // namespace quill
