#pragma once
#include "app/UApp.h"

namespace quill {

// Adds the framework defaults of the conversion engine.
class TDataApp : public TApp {
public:
    void Initialize() override;

protected:
    TDataApp() = default;
};

} // namespace quill
