#pragma once

// What the menu tests share: a real plug-in core over a test DSP core with its data folder in a test folder (factory
// skins in "Skins", the user's in "UserSkins", presets in "Factory" and "User", a manual and a legal folder), its GUI
// open in a window of the windowing stand-in, and the menus the GUI shows, answered from the scripted queue.

#include "Audio/Plugin/PluginInternalsTestSupport.h"
#include "Audio/PluginGUI/PluginGUITestSupport.h"
#include "SkinUI/SkinUIFixture.h"
#include "System/FileTestSupport.h"

#include "Platform/AppKit/Testing/ControlsTesting.h"

#include "Pellam/Audio/DSP/CFilterProductInfo.h"
#include "Pellam/Audio/Plugin/CAudioPluginDefaultSettings.h"
#include "Pellam/Audio/PluginGUI/CAudioPluginSkinGUI.h"
#include "Pellam/Audio/PluginGUI/MakerSiteURL.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace MenusTestSupport
{
    using namespace SkinUIFixture;
    namespace Plugin = Pellam::Audio::Plugin;
    namespace Support = PluginInternalsTestSupport;

    const char* const kRedSkin = R"(<SKIN width="40" height="30" background_color="#FF0000"/>)";
    const char* const kBlueSkin = R"(<SKIN width="50" height="20" background_color="#0000FF"/>)";
    const char* const kSiteURL = "https://example.org";

    class CMenuPaths : public Support::CTestPaths
    {
    public:
        explicit CMenuPaths(const std::string& root) : CTestPaths(root)
        {
            m_DefaultSkinFilePath = (root + "/Skins/Default.xml").c_str();
            m_FactorySkinsPath = (root + "/Skins/").c_str();
            m_UserSkinsPath = (root + "/UserSkins/").c_str();
            m_ManualFilePath = (root + "/Documentation/Manual.pdf").c_str();
            m_LegalPath = (root + "/Legal/").c_str();
        }
        void SetManualFilePath(const std::string& path) { m_ManualFilePath = path.c_str(); }
        void SetLegalPath(const std::string& path) { m_LegalPath = path.c_str(); }
        void SetUserSkinsPath(const std::string& path) { m_UserSkinsPath = path.c_str(); }
        void SetFactorySkinsPath(const std::string& path) { m_FactorySkinsPath = path.c_str(); }
    };

    // Global settings that count their saves.
    class CCountingSettings : public Plugin::CAudioPluginDefaultSettings
    {
    public:
        using CAudioPluginDefaultSettings::CAudioPluginDefaultSettings;
        bool Save() override
        {
            ++m_Saves;
            return CAudioPluginDefaultSettings::Save();
        }

        int m_Saves = 0;
    };

    using CStaticSettings = PluginGUITestSupport::TStaticSettings<CMenuPaths, CCountingSettings>;

    class CMenuTest : public CSkinWindowTest
    {
    protected:
        void SetUp() override
        {
            CSkinWindowTest::SetUp();
            m_Data = m_Folder.Path() + "/data";
            // A table's next case starts from a clean folder.
            std::filesystem::remove_all(m_Data);
            for (const char* folder : {"", "/Skins", "/UserSkins", "/Factory", "/User", "/Documentation", "/Legal"})
                PellamTests::MakeFolder(m_Data + folder);
            PellamTests::WriteFile(m_Data + "/Skins/Default.xml", kRedSkin);
            PellamTests::WriteFile(m_Data + "/Documentation/Manual.pdf", "manual");
            PellamTests::WriteFile(m_Data + "/Legal/License.txt", "license");
            m_Static = std::make_unique<CStaticSettings>(m_Data);
            Plugin::SetMakerSiteURL(kSiteURL);
        }
        void TearDown() override
        {
            m_Plugin.reset();
            m_GUI = nullptr;
            m_Static.reset();
            Plugin::SetMakerSiteURL(nullptr);
            CSkinWindowTest::TearDown();
        }

        // The plug-in core owns the GUI and connects it. adjust may change the construction record first.
        void Build(const std::function<void(Plugin::CPluginCoreConfig&)>& adjust = nullptr,
                   const char* format = "Builtin")
        {
            auto* gui = new Plugin::CAudioPluginSkinGUI();
            gui->GetSkinWidget().SetLoadingReportEnabled(false);
            Plugin::CPluginCoreConfig config = Support::MakeConfig(new PellamTest::CRampModule(), gui);
            config.settings.defaultPresetMode = 1;
            if (adjust)
                adjust(config);
            m_Plugin = std::make_unique<Plugin::CAudioPluginFromCore>(
                new Plugin::CAudioPluginInternalsBase(config, *m_Static, format));
            m_GUI = gui;
        }
        void BuildAndOpen(const std::function<void(Plugin::CPluginCoreConfig&)>& adjust = nullptr)
        {
            Build(adjust);
            ASSERT_TRUE(m_GUI->Open(Content()));
            Testing::ProcessEvents();
        }

        // Runs the GUI's asynchronous menu action as a skin button would and answers the menu it shows; the menu's
        // text as the stand-in recorded it, empty when no menu showed.
        std::string Show(Plugin::CAudioPluginSkinGUI::CAsyncAction& action, const std::string& answer = "dismiss")
        {
            const std::size_t before = Testing::GetShownMenus().size();
            Testing::QueueModalAnswer(answer);
            action.Execute();
            Testing::ProcessEvents();
            EXPECT_EQ(Testing::GetPendingModalAnswerCount(), 0u) << "no menu took the answer " << answer;
            const std::vector<Testing::CMenuRecord> shown = Testing::GetShownMenus();
            return shown.size() > before ? shown.back().m_Text : std::string();
        }
        std::string ShowMainMenu(const std::string& answer = "dismiss")
        {
            return Show(m_GUI->GetOpenMenuAction(), answer);
        }

        CCountingSettings& Settings() { return m_Static->m_Settings; }
        CMenuPaths& Paths() { return m_Static->m_Paths; }

        PellamTests::CTestFolder m_Folder;
        std::string m_Data;
        std::unique_ptr<CStaticSettings> m_Static;
        std::unique_ptr<Plugin::CAudioPluginFromCore> m_Plugin;
        Plugin::CAudioPluginSkinGUI* m_GUI = nullptr;
    };

    // The lines of a menu's text from the first line that starts with prefix to the next line as little indented,
    // that line excluded: a sub-menu's title and items.
    inline std::string SubMenuText(const std::string& menu, const std::string& title)
    {
        std::string result;
        std::size_t indent = std::string::npos;
        std::size_t start = 0;
        while (start < menu.size())
        {
            std::size_t end = menu.find('\n', start);
            if (end == std::string::npos)
                end = menu.size();
            const std::string line = menu.substr(start, end - start);
            const std::size_t lineIndent = std::min(line.find_first_not_of(' '), line.size());
            if (indent == std::string::npos)
            {
                if (line.compare(lineIndent, title.size() + 2, title + " >") == 0)
                {
                    indent = lineIndent;
                    result += line + "\n";
                }
            }
            else if (lineIndent <= indent)
                break;
            else
                result += line + "\n";
            start = end + 1;
        }
        return result;
    }
} // namespace MenusTestSupport
