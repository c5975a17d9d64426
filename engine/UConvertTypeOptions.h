#pragma once
// The kind of a conversion: a source kind and a destination kind joined by "To"
// ("RdfToTable": 1-to-1, "RdfSetToTable": N-to-1). A kind whose name contains "Set" is a set
// kind; its base kind is the part before "Set".
#include <memory>
#include <string>

#include "engine/UDataConvertModel.h"

namespace quill {

class TConvertTypeOptions : public TDataConvertModel {
public:
    std::string ConvertType;     // "RdfToTable"
    std::string SourceType;      // "Rdf" or "RdfSet"
    std::string DestType;        // "Table"
    std::string SourceStoreType; // empty in this product

    TConvertTypeOptions() = default;

    // Keys "ConvertType", "SourceType", "DestType", "SourceStoreType".
    void SaveToFile(const std::string& FileName, const std::string& Section) override;
    void LoadFromIni(const TIniFile& Ini, const std::string& Section) override;
    bool IsSame(const TDataConvertModel& Other) const override;
    // Base text + "\n" + "ConvertType: %s, SourceType: %s, DestType: %s, SourceStoreType: %s".
    void GetDescription(std::string& Text) override;
    std::string ClassName() const override { return "TConvertTypeOptions"; }

    // A copy of the four strings.
    std::unique_ptr<TConvertTypeOptions> Clone() const;

    bool Is1To1() const; // neither side is a set kind
    bool IsNTo1() const; // only the source side is
    bool IsNToN() const; // both sides are

    // --- class operations ---
    // ConvertType with SourceType = the part before the first "To" and DestType the part after
    // it (both empty when the text holds no "To").
    static std::unique_ptr<TConvertTypeOptions> CreateByConvertType(const std::string& ConvertType);
    // The options read from the file's session section, or null when the file has no session
    // section or its SourceType or DestType is empty. Raises EInOutError for an unreadable file.
    static std::unique_ptr<TConvertTypeOptions> CreateFromSessionFile(const std::string& FileName);
    static std::unique_ptr<TConvertTypeOptions> CreateFromSessionFile(const TIniFile& Ini);
    // "Load", "Unload", "Import", "Export" or "Convert": the first of these that is a section
    // of the file (without regard to case); "" for none or a missing file.
    static std::string GetSessionSection(const std::string& FileName);
    static std::string GetSessionSection(const TIniFile& Ini);
    static bool IsSetType(const std::string& Type);
    // "RdfSet" -> "Rdf"; a kind that is not a set kind is returned unchanged.
    static std::string GetSetBaseType(const std::string& Type);
};

} // namespace quill
