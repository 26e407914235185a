#include "Pellam/Audio/Plugin/CAudioPluginDllFilePaths.h"
#include "Pellam/Audio/Plugin/IPackageInfo.h"

#include "DataPathTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <unistd.h>

namespace AudioPluginDllFilePathsTest
{
    namespace Plugin = Pellam::Audio::Plugin;
    using PellamTests::IsOwnerOnlyFolder;

    class CTestPackage : public Plugin::IPackageInfo
    {
    public:
        CTestPackage(const char* maker, const char* package, const char* plugin)
            : m_Maker(maker), m_Package(package), m_Plugin(plugin)
        {}
        const char* GetManufacturer() const override { return m_Maker; }
        const char* GetPackageName() const override { return m_Package; }
        const char* GetPluginName() const override { return m_Plugin; }

    private:
        const char* m_Maker;
        const char* m_Package;
        const char* m_Plugin;
    };

    // Every entry a text of its own, to show which member each getter answers.
    class CLabelledPaths : public Plugin::CAudioPluginFilePathsBase
    {
    public:
        CLabelledPaths()
        {
            m_ModelFilePath = "model";
            m_SharedModelFilePath = "shared model";
            m_GlobalModelFilePath = "global model";
            m_ManualFilePath = "manual";
            m_AboutFilePath = "about";
            m_DefaultSkinFilePath = "default skin";
            m_FactorySkinsPath = "factory skins";
            m_FactoryPresetsPath = "factory presets";
            m_DataPath = "data";
            m_LegalPath = "legal";
            m_GlobalSettingsFilePath = "global settings";
            m_PreferencesPath = "preferences";
            m_UserDocumentsPath = "user documents";
            m_UserPresetsPath = "user presets";
            m_UserSkinsPath = "user skins";
            m_PluginIdentifier = "identifier";
        }
    };

    struct Entry
    {
        const char* name;
        const char* (Plugin::IAudioPluginDataPath::*getter)() const;
    };

    const Entry Entries[] = {
        {"model", &Plugin::IAudioPluginDataPath::GetModelFilePath},
        {"shared model", &Plugin::IAudioPluginDataPath::GetSharedModelFilePath},
        {"global model", &Plugin::IAudioPluginDataPath::GetGlobalModelFilePath},
        {"manual", &Plugin::IAudioPluginDataPath::GetManualFilePath},
        {"about", &Plugin::IAudioPluginDataPath::GetAboutFilePath},
        {"default skin", &Plugin::IAudioPluginDataPath::GetDefaultSkinFilePath},
        {"data", &Plugin::IAudioPluginDataPath::GetDataPath},
        {"factory presets", &Plugin::IAudioPluginDataPath::GetFactoryPresetsPath},
        {"factory skins", &Plugin::IAudioPluginDataPath::GetFactorySkinsPath},
        {"legal", &Plugin::IAudioPluginDataPath::GetLegalPath},
        {"global settings", &Plugin::IAudioPluginDataPath::GetGlobalSettingsFilePath},
        {"preferences", &Plugin::IAudioPluginDataPath::GetPreferencesPath},
        {"user documents", &Plugin::IAudioPluginDataPath::GetUserDocumentsPath},
        {"user presets", &Plugin::IAudioPluginDataPath::GetUserPresetsPath},
        {"user skins", &Plugin::IAudioPluginDataPath::GetUserSkinsPath},
        {"identifier", &Plugin::IAudioPluginDataPath::GetPluginIdentifier},
    };

    std::string Get(const Plugin::IAudioPluginDataPath& paths, const Entry& entry)
    {
        const char* text = (paths.*entry.getter)();
        return text != nullptr ? std::string(text) : std::string("(null)");
    }

    TEST(AudioPluginFilePathsBaseTest, EachGetterAnswersItsOwnEntry)
    {
        const CLabelledPaths labelled;
        const Plugin::CAudioPluginFilePathsBase empty;
        for (const Entry& entry : Entries)
        {
            SCOPED_TRACE(entry.name);
            EXPECT_EQ(Get(labelled, entry), entry.name);
            EXPECT_EQ(Get(empty, entry), "");
        }
    }

    TEST(AudioPluginFilePathsBaseTest, IdentifierJoinsTheThreeNames)
    {
        using Base = Plugin::CAudioPluginFilePathsBase;
        EXPECT_STREQ(Base::BuildPluginIdentifier("Maker", "Package", "Plug").GetCString(), "Maker_Package_Plug");
        EXPECT_STREQ(Base::BuildPluginIdentifier(nullptr, "Package", nullptr).GetCString(), "_Package_");
        EXPECT_STREQ(Base::BuildPluginIdentifier(nullptr, nullptr, nullptr).GetCString(), "__");
        EXPECT_STREQ(Base::BuildPluginIdentifier("a/..", "", "b_c").GetCString(), "a/..__b_c");
    }

