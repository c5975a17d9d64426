#pragma once
// The destination side of the wizard: the controller of one destination item (a kind's
// destination page) and the destination set controller that owns it.
#include <memory>
#include <string>

#include "ui/UDataConvertController.h"

namespace quill {
class TDestOptions;
class TDestSetOptions;
class TSourceOptions;
class TSourceSetOptions;
} // namespace quill

namespace quill::ui {

class TDestController : public TDataConvertController {
public:
    std::string ClassName() const override { return "TDestController"; }
    // Keeps the destination item options.
    void SetOptions(TDataConvertModel* Options) override;

    // --- virtual operations this class adds ---
    // The source changed (another file, other columns): propose and refresh.
    virtual void SourceChanged() = 0;
    // Shows what the last run wrote (the table's rows, the SQL file).
    virtual void ViewResult() = 0;
    // The item's source options (lent), for proposals from the source's columns and rows.
    virtual void SetSourceOptions(TSourceOptions* Options) { FSourceOptions = Options; }

    TDestOptions* DestOptions() const { return FDestOptions; }
    TSourceOptions* SourceOptions() const { return FSourceOptions; }

protected:
    TDestOptions* FDestOptions = nullptr;
    TSourceOptions* FSourceOptions = nullptr;
};

class TDestSetController : public TDataConvertController {
public:
    explicit TDestSetController(std::string ItemType) : FItemType(std::move(ItemType)) {}
    std::string ClassName() const override { return "TDestSetController"; }
    // Keeps the destination set options.
    void SetOptions(TDataConvertModel* Options) override;

    // --- virtual operations this class adds ---
    virtual void SetSourceSet(TSourceSetOptions* SourceSet) { FSourceSet = SourceSet; }
    virtual void SourceChanged() = 0;
    virtual void ViewResult() = 0;

    const std::string& ItemType() const { return FItemType; }
    TDestSetOptions* DestSet() const { return FDestSet; }
    TSourceSetOptions* SourceSet() const { return FSourceSet; }

protected:
    std::string FItemType;
    TSourceSetOptions* FSourceSet = nullptr;
    TDestSetOptions* FDestSet = nullptr;
};

// One destination item, shown on the set's own page.
class T1ItemDestSetController : public TDestSetController {
public:
    // Dest is the destination controller of ItemType; owned.
    T1ItemDestSetController(std::string ItemType, std::unique_ptr<TDestController> Dest);
    ~T1ItemDestSetController() override;
    std::string ClassName() const override { return "T1ItemDestSetController"; }

    // Also gives the item controller the destination item options.
    void SetOptions(TDataConvertModel* Options) override;
    // Also gives the item controller the source set's item options.
    void SetSourceSet(TSourceSetOptions* SourceSet) override;
    // The item controller binds to this controller's own package.
    void InitUIForSubControllers() override;
    void SourceChanged() override;
    void ViewResult() override;

    TDestController* DestController() const { return FDest.get(); }

private:
    std::unique_ptr<TDestController> FDest;
};

} // namespace quill::ui
