#pragma once

// The plug-in's settings and folders the GUI tests connect a core to: every folder in a test folder, the factory
// default skin in "Skins".

#include "Audio/Plugin/PluginInternalsTestSupport.h"

#include "Pellam/Audio/Plugin/CAudioPluginDefaultSettings.h"

#include <string>

namespace PluginGUITestSupport
{
    namespace Plugin = Pellam::Audio::Plugin;
    namespace Support = PluginInternalsTestSupport;

    class CSkinPaths : public Support::CTestPaths
    {
    public:
        explicit CSkinPaths(const std::string& root) : CTestPaths(root)
        {
            m_DefaultSkinFilePath = (root + "/Skins/Default.xml").c_str();
            m_FactorySkinsPath = (root + "/Skins/").c_str();
        }
    };

    // The static settings of a test core over the given folders (constructed from the test folder and what else
    // the folders take) and default settings (constructed from the folders).
    template <class Paths, class Settings = Plugin::CAudioPluginDefaultSettings>
    class TStaticSettings : public Plugin::CAudioPluginInternalsBase::IStaticSettings
    {
    public:
        template <class... Args>
        explicit TStaticSettings(const std::string& root, const Args&... args)
            : m_Paths(root, args...), m_Settings(&m_Paths)
        {}

        void Initialize(const Pellam::Containers::IConstVector<Support::Objects::IConstParamInfo>& inputs,
                        const Pellam::Containers::IConstVector<Support::Objects::IConstParamInfo>& outputs) override
        {
            if (m_Initialized)
                return;
            m_Settings.InitParams(inputs, outputs);
            m_Settings.Load();
            m_Initialized = true;
        }
        Plugin::CAudioPluginDefaultSettings& GetDefaultSettings() override { return m_Settings; }
        const Plugin::IAudioPluginDataPath& GetDataPaths() const override { return m_Paths; }

        Paths m_Paths;
        Settings m_Settings;
        bool m_Initialized = false;
    };

    using CStaticSettings = TStaticSettings<CSkinPaths>;
} // namespace PluginGUITestSupport
