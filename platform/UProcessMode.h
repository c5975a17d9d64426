#pragma once
// Whether the process runs the window. The application object sets it once when window mode
// starts; lower layers (the RDF source, the session executor) read it without depending on the
// application layer.
namespace quill {

bool IsGuiMode();
void SetGuiMode(bool Value);

} // namespace quill
