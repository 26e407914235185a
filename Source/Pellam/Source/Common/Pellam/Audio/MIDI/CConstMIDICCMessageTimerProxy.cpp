#include "Pellam/Audio/MIDI/CConstMIDICCMessageTimerProxy.h"

#include "Pellam/System/ITimerProvider.h"

#include <memory>

namespace Pellam::Audio::Plugin
{
    CConstMIDICCMessageTimerProxy::CConstMIDICCMessageTimerProxy(const IConstMIDICCMessage* source,
                                                                 System::ITimerProvider* timers)
        : m_Source(source), m_Timers(timers),
          m_ReceivedListener(this, &CConstMIDICCMessageTimerProxy::OnSourceReceived),
          m_ChangedListener(this, &CConstMIDICCMessageTimerProxy::OnSourceChanged)
    {
        if (m_Timers != nullptr)
        {
            m_TimerCommand = new CCommand(this, &CConstMIDICCMessageTimerProxy::OnTimer);
            m_Timers->StartTimer(m_RefreshTime, m_TimerCommand);
        }
        if (m_Source != nullptr)
        {
            m_Source->GetReceivedEvent().AddListener(m_ReceivedListener);
            m_Source->GetChangedEvent().AddListener(m_ChangedListener);
        }
    }

    CConstMIDICCMessageTimerProxy::~CConstMIDICCMessageTimerProxy()
    {
        if (m_Source != nullptr)
        {
            m_Source->GetReceivedEvent().RemoveListener(m_ReceivedListener);
            m_Source->GetChangedEvent().RemoveListener(m_ChangedListener);
        }
        if (m_Timers != nullptr && m_TimerCommand != nullptr)
            m_Timers->StopTimer(m_TimerCommand, true);
    }

    int CConstMIDICCMessageTimerProxy::GetChannel() const
    {
        return m_Source != nullptr ? m_Source->GetChannel() : 0;
    }

    int CConstMIDICCMessageTimerProxy::GetNumber() const
    {
        return m_Source != nullptr ? m_Source->GetNumber() : 0;
    }

    int CConstMIDICCMessageTimerProxy::GetValue() const
    {
        return m_Source != nullptr ? m_Source->GetValue() : 0;
    }

    Core::IEventProvider& CConstMIDICCMessageTimerProxy::GetChangedEvent() const
    {
        return m_ChangedEvent;
    }

    Core::IEventProvider& CConstMIDICCMessageTimerProxy::GetReceivedEvent() const
    {
        return m_ReceivedEvent;
    }

    void CConstMIDICCMessageTimerProxy::SetRefreshTime(int ms)
    {
        m_RefreshTime = ms;
        if (m_Timers == nullptr)
            return;
        // The new command exists before the old timer goes, so a failed allocation leaves the old timer running.
        auto command = std::make_unique<CCommand>(this, &CConstMIDICCMessageTimerProxy::OnTimer);
        if (m_TimerCommand != nullptr)
            m_Timers->StopTimer(m_TimerCommand, true);
        m_TimerCommand = command.release();
        m_Timers->StartTimer(m_RefreshTime, m_TimerCommand);
    }

    int CConstMIDICCMessageTimerProxy::GetRefreshTime()
    {
        return m_RefreshTime;
    }

    void CConstMIDICCMessageTimerProxy::OnTimer()
    {
        if (m_ReceivedPending.exchange(false, std::memory_order_acq_rel))
            m_ReceivedEvent.Notify();
        if (m_ChangedPending.exchange(false, std::memory_order_acq_rel))
            m_ChangedEvent.Notify();
    }

    void CConstMIDICCMessageTimerProxy::OnSourceReceived()
    {
        m_ReceivedPending.store(true, std::memory_order_release);
    }

    void CConstMIDICCMessageTimerProxy::OnSourceChanged()
    {
        m_ChangedPending.store(true, std::memory_order_release);
    }
} // namespace Pellam::Audio::Plugin
