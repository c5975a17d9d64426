/*
 * Holds the settings of an RDF import: the data-mode text and the relational class IRI, on top of
 * the file-source settings of the base class. SaveToFile and LoadFromIni keep both under the
 * session keys "RdfDataMode" and "RdfClassType". PrepareReader passes file, mode and class to the
 * TRdfReader, which the base owns and FReader only points to. In relational mode a class also sets
 * FObjectName to its local name.
 */
#include "rdf/URdfSourceOptions.h"

#include <memory>

#include "platform/UIniFile.h"
#include "platform/UStrings.h"
#include "platform/UUrlText.h"
#include "rdf/URdfDataModeStrategy.h"
#include "rdf/URdfReader.h"
#include "rdf/URdfUtil.h"

namespace quill {

bool TRdfSourceOptions::IsRelational() const
{
    return RdfDataModeFromText(FDataMode) == TRdfDataMode::Relational;
}

void TRdfSourceOptions::ApplyClassItemName()
{
    if (IsRelational() && !FClassType.empty())
        FObjectName = GetLocalName(FClassType);
}

void TRdfSourceOptions::SaveToFile(const std::string& FileName, const std::string& Section)
{
    // The base writes its keys first; the file is then opened again to add the RDF keys to the
    // same section.
    TFileSourceOptions::SaveToFile(FileName, Section);
    TIniFile Ini(FileName);
    Ini.WriteString(Section, "RdfDataMode", FDataMode);
    Ini.WriteString(Section, "RdfClassType", FClassType);
    UpdateSessionIniFile(Ini);
}

void TRdfSourceOptions::LoadFromIni(const TIniFile& Ini, const std::string& Section)
{
    TFileSourceOptions::LoadFromIni(Ini, Section);
    // The mode must be read before SetClassType, because SetClassType calls ApplyClassItemName,
    // which tests IsRelational on FDataMode.
    FDataMode = Ini.ReadString(Section, "RdfDataMode", "");
    SetClassType(Ini.ReadString(Section, "RdfClassType", ""));
}

bool TRdfSourceOptions::IsSame(const TDataConvertModel& Other) const
{
    // The cast gives null when Other is not an RDF source, and such a source is never the same.
    const auto* O = dynamic_cast<const TRdfSourceOptions*>(&Other);
    if (O == nullptr || FDataMode != O->FDataMode)
        return false;
    // Classes are compared only in relational mode, so two S-P-O sources with different stored
    // classes still go on to the base comparison.
    if (IsRelational() && O->IsRelational() && FClassType != O->FClassType)
        return false;
    return TFileSourceOptions::IsSame(Other);
}

void TRdfSourceOptions::CreateReader()
{
    auto Reader = std::make_unique<TRdfReader>();
    // The raw pointer is taken before the move, since Reader is empty afterwards; FReader does not
    // own the reader.
    FReader = Reader.get();
    SetDataReader(std::move(Reader));
}

TRdfReader& TRdfSourceOptions::RdfReader()
{
    DataReader(); // creates it on first use
    return *FReader;
}

void TRdfSourceOptions::PrepareReader()
{
    TFileSourceOptions::PrepareReader();
    TRdfReader& Reader = RdfReader();
    Reader.SetFileName(FileName());
    Reader.SetDataMode(RdfDataModeFromText(FDataMode));
    Reader.SetClassType(FClassType);
    // Runs last, so the table name follows the class just given to the reader.
    ApplyClassItemName();
}

void TRdfSourceOptions::GetDesc(std::string& Text)
{
    if (!FSourceUrl.empty()) {
        // A URL source is described by its URL alone, passed through StripUrlUserInfo; mode and
        // class are left out.
        Text = StripUrlUserInfo(FSourceUrl);
        return;
    }
    // the mode the reader uses: a session without the key reads S-P-O
    Text = FSourceFile + " DataMode: " + RdfDataModeText(RdfDataModeFromText(FDataMode));
    if (IsRelational())
        Text += " ClassType: " + FClassType;
}

void TRdfSourceOptions::SetClassType(const std::string& Value)
{
    FClassType = Value;
    ApplyClassItemName();
}

} // namespace quill
