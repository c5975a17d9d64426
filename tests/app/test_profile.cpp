// The profile's counting: distinct values exact up to the limit and estimated beyond it, columns
// that some rows lack, the formats its values share; the closest known parameter name.
#include <gtest/gtest.h>

#include <cmath>

#include "app/UImportCommand.h"
#include "app/UProfile.h"

namespace quill {
namespace {

// The cases straddle ExactLimit. At the limit the count is exact even with repeats, and one value
// more switches to an estimate.
TEST(DistinctCounter, ExactUpToTheLimitThenEstimatedClosely)
{
    struct TCase {
        uint64_t Distinct;
        uint64_t Repeats;
    } Cases[] = {
        {1, 5}, {TDistinctCounter::ExactLimit, 2}, {TDistinctCounter::ExactLimit + 1, 1}, {50000, 2}, {400000, 1}};
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Distinct);
        TDistinctCounter Counter;
        for (uint64_t r = 0; r < C.Repeats; ++r)
            for (uint64_t i = 0; i < C.Distinct; ++i)
                Counter.Add("value-" + std::to_string(i));
        if (C.Distinct <= TDistinctCounter::ExactLimit) {
            EXPECT_FALSE(Counter.IsEstimate());
            EXPECT_EQ(Counter.Count(), C.Distinct);
        } else {
            EXPECT_TRUE(Counter.IsEstimate());
            // Four standard errors of a sketch of 2^14 registers.
            const double Error = std::fabs(static_cast<double>(Counter.Count()) - static_cast<double>(C.Distinct));
            // The 2^14-register sketch has a standard error of about 1.04/√16384 ≈ 0.0081, and
            // four of them give ≈ 0.0325, below 0.033.
            EXPECT_LT(Error / static_cast<double>(C.Distinct), 0.033) << Counter.Count();
        }
    }
}

TEST(RowsProfile, ColumnsByNameAcrossRowsOfOtherColumns)
{
    TRowsProfile Profile;
    Profile.AddRow({"id", "born"}, {"1", "1978-03-13"});
    Profile.AddRow({"id", "born"}, {"2", ""});
    // A later file of a folder: another order, a new column, one column missing.
    Profile.AddRow({"price", "ID"}, {"1.5", "-3"});
    Profile.AddRow({"price", "ID"}, {"2,5", "3"});
    ASSERT_EQ(Profile.Columns().size(), 3u);
    const TColumnProfile& Id = Profile.Columns()[0];
    const TColumnProfile& Born = Profile.Columns()[1];
    const TColumnProfile& Price = Profile.Columns()[2];
    EXPECT_EQ(Profile.Rows(), 4u);
    EXPECT_EQ(Id.Rows(), 4u);
    EXPECT_EQ(Id.Empty(), 0u);
    EXPECT_EQ(Id.Distinct().Count(), 4u);
    EXPECT_EQ(Id.Format(), "integer");
    // The three empty values of "born" are the empty "" in row 2 and rows 3 and 4, which lack the
    // column. The empty value does not stop the format being detected.
    EXPECT_EQ(Born.Empty(), 3u) << "an empty value and two rows without the column";
    EXPECT_EQ(Born.Format(), "yyyy-mm-dd");
    EXPECT_EQ(Price.Empty(), 2u);
    // "1.5" and "2,5" share no decimal format, so the format is "".
    EXPECT_EQ(Price.Format(), "") << "one decimal point, one decimal comma";
    // Both price values are three characters long.
    EXPECT_EQ(Price.MaxLength(), 3u);
}

TEST(ColumnProfile, FormatsTheValuesShare)
{
    struct TCase {
        std::vector<std::string> Values;
        const char* Format;
    } Cases[] = {
        {{"12", "-7", "+3"}, "integer"},
        {{"12", "1.25", "-0.5"}, "decimal (.)"},
        {{"1,25", "7"}, "decimal (,)"},
        {{"2006-02-27T09:00:00", "2011-01-03T09:00:00"}, "yyyy-mm-ddThh24:mi:ss"},
        {{"1978-03-13", "13.03.1978"}, ""},
        {{"Köln", "Wien"}, ""},
        {{"", " "}, ""},
    };
    for (const TCase& C : Cases) {
        TColumnProfile Column("c");
        for (const std::string& V : C.Values)
            Column.Add(V);
        EXPECT_EQ(Column.Format(), C.Format) << C.Values.front();
    }
    TColumnProfile Text("t");
    Text.Add("Köln");
    // "Köln" is four code points but five UTF-8 bytes.
    EXPECT_EQ(Text.MaxLength(), 4u) << "characters, not bytes";
}

TEST(ParamNames, TheClosestKnownNameOfASlip)
{
    struct TCase {
        const char* Name;
        const char* Closest;
    } Cases[] = {{"sesion", "session"},
                 {"Tabel", "table"},
                 {"logfil", "logfile"},
                 {"load-type", "load_type"},
                 {"savesession", "save_session"},
                 {"colour", ""},
                 {"x", ""}};
    // Distant names such as "colour" and "x" get no suggestion. "-" in "load-type" and a missing
    // "_" in "savesession" still lead to the underscore names.
    for (const TCase& C : Cases)
        EXPECT_EQ(ClosestParamName(C.Name), C.Closest) << C.Name;
    for (const char* Known : {"SESSION", "oracle_database", "my_server", "profile"})
        EXPECT_TRUE(IsKnownParamName(Known)) << Known;
    TNameValueList Params;
    Params.Add("import", "a.ttl");
    Params.Add("sesion", "b.rif");
    Params.Add("free", "");
    // Known names like "import" give no message, and a suggestion is added only when a close name
    // exists; messages follow the parameters' order.
    const std::vector<std::string> Messages = UnknownParamMessages(Params);
    ASSERT_EQ(Messages.size(), 2u);
    EXPECT_EQ(Messages[0], "Unknown parameter 'sesion' (did you mean 'session'?)");
    EXPECT_EQ(Messages[1], "Unknown parameter 'free'");
}

} // namespace
} // namespace quill
