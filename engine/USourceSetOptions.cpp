/*
 * Implements the two source-set shapes. The one-item set forwards saving, loading, comparison and
 * description to its item options. The N-item set splits each call between its choice and the same
 * owned item options. At construction it marks the item options as N-to-1, and ConfigItem repoints
 * them at one item before that item is used. Loading reads the choice first, so the first file is
 * known by the time the item options are pointed at it and refreshed.
 */
#include "engine/USourceSetOptions.h"

#include "platform/UIniFile.h"
#include "platform/UQuillError.h"
#include "text/UFileUtils.h"

namespace quill {

TSourceSetOptions::TSourceSetOptions(std::string SourceType, std::unique_ptr<TSourceOptions> ItemOptions)
    : FSourceType(std::move(SourceType)), FItemOptions(std::move(ItemOptions))
{
    // Null is refused here because every method below dereferences FItemOptions without a check.
    if (!FItemOptions)
        throw EQuillError("TSourceSetOptions.Create: no item options");
}

// --- one item ---

T1ItemSourceSetOptions::T1ItemSourceSetOptions(std::string SourceType, std::unique_ptr<TSourceOptions> ItemOptions)
    : TSourceSetOptions(std::move(SourceType), std::move(ItemOptions))
{
}

void T1ItemSourceSetOptions::SaveToFile(const std::string& FileName, const std::string& Section)
{
    FItemOptions->SaveToFile(FileName, Section);
}

void T1ItemSourceSetOptions::LoadFromIni(const TIniFile& Ini, const std::string& Section)
{
    FItemOptions->LoadFromIni(Ini, Section);
    // The refresh follows the load so the item options reflect the source that the INI section
    // named.
    FItemOptions->Refresh();
}

bool T1ItemSourceSetOptions::IsSame(const TDataConvertModel& Other) const
{
    auto* O = dynamic_cast<const T1ItemSourceSetOptions*>(&Other);
    // The cast yields null for any other set shape, so an N-item set never equals a one-item set,
    // even with equal item options.
    return O != nullptr && FItemOptions->IsSame(*O->FItemOptions);
}

void T1ItemSourceSetOptions::GetDescription(std::string& Text)
{
    TDataConvertModel::GetDescription(Text);
    Text += "\n" + FItemOptions->Description();
}

void T1ItemSourceSetOptions::GetSetDesc(std::string& Text)
{
    FItemOptions->GetDesc(Text);
}

// --- one item per file ---

TNItemSourceSetOptions::TNItemSourceSetOptions(std::string SourceType, std::unique_ptr<TSourceOptions> ItemOptions,
                                               std::unique_ptr<TSourceSetChoiceOptions> Choice)
    : TSourceSetOptions(std::move(SourceType), std::move(ItemOptions)), FChoice(std::move(Choice))
{
    // Null is refused for the same reason: every method below dereferences FChoice without a
    // check.
    if (!FChoice)
        throw EQuillError("TNItemSourceSetOptions.Create: no source set choice options");
    FItemOptions->FSetType = SetTypeNTo1;
}

void TNItemSourceSetOptions::SaveToFile(const std::string& FileName, const std::string& Section)
{
    // The choice and the item options write into one section, with the item options written
    // second.
    FChoice->SaveToFile(FileName, Section);
    FItemOptions->SaveToFile(FileName, Section);
}

void TNItemSourceSetOptions::LoadFromIni(const TIniFile& Ini, const std::string& Section)
{
    // The choice is loaded first so that FirstFile below sees the loaded folder rather than the
    // previous one.
    FChoice->LoadFromIni(Ini, Section);
    // Files written before column settings existed keep the defaults of the item options.
    if (Ini.ValueExists(Section, "MapColumns"))
        FItemOptions->LoadFromIni(Ini, Section);
    // A folder that holds no file (yet) still loads, so the session can be opened and edited;
    // reading the structure of a file that is not there would fail the whole load.
    std::string First = FChoice->FirstFile();
    if (First.empty())
        return;
    FItemOptions->SetSource(First);
    FItemOptions->Refresh();
}

bool TNItemSourceSetOptions::IsSame(const TDataConvertModel& Other) const
{
    auto* O = dynamic_cast<const TNItemSourceSetOptions*>(&Other);
    // Because of short-circuit evaluation, the item options are compared only after the choices
    // match.
    return O != nullptr && FChoice->IsSame(*O->FChoice) && FItemOptions->IsSame(*O->FItemOptions);
}

void TNItemSourceSetOptions::Refresh()
{
    // Only the choice is rescanned; the item options keep pointing at whatever file they last read
    // until ConfigItem or a load repoints them.
    FChoice->Refresh();
}

void TNItemSourceSetOptions::GetDescription(std::string& Text)
{
    TDataConvertModel::GetDescription(Text);
    Text += "\n" + FChoice->Description() + "\n" + FItemOptions->Description();
}

void TNItemSourceSetOptions::AfterConvert(const std::vector<std::string>& Files)
{
    FChoice->AfterConvert(Files);
}

void TNItemSourceSetOptions::ConfigItem(int32_t Index)
{
    FChoice->ConfigItemOptions(*FItemOptions, Index);
    if (!FItemOptions->FMapColumns)
        FItemOptions->ClearSelection();
    // Refreshing after repointing makes the item options read the newly chosen item instead of
    // keeping the previous file's structure.
    FItemOptions->Refresh();
}

int32_t TNItemSourceSetOptions::GetItemCount()
{
    return FChoice->GetItemCount();
}

void TNItemSourceSetOptions::GetSetDesc(std::string& Text)
{
    FChoice->GetDataFolder(Text);
}

int32_t TNItemSourceSetOptions::IndexOfFile(const std::string& Name)
{
    return FChoice->IndexOfFile(Name);
}

const std::vector<std::string>& TNItemSourceSetOptions::GetRelativeNames()
{
    return FChoice->GetRelativeNames();
}

std::string TNItemSourceSetOptions::GetItemTableName(const std::string& Name)
{
    std::string Text;
    FChoice->GetItemTableName(Name, Text);
    return Text;
}

} // namespace quill
