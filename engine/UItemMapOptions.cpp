/*
 * Implements the item maps: two maps of the same class are always the same, the item count comes
 * from the source set, and the N-to-1 map tells the destination each item's position.
 */
#include "engine/UItemMapOptions.h"

#include "engine/UDestSetOptions.h"
#include "engine/USourceSetOptions.h"

namespace quill {

bool TItemMapOptions::IsSame(const TDataConvertModel& Other) const
{
    return Other.ClassName() == ClassName();
}

int32_t TItemMapOptions::GetItemCount()
{
    return FSourceSet ? FSourceSet->GetItemCount() : 0;
}

void TNTo1ItemMapOptions::ConfigItem(int32_t Index)
{
    if (FSourceSet)
        FSourceSet->ConfigItem(Index);
    if (FDestSet) {
        TDestOptions& Dest = FDestSet->ItemOptions();
        Dest.FIsNTo1Item = true;
        Dest.FIsFirstItem = Index == 0;
        // With 3 items, Index 0 is first and Index 2 last; a single item is both.
        Dest.FIsLastItem = GetItemCount() == Index + 1;
    }
}

} // namespace quill
