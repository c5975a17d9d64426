#pragma once
// URLs as they may be shown: a URL can carry a user name and password ("http://user:pw@host/"),
// and such a password must not reach a log file, a message or a description.
#include <string>

namespace quill {

// Text with the user information ("user:password@") of every URL in it removed, so that both a
// bare URL and a log line that quotes one can be passed. Everything else is kept as it was.
std::string StripUrlUserInfo(const std::string& Text);

} // namespace quill
