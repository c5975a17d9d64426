#pragma once
// The source of an RDF import: a file (or a downloaded URL), the data mode that turns its
// triples into rows, and for the relational mode the class whose subjects become rows. A
// relational import of a class proposes the class's local name as the table name.
//
// Session keys: those of the file source, "RdfDataMode", "RdfClassType".
#include <string>

#include "rdf/UFileSourceOptions.h"

namespace quill {

class TRdfReader;

class TRdfSourceOptions : public TFileSourceOptions {
public:
    std::string FDataMode;  // as in the session file: "S-P-O" or "Relational" (RdfDataModeFromText)
    std::string FClassType; // full IRI of the relational class

    void SaveToFile(const std::string& FileName, const std::string& Section) override;
    void LoadFromIni(const TIniFile& Ini, const std::string& Section) override;
    // Different data modes, or two relational sources of different classes, are not the same.
    bool IsSame(const TDataConvertModel& Other) const override;
    // Makes the TRdfReader, owned by the base options.
    void CreateReader() override;
    // Gives the reader its file (raising "Can not find file: " or "The file is empty: "), the
    // data mode and the class.
    void PrepareReader() override;
    // The URL when there is one; else the file, " DataMode: " and the mode, and for the
    // relational mode " ClassType: " and the class.
    void GetDesc(std::string& Text) override;
    std::string ClassName() const override { return "TRdfSourceOptions"; }

    void SetClassType(const std::string& Value);
    // The reader (created on first use; owned by the options).
    TRdfReader& RdfReader();

private:
    void ApplyClassItemName();
    bool IsRelational() const;

    TRdfReader* FReader = nullptr;
};

} // namespace quill
