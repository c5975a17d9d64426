/*
 * Keeps the destination columns of one convert item in selected source order, with the date
 * formats and NULL texts in lists keyed by column name, so every look-up by index goes through the
 * column's name. AddItem and AddItemUnchecked both feed AddItemCore and differ only in whether the
 * date format matcher must accept the column. PrepareConvert runs Refresh before SelectDataWriter,
 * so the writer is chosen from refreshed options.
 */
#include "engine/UDestOptions.h"

#include "platform/UStrings.h"

namespace quill {

namespace {

// Puts a newline after each name, e.g. {"A","B"} gives "A\nB\n", so IsSame can compare two lists
// as one text each.
std::string ListText(const std::vector<std::string>& List)
{
    std::string Text;
    for (const std::string& S : List)
        Text += S + "\n";
    return Text;
}

} // namespace

TDestOptions::TDestOptions() : FDateFormatMatcher(std::make_unique<TDateFormatMatcher>()) {}

TDestOptions::~TDestOptions() = default;

void TDestOptions::SaveToFile(const std::string& /*FileName*/, const std::string& /*Section*/) {}

void TDestOptions::LoadFromIni(const TIniFile& /*Ini*/, const std::string& /*Section*/) {}

bool TDestOptions::IsSame(const TDataConvertModel& Other) const
{
    auto* O = dynamic_cast<const TDestOptions*>(&Other);
    // The class names must match too, so two different derived destinations with equal lists still
    // differ; FFlaggedFields takes no part in the comparison.
    return O != nullptr && O->ClassName() == ClassName() && ListText(FFieldNames) == ListText(O->FFieldNames) &&
           FDateFormats.Text() == O->FDateFormats.Text() && FNullValues.Text() == O->FNullValues.Text();
}

void TDestOptions::GetDescription(std::string& Text)
{
    TDataConvertModel::GetDescription(Text);
    Text += "\nDest:" + ItemDesc();
}

void TDestOptions::AddItemCore(const TDestItemInfo& Info, bool CheckDate)
{
    // The name is appended even when empty, so FFieldNames gets one entry for every item handed
    // over.
    FFieldNames.push_back(Info.FieldName);
    // A date format needs a name because the list is keyed by it; with CheckDate false the matcher
    // is never asked.
    if (!Info.DateFormat.empty() && !Info.FieldName.empty() &&
        (!CheckDate || FDateFormatMatcher->IsDateField(Info.FieldName)))
        FDateFormats.SetValue(Info.FieldName, Info.DateFormat);
    if (!Info.NullValue.empty() && !Info.FieldName.empty())
        FNullValues.SetValue(Info.FieldName, Info.NullValue);
    if (Info.Flag)
        FFlaggedFields.push_back(Info.FieldName);
}

void TDestOptions::AddItem(const TDestItemInfo& Info)
{
    AddItemCore(Info, true);
}

void TDestOptions::AddItemUnchecked(const TDestItemInfo& Info)
{
    AddItemCore(Info, false);
}

std::string TDestOptions::GetFieldName(int Index) const
{
    return Index >= 0 && Index < static_cast<int>(FFieldNames.size()) ? FFieldNames[static_cast<std::size_t>(Index)]
                                                                      : std::string();
}

std::string TDestOptions::GetDateFormat(int Index) const
{
    std::string Name = GetFieldName(Index);
    // An index out of range and an unnamed column both give an empty name, and so an empty result
    // without a look-up.
    return Name.empty() ? std::string() : FDateFormats.Value(Name);
}

std::string TDestOptions::GetNullValue(int Index) const
{
    std::string Name = GetFieldName(Index);
    return Name.empty() ? std::string() : FNullValues.Value(Name);
}

void TDestOptions::ClearItems()
{
    FFieldNames.clear();
    FDateFormats.Clear();
    FNullValues.Clear();
    FFlaggedFields.clear();
}

void TDestOptions::PrepareConvert()
{
    Refresh();
    SelectDataWriter();
}

void TDestOptions::SetDateFormatMatcher(std::unique_ptr<TDateFormatMatcher> Matcher)
{
    // A null matcher is ignored; the constructor made one, so DateFormatMatcher always has an
    // object to dereference.
    if (Matcher)
        FDateFormatMatcher = std::move(Matcher);
}

} // namespace quill
