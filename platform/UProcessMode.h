#pragma once
// Whether the process runs the window. The application object sets it once when window mode
// starts; lower layers (the RDF source, the session executor) read it without depending on the
// application layer.
namespace quill {

bool IsGuiMode();
void SetGuiMode(bool Value);

} // namespace quill

namespace quill {

// The largest number of rows between two progress refreshes of a conversion (a framework
// default set when the application initialises).
int MaxProgressRefreshRows();
void SetMaxProgressRefreshRows(int Rows);

} // namespace quill
