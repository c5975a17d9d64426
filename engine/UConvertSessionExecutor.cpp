/*
 * Drives a convert session through its items. Execute checks the session and gives the batch
 * outputer and the convert outputer the item count and the converter's status. DoExecute then
 * configures each item by index, runs the grid data converter on it, grades the outcome through
 * ItemResult and reports it. When configuring or converting one item throws, the failure is
 * reported and the loop goes on to the next item. FStopped is shared with the converter, so Stop
 * ends both the record loop and the item loop; DoExecute clears the flag afterwards.
 */
#include "engine/UConvertSessionExecutor.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>

#include "engine/UBatchOutputer.h"
#include "engine/UConvertItem.h"
#include "engine/UConvertOutputer.h"
#include "engine/UConvertSession.h"
#include "engine/UConvertTypeOptions.h"
#include "engine/UGridDataConverter.h"
#include "engine/UItemMapOptions.h"
#include "engine/USourceOptions.h"
#include "engine/USourceSetOptions.h"
#include "logging/ULog.h"
#include "platform/UFolders.h"
#include "platform/UQuillError.h"
#include "platform/UStrings.h"
#include "platform/UUrlText.h"
#include "text/UFileUtils.h"

namespace quill {

TConvertSessionExecutor::TConvertSessionExecutor() : FConverter(std::make_unique<TGridDataConverter>())
{
    // The converter polls the executor's own stop flag, so Stop takes effect inside the record
    // loop as well as between items; both are members, so the flag outlives neither.
    FConverter->SetStopRequest(&FStopped);
}

TConvertSessionExecutor::~TConvertSessionExecutor() = default;

std::string TConvertSessionExecutor::ItemsWord(const std::string& DestType)
{
    return SameText(DestType, "Table") ? "files" : "items";
}

void TConvertSessionExecutor::SetSession(TTaskSession* Session)
{
    // A null session is accepted and clears the converter's item. A non-null session of another
    // class throws before the base stores anything, so the previous session stays in place.
    auto* Convert = dynamic_cast<TConvertSession*>(Session);
    if (Session != nullptr && Convert == nullptr)
        throw EQuillError("TConvertSessionExecutor.SetSession: not a convert session.");
    TSessionExecutor::SetSession(Session);
    FConvertSession = Convert;
    FConverter->SetItem(Convert != nullptr ? &Convert->Item() : nullptr);
}

void TConvertSessionExecutor::SetOutputer(TOutputer* Outputer)
{
    // The check comes before the base stores the outputer, so a rejected outputer leaves the
    // previous one set.
    auto* Convert = dynamic_cast<TConvertOutputer*>(Outputer);
    if (Outputer != nullptr && Convert == nullptr)
        throw EQuillError("TConvertSessionExecutor.SetOutputer: not a convert outputer.");
    TSessionExecutor::SetOutputer(Outputer);
    FConvertOutputer = Convert;
}

void TConvertSessionExecutor::SetIdleCallback(std::function<void()> OnIdle)
{
    FConverter->SetIdleCallback(std::move(OnIdle));
}

void TConvertSessionExecutor::WriteLine(const std::string& Text)
{
    // FOutputer is the base class's outputer; with none set, the line is dropped.
    if (FOutputer != nullptr)
        FOutputer->WriteLine(Text);
}

void TConvertSessionExecutor::Output(const std::string& Text)
{
    // Output goes both to the outputer and to the debug log, while WriteLine reaches the outputer
    // only.
    WriteLine(Text);
    TLog::Logger().Debug(Text);
}

bool TConvertSessionExecutor::Execute()
{
    // The dump runs before the null-session check; it returns early by itself when there is no
    // session.
    DumpRecentSession();
    bool Result = false;
    // Execute returns true whenever DoExecute ends without throwing, even if every item failed,
    // because item failures are caught inside DoExecute. The after-run check runs on both paths.
    try {
        if (FConvertSession == nullptr)
            throw EQuillError("TConvertSessionExecutor.Execute: no session.");
        FItemCount = FConvertSession->GetItemCount();
        if (FBatchOutputer != nullptr) {
            FBatchOutputer->Reset();
            FBatchOutputer->SetItemCount(FItemCount);
        }
        if (FConvertOutputer != nullptr) {
            FConvertOutputer->SetStatus(&FConverter->Status());
            FConvertOutputer->Attach();
        }
        DoExecute();
        Result = true;
    } catch (const std::exception& E) {
        WriteLine(E.what());
        TLog::Logger().Error(std::string("In TConvertSessionExecutor.Execute, ") + E.what());
    }
    if (FAfterRunCheck)
        FAfterRunCheck();
    return Result;
}

void TConvertSessionExecutor::Stop()
{
    // The flag stops DoExecute's loop before the next item, and FConverter->Stop acts on the
    // record loop of the item that is running.
    FStopped = true;
    FConverter->Stop();
    WriteLine("Stopped");
}

void TConvertSessionExecutor::DoExecute()
{
    TConvertSession& Session = *FConvertSession;
    // A destination type of "Table" (any case) makes the summary count "files"; any other type
    // counts "items".
    const std::string Word = ItemsWord(Session.ConvertType().DestType);
    FTotal = 0;
    std::vector<std::string> FailedItems;
    // What the source set moves after the run: the succeeded items' files themselves, not
    // their descriptions (an RDF source describes itself with its data mode).
    std::vector<std::string> SucceededFiles;
    Session.Item().ResetRun();
    TConvertStatus& Status = FConverter->Status();

    Output("Start Convert");
    int32_t Index = 0;
    // Index is kept after the loop. After a stop it equals the number of items started, which the
    // summary prints as converted.
    for (; Index < FItemCount && !FStopped; ++Index) {
        std::string ItemName;
        try {
            // Both calls are inside the try, so a failure in either is reported. ItemName may
            // still be empty then, and the index names the item instead.
            Session.ConfigOne(Index);
            Session.SourceSet().ItemOptions().GetDesc(ItemName);
        } catch (const std::exception& E) {
            ReportItemFailure(E.what(), "ConvertSession.ConfigOne(" + std::to_string(Index) + ")");
            if (ItemName.empty())
                ItemName = "Item on index: " + std::to_string(Index);
            FailedItems.push_back(ItemName);
            continue;
        }
        // An item the session declines gets no result. It is neither failed nor sent to the batch
        // outputer, but it still counts towards Index.
        if (!Session.CanConvertCurrent())
            continue;
        try {
            FConverter->Execute();
        } catch (const std::exception& E) {
            // The converter's current step names where it failed, with the exception text as the
            // fallback. It goes only to the debug log, together with the loop count.
            const std::string Reason = FConverter->Step().empty() ? std::string(E.what()) : FConverter->Step();
            TLog::Logger().Debug("MaybeExceptReason: " + Reason +
                                 " , DataIndex: " + std::to_string(FConverter->LoopCount()) + ". ");
            ReportItemFailure(E.what(), "GridDataConverter.Execute");
            FailedItems.push_back(ItemName);
            continue;
        }
        Session.ItemMap().AfterConfigItem(Index);
        // FTotal adds up the converted count that the status holds for each item.
        FTotal += Status.FConverted;
        const std::optional<TItemResult> Result = ItemResult(ItemName);
        // A nullopt result, already reported as Failed inside ItemResult, compares unequal to
        // Success. It is listed as failed here but not sent to the batch outputer a second time.
        if (Result != TItemResult::Success) {
            FailedItems.push_back(ItemName);
        } else {
            std::string File;
            // A succeeded item is recorded by its "datafile" parameter, or by its description when
            // that parameter is empty.
            Session.SourceSet().ItemOptions().GetParam("datafile", File);
            SucceededFiles.push_back(File.empty() ? ItemName : File);
        }
        if (Result)
            NotifyBatchOutputer(*Result);
    }
    FinishOpenWriter();
    // Cleared so that the next Execute starts with the flag off.
    FStopped = false;

    Output("Total Convert Records: " + std::to_string(FTotal));
    Output("End Convert");
    // The per-item summary prints only when there is more than one item. Example: 5 items, stopped
    // after 3 started with 1 failed gives Converted 3, Succeeded 2, Failed 1. An item declined by
    // CanConvertCurrent counts as succeeded in this arithmetic.
    if (FItemCount > 1) {
        const auto Failed = static_cast<int32_t>(FailedItems.size());
        Output("Total " + std::to_string(FItemCount) + " " + Word);
        Output("Converted " + std::to_string(Index) + " " + Word);
        Output("Succeeded " + std::to_string(Index - Failed) + " " + Word);
        Output("Failed (partly) " + std::to_string(Failed) + " " + Word);
        if (Failed > 0) {
            Output("Failed (partly) " + Word + ":");
            for (const auto& Name : FailedItems)
                Output(Name);
        }
    }
    if (FBatchOutputer != nullptr)
        FBatchOutputer->SetTotalRecords(FTotal);
    // Runs after a stop or after failures too, with the files of the succeeded items only.
    Session.SourceSet().AfterConvert(SucceededFiles);
}

std::optional<TItemResult> TConvertSessionExecutor::ItemResult(const std::string& ItemName)
{
    const TConvertStatus& Status = FConverter->Status();
    TSourceOptions& Source = FConvertSession->SourceSet().ItemOptions();
    // Skips are counted only when the item has a data reader. Example: 3 skipped with 0 converted
    // and 0 errors gives nullopt (Failed); with 10 converted it gives Partly; no skips but 2
    // errors gives Partly.
    const int64_t Skipped = Source.HasDataReader() ? Source.DataReader().GetSkippedCount() : 0;
    if (Skipped > 0) {
        const std::string Summary = Source.DataReader().GetSkipSummary();
        // Bad input must not pass for a clean run: the item did not deliver all of its source.
        if (FBatchOutputer != nullptr)
            FBatchOutputer->ShowMessage(Summary);
        // A stopped item that read nothing is Partly, not Failed.
        if (Status.FConverted == 0 && Status.FErrors == 0 && !FConverter->IsStopped()) {
            ReportItemFailure("Nothing could be read from " + ItemName + ". " + Summary, "GridDataConverter.Execute");
            return std::nullopt;
        }
        WriteLine(Summary);
        return TItemResult::Partly;
    }
    return FConverter->IsStopped() || Status.FErrors > 0 ? TItemResult::Partly : TItemResult::Success;
}

void TConvertSessionExecutor::FinishOpenWriter()
{
    TConvertItem& Item = FConvertSession->Item();
    // With no started writer there is nothing to finish. An error while finishing is shown and
    // logged but not rethrown, so the summary still prints.
    if (!Item.IsWriterStarted())
        return;
    try {
        Item.FinishWriter();
    } catch (const std::exception& E) {
        WriteLine(E.what());
        TLog::Logger().Error(std::string("In TConvertSessionExecutor.FinishOpenWriter, ") + E.what());
    }
}

void TConvertSessionExecutor::ReportItemFailure(const std::string& Message, const std::string& Where)
{
    WriteLine("Convert Failed");
    WriteLine("ConvertSessionExecutor.Convert " + Where + " Exception");
    WriteLine(Message);
    // "I/O error 32" is the sharing violation of a file another program holds open; no call of
    // ours raises it on this platform, but the hint stays for messages that carry it.
    if (Trim(Message) == "I/O error 32")
        WriteLine("Please close data file if it is opened in other application.");
    // Every reported failure is also sent to the batch outputer as Failed, including the one
    // raised from ItemResult.
    NotifyBatchOutputer(TItemResult::Failed);
    TLog::Logger().Error("In " + Where + ", " + Message);
}

void TConvertSessionExecutor::NotifyBatchOutputer(TItemResult Result)
{
    if (FBatchOutputer == nullptr)
        return;
    std::string Name;
    // Name is filled first with the source name and then, at the second call, with the destination
    // name.
    FConvertSession->GetItemSourceName(Name);
    FBatchOutputer->BeginItem(Name);
    FBatchOutputer->SetResult(Result);
    // A failed item gets no converted count.
    if (Result != TItemResult::Failed)
        FBatchOutputer->SetConverted(FConverter->Status().FConverted);
    FConvertSession->GetItemDestName(Name);
    FBatchOutputer->SetDestName(Name);
}

void TConvertSessionExecutor::DumpRecentSession()
{
    if (!FKeepRecentSession || FConvertSession == nullptr)
        return;
    const std::string Name = "recent." + FConvertSession->DefaultExt();
    // This home-based path appears only in the log message, when GetAppDataFolder throws; no dump
    // is written then.
    std::string Path = GetUserDataHome() + "/" + ProductName + "/" + Name;
    try {
        Path = GetAppDataFolder(ProductName) + Name;
        // A fresh file: keys of an earlier dump must not mix into this session.
        std::ofstream Create(Path, std::ios::binary | std::ios::trunc);
        if (!Create)
            throw EInOutError(std::strerror(errno));
    } catch (const std::exception& E) {
        TLog::Logger().Debug("Cannot create template session file \"" + Path + "\": " + E.what());
        return;
    }
    try {
        FConvertSession->SaveModels(Path);
        // The saved text goes to the debug log with the user info stripped from its URLs.
        TLog::Logger().Debug(StripUrlUserInfo(LoadTextFile(Path)));
    } catch (const std::exception& E) {
        TLog::Logger().Debug(std::string("Cannot dump session file: ") + E.what());
    }
}

} // namespace quill
