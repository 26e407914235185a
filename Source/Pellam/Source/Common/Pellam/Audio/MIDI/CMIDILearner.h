#pragma once

#include "Pellam/Core/CEventProvider.h"
#include "Pellam/Core/IEnable.h"
#include "Pellam/Core/TCommand.h"

namespace Pellam::Audio::Plugin
{
    class IConstMIDICCMessage;
    class IMIDICCSetting;

    // MIDI learn for one assignment: while enabled, every change of the last message rewrites the setting's
    // channel and controller number, so the last controller moved wins. The message and the setting are
    // borrowed and must outlive the learner.
    class CMIDILearner : public virtual Core::IEnable
    {
    public:
        CMIDILearner(const IConstMIDICCMessage* message, IMIDICCSetting* setting, bool enabled);
        CMIDILearner(const CMIDILearner&) = delete;
        CMIDILearner& operator=(const CMIDILearner&) = delete;
        ~CMIDILearner() override;

        bool IsEnabled() const override;
        Core::IEventProvider& GetEnabledChangedEvent() override;
        void SetEnabled(bool enabled) override;

    private:
        void OnMessageChanged();

        const IConstMIDICCMessage* m_Message;
        IMIDICCSetting* m_Setting;
        Core::TCommand<CMIDILearner> m_Listener;
        bool m_Enabled;
        Core::CEventProvider m_EnabledChangedEvent;
    };
} // namespace Pellam::Audio::Plugin
