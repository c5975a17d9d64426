#pragma once
#include "app/UDataApp.h"

namespace quill {

// Adds the construction order of the conversion framework: the object factories are built
// right after the singleton is recorded, and a failure there ends the process before it runs.
class TConvertApp : public TDataApp {
public:
    // The singleton as a TConvertApp; raises "TConvertApp not create." otherwise.
    static TConvertApp& Instance();

    virtual bool UseStandardDateTimeText() { return false; }

protected:
    TConvertApp() = default;
    // Second half of construction (virtual calls are not dispatched from a constructor):
    // records the singleton, then creates the factories. A failure is reported (error report
    // or standard error) and ends in a quiet EAbort.
    void Construct();

    virtual void CreateObjectFactories() = 0;
    virtual void FreeObjectFactories() = 0;
    virtual void CreateSessionObjectFactory() = 0;
};

} // namespace quill
