#pragma once

#include "Pellam/AppEngine/ICustomActionFactory.h"

namespace Pellam::Core
{
    class ICapture;
    class ICommand;
} // namespace Pellam::Core

namespace Pellam::Audio::PluginHost
{
    // Makes the slot actions of "load_plugin_action" and "PluginHost::ShowPluginMenu" elements. Slots whose preset
    // attributes ("load_save_"...) name the same folders, file types and root share one presets menu, kept in a
    // process-wide registry while an action uses it. Interface thread.
    class CLoadAudioPluginActionFactory : public AppEngine::CBaseCustomActionFactory
    {
    public:
        // stateCapture is the plug-in interface's skin data (its capture makes undo steps) and changeCommand its
        // state-changed notification; both borrowed, both handed to every action.
        CLoadAudioPluginActionFactory(Core::ICapture& stateCapture, Core::ICommand* changeCommand);
        ~CLoadAudioPluginActionFactory() override = default;

        // Never null: absent attributes leave ids empty and are reported when the action connects.
        AppEngine::ICustomAction* CreateAction(const Containers::IConstNamedAttributes& attributes) override;

        // Shared presets menus alive (for tests of the sharing).
        static int GetSharedPresetMenuCount();

    private:
        Core::ICapture& m_StateCapture;
        Core::ICommand* m_ChangeCommand;
    };
} // namespace Pellam::Audio::PluginHost
