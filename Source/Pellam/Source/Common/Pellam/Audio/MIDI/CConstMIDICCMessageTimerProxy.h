#pragma once

#include "Pellam/Audio/MIDI/IConstMIDICCMessage.h"
#include "Pellam/Core/CEventProvider.h"
#include "Pellam/Core/IRefreshTime.h"
#include "Pellam/Core/TCommand.h"

#include <atomic>

namespace Pellam::System
{
    class ITimerProvider;
}

namespace Pellam::Audio::Plugin
{
    // The interface thread's view of a message that the audio thread writes: the source's notifications only
    // raise flags, and the timer turns them into at most one notification of each kind per period. The source
    // and the timer provider are borrowed and must outlive the proxy.
    class CConstMIDICCMessageTimerProxy : public virtual IConstMIDICCMessage, public virtual Core::IRefreshTime
    {
    public:
        CConstMIDICCMessageTimerProxy(const IConstMIDICCMessage* source, System::ITimerProvider* timers);
        CConstMIDICCMessageTimerProxy(const CConstMIDICCMessageTimerProxy&) = delete;
        CConstMIDICCMessageTimerProxy& operator=(const CConstMIDICCMessageTimerProxy&) = delete;
        ~CConstMIDICCMessageTimerProxy() override;

        int GetChannel() const override;
        int GetNumber() const override;
        int GetValue() const override;
        Core::IEventProvider& GetChangedEvent() const override;
        Core::IEventProvider& GetReceivedEvent() const override;

        void SetRefreshTime(int ms) override;
        int GetRefreshTime() override;
        virtual void OnTimer();

    private:
        using CCommand = Core::TCommand<CConstMIDICCMessageTimerProxy>;

        void OnSourceReceived();
        void OnSourceChanged();

        mutable Core::CEventProvider m_ChangedEvent;
        mutable Core::CEventProvider m_ReceivedEvent;
        // Raised on the audio thread, taken on the interface thread.
        std::atomic<bool> m_ReceivedPending{false};
        std::atomic<bool> m_ChangedPending{false};
        const IConstMIDICCMessage* m_Source;
        System::ITimerProvider* m_Timers;
        CCommand m_ReceivedListener;
        CCommand m_ChangedListener;
        // Owned; the provider deletes it when the timer stops.
        CCommand* m_TimerCommand = nullptr;
        int m_RefreshTime = 50;
    };
} // namespace Pellam::Audio::Plugin
