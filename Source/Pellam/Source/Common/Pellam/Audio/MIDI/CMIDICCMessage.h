#pragma once

#include "Pellam/Audio/MIDI/IMIDICCMessage.h"
#include "Pellam/System/CMTEventProvider.h"

#include <atomic>

namespace Pellam::Audio::Plugin
{
    // Written by the audio thread once per block that carried a control change, read by the interface thread.
    // The fields are lock-free atomics so that the reader never races the writer; each read sees one whole value
    // but the three are not read as one snapshot.
    class CMIDICCMessage : public virtual IMIDICCMessage
    {
    public:
        CMIDICCMessage() = default;
        CMIDICCMessage(const CMIDICCMessage&) = delete;
        CMIDICCMessage& operator=(const CMIDICCMessage&) = delete;
        ~CMIDICCMessage() override = default;

        int GetChannel() const override;
        int GetNumber() const override;
        int GetValue() const override;
        Core::IEventProvider& GetChangedEvent() const override;
        Core::IEventProvider& GetReceivedEvent() const override;

        void SetChannel(int channel) override;
        void SetNumber(int number) override;
        void SetValue(int value) override;
        void SetFrom(const IConstMIDICCMessage& source, bool force) override;
        void Set(const SMIDICCMessageData& data, bool force) override;

    private:
        void SetField(std::atomic<int>& field, int value);
        void SetAll(int channel, int number, int value, bool force);

        std::atomic<int> m_Channel{0};
        std::atomic<int> m_Number{0};
        std::atomic<int> m_Value{0};
        // Listeners are added through the const view too: the proxies and learners only watch.
        mutable System::CMTEventProvider m_ChangedEvent;
        mutable System::CMTEventProvider m_ReceivedEvent;
    };
} // namespace Pellam::Audio::Plugin
