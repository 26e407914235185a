/*
 * Asks SharedAudioPluginFactory for plugins through CreateObject and examines what comes back:
 * null for foreign identifiers, otherwise a new plugin around a module built from the factory's
 * create argument. The module records in static members how it was last built, and the tests read
 * them right after a creation. Plugins of one package and module share a configuration whose usage
 * count follows the live plugins. The skin tests write a default skin into the executable's data
 * folder and delete it again at the end.
 */
#include "Pellam/Audio/DSP/CAudioStreams.h"
#include "Pellam/Audio/DSP/CProcessContext.h"
#include "Pellam/Audio/DSP/CProcessingSettings.h"
#include "Pellam/Audio/Plugin/CAudioPluginFromCore.h"
#include "Pellam/Audio/Plugin/CSharedAudioPluginConfigHolder.h"
#include "Pellam/Audio/Plugin/CSharedAudioPluginInternals.h"
#include "Pellam/Audio/Plugin/ICustomPluginGUI.h"
#include "Pellam/Audio/Plugin/IAudioPluginDataPath.h"
#include "Pellam/Audio/Plugin/IAudioProcessor.h"
#include "Pellam/Audio/Plugin/SharedAudioPluginFactory.h"

#include "Audio/DSP/RampModuleTestSupport.h"
#include "Audio/Plugin/PluginInternalsTestSupport.h"
#include "Support/AllocationCounter.h"
#include "DataPathTestSupport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace SharedAudioPluginFactoryTest
{
    namespace DSP = Pellam::Audio::DSP;
    namespace Plugin = Pellam::Audio::Plugin;

    constexpr const char* kClassID = "{6D7CEC42-D610-4006-AAF3-71E446A82022}";
    // The small "f" in "480f" is what makes the text in capitals differ from this one. The class
    // identifier above is all capitals, so there the lower-case form differs.
    constexpr const char* kPluginInterfaceID = "{E900AD5C-B0A3-480f-A963-328411029EE6}";

    // A module that counts the modules built and tells how it was built.
    class CCountedModule : public PellamTest::CRampModule
    {
    public:
        struct SCreate
        {
            int channelsCount = 1;
            // Ends up in s_LastHow, so a test can tell which copy of the record the module was
            // built from.
            Pellam::Core::CCharString label = "record";
        };

        CCountedModule() : CRampModule(2) { Made("default", 2); }
        explicit CCountedModule(int channelsCount) : CRampModule(channelsCount) { Made("int", channelsCount); }
        explicit CCountedModule(const SCreate& create) : CRampModule(create.channelsCount)
        {
            Made(create.label.GetCString(), create.channelsCount);
        }
        // Does not go through Made, so copying a module leaves the counter and the last recorded
        // values alone.
        CCountedModule(const CCountedModule&) = default;

        // These statics keep their values from one test to the next. A test has to compare with an
        // earlier reading, or read them directly after a creation.
        static inline int s_Made = 0;
        static inline std::string s_LastHow;
        static inline int s_LastChannels = 0;

    private:
        static void Made(const char* how, int channels)
        {
            ++s_Made;
            s_LastHow = how;
            s_LastChannels = channels;
        }
    };

    Plugin::CAudioPluginInternalsBase& InternalsOf(Plugin::IAudioPlugin& plugin)
    {
        // The cast to a reference throws std::bad_cast for a plugin of another class, so a wrong
        // type fails the test instead of giving a bad reference.
        return dynamic_cast<Plugin::CAudioPluginFromCore&>(plugin).GetInternals();
    }

    std::unique_ptr<Plugin::IAudioPlugin> Create(Pellam::Runtime::IObjectFactory& factory,
                                                 const char* classID = kClassID,
                                                 const char* interfaceID = kPluginInterfaceID)
    {
        // The static cast checks nothing. It relies on the interface identifier asking for
        // IAudioPlugin and on the factory returning a pointer of that type. The plugin then
        // belongs to the caller.
        return std::unique_ptr<Plugin::IAudioPlugin>(
            static_cast<Plugin::IAudioPlugin*>(factory.CreateObject(classID, interfaceID)));
    }

    std::string Upper(std::string text)
    {
        for (char& c : text)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return text;
    }

    std::string Lower(std::string text)
    {
        for (char& c : text)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    }

    class SharedAudioPluginFactoryFixture : public PellamTests::CTemporaryStandardFolders
    {
    protected:
        // The second and third texts form the key of the shared configuration, "Test
        // Package/Echo". The third also names the component folder where the default skin is
        // looked for.
        const Plugin::CPackageInfo m_Package{"Quenmar Audio", "Test Package", "Echo"};
    };

    TEST_F(SharedAudioPluginFactoryFixture, OtherIdentifiersGiveNullBeforeAnythingIsMade)
    {
        Plugin::SharedAudioPluginFactory<CCountedModule, int> factory(kClassID, m_Package, 2, 0);
        struct SCase
        {
            const char* what;
            const char* classID;
            // Owns its text because Upper returns a temporary. The class identifier stays a
            // pointer since one case needs null, so the lower-case form gets a variable of its
            // own.
            std::string interfaceID;
        };
        const std::string lowerClass = Lower(kClassID);
        const SCase cases[] = {
            {"class identifier in lower case", lowerClass.c_str(), kPluginInterfaceID},
            {"another class", "{6975E4CA-410C-48A8-BE71-1815302743C8}", kPluginInterfaceID},
            {"interface identifier all in capitals", kClassID, Upper(kPluginInterfaceID)},
            {"another interface", kClassID, "{DED55871-A4C3-4ccf-856E-9EBFB0637FD9}"},
            {"empty class identifier", "", kPluginInterfaceID},
            {"no class identifier", nullptr, kPluginInterfaceID},
        };
        // Earlier tests may have built modules already, so the check below compares with this
        // count and not with zero.
        const int made = CCountedModule::s_Made;
        std::vector<void*> results;
        // Room for every case plus the extra call is taken in advance. Otherwise push_back could
        // allocate inside the counted block and spoil the zero.
        results.reserve(std::size(cases) + 1);
        {
            PellamTest::CAllocationCounter allocations;
            for (const SCase& c : cases)
                results.push_back(factory.CreateObject(c.classID, c.interfaceID.c_str()));
            // Done outside the table, because a std::string cannot be built from a null pointer.
            results.push_back(factory.CreateObject(kClassID, nullptr));
            EXPECT_EQ(allocations.GetCount(), 0);
        }
        // The results are checked only after the counter is gone, so the allocations of gtest's
        // own messages are not counted.
        for (std::size_t i = 0; i < std::size(cases); ++i)
            EXPECT_EQ(results[i], nullptr) << cases[i].what;
        EXPECT_EQ(results.back(), nullptr);
        EXPECT_EQ(CCountedModule::s_Made, made);
        // A refused call must not touch the shared configuration either, so nobody uses it at this
        // point.
        EXPECT_EQ(Plugin::CSharedAudioPluginConfigHolder::GetUsageCount("Test Package/Echo"), 0);
    }

    TEST_F(SharedAudioPluginFactoryFixture, EachCallMakesANewPluginOfTheFormatBuiltinOverOneSharedConfiguration)
    {
        Plugin::SharedAudioPluginFactory<CCountedModule, int> factory(kClassID, m_Package, 2, 0);
        const std::unique_ptr<Plugin::IAudioPlugin> first = Create(factory);
        const std::unique_ptr<Plugin::IAudioPlugin> second = Create(factory);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        EXPECT_NE(first.get(), second.get());
        Plugin::CAudioPluginInternalsBase& internals = InternalsOf(*first);
        // Each plugin has its own core; what the two have in common is the configuration compared
        // further down.
        EXPECT_NE(internals.GetCore(), InternalsOf(*second).GetCore());
        EXPECT_NE(dynamic_cast<Plugin::CSharedAudioPluginInternals*>(&internals), nullptr);
        EXPECT_STREQ(internals.GetFormatName(), "Builtin");
        EXPECT_STREQ(internals.GetPackageInfo().GetPackageName(), "Test Package");
        EXPECT_STREQ(internals.GetPackageInfo().GetPluginName(), "Echo");
        // The module's own record shows.
        ASSERT_NE(first->GetProductInfo(), nullptr);
        EXPECT_STREQ(first->GetProductInfo()->GetName(), "Ramp Test");
        // The record's defaults, which the core then works with ("2" resolved to a mode at start-up).
        const Plugin::CPluginCoreOptions& options = factory.GetCoreSettings();
        EXPECT_TRUE(options.saveStateEnabled);
        EXPECT_EQ(options.undoHistorySize, 128);
        EXPECT_TRUE(options.skinOptionsShown);
        EXPECT_EQ(options.defaultPresetMode, 2);
        EXPECT_FALSE(options.flag1);
        EXPECT_TRUE(options.flag2);
        EXPECT_FALSE(options.flag3);
        EXPECT_FALSE(options.flag4);
        EXPECT_FALSE(options.customPropertiesOnWorkCommand);
        EXPECT_FALSE(options.programChangeOnWorkCommand);
        // The internals show the same values as the factory's settings, so the record did reach
        // the plugin.
        EXPECT_EQ(internals.GetOptions().undoHistorySize, 128);
        EXPECT_TRUE(internals.GetOptions().flag2);

        // Both share the module's configuration: its paths are the shared layout of the package's module.
        EXPECT_EQ(&internals.GetStaticSettings(), &InternalsOf(*second).GetStaticSettings());
        // One use for each live plugin. Both are held by the pointers above, so the count is 2.
        EXPECT_EQ(Plugin::CSharedAudioPluginConfigHolder::GetUsageCount("Test Package/Echo"), 2);
        EXPECT_STREQ(internals.GetStaticSettings().GetDataPaths().GetPluginIdentifier(),
                     "Quenmar Audio_BuiltInComponents_Echo");
        // The presets folder exists merely because a plugin was made; the test itself never
        // creates it.
        EXPECT_TRUE(PellamTests::IsOwnerOnlyFolder(Documents() + "/Quenmar Audio/Test Package/Components/Echo/Presets"));
    }

    TEST_F(SharedAudioPluginFactoryFixture, EachFormOfCreateArgumentBuildsTheModuleItsWay)
    {
        {
            // With void as the argument type the constructor takes no create value, and the
            // module's default constructor runs with its two channels.
            Plugin::SharedAudioPluginFactory<CCountedModule, void> factory(kClassID, m_Package, 0);
            // The plugin is destroyed at the end of this statement. The two checks that follow
            // read only the statics, which survive it.
            EXPECT_NE(Create(factory), nullptr);
            EXPECT_EQ(CCountedModule::s_LastHow, "default");
            EXPECT_EQ(CCountedModule::s_LastChannels, 2);
        }
        {
            Plugin::SharedAudioPluginFactory<CCountedModule, int> factory(kClassID, m_Package, 3, 0);
            EXPECT_NE(Create(factory), nullptr);
            EXPECT_EQ(CCountedModule::s_LastHow, "int");
            EXPECT_EQ(CCountedModule::s_LastChannels, 3);
        }
        {
            // The factory keeps its own copies of the record and of the package texts.
            std::unique_ptr<Plugin::SharedAudioPluginFactory<CCountedModule, CCountedModule::SCreate>> factory;
            {
                // The record and the package live only in this inner block, so the creation below
                // has to work from what the factory stored.
                CCountedModule::SCreate create;
                create.channelsCount = 4;
                create.label = "own copy";
                const Plugin::CPackageInfo package("Quenmar Audio", "Short Lived", "Gain");
                factory = std::make_unique<Plugin::SharedAudioPluginFactory<CCountedModule, CCountedModule::SCreate>>(
                    kClassID, package, create, 0);
                // Changed after the factory was built. A factory that only referred to the record
                // would not report "own copy" later.
                create.label = "changed";
            }
            const std::unique_ptr<Plugin::IAudioPlugin> plugin = Create(*factory);
            ASSERT_NE(plugin, nullptr);
            EXPECT_EQ(CCountedModule::s_LastHow, "own copy");
            EXPECT_EQ(CCountedModule::s_LastChannels, 4);
            EXPECT_STREQ(InternalsOf(*plugin).GetPackageInfo().GetPackageName(), "Short Lived");
        }
    }

    // A user interface that the factory's creator makes, counting the calls.
    class CCreatedGUI : public PluginInternalsTestSupport::CRecordingGUI, public virtual Plugin::ICustomPluginGUI
    {
    public:
        bool RegisterCustomActionFactory(const char*, Pellam::AppEngine::ICustomActionFactory*, bool) override
        {
            // Neither this nor SetVariable matters to the test; they are here because the
            // interface demands them.
            return false;
        }
        void SetVariable(const char*, const char*) override {}

        // Static, so that its address can be handed to SetGUICreator. The counter shows whether
        // the factory called it at all, separately from what the plugin holds.
        static Plugin::ICustomPluginGUI* Create()
        {
            ++s_Created;
            return new CCreatedGUI();
        }
        static inline int s_Created = 0;
    };

    TEST_F(SharedAudioPluginFactoryFixture, TheGUICreatorMakesAGUIOnlyWhenTheDefaultSkinExists)
    {
        const std::string data = PellamTests::ExecutableDataFolder();
        // Remembered before anything is written, so that the cleanup knows whether the data folder
        // was there already.
        const bool existed = std::filesystem::exists(data);
        const std::string skin = data + "/Resources/Components/Echo/Skins/default.xml";
        Plugin::SharedAudioPluginFactory<CCountedModule, int> factory(kClassID, m_Package, 1, 0);
        factory.SetGUICreator(&CCreatedGUI::Create);
        CCreatedGUI::s_Created = 0;
        {
            // The skin is looked for on each creation: this same factory makes no GUI here, but
            // does so once the file has been written.
            const std::unique_ptr<Plugin::IAudioPlugin> plugin = Create(factory);
            ASSERT_NE(plugin, nullptr);
            EXPECT_EQ(CCreatedGUI::s_Created, 0) << "no skin installed: no GUI made";
            EXPECT_EQ(InternalsOf(*plugin).GetGUI(), nullptr);
        }
        PellamTests::WriteFile(skin, "<SKIN/>");
        {
            const std::unique_ptr<Plugin::IAudioPlugin> plugin = Create(factory);
            ASSERT_NE(plugin, nullptr);
            EXPECT_EQ(CCreatedGUI::s_Created, 1);
            EXPECT_NE(dynamic_cast<CCreatedGUI*>(InternalsOf(*plugin).GetGUI()), nullptr);
            // The plugin offers an editor as soon as it has a GUI. The test further down, which
            // sets no creator, gets null here.
            EXPECT_NE(plugin->GetEditor(), nullptr);
        }
        factory.SetGUICreator(nullptr);
        // The skin is still in place, so only the missing creator can explain the null. The
        // temporary plugin lives until the end of the full expression, which keeps the reference
        // from InternalsOf valid.
        EXPECT_EQ(InternalsOf(*Create(factory)).GetGUI(), nullptr) << "no creator, no GUI";
        std::error_code error;
        // Removes the whole data folder if the test made it, and only its Resources folder
        // otherwise. The overload with an error code does not throw when the removal fails.
        std::filesystem::remove_all(existed ? data + "/Resources" : data, error);
    }

    // A default skin is looked for in the module's component folder of the bundle; with or without it the module
    // is made and runs, without an editor while skins cannot be built.
    TEST_F(SharedAudioPluginFactoryFixture, WithOrWithoutADefaultSkinThePluginIsMadeAndProcesses)
    {
        const std::string data = PellamTests::ExecutableDataFolder();
        const bool existed = std::filesystem::exists(data);
        const std::string skin = data + "/Resources/Components/Echo/Skins/default.xml";
        Plugin::SharedAudioPluginFactory<CCountedModule, int> factory(kClassID, m_Package, 1, 0);
        // The order counts: the round without a skin has to run before the file is written, as the
        // skin stays in place until the cleanup.
        for (bool withSkin : {false, true})
        {
            SCOPED_TRACE(withSkin);
            if (withSkin)
                PellamTests::WriteFile(skin, "<SKIN/>");
            const std::unique_ptr<Plugin::IAudioPlugin> plugin = Create(factory);
            ASSERT_NE(plugin, nullptr);
            // Null in both rounds, since this factory was given no GUI creator and a skin alone
            // does not bring up an editor.
            EXPECT_EQ(plugin->GetEditor(), nullptr);
            EXPECT_EQ(InternalsOf(*plugin).GetGUI(), nullptr);

            Plugin::IAudioProcessor& processor = *plugin->GetAudioProcessor();
            DSP::CProcessingSettings settings;
            // Equal to the number of samples processed below, so the block just fits the announced
            // maximum.
            settings.maxBlockSize = 64;
            processor.Init(44100.0, settings);
            std::vector<float> input(64, 0.5f), output(64, 0.0f);
            float* in[1] = {input.data()};
            float* out[1] = {output.data()};
            // One channel each way, matching the module, which the factory builds with a create
            // argument of 1.
            DSP::CAudioStreams inputs(in, 1), outputs(out, 1);
            inputs.SetBuffers(in, 64);
            outputs.SetBuffers(out, 64);
            DSP::CProcessContext context;
            // The context is given addresses only, so the streams and the buffers behind them must
            // stay alive until Process has returned.
            context.inputs = &inputs;
            context.outputs = &outputs;
            context.samplesCount = 64;
            processor.Process(context);
            // The output starts at 0, so a 0.5 in the last sample shows that processing reached
            // the end of the block with the input unchanged. The value has an exact binary form,
            // which allows a plain comparison.
            EXPECT_EQ(output[63], 0.5f);
        }
        std::error_code error;
        if (existed)
            std::filesystem::remove_all(data + "/Resources", error);
        else
            std::filesystem::remove_all(data, error);
    }
} // namespace SharedAudioPluginFactoryTest