    class AudioPluginDllFilePathsTest : public PellamTests::CTemporaryStandardFolders
    {
    protected:
        std::string PluginPreferences() const
        {
            return Preferences() + "/" + std::string(Maker) + "/" + PellamTests::ExecutableTitle() + "/";
        }

        static constexpr const char* Maker = "Maker";
    };

    TEST_F(AudioPluginDllFilePathsTest, EveryLocationOfAPackagedPlugin)
    {
        const std::string data = PellamTests::ExecutableDataFolder();
        const bool dataExisted = std::filesystem::exists(data);
        const CTestPackage package(Maker, "Package", "Plug");
        const Plugin::CAudioPluginDllFilePaths paths(&package);

        const std::string user = Documents() + "/Maker/Package/Plug/";
        const std::string expected[] = {
            data + "/Model/model.model",
            data + "/Model/shared.model",
            data + "/Model/global.model",
            data + "/manual.pdf",
            data + "/About/about.xml",
            data + "/Skins/default.xml",
            data,
            data + "/Presets/",
            data + "/Skins/",
            data + "/Legal/",
            PluginPreferences() + "global.pref",
            PluginPreferences(),
            user,
            user + "Presets/",
            user + "Skins/",
            "Maker_Package_Plug",
        };
        static_assert(std::size(expected) == std::size(Entries));
        for (std::size_t i = 0; i < std::size(Entries); ++i)
            EXPECT_EQ(Get(paths, Entries[i]), expected[i]) << Entries[i].name;

        for (const std::string& folder : {PluginPreferences(), user, user + "Presets/", user + "Skins/"})
            EXPECT_TRUE(IsOwnerOnlyFolder(folder)) << folder;
        // The data folder ships with the plug-in: nothing in it is made.
        EXPECT_EQ(std::filesystem::exists(data), dataExisted);
        EXPECT_FALSE(std::filesystem::exists(PluginPreferences() + "global.pref"));
    }

    TEST_F(AudioPluginDllFilePathsTest, MissingPackageTextsFallBack)
    {
        struct Case
        {
            const char* name;
            const CTestPackage* package;
            std::string userDocuments;
            const char* identifier;
            const char* maker;
        };
        const std::string title = PellamTests::ExecutableTitle();
        const CTestPackage noMaker("", "Package", "Plug");
        const CTestPackage nullTexts(nullptr, nullptr, nullptr);
        const CTestPackage noPackageName("Maker", "", "Plug");
        const CTestPackage noPluginName("Maker", "Package", "");
        const Case cases[] = {
            {"no package", nullptr, Documents() + "/Quenmar Audio/" + title + "/", "Quenmar Audio__", "Quenmar Audio"},
            {"no maker", &noMaker, Documents() + "/Quenmar Audio/Package/Plug/", "Quenmar Audio_Package_Plug",
             "Quenmar Audio"},
            {"null texts", &nullTexts, Documents() + "/Quenmar Audio/" + title + "/", "Quenmar Audio__",
             "Quenmar Audio"},
            {"no package name", &noPackageName, Documents() + "/Maker/" + title + "/Plug/", "Maker__Plug", "Maker"},
            {"no plug-in name", &noPluginName, Documents() + "/Maker/Package/", "Maker_Package_", "Maker"},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            const Plugin::CAudioPluginDllFilePaths paths(c.package);
            EXPECT_EQ(std::string(paths.GetUserDocumentsPath()), c.userDocuments);
            EXPECT_EQ(std::string(paths.GetUserPresetsPath()), c.userDocuments + "Presets/");
            EXPECT_EQ(std::string(paths.GetUserSkinsPath()), c.userDocuments + "Skins/");
            EXPECT_STREQ(paths.GetPluginIdentifier(), c.identifier);
            EXPECT_TRUE(IsOwnerOnlyFolder(c.userDocuments + "Presets"));
            EXPECT_TRUE(IsOwnerOnlyFolder(c.userDocuments + "Skins"));
            EXPECT_EQ(std::string(paths.GetPreferencesPath()), Preferences() + "/" + c.maker + "/" + title + "/");
        }
    }

