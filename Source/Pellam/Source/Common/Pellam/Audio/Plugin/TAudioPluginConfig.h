#pragma once

#include "Pellam/Audio/Plugin/CAudioPluginDefaultSettings.h"
#include "Pellam/Audio/Plugin/CAudioPluginInternalsBase.h"
#include "Pellam/Core/CAutoLock.h"
#include "Pellam/System/CCriticalSection.h"

namespace Pellam::Audio::Plugin
{
    class IPackageInfo;

    // The static configuration of a plug-in: its data paths (Paths, built from a package record and whatever
    // further arguments the layout takes) and the global settings that read their file from them. Building it
    // reads no file; the first Initialize does, once.
    template <class Paths> class TAudioPluginConfig : public CAudioPluginInternalsBase::IStaticSettings
    {
    public:
        template <class... TPathsArgs>
        explicit TAudioPluginConfig(const IPackageInfo* package, TPathsArgs... pathsArgs)
            : m_Paths(package, pathsArgs...), m_Settings(&m_Paths)
        {}
        TAudioPluginConfig(const TAudioPluginConfig&) = delete;
        TAudioPluginConfig& operator=(const TAudioPluginConfig&) = delete;
        // The settings go first: they read the paths.
        ~TAudioPluginConfig() override = default;

        // Instances may be built on several threads at once, and share one configuration: the check and the set-up
        // run as one step under the lock, so exactly one of them sets the settings up.
        void Initialize(const Containers::IConstVector<DataModel::Objects::IConstParamInfo>& inputs,
                        const Containers::IConstVector<DataModel::Objects::IConstParamInfo>& outputs) override
        {
            Core::CAutoLock lock(m_Lock);
            if (m_Initialized)
                return;
            m_Settings.InitParams(inputs, outputs);
            m_Settings.Load();
            m_Initialized = true;
        }

        CAudioPluginDefaultSettings& GetDefaultSettings() override { return m_Settings; }
        const IAudioPluginDataPath& GetDataPaths() const override { return m_Paths; }

    private:
        Paths m_Paths;
        CAudioPluginDefaultSettings m_Settings;
        System::CCriticalSection m_Lock;
        bool m_Initialized = false;
    };
} // namespace Pellam::Audio::Plugin
