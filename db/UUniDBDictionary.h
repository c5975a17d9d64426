#pragma once
// The dictionary over the connection's own catalog lists: tables and views by type, and the
// connection's display name. A kind derives from it and adds its schemas.
#include "db/UDBDictionary.h"

namespace quill {

class TUniDBDictionary : public TDBDictionary {
public:
    // User + "@" + the server text (the connection name of the logon).
    std::string GetConnectionDisplayName() const override;
    std::vector<std::string> GetTables(const std::string& Schema) override;
    std::vector<std::string> GetViews(const std::string& Schema) override;
    std::string ClassName() const override { return "TUniDBDictionary"; }
};

} // namespace quill
