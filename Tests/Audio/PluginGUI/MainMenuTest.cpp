// The plug-in GUI's main menu: its layout with everything connected and with nothing, the skin lists scanned from
// the skin folders (and bad folder trees), the skin choice entries, "Check for Updates" by manufacturer, and the
// openers of the maker's pages, the manual and the legal folder through a recording opener.

#include "Audio/PluginGUI/MenusTestSupport.h"

#include "Support/GoldenImage.h"

#include "Platform/AppKit/NSMenu.h"

#include "Pellam/Audio/Plugin/CGUIConnections.h"
#include "Pellam/Audio/PluginGUI/CAudioPluginSkinGUIMenus.h"
#include "Pellam/System/OpenWithApplication.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace MainMenuTest
{
    using namespace MenusTestSupport;

    // The product record the core hands to the GUI, with a manufacturer of the test's choice.
    std::function<void(Plugin::CPluginCoreConfig&)> WithManufacturer(const char* manufacturer)
    {
        return [manufacturer](Plugin::CPluginCoreConfig& config) {
            static std::vector<std::unique_ptr<Pellam::Audio::DSP::CFilterProductInfo>> kept;
            kept.push_back(std::make_unique<Pellam::Audio::DSP::CFilterProductInfo>(manufacturer, "Zarvelo", "1.0",
                                                                                    "Copyright", "", 1, "Zv"));
            config.productInfo = kept.back().get();
        };
    }

    class MainMenuTest : public CMenuTest
    {};

    TEST_F(MainMenuTest, EverythingConnected)
    {
        PellamTests::WriteFile(m_Data + "/UserSkins/dark.xml", kBlueSkin);
        BuildAndOpen(WithManufacturer("Quenmar Audio"));
        EXPECT_EQ(ShowMainMenu(), "Presets >\n"
                                  "  (None) (disabled)\n"
                                  "  -\n"
                                  "  MIDI Program Change >\n"
                                  "    [x] Disabled\n"
                                  "    All Channels\n"
                                  "    Channel 1\n"
                                  "    Channel 2\n"
                                  "    Channel 3\n"
                                  "    Channel 4\n"
                                  "    Channel 5\n"
                                  "    Channel 6\n"
                                  "    Channel 7\n"
                                  "    Channel 8\n"
                                  "    Channel 9\n"
                                  "    Channel 10\n"
                                  "    Channel 11\n"
                                  "    Channel 12\n"
                                  "    Channel 13\n"
                                  "    Channel 14\n"
                                  "    Channel 15\n"
                                  "    Channel 16\n"
                                  "  -\n"
                                  "  Load...\n"
                                  "  Revert (disabled)\n"
                                  "  Save (disabled)\n"
                                  "  Save As...\n"
                                  "  -\n"
                                  "  Copy\n"
                                  "  Paste (disabled)\n"
                                  "  -\n"
                                  "  Save As User Default\n"
                                  "  Clear User Default\n"
                                  "-\n"
                                  "Preset Skin >\n"
                                  "  Default\n"
                                  "  -\n"
                                  "  Dark\n"
                                  "  -\n"
                                  "  [x] Use Global Skin (disabled)\n"
                                  "  Load...\n"
                                  "  -\n"
                                  "  Save As Global Skin (disabled)\n"
                                  "-\n"
                                  "Undo (disabled)\n"
                                  "Redo (disabled)\n"
                                  "-\n"
                                  "Preset Settings...\n"
                                  "Global Settings...\n"
                                  "-\n"
                                  "User Manual\n"
                                  "Check for Updates\n"
                                  "-\n"
                                  "Legal Information\n"
                                  "About\n");
    }

    TEST_F(MainMenuTest, NothingConnectedButTheFixedEntries)
    {
        Build();
        Plugin::CGUIConnections record;
        record.options.skinOptionsShown = false;
        m_GUI->Connect(&record);
        ASSERT_TRUE(m_GUI->Open(Content()));
        EXPECT_EQ(ShowMainMenu(), "-\n"
                                  "Preset Settings...\n"
                                  "Global Settings...\n"
                                  "-\n"
                                  "About\n");
        // The same without any connection.
        m_GUI->Connect(nullptr);
        ASSERT_TRUE(m_GUI->Open(Content()));
        EXPECT_EQ(SubMenuText(ShowMainMenu(), "Preset Skin"), "Preset Skin >\n"
                                                              "  [x] Use Global Skin (disabled)\n"
                                                              "  Load...\n"
                                                              "  -\n"
                                                              "  Save As Global Skin (disabled)\n");
    }

    TEST_F(MainMenuTest, ARightClickOnTheSkinOpensItAndItsSettingsEntriesRunTheOpeners)
    {
        BuildAndOpen();
        Testing::QueueModalAnswer("dismiss");
        Testing::Click(m_Window, At(5, 5), 1);
        Testing::ProcessEvents();
        ASSERT_FALSE(Testing::GetShownMenus().empty());
        EXPECT_EQ(Testing::GetShownMenus().back().m_Text.rfind("Presets >\n", 0), 0u);
        EXPECT_EQ(Testing::GetPendingModalAnswerCount(), 0u);

        // "Preset Settings..." runs the current preset's settings dialog, which the second answer closes.
        Testing::QueueModalAnswer("title Preset Settings...");
        Testing::QueueModalAnswer("stop");
        m_GUI->GetOpenMenuAction().Execute();
        Testing::ProcessEvents();
        EXPECT_EQ(Testing::GetPendingModalAnswerCount(), 0u) << "no settings dialog ran";
        EXPECT_FALSE(m_GUI->IsPresetModified());
    }

    TEST_F(MainMenuTest, CheckForUpdatesOnlyForTheMakersOwnManufacturerText)
    {
        struct CCase
        {
            const char* m_Manufacturer;
            bool m_Shown;
        };
        // The product's own record says "Quenmar": its menu has no entry, the modules' menus have one.
        const CCase cases[] = {{"Quenmar Audio", true}, {"Quenmar", false}, {"Quenmar Audio ", false}, {"", false}};
        for (const CCase& c : cases)
        {
            SCOPED_TRACE(c.m_Manufacturer);
            m_Plugin.reset();
            BuildAndOpen(WithManufacturer(c.m_Manufacturer));
            const std::string menu = ShowMainMenu();
            EXPECT_EQ(menu.find("User Manual\nCheck for Updates\n-\nLegal Information\n") != std::string::npos,
                      c.m_Shown)
                << menu;
            EXPECT_EQ(menu.find("Check for Updates") != std::string::npos, c.m_Shown);
        }
    }

    // ---- Skin lists

    class SkinListsTest : public MainMenuTest
    {
    protected:
        std::string SkinMenu()
        {
            if (m_GUI == nullptr)
                BuildAndOpen();
            return SubMenuText(ShowMainMenu(), "Preset Skin");
        }
        void Write(const std::string& relative, const char* text = kBlueSkin)
        {
            PellamTests::WriteFile(m_Data + "/" + relative, text);
        }
    };

    void WriteIn(const std::string& data, const std::string& relative, const char* text = kBlueSkin)
    {
        PellamTests::WriteFile(data + "/" + relative, text);
    }

    const char* const kFixedSkinEntries = "  [x] Use Global Skin (disabled)\n"
                                          "  Load...\n"
                                          "  -\n"
                                          "  Save As Global Skin (disabled)\n";

    TEST_F(SkinListsTest, FoldersAsTheyAreListed)
    {
        struct CCase
        {
            const char* m_Name;
            std::function<void(const std::string& data)> m_Make;
            // The skin lists between the sub-menu's title and the fixed entries.
            const char* m_Lists;
        };
        const CCase cases[] = {
            {"a user sub-folder with one skin is one entry named after the sub-folder",
             [](const std::string& data) { WriteIn(data, "UserSkins/vintage/Skin.xml"); },
             "  Default\n  -\n  Vintage\n  -\n"},
            {"a user sub-folder without skins adds nothing",
             [](const std::string& data) { WriteIn(data, "UserSkins/empty/readme.txt", "x"); }, "  Default\n  -\n"},
            {"three skins make a sub-menu",
             [](const std::string& data) {
                 for (const char* name : {"c.xml", "a.xml", "b.xml"})
                     WriteIn(data, std::string("UserSkins/pack/") + name);
             },
             "  Default\n  -\n  Pack >\n    A\n    B\n    C\n  -\n"},
            {"a sub-folder of a user sub-folder is not scanned",
             [](const std::string& data) { WriteIn(data, "UserSkins/deep/inner/Skin.xml"); }, "  Default\n  -\n"},
            {"a directory named like a skin counts as one where no sub-folders are scanned",
             [](const std::string& data) {
                 PellamTests::MakeFolder(data + "/" + "Skins/folder.xml");
                 PellamTests::MakeFolder(data + "/" + "UserSkins/pack/one.xml");
                 WriteIn(data, "UserSkins/pack/two.xml");
             },
             "  Default\n  Folder\n  -\n  Pack >\n    One\n    Two\n  -\n"},
            {"the extension test is case-sensitive; names are upper-cased at their first letter",
             [](const std::string& data) {
                 WriteIn(data, "Skins/Loud.XML");
                 WriteIn(data, "Skins/dark.xml");
                 WriteIn(data, "UserSkins/notes.xml.txt", "x");
             },
             "  Default\n  Dark\n  -\n"},
            {"names sort by their stems: a shorter stem first",
             [](const std::string& data) {
                 WriteIn(data, "Skins/Default 2.xml");
                 WriteIn(data, "Skins/Default-old.xml");
             },
             "  Default\n  Default 2\n  Default-old\n  -\n"},
            {"a first byte that is not an ASCII letter stays",
             [](const std::string& data) {
                 WriteIn(data, "UserSkins/\xC3\xA9lan.xml");
                 WriteIn(data, "UserSkins/1st.xml");
             },
             "  Default\n  -\n  1st\n  \xC3\xA9lan\n  -\n"},
            {"links are not entered as folders",
             [](const std::string& data) {
                 WriteIn(data, "Other/a.xml");
                 WriteIn(data, "Other/b.xml");
                 ASSERT_EQ(::symlink((data + "/Other").c_str(), (data + "/UserSkins/linked").c_str()), 0);
                 ASSERT_EQ(::symlink("/", (data + "/UserSkins/root").c_str()), 0);
             },
             "  Default\n  -\n"},
        };
        for (const CCase& c : cases)
        {
            SCOPED_TRACE(c.m_Name);
            TearDown();
            SetUp();
            c.m_Make(m_Data);
            EXPECT_EQ(SkinMenu(), std::string("Preset Skin >\n") + c.m_Lists + kFixedSkinEntries);
        }
    }

    TEST_F(SkinListsTest, WithoutSkinsOnlyTheFixedEntries)
    {
        PellamTests::MakeFolder(m_Data + "/NoSkins");
        Paths().SetFactorySkinsPath(m_Data + "/NoSkins/");
        EXPECT_EQ(SkinMenu(), std::string("Preset Skin >\n") + kFixedSkinEntries);
        // Missing folders read as empty ones.
        Paths().SetUserSkinsPath(m_Data + "/Missing/");
        EXPECT_EQ(SkinMenu(), std::string("Preset Skin >\n") + kFixedSkinEntries);
    }

    TEST_F(SkinListsTest, AByteThatIsNoCharacterStaysAsItIs)
    {
        Write("UserSkins/\xFFskin.xml");
        BuildAndOpen();
        // The stand-in cannot title an item with bytes that are not UTF-8: what counts is that the entry is there
        // and that nothing read outside the name.
        const std::string menu = SkinMenu();
        EXPECT_EQ(std::count(menu.begin(), menu.end(), '\n'), 9) << menu;
        EXPECT_EQ(Plugin::MakeSkinDisplayName("/x/\xFFskin.xml"), "\xFFskin");
        EXPECT_EQ(Plugin::MakeSkinDisplayName("/x/\xC3\xA9lan.xml"), "\xC3\xA9lan");
        EXPECT_EQ(Plugin::MakeSkinDisplayName("/x/zed"), "Zed");
        EXPECT_EQ(Plugin::MakeSkinDisplayName("/x/.xml"), "");
    }

    TEST_F(SkinListsTest, HugeFoldersAndALinkToTheRootStopAtTheScanLimit)
    {
        // 20,000 skins in the user folder: the default limit reads 10,000 entries of it, "." and ".." first.
        const std::string user = m_Data + "/UserSkins";
        for (int i = 0; i < 20000; ++i)
        {
            const std::string path = user + "/s" + std::to_string(100000 + i) + ".xml";
            const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0600);
            ASSERT_GE(fd, 0);
            ::close(fd);
        }
        {
            Plugin::CSkinFolder folder;
            int left = Plugin::CAudioPluginSkinGUI::kDefaultSkinScanLimit;
            EXPECT_EQ(Plugin::ScanSkinFolder(folder, user.c_str(), true, left), 9998);
            EXPECT_EQ(left, 0);
            ASSERT_EQ(folder.m_Items.m_Elements.GetCount(), 9998);
            EXPECT_STREQ(folder.m_Items.m_Elements[0].name.GetCString(), "S100000");
            EXPECT_EQ(folder.m_Items.m_Elements[9997].path, (user + "/s109997.xml").c_str());
        }
        // The menu, with a limit that keeps it short.
        BuildAndOpen();
        m_GUI->SetSkinScanLimit(12);
        const auto entries = [](const std::string& text) { return std::count(text.begin(), text.end(), '\n'); };
        std::string menu = SkinMenu();
        // Title, Default, separator, ten user skins and their separator, the four fixed entries.
        EXPECT_EQ(entries(menu), 18) << menu;
        EXPECT_NE(menu.find("  S100009\n"), std::string::npos);
        EXPECT_EQ(menu.find("  S100010\n"), std::string::npos);

        // A link to the root as the user skins folder: its sub-folders are scanned one level deep, within the
        // limit, as are those of a folder that holds a link to the root.
        ASSERT_EQ(::symlink("/", (m_Data + "/RootLink").c_str()), 0);
        {
            Plugin::CSkinFolder folder;
            int left = 500;
            Plugin::ScanSkinFolder(folder, (m_Data + "/RootLink/").c_str(), true, left);
            EXPECT_GE(left, 0);
        }
        Paths().SetUserSkinsPath(m_Data + "/RootLink/");
        m_GUI->SetSkinScanLimit(500);
        menu = SkinMenu();
        EXPECT_NE(menu.find("  Default\n"), std::string::npos);
        m_GUI->SetSkinScanLimit(-3);
        EXPECT_EQ(m_GUI->GetSkinScanLimit(), 0);
        EXPECT_EQ(SkinMenu(), std::string("Preset Skin >\n") + kFixedSkinEntries);
    }

    TEST_F(SkinListsTest, ASkinEntrySelectsTheSkinAndTheGlobalSkinEntriesFollow)
    {
        Write("UserSkins/Blue.xml");
        BuildAndOpen();
        ASSERT_TRUE(m_GUI->IsUsingDefaultSkin());
        EXPECT_EQ(PixelAt(5, 5), 0xFF0000u);

        ShowMainMenu("title Preset Skin > Blue");
        EXPECT_FALSE(m_GUI->IsUsingDefaultSkin());
        EXPECT_EQ(std::string(m_GUI->GetSkinFile()), m_Data + "/UserSkins/Blue.xml");
        EXPECT_TRUE(m_GUI->IsPresetModified());
        Testing::ProcessEvents();
        EXPECT_EQ(PixelAt(5, 5), 0x0000FFu);
        // The skin in use has no check mark; both global skin entries are enabled now.
        EXPECT_EQ(SkinMenu(), "Preset Skin >\n"
                              "  Default\n"
                              "  -\n"
                              "  Blue\n"
                              "  -\n"
                              "  Use Global Skin\n"
                              "  Load...\n"
                              "  -\n"
                              "  Save As Global Skin\n");

        ShowMainMenu("title Preset Skin > Use Global Skin");
        EXPECT_TRUE(m_GUI->IsUsingDefaultSkin());
        Testing::ProcessEvents();
        EXPECT_EQ(PixelAt(5, 5), 0xFF0000u);
    }

    // ---- The maker's pages, the manual and the legal folder

    // Every start of the opener writes its arguments as one line "[a][b]" into a FIFO, which blocks it until the
    // test reads: the test waits for a start without a clock, and an opener the GUI waited for would never return.
    class OpenersTest : public MainMenuTest
    {
    protected:
        void SetUp() override
        {
            MainMenuTest::SetUp();
            m_Fifo = m_Folder.Path() + "/opened";
            ASSERT_EQ(mkfifo(m_Fifo.c_str(), 0600), 0);
            m_Script = m_Folder.Path() + "/opener.sh";
            {
                std::ofstream script(m_Script);
                script << "#!/bin/sh\n{ for a in \"$@\"; do printf '[%s]' \"$a\"; done; echo; } > '" << m_Fifo << "'\n";
            }
            ::chmod(m_Script.c_str(), 0700);
            Pellam::System::SetOpenerProgram(m_Script.c_str());
        }
        void TearDown() override
        {
            Pellam::System::SetOpenerProgram(nullptr);
            MainMenuTest::TearDown();
        }

        std::string NextStart()
        {
            while (m_Pending.empty())
            {
                const int fd = ::open(m_Fifo.c_str(), O_RDONLY);
                if (fd < 0)
                    return "(no FIFO)";
                std::string text;
                char buffer[256];
                for (ssize_t got; (got = ::read(fd, buffer, sizeof(buffer))) > 0;)
                    text.append(buffer, static_cast<std::size_t>(got));
                ::close(fd);
                for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
                    m_Pending.push_back(text.substr(start, end - start));
            }
            std::string next = m_Pending.front();
            m_Pending.pop_front();
            return next;
        }

        // What the call started before a sentinel start of the test's own: for calls that should start nothing
        // (starts run concurrently, so a start expected from a call is read with NextStart instead).
        std::string Started(const std::function<void()>& call)
        {
            call();
            const std::string sentinel = "https://sentinel.example.org/";
            Pellam::System::StartWithApplication(sentinel.c_str(), nullptr);
            const std::string sentinelLine = "[" + sentinel + "]";
            std::string others;
            for (std::string next = NextStart(); next != sentinelLine; next = NextStart())
                others += next;
            return others;
        }

        std::string m_Fifo;
        std::string m_Script;
        std::deque<std::string> m_Pending;
    };

    TEST_F(OpenersTest, EachTargetReachesTheOpenerAsOneArgument)
    {
        BuildAndOpen(WithManufacturer("Quenmar Audio"));
        const std::string manual = m_Data + "/Documentation/Manual.pdf";
        const std::string legal = m_Data + "/Legal/";
        ShowMainMenu("title Check for Updates");
        EXPECT_EQ(NextStart(), "[https://example.org?plugin]");
        ShowMainMenu("title User Manual");
        EXPECT_EQ(NextStart(), "[" + manual + "]");
        ShowMainMenu("title Legal Information");
        EXPECT_EQ(NextStart(), "[" + legal + "]");
        m_GUI->OpenSkinsWebPage();
        EXPECT_EQ(NextStart(), "[https://example.org/Skins/?plugin]");
        m_GUI->OpenWebsite();
        EXPECT_EQ(NextStart(), "[https://example.org?plugin]");

        // A site address given with a path and a closing "/" keeps its path.
        Plugin::SetMakerSiteURL("http://example.org:8080/zarvelo/");
        m_GUI->OpenSkinsWebPage();
        EXPECT_EQ(NextStart(), "[http://example.org:8080/zarvelo/Skins/?plugin]");

        // Names with blanks and quotes stay one argument.
        const std::string spaced = m_Data + "/Documentation/User's \"Manual\" 2.pdf";
        PellamTests::WriteFile(spaced, "manual");
        Paths().SetManualFilePath(spaced);
        m_GUI->OpenManual();
        EXPECT_EQ(NextStart(), "[" + spaced + "]");
    }

    TEST_F(OpenersTest, NothingOpensWithoutASiteAddressOrOutsideTheDataFolder)
    {
        BuildAndOpen(WithManufacturer("Quenmar Audio"));
        for (const char* site : {"", "ftp://example.org", "https://", "https://example.org/a b", "https://-x.org",
                                 "https://example.org/?q=1", "javascript:alert(1)", "https://example.org/#top",
                                 "https://ex\"ample.org", "https://example.org/\xC3\xA9"})
        {
            SCOPED_TRACE(site);
            Plugin::SetMakerSiteURL(site);
            EXPECT_STREQ(Plugin::GetMakerSiteURL(), "");
            EXPECT_EQ(Started([this] {
                          m_GUI->OpenWebsite();
                          m_GUI->OpenSkinsWebPage();
                      }),
                      "");
        }
        // Back to the build's setting, which is empty unless the product sets one.
        Plugin::SetMakerSiteURL(nullptr);
        EXPECT_TRUE(std::string(Plugin::GetMakerSiteURL()).empty() ||
                    Plugin::IsMakerSiteURL(Plugin::GetMakerSiteURL()));

        // A manual and a legal folder outside the data folder, directly or through a link inside it, and missing
        // ones: no entry and nothing opened.
        const std::string outside = m_Folder.Path() + "/Outside.pdf";
        PellamTests::WriteFile(outside, "x");
        PellamTests::MakeFolder(m_Folder.Path() + "/OutsideLegal");
        ASSERT_EQ(::symlink(outside.c_str(), (m_Data + "/Documentation/Link.pdf").c_str()), 0);
        struct CCase
        {
            std::string m_Manual;
            std::string m_Legal;
        };
        const CCase cases[] = {
            {outside, m_Folder.Path() + "/OutsideLegal/"},
            {m_Data + "/Documentation/Link.pdf", m_Data + "/../OutsideLegal/"},
            {m_Data + "/Documentation/Missing.pdf", m_Data + "/MissingLegal/"},
            {"", ""},
            {"-x", "Legal/"},
        };
        for (const CCase& c : cases)
        {
            SCOPED_TRACE(c.m_Manual);
            Paths().SetManualFilePath(c.m_Manual);
            Paths().SetLegalPath(c.m_Legal);
            const std::string menu = ShowMainMenu();
            EXPECT_EQ(menu.find("User Manual"), std::string::npos);
            EXPECT_EQ(menu.find("Legal Information"), std::string::npos);
            EXPECT_EQ(Started([this] {
                          m_GUI->OpenManual();
                          m_GUI->OpenLegalInformation();
                      }),
                      "");
        }
    }

    TEST_F(OpenersTest, AnOpenerThatStaysDoesNotHoldTheInterfaceThread)
    {
        Build();
        // The opener blocks on the FIFO until the test reads it, which happens only after the call returned.
        m_GUI->OpenManual();
        EXPECT_EQ(NextStart(), "[" + m_Data + "/Documentation/Manual.pdf]");
    }

    // ---- Golden

    TEST_F(MainMenuTest, GoldensAtBothScales)
    {
        PellamTests::WriteFile(m_Data + "/UserSkins/dark.xml", kBlueSkin);
        Build(WithManufacturer("Quenmar Audio"));
        Plugin::CAudioPluginSkinGUI::CMainMenu menu(*m_GUI);
        const auto* native = AppKit::NSObjectCast<AppKit::NSMenu>(menu.GetPopup().GetNativeHandle());
        ASSERT_NE(native, nullptr);
        for (const float scale : {1.0f, 2.0f})
        {
            SCOPED_TRACE(scale);
            cairo_surface_t* picture = Testing::ComposeMenu(native, scale);
            ASSERT_NE(picture, nullptr);
            // Text goes through the font library: a little more room than flat pictures.
            EXPECT_TRUE(GoldenImage::MatchesGolden(picture, PELLAM_PLUGINGUI_GOLDENS_DIR, PELLAM_PLUGINGUI_OUTPUT_DIR,
                                                   scale == 1 ? "main_menu_1x" : "main_menu_2x",
                                                   GoldenImage::CTolerance{24, 0.01}));
            cairo_surface_destroy(picture);
        }
    }
} // namespace MainMenuTest
