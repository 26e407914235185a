/*
 * Compares a request's identifiers with the factory's own and assembles a plug-in around a
 * ready-made module. The template in the header calls Makes first and builds the module only on a
 * match, then passes it to MakePlugin, which wires module, package record, settings and optional
 * user interface into one configuration.
 */
#include "Pellam/Audio/Plugin/SharedAudioPluginFactory.h"

#include "Pellam/Audio/DSP/IFilter.h"
#include "Pellam/Audio/DSP/PluginInterfacesTypeInfo.h"
#include "Pellam/Audio/Plugin/CAudioPluginFromCore.h"
#include "Pellam/Audio/Plugin/CSharedAudioPluginFilePaths.h"
#include "Pellam/Audio/Plugin/CSharedAudioPluginInternals.h"
#include "Pellam/Audio/Plugin/IAudioPlugin.h"
#include "Pellam/Audio/Plugin/ICustomPluginGUI.h"
#include "Pellam/Audio/Plugin/IPluginGUI.h"
#include "Pellam/System/FileUtils.h"

#include <cstring>
#include <memory>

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
        // Both sides replace null by "" because strcmp must not receive a null pointer; a null
        // class identifier therefore matches only a factory whose own identifier is empty.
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
        std::unique_ptr<IPluginGUI> gui;
        // Loaded once, so the pointer tested is the pointer called even if SetGUICreator runs on
        // another thread in between.
        if (const GUICreator create = m_CreateGUI.load())
        {
            // Made for the one test below; creates no user folder.
            const CSharedAudioPluginFilePaths paths(&m_PackageInfo, false);
            const char* skin = paths.GetDefaultSkinFilePath();
            if (skin != nullptr && skin[0] != '\0' && System::FileExists(skin))
                gui.reset(create());
        }
        config.gui = gui.get();
        // Until this constructor returns, module and gui still belong to their unique_ptrs, so an
        // exception here deletes both; releasing them earlier would leak them.
        auto* internals = new CSharedAudioPluginInternals(config, "Builtin", m_Flags);
        // The internals own the module and the user interface from here on.
        static_cast<void>(module.release());
        static_cast<void>(gui.release());
        IAudioPlugin* plugin = new CAudioPluginFromCore(internals);
        // Converted from IAudioPlugin*, not from the concrete class, because a caller casting the
        // void* back to IAudioPlugin* needs exactly that address.
        return static_cast<void*>(plugin);
    }
} // namespace Pellam::Audio::Plugin
