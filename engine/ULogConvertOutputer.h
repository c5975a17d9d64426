#pragma once
// The outputer of command-line runs: errors, messages and the summary of each item as lines of
// the log file.
#include "engine/UConvertOutputer.h"

namespace quill {

class TLogConvertOutputer : public TConvertOutputer {
public:
    void OnError() override;
    void OnMessage() override;
    void OnStart() override {}
    // The source and destination descriptions (when both are known), then
    // "<n> records    Elapsed: hh:mm:ss.zzz" and, after errors, ".  <e> rows can not convert.".
    void OnEnd() override;
    void OnProgress() override {}
};

} // namespace quill
