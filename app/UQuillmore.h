#pragma once
#include <memory>

#include "app/UQuillbase.h"

namespace quill {

// The concrete application object.
class TQuillmore : public TQuillbase {
public:
    // Creates the singleton when there is none, then returns it. A construction failure has
    // been reported when this raises EAbort.
    static TQuillmore& GetInstance();
    // Frees the singleton created by GetInstance (shut-down).
    static void FreeInstance();

private:
    TQuillmore() = default;
};

} // namespace quill
