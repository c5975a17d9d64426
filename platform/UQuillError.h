#pragma once
// The one exception type of the program: it carries the message the user or the log sees.
// Library status codes never travel further than the wrapper of their C library, which turns
// them into an EQuillError that keeps the library's own text.
#include <stdexcept>
#include <string>

namespace quill {

class EQuillError : public std::runtime_error {
public:
    explicit EQuillError(const std::string& Message) : std::runtime_error(Message) {}
};

// A quiet abort: unwinds without any message being shown or logged (a second construction of
// the application object, a construction failure that was already reported).
class EAbort : public EQuillError {
public:
    EAbort() : EQuillError("Operation aborted") {}
};

// A file that cannot be opened, created, read or written; the message names the file.
class EInOutError : public EQuillError {
public:
    using EQuillError::EQuillError;
};

} // namespace quill
