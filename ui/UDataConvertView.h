#pragma once
// The view half of a wizard page's options: it wraps the controls one kind of options needs,
// reacts to their user-input signals and tells its controller that something changed.
//
// A controller fills its view from the options with the view's events disabled, so that
// filling never looks like user input: every signal a view reacts to is connected through
// RegisterEvent, and DisableEvents parks the handlers (in a TNotifyEventMap) until
// EnableEvents puts them back. A parked handler does not run, whatever signal arrives.
#include <QObject>
#include <QString>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace quill::ui {

// The sender of a change: the control that was used, a view, or a controller. Only compared
// and passed on, never dereferenced by the framework.
using TSender = const void*;
using TNotifyEvent = std::function<void(TSender Sender)>;

// Saved event handlers by key; a key may be added more than once and Find returns the first.
class TNotifyEventMap {
public:
    void Add(const QString& Key, TNotifyEvent Handler) { FItems.emplace_back(Key, std::move(Handler)); }
    // The handler of the first entry with Key, or nullptr.
    const TNotifyEvent* Find(const QString& Key) const;
    // Moves the handler of entry Index out (the entry stays, empty).
    TNotifyEvent Take(int Index) { return std::move(FItems.at(static_cast<std::size_t>(Index)).second); }
    void Clear() { FItems.clear(); }
    int Count() const { return static_cast<int>(FItems.size()); }

private:
    std::vector<std::pair<QString, TNotifyEvent>> FItems;
};

class TDataConvertView : public QObject {
public:
    TDataConvertView() = default;
    ~TDataConvertView() override = default;
    TDataConvertView(const TDataConvertView&) = delete;
    TDataConvertView& operator=(const TDataConvertView&) = delete;

    // True when the controls hold acceptable input. A view that answers false has already told
    // the user why and focused the control at fault.
    virtual bool Validate() { return true; }

    // Connects Signal of Control to Handler under the key "<objectName>.<EventName>". The
    // handler receives Control as the sender and runs only while events are enabled.
    template <typename TControl, typename TSignal>
    void RegisterEvent(TControl* Control, const QString& EventName, TSignal Signal, TNotifyEvent Handler)
    {
        const std::size_t Index = AddEventControl(Control, EventName, std::move(Handler));
        QObject::connect(Control, Signal, this, [this, Index] { Fire(Index); });
    }

    // Parks every registered handler; until EnableEvents none of them runs.
    void DisableEvents();
    // Puts the parked handlers back.
    void EnableEvents();
    bool EventsDisabled() const { return FEventsDisabled; }

    void SetOnChange(TNotifyEvent Handler) { FOnChange = std::move(Handler); }
    const TNotifyEvent& OnChange() const { return FOnChange; }
    // Tells the controller that the user changed something.
    void NotifyChange(TSender Sender);

    // The registered events' keys, in order (for diagnostics and tests).
    QStringList EventKeys() const;

private:
    struct TEventControl {
        QString Key;
        QObject* Control = nullptr;
        TNotifyEvent Handler;
    };

    std::size_t AddEventControl(QObject* Control, const QString& EventName, TNotifyEvent Handler);
    void Fire(std::size_t Index);

    std::vector<TEventControl> FEventControls;
    TNotifyEvent FOnChange;
    bool FEventsDisabled = false;
    TNotifyEventMap FSavedEvents;
};

// Disables a view's events for one scope (nothing when View is null); restores them only when
// they were enabled before, so nested fills stay quiet until the outermost one ends.
class TViewEventsDisabled {
public:
    explicit TViewEventsDisabled(TDataConvertView* View);
    ~TViewEventsDisabled();
    TViewEventsDisabled(const TViewEventsDisabled&) = delete;
    TViewEventsDisabled& operator=(const TViewEventsDisabled&) = delete;

private:
    TDataConvertView* FView;
    bool FWasEnabled;
};

} // namespace quill::ui
