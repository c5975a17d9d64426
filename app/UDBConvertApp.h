#pragma once
#include <string>

#include "app/UConvertApp.h"

namespace quill {

// Adds the database kinds of the source and destination side.
class TDBConvertApp : public TConvertApp {
public:
    ~TDBConvertApp() override;

    // The singleton as a TDBConvertApp; raises "TDBConvertApp not create." otherwise.
    static TDBConvertApp& Instance();

    void GetSystemInfo(std::string& Text) override;
    // "DB Type: <kind>\nVersion: <server version>" of a connected side, else empty.
    void GetSourceDBInfo(std::string& Text);
    void GetDestDBInfo(std::string& Text);

    const std::string& SourceDBType() const { return FSourceDBType; }
    const std::string& DestDBType() const { return FDestDBType; }

    // "<source kind>To<destination kind>", e.g. "RdfToOracle".
    virtual std::string InternalName() const = 0;

protected:
    TDBConvertApp() = default;

    void CreateObjectFactories() override;
    void FreeObjectFactories() override;
    virtual void GetSourceDBType();
    virtual void GetDestDBType();
    virtual bool IsSameDB() { return false; }

    std::string FSourceDBType;
    std::string FDestDBType;
};

} // namespace quill
