/*
 * Supplies this product's session object factory and starts the window through the installed
 * window hooks, raising EQuillError when no RunWindow hook is present.
 */
#include "app/UQuillbase.h"

#include "platform/UQuillError.h"
#include "sessions/UQuillbaseSessionObjectFactory.h"

namespace quill {

void TQuillbase::CreateSessionObjectFactory()
{
    FSessionObjectFactory = std::make_unique<TQuillbaseSessionObjectFactory>();
}

int TQuillbase::RunWindow()
{
    const TWindowHooks& Hooks = WindowHooks();
    if (!Hooks.RunWindow)
        throw EQuillError("The window is not part of this build of " + FAppName + ".");
    return Hooks.RunWindow(*this);
}

} // namespace quill
