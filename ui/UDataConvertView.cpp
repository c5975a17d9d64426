#include "ui/UDataConvertView.h"

#include <QStringList>

namespace quill::ui {

const TNotifyEvent* TNotifyEventMap::Find(const QString& Key) const
{
    for (const auto& [K, Handler] : FItems)
        if (K == Key)
            return &Handler;
    return nullptr;
}

std::size_t TDataConvertView::AddEventControl(QObject* Control, const QString& EventName, TNotifyEvent Handler)
{
    TEventControl Entry;
    Entry.Key = Control->objectName() + "." + EventName;
    Entry.Control = Control;
    // Registered while disabled: the handler is parked at once and returns with EnableEvents.
    if (FEventsDisabled)
        FSavedEvents.Add(Entry.Key, std::move(Handler));
    else
        Entry.Handler = std::move(Handler);
    FEventControls.push_back(std::move(Entry));
    return FEventControls.size() - 1;
}

void TDataConvertView::Fire(std::size_t Index)
{
    // Copied: a handler may register further events and so move the table.
    TNotifyEvent Handler = FEventControls[Index].Handler;
    if (Handler)
        Handler(FEventControls[Index].Control);
}

void TDataConvertView::DisableEvents()
{
    if (FEventsDisabled)
        return;
    FSavedEvents.Clear();
    for (auto& Entry : FEventControls) {
        FSavedEvents.Add(Entry.Key, std::move(Entry.Handler));
        Entry.Handler = nullptr;
    }
    FEventsDisabled = true;
}

void TDataConvertView::EnableEvents()
{
    if (!FEventsDisabled)
        return;
    // The map holds one entry per registered event, in registration order (DisableEvents adds
    // them in order; an event registered while disabled is appended).
    for (std::size_t I = 0; I < FEventControls.size(); ++I)
        FEventControls[I].Handler = FSavedEvents.Take(static_cast<int>(I));
    FSavedEvents.Clear();
    FEventsDisabled = false;
}

void TDataConvertView::NotifyChange(TSender Sender)
{
    if (FOnChange)
        FOnChange(Sender);
}

QStringList TDataConvertView::EventKeys() const
{
    QStringList Keys;
    for (const auto& Entry : FEventControls)
        Keys << Entry.Key;
    return Keys;
}

TViewEventsDisabled::TViewEventsDisabled(TDataConvertView* View)
    : FView(View), FWasEnabled(View != nullptr && !View->EventsDisabled())
{
    if (FWasEnabled)
        FView->DisableEvents();
}

TViewEventsDisabled::~TViewEventsDisabled()
{
    if (FWasEnabled)
        FView->EnableEvents();
}

} // namespace quill::ui
