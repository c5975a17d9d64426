// The wizard framework's base: packages find controls by name, views stay quiet while they are
// filled, controllers chain validation, loading and saving.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "engine/UDataConvertModel.h"
#include "logging/ULog.h"
#include "tests/support/UTestSupport.h"
#include "tests/ui/UUiTestSupport.h"
#include "ui/UDataConvertController.h"
#include "ui/UDataConvertView.h"
#include "ui/UUIPackage.h"

using namespace quill;
using namespace quill::ui;
using quill::test::MessageOf;

namespace {

// A page carrying "edtName" (line edit) and "cbFlag" (check box).
std::unique_ptr<QWidget> MakePage(const QString& EditClassName = "QLineEdit")
{
    // Runs before the first widget is made.
    test::TestApp();
    auto Page = std::make_unique<QWidget>();
    Page->setObjectName("TestPage");
    // The combo box variant gives edtName the wrong class, which the binding test must reject.
    QWidget* Edit = EditClassName == "QLineEdit" ? static_cast<QWidget*>(new QLineEdit(Page.get()))
                                                 : static_cast<QWidget*>(new QComboBox(Page.get()));
    Edit->setObjectName("edtName");
    auto* Flag = new QCheckBox(Page.get());
    Flag->setObjectName("cbFlag");
    return Page;
}

// Requires edtName and takes cbFlag and cbExtra only when present; no page made here carries
// cbExtra.
class TNamePackage : public TPartUIPackage {
public:
    void Bind(QWidget& Owner) override
    {
        Name = FindRequired<QLineEdit>(Owner, "edtName");
        Flag = FindOptional<QCheckBox>(Owner, "cbFlag");
        Extra = FindOptional<QCheckBox>(Owner, "cbExtra");
    }
    std::string ClassName() const override { return "TNamePackage"; }
    QLineEdit* Name = nullptr;
    QCheckBox* Flag = nullptr;
    QCheckBox* Extra = nullptr;
};

// Requires a control that no page has; without its own ClassName it also serves as a package of
// the wrong class in the cast test.
class TMissingPackage : public TPartUIPackage {
public:
    void Bind(QWidget& Owner) override { FindRequired<QLineEdit>(Owner, "edtNoSuch"); }
};

// Saving and loading do nothing; Refresh only counts calls, so tests can see when a change
// refreshed the options.
class TNameOptions : public TDataConvertModel {
public:
    void SaveToFile(const std::string&, const std::string&) override {}
    void LoadFromIni(const TIniFile&, const std::string&) override {}
    bool IsSame(const TDataConvertModel&) const override { return true; }
    void Refresh() override { ++Refreshes; }
    std::string ClassName() const override { return "TNameOptions"; }
    std::string Name;
    int Refreshes = 0;
};

class TNameView : public TDataConvertView {
public:
    // The registration key "edtName.OnChange" is what EventKeys lists; each text change is
    // forwarded to NotifyChange with the line edit as sender.
    explicit TNameView(TNamePackage& Package) : FPackage(Package)
    {
        RegisterEvent(Package.Name, "OnChange", &QLineEdit::textChanged, [this](TSender S) { NotifyChange(S); });
    }
    // Counts calls, so tests can see whether a parent got this far, and fails on an empty name.
    bool Validate() override
    {
        ++Validations;
        return !FPackage.Name->text().isEmpty();
    }
    TNamePackage& FPackage;
    int Validations = 0;
};

class TNameController : public TDataConvertController {
public:
    void CreateView() override
    {
        // Fails with a cast error when the bound package is not a TNamePackage.
        auto* Package = UIPackageCast<TNamePackage>(FUIPackage, "TPartUIPackage", "TNamePackage");
        SetView(std::make_unique<TNameView>(*Package));
    }
    void SetOptions(TDataConvertModel* Options) override
    {
        // The base stores the options first; the typed pointer is only a checked view of them.
        TDataConvertController::SetOptions(Options);
        FNameOptions = OptionsCast<TNameOptions>(Options, "TNameOptions");
    }
    // FailLoad throws before any control changes, to test how the base reports load failures.
    void OptionsToView() override
    {
        if (FailLoad)
            throw EQuillError("no such key");
        // setText below emits textChanged; while Quiet lives the view ignores it, so loading does
        // not look like user input.
        TViewEventsDisabled Quiet(View());
        Package().Name->setText(QString::fromStdString(FNameOptions->Name));
    }
    // FailSave throws before the options change, to test save failures.
    void ViewToOptions() override
    {
        if (FailSave)
            throw EQuillError("disk full");
        FNameOptions->Name = Package().Name->text().toStdString();
    }
    bool CheckOptions() override
    {
        // Counts calls and returns the result a test sets.
        ++Checks;
        return CheckResult;
    }
    std::string ClassName() const override { return "TNameController"; }
    // Relies on CreateView having accepted the package as a TNamePackage.
    TNamePackage& Package() { return *static_cast<TNamePackage*>(FUIPackage); }
    TNameView& NameView() { return *static_cast<TNameView*>(View()); }

