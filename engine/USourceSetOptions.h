#pragma once
// The source side of a session: one item (1-to-1) or one item per file of a folder (N-to-1).
// The set owns the item source options, which the convert item uses for every item; an N-item
// set repoints them at each file before the item runs.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/UDataConvertModel.h"
#include "engine/USourceOptions.h"
#include "engine/USourceSetChoiceOptions.h"

namespace quill {

class TSourceSetOptions : public TDataConvertModel {
public:
    const std::string& SourceType() const { return FSourceType; }
    TSourceOptions& ItemOptions() { return *FItemOptions; }

    // --- virtual operations this class adds ---
    // After a run, with the items converted successfully.
    virtual void AfterConvert(const std::vector<std::string>& Files) = 0;
    // Points the item options at item Index.
    virtual void ConfigItem(int32_t Index) = 0;
    virtual int32_t GetItemCount() = 0;
    virtual void GetSetDesc(std::string& Text) = 0;

    std::string SetDesc()
    {
        std::string S;
        GetSetDesc(S);
        return S;
    }

protected:
    // SourceType is the base kind ("Rdf"); ItemOptions is owned from now on.
    TSourceSetOptions(std::string SourceType, std::unique_ptr<TSourceOptions> ItemOptions);

    std::string FSourceType;
    std::unique_ptr<TSourceOptions> FItemOptions;
};

class T1ItemSourceSetOptions : public TSourceSetOptions {
public:
    T1ItemSourceSetOptions(std::string SourceType, std::unique_ptr<TSourceOptions> ItemOptions);

    // Delegate to the item options; loading ends with their Refresh.
    void SaveToFile(const std::string& FileName, const std::string& Section) override;
    void LoadFromIni(const TIniFile& Ini, const std::string& Section) override;
    bool IsSame(const TDataConvertModel& Other) const override;
    void GetDescription(std::string& Text) override;
    std::string ClassName() const override { return "T1ItemSourceSetOptions"; }

    void AfterConvert(const std::vector<std::string>& /*Files*/) override {}
    void ConfigItem(int32_t /*Index*/) override {}
    int32_t GetItemCount() override { return 1; }
    void GetSetDesc(std::string& Text) override; // the item options' GetDesc
};

class TNItemSourceSetOptions : public TSourceSetOptions {
public:
    // Both are owned; the item options' set type becomes SetTypeNTo1.
    TNItemSourceSetOptions(std::string SourceType, std::unique_ptr<TSourceOptions> ItemOptions,
                           std::unique_ptr<TSourceSetChoiceOptions> Choice);

    std::string FSetType = SetTypeNTo1;

    // The choice's keys, then the item options' keys, into the same section.
    void SaveToFile(const std::string& FileName, const std::string& Section) override;
    // Reads the choice (which rescans); reads the item options only when the file holds
    // column settings ("MapColumns="), so older files keep the defaults; then points the item
    // options at the first file and refreshes them (skipped while the folder has no file).
    void LoadFromIni(const TIniFile& Ini, const std::string& Section) override;
    bool IsSame(const TDataConvertModel& Other) const override;
    // The choice's Refresh (a rescan).
    void Refresh() override;
    void GetDescription(std::string& Text) override;
    std::string ClassName() const override { return "TNItemSourceSetOptions"; }

    void AfterConvert(const std::vector<std::string>& Files) override;
    // The choice points the item options at file Index; without explicit column mapping the
    // selection is cleared so each file brings all its own columns; then the item options'
    // Refresh.
    void ConfigItem(int32_t Index) override;
    int32_t GetItemCount() override;
    void GetSetDesc(std::string& Text) override; // the choice's data folder

    int32_t IndexOfFile(const std::string& Name);
    const std::vector<std::string>& GetRelativeNames();
    std::string GetItemTableName(const std::string& Name);
    TSourceSetChoiceOptions& Choice() { return *FChoice; }

private:
    std::unique_ptr<TSourceSetChoiceOptions> FChoice;
};

} // namespace quill
