#pragma once

#include "Pellam/Audio/PluginGUI/CAudioPluginSkinGUI.h"
#include "Pellam/Core/C2DPoint.h"
#include "Pellam/Core/ICommand.h"
#include "Pellam/Core/TCommand.h"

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
    class CGUIControlSetupDialog;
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

        // Shows the parameter's MIDI menu at the mouse ("MIDI Learn", "MIDI Unlearn", "Enable Automation",
        // "Control Settings...", "All Controls Settings...") and performs the item chosen; the skin is captured from
        // the menu's opening until after the choice, a dismissal included.
        void Execute() override;
        // A control of the set-up dialog was captured: the preset stops following the global MIDI settings of the
        // direction.
        void OnDialogTouched();

        IMIDICCSetting* GetSetting() const { return m_Setting; }
        // Null while not learning.
        const CMIDILearner* GetLearner() const { return m_Learner.get(); }
        // Null until "Control Settings..." was first chosen; then kept as long as the command.
        CGUIControlSetupDialog* GetDialog() const { return m_Dialog.get(); }
        const DataModel::Objects::IConstParamInfo* GetParamInfo() const { return m_ParamInfo; }
        bool IsOutput() const { return m_Output; }

    private:
        void ToggleLearning();
        void Unlearn();
        void ToggleAutomation();
        void ShowDialog(const Core::C2DPoint& position);
        void UseOwnSettings();

        GUI::IWidget* m_Widget;
        IMIDICCSetting* m_Setting;
        const IConstMIDICCMessage* m_LastMessage;
        const DataModel::Objects::IConstParamInfo* m_ParamInfo;
        Core::ICapture* m_Capture;
        Core::TIValue<bool>* m_Switch;
        bool m_Output;
        std::unique_ptr<CMIDILearner> m_Learner;
        std::unique_ptr<CGUIControlSetupDialog> m_Dialog;
        Core::ICommand* m_ChangeSignal;
        Core::ICommand* m_OpenSettings;
        Core::TCommand<CMIDIAutomSetupCommand> m_DialogTouched{this, &CMIDIAutomSetupCommand::OnDialogTouched};
    };
} // namespace Pellam::Audio::Plugin
