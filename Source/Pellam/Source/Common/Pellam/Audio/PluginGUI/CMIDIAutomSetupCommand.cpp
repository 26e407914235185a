#include "Pellam/Audio/PluginGUI/CMIDIAutomSetupCommand.h"

#include "Pellam/Audio/MIDI/CMIDILearner.h"
#include "Pellam/Audio/MIDI/IMIDICCSetting.h"
#include "Pellam/Core/IEventProvider.h"
#include "Pellam/DataModel/TIValue.h"

namespace Pellam::Audio::Plugin
{
    CAudioPluginSkinGUI::CMIDIAutomSetupCommand::CMIDIAutomSetupCommand(
        GUI::IWidget* widget, IMIDICCSetting* setting, const IConstMIDICCMessage* lastMessage,
        const DataModel::Objects::IConstParamInfo* paramInfo, Core::ICapture* capture, Core::TIValue<bool>* switchValue,
        bool output, Core::ICommand* changeSignal, Core::ICommand* openSettings)
        : m_Widget(widget), m_Setting(setting), m_LastMessage(lastMessage), m_ParamInfo(paramInfo), m_Capture(capture),
          m_Switch(switchValue), m_Output(output), m_ChangeSignal(changeSignal), m_OpenSettings(openSettings)
    {
        if (m_ChangeSignal == nullptr)
            return;
        if (m_Setting != nullptr)
            m_Setting->GetChangedEvent().AddListener(*m_ChangeSignal);
        if (m_Switch != nullptr)
            m_Switch->GetValueChangedEvent().AddListener(*m_ChangeSignal);
    }

    CAudioPluginSkinGUI::CMIDIAutomSetupCommand::~CMIDIAutomSetupCommand()
    {
        m_Learner.reset();
        if (m_ChangeSignal == nullptr)
            return;
        if (m_Setting != nullptr)
            m_Setting->GetChangedEvent().RemoveListener(*m_ChangeSignal);
        if (m_Switch != nullptr)
            m_Switch->GetValueChangedEvent().RemoveListener(*m_ChangeSignal);
    }
} // namespace Pellam::Audio::Plugin
