#pragma once
// The source side of the wizard: the controller of one source item (a kind's source page) and
// the controllers of the source set, which own the item controller (1-to-1) or the choice
// controller and the first-file controller (N-to-1).
#include <memory>
#include <string>

#include "ui/UDataConvertController.h"

namespace quill {
class TSourceSetOptions;
class TNItemSourceSetOptions;
} // namespace quill

namespace quill::ui {

class TSourceController : public TDataConvertController {
public:
    std::string ClassName() const override { return "TSourceController"; }

    // --- virtual operations this class adds ---
    // SetType1To1 for a single source, SetTypeNTo1 for the first file of a set.
    virtual void SetSetType(const std::string& SetType) { FSetType = SetType; }
    // Points the source (options and page) at FileName.
    virtual void SetSourceFile(const std::string& FileName) = 0;

    const std::string& SetType() const { return FSetType; }

protected:
    std::string FSetType = "SetType1To1";
};

class TSourceSetController : public TDataConvertController {
public:
    explicit TSourceSetController(std::string ItemType) : FItemType(std::move(ItemType)) {}
    std::string ClassName() const override { return "TSourceSetController"; }
    // Keeps the source set options.
    void SetOptions(TDataConvertModel* Options) override;

    const std::string& ItemType() const { return FItemType; }
    TSourceSetOptions* SourceSet() const { return FSourceSet; }
    // The controller of the set's item source (the first file for a set); null when none.
    virtual TSourceController* ItemSourceController() const = 0;

protected:
    std::string FItemType;
    TSourceSetOptions* FSourceSet = nullptr;
};

// One source item, shown on the set's own page.
class T1ItemSourceSetController : public TSourceSetController {
public:
    // Source is the source controller of ItemType; owned.
    T1ItemSourceSetController(std::string ItemType, std::unique_ptr<TSourceController> Source);
    ~T1ItemSourceSetController() override;
    std::string ClassName() const override { return "T1ItemSourceSetController"; }

    // Also gives the item controller the set's item options.
    void SetOptions(TDataConvertModel* Options) override;
    // The item controller binds to this controller's own package.
    void InitUIForSubControllers() override;
    TSourceController* ItemSourceController() const override { return FSource.get(); }

private:
    std::unique_ptr<TSourceController> FSource;
};

// The items of a set (the files of a folder): a choice controller and, when the item kind has a
// first-file page, a source controller showing the set's first item.
class TNItemSourceSetController : public TSourceSetController {
public:
    // Both owned; ItemSource may be null. ItemSource gets the set type SetTypeNTo1.
    TNItemSourceSetController(std::string ItemType, std::string SetType, std::unique_ptr<TDataConvertController> Choice,
                              std::unique_ptr<TSourceController> ItemSource);
    ~TNItemSourceSetController() override;
    std::string ClassName() const override { return "TNItemSourceSetController"; }

    // The set's choice options to the choice controller, its item options to the item source.
    void SetOptions(TDataConvertModel* Options) override;
    // The package must be a TNItemSourceSetUIPackage: its choice part to the choice controller,
    // its item part to the item source controller.
    void InitUIForSubControllers() override;
    TSourceController* ItemSourceController() const override { return FItemSource.get(); }

    // The choice changed: the item source shows the choice's first file.
    void ChoiceChanged(TSender Sender);
    // Takes the choice page into the options (before the wizard leaves the folder page).
    void ApplyChoice();

    TDataConvertController& ChoiceController() { return *FChoice; }
    const std::string& SetType() const { return FSetType; }

private:
    std::string FSetType;
    std::unique_ptr<TDataConvertController> FChoice;
    std::unique_ptr<TSourceController> FItemSource;
    TNItemSourceSetOptions* FNItemSourceSet = nullptr;
};

} // namespace quill::ui
