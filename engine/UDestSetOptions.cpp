/*
 * Wraps the session's single destination item. T1ItemDestSetOptions passes saving, loading,
 * comparing and describing on to the item options it owns. The constructor raises without them, so
 * FItemOptions is dereferenced without checks everywhere else.
 */
#include "engine/UDestSetOptions.h"

#include "platform/UQuillError.h"

namespace quill {

TDestSetOptions::TDestSetOptions(std::string DestType, std::unique_ptr<TDestOptions> ItemOptions)
    : FDestType(std::move(DestType)), FItemOptions(std::move(ItemOptions))
{
    if (!FItemOptions)
        throw EQuillError("TDestSetOptions.Create: no item options");
}

T1ItemDestSetOptions::T1ItemDestSetOptions(std::string DestType, std::unique_ptr<TDestOptions> ItemOptions)
    : TDestSetOptions(std::move(DestType), std::move(ItemOptions))
{
}

void T1ItemDestSetOptions::SaveToFile(const std::string& FileName, const std::string& Section)
{
    FItemOptions->SaveToFile(FileName, Section);
}

void T1ItemDestSetOptions::LoadFromIni(const TIniFile& Ini, const std::string& Section)
{
    FItemOptions->LoadFromIni(Ini, Section);
    // Refreshed right after loading, so a caller of LoadFromIni needs no separate Refresh.
    FItemOptions->Refresh();
}

bool T1ItemDestSetOptions::IsSame(const TDataConvertModel& Other) const
{
    auto* O = dynamic_cast<const T1ItemDestSetOptions*>(&Other);
    // Only another single-item set can be the same, and only when its item options are.
    return O != nullptr && FItemOptions->IsSame(*O->FItemOptions);
}

void T1ItemDestSetOptions::GetDescription(std::string& Text)
{
    TDataConvertModel::GetDescription(Text);
    Text += "\n" + FItemOptions->Description();
}

void T1ItemDestSetOptions::GetSetDesc(std::string& Text)
{
    FItemOptions->GetItemDesc(Text);
}

} // namespace quill
