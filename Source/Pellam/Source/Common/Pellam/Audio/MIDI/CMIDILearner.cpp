#include "Pellam/Audio/MIDI/CMIDILearner.h"

#include "Pellam/Audio/MIDI/IConstMIDICCMessage.h"
#include "Pellam/Audio/MIDI/IMIDICCSetting.h"

namespace Pellam::Audio::Plugin
{
    CMIDILearner::CMIDILearner(const IConstMIDICCMessage* message, IMIDICCSetting* setting, bool enabled)
        : m_Message(message), m_Setting(setting), m_Listener(this, &CMIDILearner::OnMessageChanged), m_Enabled(enabled)
    {
        if (m_Message != nullptr)
            m_Message->GetChangedEvent().AddListener(m_Listener);
    }

    CMIDILearner::~CMIDILearner()
    {
        if (m_Message != nullptr)
            m_Message->GetChangedEvent().RemoveListener(m_Listener);
    }

    bool CMIDILearner::IsEnabled() const
    {
        return m_Enabled;
    }

    Core::IEventProvider& CMIDILearner::GetEnabledChangedEvent()
    {
        return m_EnabledChangedEvent;
    }

    void CMIDILearner::SetEnabled(bool enabled)
    {
        if (m_Enabled == enabled)
            return;
        m_Enabled = enabled;
        m_EnabledChangedEvent.Notify();
    }

    void CMIDILearner::OnMessageChanged()
    {
        if (!m_Enabled || m_Setting == nullptr)
            return;
        m_Setting->SetNumber(m_Message->GetNumber());
        m_Setting->SetChannel(m_Message->GetChannel());
    }
} // namespace Pellam::Audio::Plugin
