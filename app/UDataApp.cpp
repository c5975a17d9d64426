/*
 * Sets the data application's progress refresh to every 1000 rows when it initializes.
 */
#include "app/UDataApp.h"

#include "platform/UProcessMode.h"

namespace quill {

void TDataApp::Initialize()
{
    SetMaxProgressRefreshRows(1000);
}

} // namespace quill