    TEST_F(AudioPluginDllFilePathsTest, NamesFromThePackageStayInsideTheUsersFolders)
    {
        const CTestPackage package("../../..", "..", "a/../../b");
        const Plugin::CAudioPluginDllFilePaths paths(&package);

        const std::string user = Documents() + "/.._.._../__/a_.._.._b/";
        EXPECT_EQ(std::string(paths.GetUserDocumentsPath()), user);
        EXPECT_EQ(std::string(paths.GetPreferencesPath()),
                  Preferences() + "/.._.._../" + PellamTests::ExecutableTitle() + "/");
        EXPECT_TRUE(IsOwnerOnlyFolder(user + "Presets"));
        EXPECT_STREQ(paths.GetPluginIdentifier(), "../../.._.._a/../../b");
        for (const std::string& entry : Tree())
            EXPECT_EQ(entry.rfind("home", 0), 0u) << entry;
    }

    TEST_F(AudioPluginDllFilePathsTest, FolderEntriesAreNormalisedWithOneTrailingSlash)
    {
        PellamTests::WriteFile(Home() + "/.config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/x/..//Papers/.\"\n");
        const CTestPackage package(Maker, "Package", "Plug");
        const Plugin::CAudioPluginDllFilePaths paths(&package);

        const std::string user = Home() + "/Papers/Maker/Package/Plug/";
        EXPECT_EQ(std::string(paths.GetUserDocumentsPath()), user);
        EXPECT_EQ(std::string(paths.GetUserPresetsPath()), user + "Presets/");
        EXPECT_EQ(std::string(paths.GetUserSkinsPath()), user + "Skins/");
        EXPECT_TRUE(IsOwnerOnlyFolder(user + "Presets"));
        EXPECT_TRUE(IsOwnerOnlyFolder(user + "Skins"));
        for (const char* folder : {paths.GetFactorySkinsPath(), paths.GetFactoryPresetsPath(), paths.GetLegalPath(),
                                   paths.GetPreferencesPath()})
        {
            const std::string text(folder);
            ASSERT_GE(text.size(), 2u);
            EXPECT_EQ(text.back(), '/') << text;
            EXPECT_NE(text[text.size() - 2], '/') << text;
        }
    }

    TEST_F(AudioPluginDllFilePathsTest, AnUnusableHomeGivesThePathsWithoutFolders)
    {
        PellamTests::WriteFile(Home(), "not a folder");
        const CTestPackage package(Maker, "Package", "Plug");
        const Plugin::CAudioPluginDllFilePaths paths(&package);

        EXPECT_EQ(std::string(paths.GetUserDocumentsPath()), Documents() + "/Maker/Package/Plug/");
        EXPECT_EQ(std::string(paths.GetUserPresetsPath()), Documents() + "/Maker/Package/Plug/Presets/");
        EXPECT_EQ(std::string(paths.GetPreferencesPath()), PluginPreferences());
        EXPECT_EQ(std::string(paths.GetGlobalSettingsFilePath()), PluginPreferences() + "global.pref");
        EXPECT_EQ(Tree(), std::set<std::string>{"home"});
    }

    TEST_F(AudioPluginDllFilePathsTest, AReadOnlyHomeGivesThePathsWithoutFolders)
    {
        if (geteuid() == 0)
            GTEST_SKIP() << "permissions do not bind the superuser";
        PellamTests::MakeFolder(Home());
        std::filesystem::permissions(Home(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        const CTestPackage package(Maker, "Package", "Plug");
        {
            const Plugin::CAudioPluginDllFilePaths paths(&package);
            EXPECT_EQ(std::string(paths.GetUserSkinsPath()), Documents() + "/Maker/Package/Plug/Skins/");
            EXPECT_EQ(std::string(paths.GetPreferencesPath()), PluginPreferences());
        }
        const std::set<std::string> tree = Tree();
        std::filesystem::permissions(Home(), std::filesystem::perms::owner_all);
        EXPECT_EQ(tree, std::set<std::string>{"home"});
    }

    TEST_F(AudioPluginDllFilePathsTest, ASecondConstructionFindsEverythingInPlace)
    {
        const CTestPackage package(Maker, "Package", "Plug");
        const Plugin::CAudioPluginDllFilePaths first(&package);
        const std::set<std::string> tree = Tree();
        const Plugin::CAudioPluginDllFilePaths second(&package);
        EXPECT_EQ(Tree(), tree);
        for (const Entry& entry : Entries)
            EXPECT_EQ(Get(second, entry), Get(first, entry)) << entry.name;
    }
} // namespace AudioPluginDllFilePathsTest
