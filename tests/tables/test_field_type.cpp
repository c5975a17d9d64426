// Field type names and ordinals are written into logs and lists and keyed by other tables: they
// must survive a round trip and keep their fixed numbers.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/UQuillError.h"
#include "tables/UFieldType.h"

namespace quill {
namespace {

// Every ordinal from 0 up to FieldTypeCount - 1 must give a type whose name is unique and maps
// back to that same ordinal; selected types are then pinned to fixed numbers and names.
TEST(FieldType, NamesAndOrdinalsRoundTrip)
{
    std::set<std::string> Seen;
    for (int i = 0; i < FieldTypeCount; ++i) {
        const TFieldType Type = FieldTypeFromOrdinal(i);
        const std::string Name = FieldTypeName(Type);
        // insert's second member is false when the name was already in the set, which flags two
        // ordinals sharing one name.
        EXPECT_TRUE(Seen.insert(Name).second) << "duplicate name " << Name;
        EXPECT_EQ(static_cast<int>(FieldTypeFromName(Name)), i) << Name;
    }
    struct TPinned {
        TFieldType Type;
        int Ordinal;
        const char* Name;
    };
    // Each entry fixes both an enumerator's value and its text, so inserting or reordering types
    // fails here even when the round trip above still passes.
    const std::vector<TPinned> Pinned = {
        {ftUnknown, 0, "ftUnknown"},
        {ftString, 1, "ftString"},
        {ftInteger, 3, "ftInteger"},
        {ftFloat, 6, "ftFloat"},
        {ftDateTime, 11, "ftDateTime"},
        {ftMemo, 16, "ftMemo"},
        {ftWideString, 24, "ftWideString"},
        {ftLargeint, 25, "ftLargeint"},
        {ftOraClob, 31, "ftOraClob"},
        {ftTimeStamp, 36, "ftTimeStamp"},
        {ftFMTBcd, 37, "ftFMTBcd"},
        {ftWideMemo, 39, "ftWideMemo"},
        {ftOraInterval, 41, "ftOraInterval"},
        {ftExtended, 45, "ftExtended"},
        {ftTimeStampOffset, 49, "ftTimeStampOffset"},
        {ftSingle, 51, "ftSingle"},
    };
    for (const auto& P : Pinned) {
        EXPECT_EQ(static_cast<int>(P.Type), P.Ordinal) << P.Name;
        EXPECT_EQ(FieldTypeName(P.Type), P.Name);
    }
}

TEST(FieldType, NameLookupAndErrors)
{
    // Name lookup ignores case, but the "ft" prefix is required: FindFieldType returns no value
    // for "String" and "", while FieldTypeFromName throws EQuillError for an unknown name.
    EXPECT_EQ(FieldTypeFromName("FTSTRING"), ftString);
    EXPECT_EQ(FieldTypeFromName("fttimestampoffset"), ftTimeStampOffset);
    EXPECT_FALSE(FindFieldType("String").has_value());
    EXPECT_FALSE(FindFieldType("").has_value());
    EXPECT_THROW(FieldTypeFromName("ftText"), EQuillError);
    // 52 is one past ftSingle's pinned 51, the first ordinal that must be refused.
    EXPECT_THROW(FieldTypeFromOrdinal(52), EQuillError);
    EXPECT_THROW(FieldTypeFromOrdinal(-1), EQuillError);
    // A value outside the enum is cast without error, and FieldTypeName answers "ftUnknown"
    // instead of throwing.
    EXPECT_EQ(FieldTypeName(static_cast<TFieldType>(99)), "ftUnknown");
}

// Scans every ordinal rather than listing candidates, so the exact-set comparisons below also
// catch a type wrongly added to a category.
std::set<TFieldType> Members(bool (*Category)(TFieldType))
{
    std::set<TFieldType> Result;
    for (int i = 0; i < FieldTypeCount; ++i)
        if (Category(static_cast<TFieldType>(i)))
            Result.insert(static_cast<TFieldType>(i));
    return Result;
}

TEST(FieldType, Categories)
{
    EXPECT_EQ(Members(IsBinaryBlobType), (std::set<TFieldType>{ftVarBytes, ftBlob, ftGraphic, ftOraBlob}));
    EXPECT_EQ(Members(IsMemoType), (std::set<TFieldType>{ftMemo, ftFmtMemo, ftOraClob, ftWideMemo}));
    // IsBlobType is expected to hold exactly the union of the binary blob set and the memo set.
    EXPECT_EQ(Members(IsBlobType), (std::set<TFieldType>{ftVarBytes, ftBlob, ftGraphic, ftOraBlob, ftMemo, ftFmtMemo,
                                                         ftOraClob, ftWideMemo}));
    EXPECT_EQ(Members(IsDateTimeType),
              (std::set<TFieldType>{ftDate, ftTime, ftDateTime, ftTimeStamp, ftTimeStampOffset}));
    // The wide and unsigned number types stay out of the numeric set.
    EXPECT_EQ(Members(IsNumericType), (std::set<TFieldType>{ftSmallint, ftInteger, ftWord, ftFloat, ftCurrency, ftBCD,
                                                            ftAutoInc, ftLargeint, ftShortint}));
}

} // namespace
} // namespace quill
