/*
 * Owns the six option models of a convert session and drives them as one. The constructor builds
 * them through the factory and links the item map to both sets. FModels fixes the order for
 * saving, loading and comparing. Loading fills each model in turn and reports a source-set failure
 * as ESourceError. ConfigOne points the item map at one item and lends that item's options to the
 * shared convert item, which the record loop then prepares.
 */
#include "engine/UConvertSession.h"

#include "engine/UConvertItem.h"
#include "engine/UConvertMiscOptions.h"
#include "engine/UConvertRowsSelectOptions.h"
#include "engine/UConvertTypeOptions.h"
#include "engine/UDataConvertModel.h"
#include "engine/UDestSetOptions.h"
#include "engine/UItemMapOptions.h"
#include "engine/USourceOptions.h"
#include "engine/USourceSetOptions.h"
#include "logging/ULog.h"
#include "platform/UIniFile.h"
#include "platform/UQuillError.h"
#include "platform/UUrlText.h"
#include "text/UFileUtils.h"

namespace quill {

namespace {
constexpr const char* DefaultSection = "Convert";
} // namespace

TConvertSession::TConvertSession(std::unique_ptr<TConvertTypeOptions> ConvertType, TConvertModelFactory& Factory)
    : FFactory(Factory), FItem(std::make_unique<TConvertItem>())
{
    // Checked before any factory call, since each of those calls dereferences the convert type.
    if (!ConvertType)
        throw EQuillError("TConvertSession: no convert type.");
    auto SourceSet = Factory.NewSourceSetOptions(*ConvertType);
    auto DestSet = Factory.NewDestSetOptions(*ConvertType);
    auto ItemMap = Factory.NewItemMapOptions(*ConvertType);
    auto RowsSelect = std::make_unique<TConvertRowsSelectOptions>();
    auto Misc = std::make_unique<TConvertMiscOptions>();
    // The map gets plain pointers; the sets stay owned by FModels.
    ItemMap->SetSourceSet(SourceSet.get());
    ItemMap->SetDestSet(DestSet.get());

    FConvertType = ConvertType.get();
    FSourceSet = SourceSet.get();
    FDestSet = DestSet.get();
    FItemMap = ItemMap.get();
    FRowsSelect = RowsSelect.get();
    FMisc = Misc.get();
    // This push order is the save, load and compare order, and IsSame pairs models by position.
    FModels.push_back(std::move(ConvertType));
    FModels.push_back(std::move(SourceSet));
    FModels.push_back(std::move(DestSet));
    FModels.push_back(std::move(ItemMap));
    FModels.push_back(std::move(RowsSelect));
    FModels.push_back(std::move(Misc));
}

// The item map lends the sets; drop it before them, and the item before everything it points at.
TConvertSession::~TConvertSession()
{
    FItem.reset();
    // Popping from the back destroys Misc and RowsSelect first, then the item map, then the
    // destination and source sets, and the convert type last.
    while (!FModels.empty())
        FModels.pop_back();
}

const std::string& TConvertSession::SessionSection()
{
    // An empty section falls back to "Convert" on first use.
    if (FSection.empty())
        FSection = DefaultSection;
    return FSection;
}

void TConvertSession::SaveModels(const std::string& FileName)
{
    const std::string& Section = SessionSection();
    for (auto& Model : FModels)
        Model->SaveToFile(FileName, Section);
}

void TConvertSession::LoadFromFile(const std::string& FileName)
{
    const TIniFile Ini(FileName);
    LoadFromIni(Ini);
}

void TConvertSession::LoadFromIni(const TIniFile& Ini)
{
    const std::string& FileName = Ini.FileName();
    // The base session loads from the same file name first; the section is read only after that.
    TTaskSession::LoadFromFile(FileName);
    const std::string& Section = SessionSection();
    for (auto& Model : FModels) {
        try {
            Model->LoadFromIni(Ini, Section);
            Model->Refresh();
        } catch (const ESourceError&) {
            throw;
        } catch (const std::exception& E) {
            // Loading the source reads it (and may download it): what fails there is the item's
            // source, not the session file.
            if (Model.get() == FSourceSet)
                throw ESourceError(E.what());
            throw;
        }
    }
    // This is reached only when every model has loaded.
    if (FConvertType->ConvertType.empty())
        FConvertType->ConvertType = FFactory.GetConvertTypeByExt(ExtractFileExt(FileName));
}

bool TConvertSession::IsSame(const TTaskSession& Other) const
{
    const auto* O = dynamic_cast<const TConvertSession*>(&Other);
    // A session of another kind, or with a different model count, is never the same.
    if (O == nullptr || O->FModels.size() != FModels.size())
        return false;
    for (std::size_t I = 0; I < FModels.size(); ++I)
        if (!FModels[I]->IsSame(*O->FModels[I]))
            return false;
    return true;
}

bool TConvertSession::IsBlank()
{
    if (!FFileName.empty())
        return false;
    // For an unsaved session, an empty destination set description counts as blank before the item
    // count is asked.
    if (FDestSet->SetDesc().empty())
        return true;
    return GetItemCount() == 0;
}

std::unique_ptr<TTaskSession> TConvertSession::CreateNew()
{
    std::unique_ptr<TConvertTypeOptions> Type = FConvertType->Clone();
    // An empty source or destination type is filled from the one CreateByConvertType derives from
    // the convert type's name; a type already set is kept.
    if (Type->SourceType.empty() || Type->DestType.empty()) {
        auto Derived = TConvertTypeOptions::CreateByConvertType(Type->ConvertType);
        if (Type->SourceType.empty())
            Type->SourceType = Derived->SourceType;
        if (Type->DestType.empty())
            Type->DestType = Derived->DestType;
    }
    return FFactory.NewSession(std::move(Type));
}

void TConvertSession::GetDescription(std::string& Text)
{
    Text = "From : " + FSourceSet->SetDesc() + "\n" + "To : " + FDestSet->SetDesc();
}

int32_t TConvertSession::GetItemCount()
{
    return FItemMap->GetItemCount();
}

void TConvertSession::ConfigOne(int32_t Index)
{
    FItemMap->ConfigItem(Index);
    // Every model's description passes through StripUrlUserInfo before it is logged.
    for (auto& Model : FModels)
        TLog::Logger().Debug(StripUrlUserInfo(Model->Description()));

    // The item is lent the current item's options from both sets, plus the shared rows and misc
    // options; these pointers change with each ConfigOne.
    FItem->FIsMultiItem = GetItemCount() > 1;
    FItem->FConvertType = FConvertType;
    FItem->FSourceOptions = &FSourceSet->ItemOptions();
    FItem->FDestOptions = &FDestSet->ItemOptions();
    FItem->FRowsSelect = FRowsSelect;
    FItem->FMisc = FMisc;

    // File sources answer "url" and "datafile"; other sources leave the texts empty. The local
    // file of a URL source is checked too: log lines appended to it would spoil the source.
    std::string Url;
    std::string DataFile;
    FSourceSet->ItemOptions().GetParam("url", Url);
    FSourceSet->ItemOptions().GetParam("datafile", DataFile);
    // The comparison is exact text, and an empty log-file name never conflicts.
    if (!FMisc->FLogFile.empty() && (FMisc->FLogFile == Url || FMisc->FLogFile == DataFile))
        throw EQuillError("Log File can not set to Source Data File.");
}

bool TConvertSession::CanConvertCurrent()
{
    return FItem->CanConvert();
}

void TConvertSession::GetItemSourceName(std::string& Text)
{
    FSourceSet->ItemOptions().GetShortName(Text);
}

void TConvertSession::GetItemDestName(std::string& Text)
{
    FDestSet->ItemOptions().GetItemName(Text);
}

} // namespace quill
