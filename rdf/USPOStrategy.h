#pragma once
// One row per stored triple, in the order of the file: subject, predicate, object, and the graph
// for N-Quads files.
#include "rdf/URdfDataModeStrategy.h"

namespace quill {

class TSPOStrategy : public TRdfDataModeStrategy {
public:
    using TRdfDataModeStrategy::TRdfDataModeStrategy;

    // "subject,predicate,object", + ",graph_name" for the format "nquads".
    std::string GetFieldList() const;
    // The number of fields of GetFieldList.
    int FieldCount() const;

    void Prepare() override;
    int32_t RecordCount() override;
    void LoadRows(int32_t Limit) override;
    void Open() override;
    void Close() override;
};

} // namespace quill
