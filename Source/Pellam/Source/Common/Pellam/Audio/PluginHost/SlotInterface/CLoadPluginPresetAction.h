#pragma once

#include "Pellam/AppEngine/ICustomAction.h"
#include "Pellam/AppEngine/ICustomActionFactory.h"
#include "Pellam/Core/CCharString.h"
#include "Pellam/Core/IRefCountItem.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/DataModel/DataModelTypeInfo.h"

#include <atomic>
#include <memory>

namespace Pellam::Audio::Plugin
{
    class IAudioPlugin;
    class IPresetsManager;
} // namespace Pellam::Audio::Plugin

namespace Pellam::System
{
    class IThreadInvoker;
} // namespace Pellam::System

namespace Pellam::Audio::PluginHost
{
    // The skin action "PluginHost::LoadPluginPreset": loads the preset file named by a string into the plug-in of
    // one slot, through the plug-in's presets manager (built-in modules have one; hosted formats do not, and the
    // action then does nothing). With sync on, the string follows the current preset path of whatever plug-in the
    // slot holds.
    //
    // Interface thread, except the presets manager's listener, which may run on any thread and only posts the
    // update to the model's thread.
    class CLoadPluginPresetAction : public AppEngine::CBaseCustomAction
    {
    public:
        CLoadPluginPresetAction(const char* pluginPropertyId, const char* presetPathStringId, bool syncPath);
        CLoadPluginPresetAction(const CLoadPluginPresetAction&) = delete;
        CLoadPluginPresetAction& operator=(const CLoadPluginPresetAction&) = delete;
        ~CLoadPluginPresetAction() override;

        void Execute() override;
        // True when both the slot's property and the string were found.
        bool Connect(const AppEngine::IAppModelConnect& model) override;
        void Disconnect() override;

        const Core::CCharString& GetPluginPropertyId() const { return m_pluginPropertyId; }
        const Core::CCharString& GetPresetPathStringId() const { return m_presetPathStringId; }
        bool IsSyncingPath() const { return m_syncPath; }

    private:
        // Shared with the updates posted from other threads: an update that arrives after the action is gone
        // finds it dead and does nothing.
        struct CLife
        {
            std::atomic<bool> alive{true};
        };
        class CPostedUpdate;

        void OnSlotValueChanged();
        void OnPresetChanged();
        void UpdatePresetPath();
        Plugin::IPresetsManager* GetFollowedPresetsManager() const;
        void ReleaseFollowedPlugin();

        Core::CCharString m_pluginPropertyId;
        Core::CCharString m_presetPathStringId;
        bool m_syncPath;
        std::atomic<System::IThreadInvoker*> m_threadInvoker{nullptr};
        Core::IRefCountItem<Plugin::IAudioPlugin*>* m_plugin = nullptr;
        DataModel::IConstCaptureCustomProperty* m_slotProperty = nullptr;
        DataModel::ICaptureString* m_presetPathString = nullptr;
        Core::TCommand<CLoadPluginPresetAction> m_onSlotValueChanged;
        Core::TCommand<CLoadPluginPresetAction> m_onPresetChanged;
        Core::TCommand<CLoadPluginPresetAction> m_updatePresetPath;
        std::shared_ptr<CLife> m_life;
    };

    // Makes the action from "plugin_property_id", "preset_path_string_id" and "sync_path" ("true" or "1").
    class CLoadPluginPresetActionFactory : public AppEngine::CBaseCustomActionFactory
    {
    public:
        AppEngine::ICustomAction* CreateAction(const Containers::IConstNamedAttributes& attributes) override;
    };
} // namespace Pellam::Audio::PluginHost
