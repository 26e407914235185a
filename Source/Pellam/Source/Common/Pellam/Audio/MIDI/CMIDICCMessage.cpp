#include "Pellam/Audio/MIDI/CMIDICCMessage.h"

namespace Pellam::Audio::Plugin
{
    int CMIDICCMessage::GetChannel() const
    {
        return m_Channel.load(std::memory_order_relaxed);
    }

    int CMIDICCMessage::GetNumber() const
    {
        return m_Number.load(std::memory_order_relaxed);
    }

    int CMIDICCMessage::GetValue() const
    {
        return m_Value.load(std::memory_order_relaxed);
    }

    Core::IEventProvider& CMIDICCMessage::GetChangedEvent() const
    {
        return m_ChangedEvent;
    }

    Core::IEventProvider& CMIDICCMessage::GetReceivedEvent() const
    {
        return m_ReceivedEvent;
    }

    void CMIDICCMessage::SetField(std::atomic<int>& field, int value)
    {
        if (field.load(std::memory_order_relaxed) != value)
        {
            field.store(value, std::memory_order_relaxed);
            m_ChangedEvent.Notify();
        }
        m_ReceivedEvent.Notify();
    }

    void CMIDICCMessage::SetChannel(int channel)
    {
        SetField(m_Channel, channel);
    }

    void CMIDICCMessage::SetNumber(int number)
    {
        SetField(m_Number, number);
    }

    void CMIDICCMessage::SetValue(int value)
    {
        SetField(m_Value, value);
    }

    void CMIDICCMessage::SetAll(int channel, int number, int value, bool force)
    {
        if (force || channel != GetChannel() || number != GetNumber() || value != GetValue())
        {
            m_Channel.store(channel, std::memory_order_relaxed);
            m_Number.store(number, std::memory_order_relaxed);
            m_Value.store(value, std::memory_order_relaxed);
            m_ChangedEvent.Notify();
        }
        m_ReceivedEvent.Notify();
    }

    void CMIDICCMessage::SetFrom(const IConstMIDICCMessage& source, bool force)
    {
        const int value = source.GetValue();
        const int channel = source.GetChannel();
        const int number = source.GetNumber();
        SetAll(channel, number, value, force);
    }

    void CMIDICCMessage::Set(const SMIDICCMessageData& data, bool force)
    {
        SetAll(data.channel, data.number, data.value, force);
    }
} // namespace Pellam::Audio::Plugin
