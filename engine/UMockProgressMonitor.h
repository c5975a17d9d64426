#pragma once
// A progress monitor that shows nothing: the monitor of downloads made while a session loads.
// Not a test double despite its name, which stays because the session loading steps name it.
#include "engine/UProgressMonitor.h"

namespace quill {

class TMockProgressMonitor : public TProgressMonitor {
public:
    void SetTotal(int64_t /*Count*/) override {}
    void Progress(int64_t /*Done*/) override {}
    void Finish(int64_t /*Done*/) override {}
    void Reset() override {}
    void SetMessage(const std::string& /*Text*/) override {}
    void SetStatus(const std::string& /*Text*/) override {}
};

} // namespace quill
