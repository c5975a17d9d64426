/*
 * Keeps the single TQuillmore in a function-local unique_ptr. GetInstance returns the object
 * FInstance refers to when it is a TQuillmore; otherwise it builds one, runs Construct and stores
 * it. FreeInstance destroys it.
 */
#include "app/UQuillmore.h"

namespace quill {

namespace {
std::unique_ptr<TQuillmore>& Owned()
{
    static std::unique_ptr<TQuillmore> Instance;
    return Instance;
}
} // namespace

TQuillmore& TQuillmore::GetInstance()
{
    if (auto* Existing = dynamic_cast<TQuillmore*>(FInstance))
        return *Existing;
    std::unique_ptr<TQuillmore> App(new TQuillmore());
    App->Construct();
    Owned() = std::move(App);
    return *Owned();
}

void TQuillmore::FreeInstance()
{
    Owned().reset();
}

} // namespace quill
