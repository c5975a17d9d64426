#include "app/UQuillbase.h"

#include "platform/UQuillError.h"

namespace quill {

int TQuillbase::RunWindow()
{
    const TWindowHooks& Hooks = WindowHooks();
    if (!Hooks.RunWindow)
        throw EQuillError("The window is not part of this build of " + FAppName + ".");
    return Hooks.RunWindow(*this);
}

} // namespace quill
