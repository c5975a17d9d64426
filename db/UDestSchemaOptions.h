#pragma once
// The schema of a table destination. A new object starts from the destination's current schema
// (empty without a connection or when the question fails).
#include <string>

#include "engine/UDataConvertModel.h"

namespace quill {

class TDBObjectFactory;

class TDestSchemaOptions : public TDataConvertModel {
public:
    // The factory is lent and only asked at creation; it may be null.
    explicit TDestSchemaOptions(TDBObjectFactory* Factory = nullptr);

    // "DestSchema".
    void SaveToFile(const std::string& FileName, const std::string& Section) override;
    // "DestSchema", else the older "Schema"; empty when both are missing.
    void LoadFromIni(const TIniFile& Ini, const std::string& Section) override;
    bool IsSame(const TDataConvertModel& Other) const override;
    std::string ClassName() const override { return "TDestSchemaOptions"; }

    std::string FDestSchema;
};

} // namespace quill
