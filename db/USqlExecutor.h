#pragma once
// Runs an SQL script text on a destination; the database layer implements it per connection.
#include <string>

namespace quill {

class TSqlExecutor {
public:
    virtual ~TSqlExecutor() = default;
    // True when every statement ran; a failing statement stops the script and raises its error.
    virtual bool Execute(const std::string& ScriptText) = 0;
};

} // namespace quill
