/*
 * Implements the convert type options. The four strings are saved to and read from one INI
 * section, compared, described and copied. The static helpers derive the source and destination
 * kinds from a convert type name, classify set kinds and find the session section of a session
 * file.
 */
#include "engine/UConvertTypeOptions.h"

#include "platform/UIniFile.h"
#include "platform/UStrings.h"
#include "text/UFileUtils.h"

namespace quill {

void TConvertTypeOptions::SaveToFile(const std::string& FileName, const std::string& Section)
{
    TIniFile Ini(FileName);
    Ini.WriteString(Section, "ConvertType", ConvertType);
    Ini.WriteString(Section, "SourceType", SourceType);
    Ini.WriteString(Section, "DestType", DestType);
    Ini.WriteString(Section, "SourceStoreType", SourceStoreType);
    // Written through UpdateSessionIniFile, so a file that holds a stored password gets its
    // owner-only mode.
    UpdateSessionIniFile(Ini);
}

void TConvertTypeOptions::LoadFromIni(const TIniFile& Ini, const std::string& Section)
{
    // A missing key reads as an empty string.
    ConvertType = Ini.ReadString(Section, "ConvertType", "");
    SourceType = Ini.ReadString(Section, "SourceType", "");
    DestType = Ini.ReadString(Section, "DestType", "");
    SourceStoreType = Ini.ReadString(Section, "SourceStoreType", "");
}

bool TConvertTypeOptions::IsSame(const TDataConvertModel& Other) const
{
    auto* O = dynamic_cast<const TConvertTypeOptions*>(&Other);
    return O != nullptr && ConvertType == O->ConvertType && SourceType == O->SourceType && DestType == O->DestType &&
           SourceStoreType == O->SourceStoreType;
}

void TConvertTypeOptions::GetDescription(std::string& Text)
{
    TDataConvertModel::GetDescription(Text);
    Text += "\nConvertType: " + ConvertType + ", SourceType: " + SourceType + ", DestType: " + DestType +
            ", SourceStoreType: " + SourceStoreType;
}

std::unique_ptr<TConvertTypeOptions> TConvertTypeOptions::Clone() const
{
    auto Copy = std::make_unique<TConvertTypeOptions>();
    Copy->ConvertType = ConvertType;
    Copy->SourceType = SourceType;
    Copy->DestType = DestType;
    Copy->SourceStoreType = SourceStoreType;
    return Copy;
}

bool TConvertTypeOptions::Is1To1() const
{
    return !IsSetType(SourceType) && !IsSetType(DestType);
}

bool TConvertTypeOptions::IsNTo1() const
{
    return IsSetType(SourceType) && !IsSetType(DestType);
}

bool TConvertTypeOptions::IsNToN() const
{
    return IsSetType(SourceType) && IsSetType(DestType);
}

std::unique_ptr<TConvertTypeOptions> TConvertTypeOptions::CreateByConvertType(const std::string& ConvertType)
{
    auto Result = std::make_unique<TConvertTypeOptions>();
    Result->ConvertType = ConvertType;
    // Splits at the first "To": "RdfSetToTable" gives "RdfSet" and "Table". Without a "To",
    // ConvertType is still set and both kinds stay empty.
    std::size_t At = ConvertType.find("To");
    if (At != std::string::npos) {
        Result->SourceType = ConvertType.substr(0, At);
        Result->DestType = ConvertType.substr(At + 2);
    }
    return Result;
}

std::unique_ptr<TConvertTypeOptions> TConvertTypeOptions::CreateFromSessionFile(const std::string& FileName)
{
    if (!FileExists(FileName))
        return nullptr;
    const TIniFile Ini(FileName);
    return CreateFromSessionFile(Ini);
}

std::unique_ptr<TConvertTypeOptions> TConvertTypeOptions::CreateFromSessionFile(const TIniFile& Ini)
{
    std::string Section = GetSessionSection(Ini);
    if (Section.empty())
        return nullptr;
    auto Result = std::make_unique<TConvertTypeOptions>();
    Result->LoadFromIni(Ini, Section);
    // A section with an empty SourceType or DestType is treated as no session.
    if (Result->SourceType.empty() || Result->DestType.empty())
        return nullptr;
    return Result;
}

std::string TConvertTypeOptions::GetSessionSection(const std::string& FileName)
{
    if (!FileExists(FileName))
        return std::string();
    const TIniFile Ini(FileName);
    return GetSessionSection(Ini);
}

std::string TConvertTypeOptions::GetSessionSection(const TIniFile& Ini)
{
    // The list order decides when a file holds several of these sections: "Load" wins over
    // "Convert".
    for (const char* Name : {"Load", "Unload", "Import", "Export", "Convert"})
        if (Ini.SectionExists(Name))
            return Name;
    return std::string();
}

bool TConvertTypeOptions::IsSetType(const std::string& Type)
{
    // Any occurrence of "Set" counts, not only a suffix.
    return Type.find("Set") != std::string::npos;
}

std::string TConvertTypeOptions::GetSetBaseType(const std::string& Type)
{
    std::size_t At = Type.find("Set");
    // Cuts at the first "Set": "RdfSet" gives "Rdf".
    return At == std::string::npos ? Type : Type.substr(0, At);
}

} // namespace quill
