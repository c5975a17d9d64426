#pragma once
// The session object factory of this product: RDF sources into a table, one file (".rif") or
// every file of a folder (".rin").
//
// The table destination options live in the database layer above this one: that layer
// registers "UTableDestOptions.TTableDestOptions" with RegisterModelClass once the factory is
// made.
#include "sessions/USessionObjectFactory.h"

namespace quill {

class TQuillbaseSessionObjectFactory : public TConvertSessionObjectFactory {
public:
    TQuillbaseSessionObjectFactory();

protected:
    void RegisterExtensions() override;
    void RegisterFileSettings() override;
    void RegisterFormClasses() override {}
    void RegisterClasses() override;
};

} // namespace quill
