#pragma once
#include "app/UDBConvertApp.h"

namespace quill {

// Binds the framework to this product: RDF files as the source (no source database) and the
// window.
class TQuillbase : public TDBConvertApp {
public:
    std::string InternalName() const override { return "RdfToOracle"; }
    int RunWindow() override;

protected:
    TQuillbase() = default;
    void GetSourceDBType() override { FSourceDBType.clear(); }
    void CreateSessionObjectFactory() override;
};

} // namespace quill
