// Every test of this executable runs with a temporary home, so that no setting of the user
// running them (config.ini's DefaultFieldType above all) changes a generated statement.
#include <gtest/gtest.h>

#include <memory>

#include "tests/support/UTestSupport.h"

namespace {

class THomeEnvironment : public ::testing::Environment {
public:
    void SetUp() override { FHome = std::make_unique<quill::test::TTempHome>(); }
    void TearDown() override { FHome.reset(); }

private:
    std::unique_ptr<quill::test::TTempHome> FHome;
};

[[maybe_unused]] ::testing::Environment* const HomeEnvironment = ::testing::AddGlobalTestEnvironment(
    new THomeEnvironment);

} // namespace
