#pragma once

#include "Pellam/Audio/MIDI/CMIDICCMessage.h"
#include "Pellam/Audio/MIDI/CMIDICCSetting.h"
#include "Pellam/Audio/Plugin/IMIDIController.h"
#include "Pellam/Core/CEventProvider.h"
#include "Pellam/CoreUtilities/TDynamicCollection.h"

namespace Pellam::Audio::Plugin
{
    // The assignments of one plug-in instance, sized once from its parameter counts. Input assignments start
    // with host automation on, output assignments with it off; every other field has the assignment's defaults.
    // The element vectors are the ones the state document's counted-list serializers take.
    class CMIDIController : public virtual IMIDIController
    {
    public:
        using CInputCCSettings =
            CoreUtilities::TDynamicCollection<CInputMIDICCSetting, IMIDICCSetting, Containers::IVector<IMIDICCSetting>>;
        using COutputCCSettings =
            CoreUtilities::TDynamicCollection<CMIDICCSetting, IMIDICCSetting, Containers::IVector<IMIDICCSetting>>;

        CMIDIController(int inputsCount, int outputsCount);
        CMIDIController(const CMIDIController&) = delete;
        CMIDIController& operator=(const CMIDIController&) = delete;
        ~CMIDIController() override;

        Containers::IVector<IMIDICCSetting>& GetInputCCSettings() override { return m_InputCCSettings; }
        const Containers::IConstVector<IMIDICCSetting>& GetInputCCSettings() const override
        {
            return m_InputCCSettings;
        }
        Containers::IVector<IMIDICCSetting>& GetOutputCCSettings() override { return m_OutputCCSettings; }
        const Containers::IConstVector<IMIDICCSetting>& GetOutputCCSettings() const override
        {
            return m_OutputCCSettings;
        }
        const IConstMIDICCMessage& GetLastMessage() const override { return m_LastMessage; }
        Core::IEventProvider& GetChangedEvent() override { return m_ChangedEvent; }

        // For the plug-in core, which alone writes the last message (after each block's MIDI input).
        CMIDICCMessage& GetWritableLastMessage() { return m_LastMessage; }

        CInputCCSettings m_InputCCSettings;
        COutputCCSettings m_OutputCCSettings;

    private:
        CMIDICCMessage m_LastMessage;
        Core::CEventProvider m_ChangedEvent;
    };
} // namespace Pellam::Audio::Plugin