    TNameOptions* FNameOptions = nullptr;
    bool FailLoad = false;
    bool FailSave = false;
    bool CheckResult = true;
    int Checks = 0;
};

// A parent with two name controllers, each bound to its own page.
class TPairController : public TDataConvertController {
public:
    // The children's changes are passed to ViewChanged, so the pair's own OnChange hears them with
    // the child's sender.
    TPairController()
    {
        AddSubController(First);
        AddSubController(Second);
        First.SetOnChange([this](TSender S) { ViewChanged(S); });
        Second.SetOnChange([this](TSender S) { ViewChanged(S); });
    }
    // Called when the pair is bound; each child gets its own package here, since the pair itself
    // is bound with nullptr.
    void InitUIForSubControllers() override
    {
        First.BindUIPackage(&FirstPackage);
        Second.BindUIPackage(&SecondPackage);
    }
    std::string ClassName() const override { return "TPairController"; }
    TNameController First, Second;
    TNamePackage FirstPackage, SecondPackage;
};

// Has a child but does not override InitUIForSubControllers, so binding it fails.
class TBareParent : public TDataConvertController {
public:
    TBareParent() { AddSubController(Child); }
    std::string ClassName() const override { return "TBareParent"; }
    TNameController Child;
};

} // namespace

TEST(UIPackage, BindingFindsControlsByNameAndRejectsMissingOrWrongClass)
{
    auto Page = MakePage();
    TNamePackage Package;
    Package.Bind(*Page);
    EXPECT_EQ(Package.Name->objectName(), "edtName");
    EXPECT_NE(Package.Flag, nullptr);
    EXPECT_EQ(Package.Extra, nullptr) << "an optional control that is absent is none";

    TMissingPackage Missing;
    // The message names both the control and the page's object name.
    EXPECT_EQ(MessageOf([&] { Missing.Bind(*Page); }), "Can not find 'edtNoSuch' in 'TestPage'");

    auto WrongPage = MakePage("QComboBox");
    TNamePackage Wrong;
    try {
        Wrong.Bind(*WrongPage);
        FAIL() << "a combo box bound as a line edit";
    } catch (const EInvalidCast& E) {
        EXPECT_NE(std::string(E.what()).find("'edtName'"), std::string::npos) << E.what();
        EXPECT_NE(std::string(E.what()).find("QComboBox"), std::string::npos) << E.what();
    }
}

TEST(UIPackage, DowncastOfAnotherPackageClassNamesBothTypes)
{
    TMissingPackage Other;
    EXPECT_EQ(MessageOf([&] {
                  // The real type comes from ClassName, which TMissingPackage leaves to its base.
                  UIPackageCast<TNamePackage>(static_cast<TPartUIPackage*>(&Other), "TPartUIPackage",
                                              "TNItemSourceSetUIPackage");
              }),
              "Cast Error: TPartUIPackage to TNItemSourceSetUIPackage, Real type: TPartUIPackage");
    TNameOptions Options;
    TDataConvertModel* Model = &Options;
    // A matching ClassName returns the same object, now typed.
    EXPECT_EQ(OptionsCast<TNameOptions>(Model, "TNameOptions"), &Options);
}

TEST(DataConvertView, FillingWithEventsDisabledRaisesNoChangeButUserInputDoes)
{
    auto Page = MakePage();
    TNamePackage Package;
    Package.Bind(*Page);
    TNameOptions Options;
    Options.Name = "from the session";
    TNameController Controller;
    Controller.SetOptions(&Options);
    Controller.BindUIPackage(&Package);
    std::vector<TSender> Changes;
    Controller.SetOnChange([&](TSender S) { Changes.push_back(S); });
    EXPECT_EQ(Controller.View()->EventKeys(), QStringList{"edtName.OnChange"});

    // Loading runs OptionsToView, which fills the edit while events are off.
    Controller.LoadSessionOptions();
    EXPECT_EQ(Package.Name->text(), "from the session");
    EXPECT_TRUE(Changes.empty()) << "filling from the options must not look like user input";
    EXPECT_FALSE(Controller.View()->EventsDisabled());

    // Typed input reaches NotifyChange, which copies the view into the options, refreshes them
    // once and then calls OnChange.
    Package.Name->setText("typed");
    ASSERT_EQ(Changes.size(), 1u);
    EXPECT_EQ(Changes[0], Package.Name) << "the control that was used is the sender";
    EXPECT_EQ(Options.Name, "typed") << "a change copies the view into the options first";
    EXPECT_EQ(Options.Refreshes, 1);

    {
        // Nested quiet scopes: the inner one must not re-enable the events early.
        TViewEventsDisabled Outer(Controller.View());
        {
            TViewEventsDisabled Inner(Controller.View());
        }
        // Still quiet after Inner ends, so the disabled state counts nesting rather than being a
        // plain flag.
        Package.Name->setText("still quiet");
    }
    EXPECT_EQ(Changes.size(), 1u);
    Package.Name->setText("heard again");
    EXPECT_EQ(Changes.size(), 2u);
}

