#pragma once

#include "Pellam/Audio/DSP/CPluginCoreConfig.h"
#include "Pellam/Audio/DSP/PluginInterfacesTypeInfo.h"
#include "Pellam/Audio/Plugin/CAudioPluginDllFilePaths.h"
#include "Pellam/Audio/Plugin/CAudioPluginFromCore.h"
#include "Pellam/Audio/Plugin/CAudioPluginInternals.h"
#include "Pellam/Audio/Plugin/CPackageInfo.h"
#include "Pellam/Audio/Plugin/IPluginGUI.h"
#include "Pellam/Core/CCharString.h"
#include "Pellam/Runtime/IObjectFactory.h"
#include "Pellam/System/FileUtils.h"

#include <cstring>
#include <memory>

namespace Pellam::Audio::Plugin
{
    template <class Module, class CreateArgs> class SelfSharedAudioPluginFactory;

    // The factory through which a deliverable offers its own top DSP object as a plug-in, under the product's
    // class identifier and the plug-in interface. Each plug-in it makes is a new Module in internals of the
    // format "SelfBuiltin", reporting the module's own product record, with the factory's package record and
    // options. It builds a user interface only when the plug-in's default skin file exists, and then only through
    // its creation function.
    template <class Module> class SelfSharedAudioPluginFactory<Module, void> : public virtual Runtime::IObjectFactory
    {
    public:
        using GUICreator = IPluginGUI* (*)();

        // The package record is copied.
        SelfSharedAudioPluginFactory(const char* classID, const IPackageInfo& package)
            : m_ClassID(classID), m_PackageInfo(nullptr, nullptr, nullptr)
        {
            m_PackageInfo.CopyFrom(package);
        }
        SelfSharedAudioPluginFactory(const SelfSharedAudioPluginFactory&) = delete;
        SelfSharedAudioPluginFactory& operator=(const SelfSharedAudioPluginFactory&) = delete;
        ~SelfSharedAudioPluginFactory() override = default;

        void SetOptions(const CPluginCoreOptions& options) { m_Options = options; }
        const CPluginCoreOptions& GetOptions() const { return m_Options; }
        void SetGUICreator(GUICreator creator) { m_CreateGUI = creator; }
        const char* GetClassID() const { return m_ClassID.GetCString(); }
        const IPackageInfo& GetPackageInfo() const { return m_PackageInfo; }

        // A new plug-in seen as IAudioPlugin, owned by the caller; null unless both identifiers match exactly.
        void* CreateObject(const char* classID, const char* interfaceID) override
        {
            const char* pluginInterface = Runtime::TTypeInfo<IAudioPlugin>::s_TypeID;
            if (classID == nullptr || interfaceID == nullptr || pluginInterface == nullptr ||
                std::strcmp(classID, m_ClassID.GetCString()) != 0 || std::strcmp(interfaceID, pluginInterface) != 0)
                return nullptr;

            std::unique_ptr<Module> module(new Module());
            std::unique_ptr<IPluginGUI> gui;
            {
                const CAudioPluginDllFilePaths paths(&m_PackageInfo);
                if (m_CreateGUI != nullptr && System::FileExists(paths.GetDefaultSkinFilePath()))
                    gui.reset(m_CreateGUI());
            }

            CPluginCoreConfig config;
            config.core = module.get();
            config.gui = gui.get();
            config.packageInfo = &m_PackageInfo;
            config.settings = m_Options;
            auto* internals = new CAudioPluginInternals(config, "SelfBuiltin");
            // The internals own both from here on.
            module.release();
            gui.release();
            IAudioPlugin* plugin = new CAudioPluginFromCore(internals);
            return static_cast<void*>(plugin);
        }

    private:
        Core::CCharString m_ClassID;
        CPackageInfo m_PackageInfo;
        CPluginCoreOptions m_Options;
        GUICreator m_CreateGUI = nullptr;
    };
} // namespace Pellam::Audio::Plugin
