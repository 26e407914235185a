#include "Pellam/Audio/Plugin/SharedAudioPluginFactory.h"

#include "Pellam/Audio/DSP/IFilter.h"
#include "Pellam/Audio/DSP/PluginInterfacesTypeInfo.h"
#include "Pellam/Audio/Plugin/CAudioPluginFromCore.h"
#include "Pellam/Audio/Plugin/CSharedAudioPluginFilePaths.h"
#include "Pellam/Audio/Plugin/CSharedAudioPluginInternals.h"
#include "Pellam/Audio/Plugin/IAudioPlugin.h"
#include "Pellam/System/FileUtils.h"

#include <cstring>

namespace Pellam::Audio::Plugin
{
    CSharedAudioPluginFactoryBase::CSharedAudioPluginFactoryBase(const char* classID, const IPackageInfo& packageInfo,
                                                                 int flags)
        : m_ClassID(classID), m_PackageInfo(nullptr, nullptr, nullptr), m_Flags(flags)
    {
        m_PackageInfo.CopyFrom(packageInfo);
    }

    CSharedAudioPluginFactoryBase::~CSharedAudioPluginFactoryBase() = default;

    bool CSharedAudioPluginFactoryBase::Makes(const char* classID, const char* interfaceID) const
    {
        const char* pluginInterface = Runtime::TTypeInfo<IAudioPlugin>::s_TypeID;
        return std::strcmp(classID != nullptr ? classID : "", m_ClassID.GetCString()) == 0 &&
               std::strcmp(interfaceID != nullptr ? interfaceID : "", pluginInterface != nullptr ? pluginInterface : "") ==
                   0;
    }

    void* CSharedAudioPluginFactoryBase::MakePlugin(std::unique_ptr<DSP::IFilter> module) const
    {
        CPluginCoreConfig config;
        config.core = module.get();
        config.packageInfo = &m_PackageInfo;
        config.settings = m_CoreSettings;
        {
            // Made for the one test below; creates no user folder.
            const CSharedAudioPluginFilePaths paths(&m_PackageInfo, false);
            if (System::FileExists(paths.GetDefaultSkinFilePath()))
            {
                // The module's skin interface goes here once skins can be built; until then every module's
                // plug-in comes without one, and so without an editor.
                config.gui = nullptr;
            }
        }
        auto* internals = new CSharedAudioPluginInternals(config, "Builtin", m_Flags);
        // The internals own the module from here on.
        static_cast<void>(module.release());
        IAudioPlugin* plugin = new CAudioPluginFromCore(internals);
        return static_cast<void*>(plugin);
    }
} // namespace Pellam::Audio::Plugin
