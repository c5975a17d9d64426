#pragma once
// The destination side of a session; this product has one destination item (a table).
#include <memory>
#include <string>

#include "engine/UDataConvertModel.h"
#include "engine/UDestOptions.h"

namespace quill {

class TDestSetOptions : public TDataConvertModel {
public:
    const std::string& DestType() const { return FDestType; }
    TDestOptions& ItemOptions() { return *FItemOptions; }

    // --- virtual operations this class adds ---
    virtual void AfterConvert() = 0;
    virtual void GetSetDesc(std::string& Text) = 0;

    std::string SetDesc()
    {
        std::string S;
        GetSetDesc(S);
        return S;
    }

protected:
    // DestType is the destination kind ("Table"); ItemOptions is owned from now on.
    TDestSetOptions(std::string DestType, std::unique_ptr<TDestOptions> ItemOptions);

    std::string FDestType;
    std::unique_ptr<TDestOptions> FItemOptions;
};

class T1ItemDestSetOptions : public TDestSetOptions {
public:
    T1ItemDestSetOptions(std::string DestType, std::unique_ptr<TDestOptions> ItemOptions);

    // Delegate to the item options; loading ends with their Refresh.
    void SaveToFile(const std::string& FileName, const std::string& Section) override;
    void LoadFromIni(const TIniFile& Ini, const std::string& Section) override;
    bool IsSame(const TDataConvertModel& Other) const override;
    void GetDescription(std::string& Text) override;
    std::string ClassName() const override { return "T1ItemDestSetOptions"; }

    void AfterConvert() override {}
    void GetSetDesc(std::string& Text) override; // the item options' GetItemDesc
};

} // namespace quill
