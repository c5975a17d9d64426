#pragma once
// The controller of how the session's items map onto each other. This product's map has no
// page: the null controller does nothing.
#include <string>

#include "ui/UDataConvertController.h"

namespace quill::ui {

class TItemMapController : public TDataConvertController {
public:
    std::string ClassName() const override { return "TItemMapController"; }

    // --- virtual operations this class adds ---
    virtual void SourceChanged() = 0;
    virtual void DestChanged() = 0;
    // After a run, whether it ended normally or not.
    virtual void RunFinished() = 0;
};

class TNullItemMapController : public TItemMapController {
public:
    std::string ClassName() const override { return "TNullItemMapController"; }
    void SourceChanged() override {}
    void DestChanged() override {}
    void RunFinished() override {}
};

} // namespace quill::ui
