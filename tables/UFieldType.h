#pragma once
// The field type of a column. Ordinals and member names are fixed: names travel in logs, in
// per-column lists ("price=ftFloat") and as keys of the type maps, so never renumber or rename.
//
// Header-only on purpose: the date parsers in formats/ (a lower layer) take a field type without
// linking the tables library.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/UQuillError.h"

namespace quill {

// Unscoped so that both ftString and TFieldType::ftString read naturally at call sites.
enum TFieldType : int {
    ftUnknown = 0,
    ftString = 1,
    ftSmallint = 2,
    ftInteger = 3,
    ftWord = 4,
    ftBoolean = 5,
    ftFloat = 6,
    ftCurrency = 7,
    ftBCD = 8,
    ftDate = 9,
    ftTime = 10,
    ftDateTime = 11,
    ftBytes = 12,
    ftVarBytes = 13,
    ftAutoInc = 14,
    ftBlob = 15,
    ftMemo = 16,
    ftGraphic = 17,
    ftFmtMemo = 18,
    ftParadoxOle = 19,
    ftDBaseOle = 20,
    ftTypedBinary = 21,
    ftCursor = 22,
    ftFixedChar = 23,
    ftWideString = 24,
    ftLargeint = 25,
    ftADT = 26,
    ftArray = 27,
    ftReference = 28,
    ftDataSet = 29,
    ftOraBlob = 30,
    ftOraClob = 31,
    ftVariant = 32,
    ftInterface = 33,
    ftIDispatch = 34,
    ftGuid = 35,
    ftTimeStamp = 36,
    ftFMTBcd = 37,
    ftFixedWideChar = 38,
    ftWideMemo = 39,
    ftOraTimeStamp = 40,
    ftOraInterval = 41,
    ftLongWord = 42,
    ftShortint = 43,
    ftByte = 44,
    ftExtended = 45,
    ftConnection = 46,
    ftParams = 47,
    ftStream = 48,
    ftTimeStampOffset = 49,
    ftObject = 50,
    ftSingle = 51,
};

inline constexpr int FieldTypeCount = 52;

// Member names indexed by ordinal.
inline constexpr std::array<std::string_view, FieldTypeCount> FieldTypeNames = {
    "ftUnknown",    "ftString",          "ftSmallint",      "ftInteger",     "ftWord",         "ftBoolean",
    "ftFloat",      "ftCurrency",        "ftBCD",           "ftDate",        "ftTime",         "ftDateTime",
    "ftBytes",      "ftVarBytes",        "ftAutoInc",       "ftBlob",        "ftMemo",         "ftGraphic",
    "ftFmtMemo",    "ftParadoxOle",      "ftDBaseOle",      "ftTypedBinary", "ftCursor",       "ftFixedChar",
    "ftWideString", "ftLargeint",        "ftADT",           "ftArray",       "ftReference",    "ftDataSet",
    "ftOraBlob",    "ftOraClob",         "ftVariant",       "ftInterface",   "ftIDispatch",    "ftGuid",
    "ftTimeStamp",  "ftFMTBcd",          "ftFixedWideChar", "ftWideMemo",    "ftOraTimeStamp", "ftOraInterval",
    "ftLongWord",   "ftShortint",        "ftByte",          "ftExtended",    "ftConnection",   "ftParams",
    "ftStream",     "ftTimeStampOffset", "ftObject",        "ftSingle",
};

// The member name of a field type ("ftString"); "ftUnknown" for a value outside the enumeration,
// so that a corrupt value read from a database layer never indexes out of range.
inline std::string FieldTypeName(TFieldType Type)
{
    const int Ordinal = static_cast<int>(Type);
    if (Ordinal < 0 || Ordinal >= FieldTypeCount)
        return std::string(FieldTypeNames[0]);
    return std::string(FieldTypeNames[static_cast<std::size_t>(Ordinal)]);
}

// The field type of a member name, compared without regard to case; nothing for other texts.
inline std::optional<TFieldType> FindFieldType(std::string_view Name)
{
    auto Lower = [](char C) { return (C >= 'A' && C <= 'Z') ? static_cast<char>(C - 'A' + 'a') : C; };
    for (int i = 0; i < FieldTypeCount; ++i) {
        const std::string_view Candidate = FieldTypeNames[static_cast<std::size_t>(i)];
        if (Candidate.size() != Name.size())
            continue;
        bool Same = true;
        for (std::size_t k = 0; k < Name.size() && Same; ++k)
            Same = Lower(Candidate[k]) == Lower(Name[k]);
        if (Same)
            return static_cast<TFieldType>(i);
    }
    return std::nullopt;
}

// As FindFieldType; raises EQuillError "Invalid field type name: <name>" for an unknown name.
inline TFieldType FieldTypeFromName(std::string_view Name)
{
    if (auto Type = FindFieldType(Name))
        return *Type;
    throw EQuillError("Invalid field type name: " + std::string(Name));
}

// The field type of an ordinal; raises EQuillError for an ordinal outside 0..51.
inline TFieldType FieldTypeFromOrdinal(int Ordinal)
{
    if (Ordinal < 0 || Ordinal >= FieldTypeCount)
        throw EQuillError("Invalid field type ordinal: " + std::to_string(Ordinal));
    return static_cast<TFieldType>(Ordinal);
}

// Categories used by the writers, the SQL generator and table creation.

inline bool IsBinaryBlobType(TFieldType Type)
{
    return Type == ftVarBytes || Type == ftBlob || Type == ftGraphic || Type == ftOraBlob;
}

inline bool IsMemoType(TFieldType Type)
{
    return Type == ftMemo || Type == ftFmtMemo || Type == ftOraClob || Type == ftWideMemo;
}

inline bool IsBlobType(TFieldType Type)
{
    return IsBinaryBlobType(Type) || IsMemoType(Type);
}

inline bool IsDateTimeType(TFieldType Type)
{
    return Type == ftDate || Type == ftTime || Type == ftDateTime || Type == ftTimeStamp || Type == ftTimeStampOffset;
}

// Not every number type counts: ftFMTBcd, ftLongWord, ftByte, ftExtended and ftSingle stay out,
// and the SQL generator relies on exactly this set when it decides which columns to normalise.
inline bool IsNumericType(TFieldType Type)
{
    return Type == ftSmallint || Type == ftInteger || Type == ftWord || Type == ftFloat || Type == ftCurrency ||
           Type == ftBCD || Type == ftAutoInc || Type == ftLargeint || Type == ftShortint;
}

} // namespace quill
