#pragma once
// How the items of a session map onto each other: 1-to-1, or every source file into the one
// destination (N-to-1), where the destination learns before each item whether it is the first
// or the last. Nothing is saved.
#include <cstdint>
#include <string>

#include "engine/UDataConvertModel.h"

namespace quill {

class TSourceSetOptions;
class TDestSetOptions;

class TItemMapOptions : public TDataConvertModel {
public:
    void SaveToFile(const std::string& /*FileName*/, const std::string& /*Section*/) override {}
    void LoadFromIni(const TIniFile& /*Ini*/, const std::string& /*Section*/) override {}
    // Nothing is stored, so two maps of the same class are the same.
    bool IsSame(const TDataConvertModel& Other) const override;

    // --- virtual operations this class adds ---
    // The sets are lent; they must outlive the map (the session owns all three).
    virtual void SetSourceSet(TSourceSetOptions* SourceSet) { FSourceSet = SourceSet; }
    virtual void SetDestSet(TDestSetOptions* DestSet) { FDestSet = DestSet; }
    // The source set's item count (0 without a source set).
    virtual int32_t GetItemCount();
    virtual void ConfigItem(int32_t Index) = 0;
    // Does nothing here.
    virtual void AfterConfigItem(int32_t /*Index*/) {}

    TSourceSetOptions* SourceSet() const { return FSourceSet; }
    TDestSetOptions* DestSet() const { return FDestSet; }

protected:
    TItemMapOptions() = default;

    TSourceSetOptions* FSourceSet = nullptr;
    TDestSetOptions* FDestSet = nullptr;
};

class T1To1ItemMapOptions : public TItemMapOptions {
public:
    T1To1ItemMapOptions() = default;
    void ConfigItem(int32_t /*Index*/) override {}
    std::string ClassName() const override { return "T1To1ItemMapOptions"; }
};

class TNTo1ItemMapOptions : public TItemMapOptions {
public:
    TNTo1ItemMapOptions() = default;
    // The source set's ConfigItem(Index); then the destination options learn that they write
    // an N-to-1 item, and whether it is the first and the last.
    void ConfigItem(int32_t Index) override;
    std::string ClassName() const override { return "TNTo1ItemMapOptions"; }
};

} // namespace quill
