#pragma once

#include "Pellam/Audio/DSP/CPluginCoreConfig.h"
#include "Pellam/Audio/Plugin/CGUIConnections.h"
#include "Pellam/Audio/Plugin/IAudioPluginModel.h"
#include "Pellam/Core/CCharString.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/Serialization/ISerializable.h"
#include "Pellam/System/CCriticalSection.h"
#include "Pellam/System/CMTEventProvider.h"
#include "Pellam/System/CMessageLoopThread.h"
#include "Pellam/System/TSingletonInstance.h"

#include <atomic>
#include <functional>

namespace Pellam::AppEngine
{
    class ISkinModel;
}

namespace Pellam::Audio::Plugin
{
    // The plug-in's model files: the instance model ("model.model", saved in the plug-in state), the shared model
    // ("shared.model", one per file in the process) and the global model ("global.model", one per file, saved to
    // the preferences folder after each change). All model work runs on one process-wide message-loop thread,
    // which lives from the first plug-in model that needs it to the last; callers on any thread wait for it.
    class CAudioPluginModel : public virtual IAudioPluginModel, public virtual Serialization::ISerializable
    {
    public:
        explicit CAudioPluginModel(PluginModelFactoryHook factoryHook);
        CAudioPluginModel(const CAudioPluginModel&) = delete;
        CAudioPluginModel& operator=(const CAudioPluginModel&) = delete;
        ~CAudioPluginModel() override;

        // True without an instance model.
        bool IsEnabled() const override;
        Core::IEventProvider& GetEnabledChangedEvent() override;
        void SetEnabled(bool enabled) override;

        const AppEngine::ISkinModel* GetModel() const override { return m_Model; }
        AppEngine::ISkinModel* GetModel() override { return m_Model; }
        const AppEngine::ISkinModel* GetSharedModel() const override { return m_SharedModel.load(); }
        AppEngine::ISkinModel* GetSharedModel() override { return m_SharedModel.load(); }
        const AppEngine::ISkinModel* GetGlobalModel() const override { return m_GlobalModel.load(); }
        AppEngine::ISkinModel* GetGlobalModel() override { return m_GlobalModel.load(); }

        Core::IEventProvider& GetModelChangedEvent() override;
        Core::IEventProvider& GetModelChangedEvent2() override;

        bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
        bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

        void GetModelPath(Core::CCharString& path) const override;
        void GetSharedModelPath(Core::CCharString& path) const override;
        void GetGlobalModelPath(Core::CCharString& path) const override;

        // Copies the record and (re)loads the models it names; null unloads them.
        void SetGUIConnections(const IPluginGUIConnections* connections);
        const CGUIConnections& GetGUIConnections() const { return m_Connections; }
        bool IsConnected() const { return m_Connected; }

        PluginModelFactoryHook GetFactoryHook() const { return m_FactoryHook; }

        // Runs work on the message-loop thread and waits for it (at once on that thread).
        void RunOnModelThread(std::function<void()> work) const;

    private:
        void LoadModel();
        void UnloadModel();
        void LoadSharedModel();
        void UnloadSharedModel();
        void LoadGlobalModel();
        void UnloadGlobalModel();
        AppEngine::ISkinModel* LoadRegisteredModel(const Core::CCharString& path);
        void ReleaseRegisteredModel(const Core::CCharString& path);
        System::CMessageLoopThread& GetLoop() const;

        void NotifyModelChanged() { m_ModelChangedEvent.Notify(); }
        void NotifyModelChanged2() { m_ModelChangedEvent2.Notify(); }
        void NotifyEnabledChanged() { m_EnabledChangedEvent.Notify(); }

        AppEngine::ISkinModel* m_Model = nullptr;
        std::atomic<AppEngine::ISkinModel*> m_SharedModel{nullptr};
        std::atomic<AppEngine::ISkinModel*> m_GlobalModel{nullptr};
        CGUIConnections m_Connections;
        bool m_Connected = false;
        mutable Core::TSingletonInstance<System::CMessageLoopThread, System::CCriticalSection> m_MessageLoop;
        Core::CCharString m_ModelPath;
        Core::CCharString m_SharedModelPath;
        Core::CCharString m_GlobalModelPath;
        System::CMTEventProvider m_ModelChangedEvent;
        System::CMTEventProvider m_ModelChangedEvent2;
        System::CMTEventProvider m_EnabledChangedEvent;
        Core::TCommand<CAudioPluginModel> m_ModelChangedForward{this, &CAudioPluginModel::NotifyModelChanged};
        Core::TCommand<CAudioPluginModel> m_ModelChangedForward2{this, &CAudioPluginModel::NotifyModelChanged2};
        Core::TCommand<CAudioPluginModel> m_EnabledChangedForward{this, &CAudioPluginModel::NotifyEnabledChanged};
        PluginModelFactoryHook m_FactoryHook;
    };
} // namespace Pellam::Audio::Plugin