TEST(DataConvertController, ValidityStopsAtTheFirstFailure)
{
    auto PageA = MakePage();
    auto PageB = MakePage();
    TPairController Pair;
    Pair.FirstPackage.Bind(*PageA);
    Pair.SecondPackage.Bind(*PageB);
    TNameOptions A, B;
    Pair.First.SetOptions(&A);
    Pair.Second.SetOptions(&B);
    // Binding the pair with nullptr gives the children their packages through
    // InitUIForSubControllers.
    Pair.BindUIPackage(nullptr);
    Pair.FirstPackage.Name->setText("a");
    Pair.SecondPackage.Name->setText("b");

    struct TCase {
        const char* What;
        bool FirstViewValid, FirstCheck, SecondCheck;
        bool Valid;
        int FirstChecks, SecondValidations;
    };
    // Checked in order: first view, first options, second view, second options; in the third case
    // the first options fail, so the second view is never validated.
    const TCase Cases[] = {
        {"all valid", true, true, true, true, 1, 1},
        {"first view invalid: its options and the second are not asked", false, true, true, false, 0, 0},
        {"first options invalid: the second is not asked", true, false, true, false, 1, 0},
        {"second options invalid", true, true, false, false, 1, 1},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.What);
        Pair.FirstPackage.Name->setText(C.FirstViewValid ? "a" : "");
        Pair.First.CheckResult = C.FirstCheck;
        Pair.Second.CheckResult = C.SecondCheck;
        Pair.First.Checks = 0;
        Pair.Second.NameView().Validations = 0;
        EXPECT_EQ(Pair.IsValid(), C.Valid);
        EXPECT_EQ(Pair.First.Checks, C.FirstChecks);
        EXPECT_EQ(Pair.Second.NameView().Validations, C.SecondValidations);
    }
}

TEST(DataConvertController, SubControllerChangesReachTheOwnerAndApplySavesThenNotifies)
{
    auto PageA = MakePage();
    auto PageB = MakePage();
    TPairController Pair;
    Pair.FirstPackage.Bind(*PageA);
    Pair.SecondPackage.Bind(*PageB);
    TNameOptions A, B;
    Pair.First.SetOptions(&A);
    Pair.Second.SetOptions(&B);
    Pair.BindUIPackage(nullptr);
    std::vector<TSender> Changes;
    Pair.SetOnChange([&](TSender S) { Changes.push_back(S); });

    Pair.SecondPackage.Name->setText("second");
    ASSERT_EQ(Changes.size(), 1u);
    EXPECT_EQ(Changes[0], Pair.SecondPackage.Name);
    EXPECT_EQ(B.Name, "second");

    // Blocked signals keep this edit from reaching the options, so only Apply can copy it.
    Pair.FirstPackage.Name->blockSignals(true);
    Pair.FirstPackage.Name->setText("first");
    Pair.FirstPackage.Name->blockSignals(false);
    Pair.Apply();
    EXPECT_EQ(A.Name, "first") << "Apply saves every sub-controller";
    ASSERT_EQ(Changes.size(), 2u);
    // After saving, Apply notifies once with no sender.
    EXPECT_EQ(Changes[1], nullptr);
}

TEST(DataConvertController, LoadAndSaveFailuresAreLoggedAndReportedPlainly)
{
    auto Page = MakePage();
    TNameOptions Options;
    TNameController Controller;
    TNamePackage Package;
    Package.Bind(*Page);
    Controller.SetOptions(&Options);
    Controller.BindUIPackage(&Package);

    Controller.FailLoad = true;
    // The thrown text is replaced by a fixed message naming the failed step.
    EXPECT_EQ(MessageOf([&] { Controller.LoadSessionOptions(); }), "Can not load session");
    Controller.FailLoad = false;
    Controller.FailSave = true;
    EXPECT_EQ(MessageOf([&] { Controller.SaveSessionOptions(); }), "Can not save session");

    TBareParent Bare;
    // The message names the class that lacks the override.
    EXPECT_EQ(MessageOf([&] { Bare.BindUIPackage(nullptr); }),
              "Should inherited InitUIForSubControllers for TBareParent");
}
