#pragma once

#include "Pellam/Audio/PluginGUI/CAudioPluginSkinGUI.h"
#include "Pellam/Core/ICommand.h"

#include <memory>

namespace Pellam::Core
{
    class ICapture;
}

namespace Pellam::GUI
{
    class IWidget;
}

namespace Pellam::Audio::Plugin
{
    class CMIDILearner;
    class IConstMIDICCMessage;
    class IMIDICCSetting;

    // The MIDI set-up of one input or output parameter, published to skins as "Show_dsp.input<i>_ControlSetup" or
    // "Show_dsp.output<i>_ControlSetup". While it lives, every change of the parameter's CC setting, or of the
    // switch that makes the preset use the global MIDI settings of its direction, counts as a change of the skin's
    // model (the GUI's modified flag and undo steps).
    class CAudioPluginSkinGUI::CMIDIAutomSetupCommand : public Core::ICommand
    {
    public:
        // Everything is borrowed; switchValue and openSettings may be null.
        CMIDIAutomSetupCommand(GUI::IWidget* widget, IMIDICCSetting* setting, const IConstMIDICCMessage* lastMessage,
                               const DataModel::Objects::IConstParamInfo* paramInfo, Core::ICapture* capture,
                               Core::TIValue<bool>* switchValue, bool output, Core::ICommand* changeSignal,
                               Core::ICommand* openSettings);
        CMIDIAutomSetupCommand(const CMIDIAutomSetupCommand&) = delete;
        CMIDIAutomSetupCommand& operator=(const CMIDIAutomSetupCommand&) = delete;
        ~CMIDIAutomSetupCommand() override;

        // The parameter's MIDI menu belongs to the plug-in's menus; nothing yet.
        void Execute() override {}

        IMIDICCSetting* GetSetting() const { return m_Setting; }
        const DataModel::Objects::IConstParamInfo* GetParamInfo() const { return m_ParamInfo; }
        bool IsOutput() const { return m_Output; }

    private:
        // The widget, last message, capture and settings opener serve the set-up dialog, which comes with the
        // parameter's MIDI menu.
        [[maybe_unused]] GUI::IWidget* m_Widget;
        IMIDICCSetting* m_Setting;
        [[maybe_unused]] const IConstMIDICCMessage* m_LastMessage;
        const DataModel::Objects::IConstParamInfo* m_ParamInfo;
        [[maybe_unused]] Core::ICapture* m_Capture;
        Core::TIValue<bool>* m_Switch;
        bool m_Output;
        std::unique_ptr<CMIDILearner> m_Learner;
        Core::ICommand* m_ChangeSignal;
        [[maybe_unused]] Core::ICommand* m_OpenSettings;
    };
} // namespace Pellam::Audio::Plugin
