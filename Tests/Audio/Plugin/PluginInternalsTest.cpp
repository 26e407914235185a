/*
 * Exercises the plug-in internals from outside: a test builds a plug-in with Build, changes inputs
 * through Internals() or Processor(), runs audio with Block and then looks at what the core, the
 * GUI or a listener received. Fixtures that need other product records or options override Adjust,
 * which Build calls before it creates the internals. Work that may finish on another thread is
 * awaited through CSignalCommand or the destruction log, not by sleeping. The last fixture leaves
 * the test settings aside and uses the shared static configuration of CAudioPluginInternals under
 * temporary standard folders.
 */
#include "PluginInternalsTestSupport.h"

#include "Pellam/Audio/DSP/CFilterProductInfo.h"
#include "Pellam/Audio/Plugin/CAudioPluginInternals.h"
#include "Pellam/Audio/Plugin/CPackageInfo.h"
#include "Pellam/CoreUtilities/TCollection.h"
#include "Pellam/DataModel/IParamValueToText.h"
#include "Pellam/DataModel/ObjectMetadata.h"
#include "Pellam/DataModel/TICaptureObject.h"
#include "Pellam/Runtime/TObjectFactory.h"

#include "DataPathTestSupport.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The header only declares this record, and CSetupValue::ClassID() reads it, so exactly one source
// file of the test program may define it.
PELLAM_DEFINE_TYPE_INFO(PluginInternalsTestSupport::CSetupValue, "PluginInternalsTestSupport::CSetupValue",
                        "{3F7A2C91-6B4E-4D8A-A1C5-92E0B7D4F613}");
// An explicit instantiation also creates the template's static data members, which would otherwise
// not exist because nothing here refers to them by name.
template class Pellam::Runtime::TStaticFactory<PluginInternalsTestSupport::CSetupValue,
                                               Pellam::DataModel::Objects::IDynamicPropertyValue>;

namespace PluginInternalsTest
{
    namespace Plugin = Pellam::Audio::Plugin;
    namespace DSP = Pellam::Audio::DSP;
    namespace Objects = Pellam::DataModel::Objects;
    using PluginInternalsTestSupport::CMIDIEvents;
    using PluginInternalsTestSupport::CObjectsCore;
    using PluginInternalsTestSupport::CRecordingGUI;
    using PluginInternalsTestSupport::CSetupValue;
    using PluginInternalsTestSupport::CSignalCommand;
    using PluginInternalsTestSupport::MakeConfig;

    using CParamsTable = Pellam::CoreUtilities::TCollection<Objects::CParamInfo, Objects::IConstParamInfo,
                                                            Pellam::Containers::IConstVector<Objects::IConstParamInfo>>;

    // Takes ownership of a string allocated with new[] and frees it after copying. Null becomes
    // "(null)", so a failed comparison tells a missing string from an empty one.
    std::string Take(char* text)
    {
        const std::unique_ptr<char[]> owned(text);
        return text != nullptr ? std::string(text) : std::string("(null)");
    }

    class PluginInternalsTest : public PluginInternalsTestSupport::CPluginTestBase
    {
    protected:
        // A core with count real parameters "P0", "P1"...
        static PellamTest::CRampModule* CoreWithParams(int count)
        {
            // Gives each parameter its own name so that the test can recognise the order later; a
            // count of 0 leaves an empty table, which is one of the cases tried.
            std::vector<Objects::CParamInfo> infos;
            for (int i = 0; i < count; ++i)
                infos.emplace_back(2, 0.0, 1.0, 0.5, ("P" + std::to_string(i)).c_str());
            const CParamsTable table(infos.data(), count);
            auto* core = new PellamTest::CRampModule();
            core->InstallInputParams(table);
            return core;
        }
    };

    TEST_F(PluginInternalsTest, PublicParametersAreBypassThenTheCoreParameters)
    {
        // Zero, a few and several core parameters all have to give one more public parameter than
        // the core has. With 2, the list is Bypass, P0, P1, so core parameter i sits at public
        // index i + 1.
        for (int count : {0, 2, 7})
        {
            Build(CoreWithParams(count));
            const auto& infos = Internals().GetPublicParamsInfo();
            ASSERT_EQ(count + 1, infos.GetCount()) << count;
            const Objects::IConstParamInfo& bypass = infos.GetItem(0);
            EXPECT_STREQ("Bypass", bypass.GetName());
            EXPECT_EQ(0, bypass.GetType());
            EXPECT_EQ(0.0, bypass.GetMin());
            EXPECT_EQ(1.0, bypass.GetMax());
            EXPECT_EQ(0.0, bypass.GetDefault());
            char* text = nullptr;
            // Each ToText call hands out a new string in text, and Take frees it before the next
            // call overwrites the pointer.
            bypass.GetValueToText()->ToText(1.0, text);
            EXPECT_EQ("On", Take(text));
            bypass.GetValueToText()->ToText(0.0, text);
            EXPECT_EQ("Off", Take(text));
            // Presets leave the switch as it is.
            EXPECT_TRUE(Pellam::DataModel::IsMetadataValuePositive(bypass, "locked"));
            for (int i = 0; i < count; ++i)
                EXPECT_EQ("P" + std::to_string(i), infos.GetItem(i + 1).GetName());
            // The processor's values and the controller settings use the same indices as the
            // public list, so their sizes must agree with it.
            EXPECT_EQ(count + 1, Processor().GetParams().GetCount());
            EXPECT_EQ(count + 1, Internals().GetMIDIController().GetInputCCSettings().GetCount());
        }
    }

    TEST_F(PluginInternalsTest, FormatNameDecidesTheStartingProgramChangeChannel)
    {
        const struct
        {
            const char* format;
            int channel;
        } cases[] = {{"RTAS", 5}, {"Builtin", 5}, {"SelfBuiltin", -1}};
        // Set before the first Build, because the internals read the default when they are
        // created. Two of the formats start from this 5, while "SelfBuiltin" starts at -1 whatever
        // the default says.
        m_Settings.GetDefaultSettings().SetProgramChangeChannel(5);
        for (const auto& c : cases)
        {
            Build(new PellamTest::CRampModule(), nullptr, c.format);
            EXPECT_STREQ(c.format, Internals().GetFormatName());
            EXPECT_EQ(c.channel, Internals().GetProgramChangeChannel().GetValue()) << c.format;
        }
    }

    TEST_F(PluginInternalsTest, FormatNameIsCutAt255Characters)
    {
        // 300 characters exceed the limit by 45, and the first 255 must survive unchanged.
        const std::string longName(300, 'x');
        Build(new PellamTest::CRampModule(), nullptr, longName.c_str());
        EXPECT_EQ(longName.substr(0, 255), Internals().GetFormatName());
    }

    class PluginInternalsRecordsTest : public PluginInternalsTest
    {
    protected:
        // The configuration receives pointers to the fixture's own records, so a test can alter a
        // record after Build and see whether the internals notice.
        void Adjust(Plugin::CPluginCoreConfig& config) override
        {
            config.productInfo = &m_Product;
            config.packageInfo = &m_Package;
        }

        DSP::CFilterProductInfo m_Product{"Maker", "Product", "3.32", "(c)", "", 14, "Prod"};
        Plugin::CPackageInfo m_Package{"Maker", "Package", "Plug-in"};
    };

    TEST_F(PluginInternalsRecordsTest, ConfiguredRecordsAreCopiedAndReportedInsteadOfTheCoreOnes)
    {
        Build(new PellamTest::CRampModule());
        // Changes the fixture's record after construction. The internals must go on reporting
        // "3.32", which shows that they hold a copy.
        m_Product.SetVersion("9.99");
        EXPECT_STREQ("Product", Internals().GetProductInfo().GetName());
        EXPECT_STREQ("3.32", Internals().GetProductInfo().GetVersion());
        EXPECT_STREQ("Package", Internals().GetPackageInfo().GetPackageName());
        EXPECT_STREQ("Package", Internals().GetPackageInfo().GetPackageName());
    }

    TEST_F(PluginInternalsTest, WithoutRecordsTheCoreOnesAndAnEmptyPackageAreReported)
    {
        Build(new PellamTest::CRampModule());
        EXPECT_STREQ("Ramp Test", Internals().GetProductInfo().GetName());
        EXPECT_STREQ("", Internals().GetPackageInfo().GetManufacturer());
        // The product record comes from the core only until Shutdown. Afterwards the call still
        // works, but gives a record with an empty name.
        Internals().Shutdown();
        EXPECT_STREQ("", Internals().GetProductInfo().GetName());
        EXPECT_EQ(13, Internals().GetProductInfo().GetNumber());
    }

    TEST_F(PluginInternalsTest, StaticSettingsAreSizedForThePublicParameters)
    {
        Build(new CObjectsCore(false));
        // The second plug-in uses the same static settings. Initialize is called for it too, hence
        // the count of 2, but only the first call sets the parameters and loads the file.
        Build(new CObjectsCore(false));
        EXPECT_EQ(2, m_Settings.m_InitializeCalls);
        // The global assignments cover "Bypass", the gain and the offset: the fourth item is left alone.
        Plugin::CMIDIController controller(4, 4);
        // 99 marks the item past the three public parameters. If the copy below ran one item too
        // far, the mark would be lost.
        controller.GetInputCCSettings().GetItem(3).SetNumber(99);
        m_Settings.GetDefaultSettings().GetInputCCSettings(controller.GetInputCCSettings());
        EXPECT_EQ(2, controller.GetInputCCSettings().GetItem(2).GetNumber());
        EXPECT_EQ(99, controller.GetInputCCSettings().GetItem(3).GetNumber());
    }

    TEST_F(PluginInternalsTest, SetupHandsTheCoreEveryInputAndPreparesPropertyValues)
    {
        const CSetupValue dataDefault(1.5);
        auto* core = new CObjectsCore(false, &dataDefault);
        // A block size of 0 makes Build skip Init, so the string and the gain below are changed
        // before the core has been set up. The Init that follows must then deliver these along
        // with the untouched defaults.
        Build(core, nullptr, "Builtin", 0);
        Internals().GetInputStrings().GetFactory(0).SetValue("hello");
        // Index 1 is the gain, because Bypass takes index 0.
        Processor().SetParamValue(1, 2.0);
        Init(kBlock);

        EXPECT_EQ("hello", core->m_Label);
        // The curve was not touched, so this is its default, a constant 0.25, and no longer the
        // -1.0 the core starts with.
        EXPECT_DOUBLE_EQ(0.25, core->m_Shape);
        EXPECT_DOUBLE_EQ(2.0, core->GetGain());
        ASSERT_NE(nullptr, core->m_Data);
        // GetInterface returns an untyped pointer. The cast is valid because, for this id,
        // CSetupValue returns its own address as a CSetupValue.
        const auto* data = static_cast<const CSetupValue*>(core->m_Data->GetInterface(CSetupValue::ClassID()));
        ASSERT_NE(nullptr, data);
        EXPECT_DOUBLE_EQ(1.5, data->m_Data);
        EXPECT_DOUBLE_EQ(kRate, data->m_Rate);
        // Only a lower bound, because copies carry the count of their source and the number of
        // preparations is not fixed.
        EXPECT_GE(data->m_Inits, 1);
        EXPECT_EQ(kBlock, data->m_InitBlockSize);
    }

    TEST_F(PluginInternalsTest, InputObjectsReachTheCoreOnlyAtBlockBoundaries)
    {
        auto* core = new CObjectsCore(false);
        Build(core);
        Block(1.0f);
        // The listener is a local, while the plug-in lives until the fixture ends, so it has to be
        // removed again before the test returns.
        CSignalCommand changed;
        Internals().GetStateChangedEvent().AddListener(changed);
        Internals().GetInputStrings().GetFactory(0).SetValue("next");
        // The event is raised within SetValue, so no waiting is needed. The core still shows the
        // old label at this point and gets the new one with the next block.
        EXPECT_EQ(1, changed.GetCount());
        EXPECT_EQ("none", core->m_Label);
        Block(1.0f);
        EXPECT_EQ("next", core->m_Label);
        Internals().GetStateChangedEvent().RemoveListener(changed);
    }

    TEST_F(PluginInternalsTest, PropertyDefaultsArePreparedForTheCurrentSetup)
    {
        const CSetupValue dataDefault(1.5);
        Build(new CObjectsCore(false, &dataDefault));
        Internals().ResetInputsToDefaults();
        // CreateValue hands over a new object, which the unique_ptr deletes. The default passed to
        // the core has rate 0.0 and block size -1, so 48000 and 64 can only come from preparing
        // the value for the current set-up.
        std::unique_ptr<Objects::IDynamicPropertyValue> value(
            Internals().GetInputCustomProperties().GetFactory(0).CreateValue());
        const auto* data = static_cast<const CSetupValue*>(value->GetInterface(CSetupValue::ClassID()));
        ASSERT_NE(nullptr, data);
        EXPECT_DOUBLE_EQ(kRate, data->m_Rate);
        EXPECT_EQ(kBlock, data->m_InitBlockSize);
    }

    TEST_F(PluginInternalsTest, ControllerValuesMapOntoTheParameterRange)
    {
        Build(new PellamTest::CRampModule());
        // Controller values 0 to 127 spread over the range of the parameter with the given public
        // index: 127 gives 4.0 for parameter 1 and 1.0 for parameter 2. Index 9 has no parameter
        // and gives 0.0.
        EXPECT_DOUBLE_EQ(0.0, Internals().MIDIValueToParamValue(1, 0));
        EXPECT_DOUBLE_EQ(4.0, Internals().MIDIValueToParamValue(1, 127));
        EXPECT_DOUBLE_EQ(1.0, Internals().MIDIValueToParamValue(2, 127));
        EXPECT_DOUBLE_EQ(0.0, Internals().MIDIValueToParamValue(9, 127));
    }

    TEST_F(PluginInternalsTest, CustomPropertyFactoryCarriesTheCoreStateAcrossPlugins)
    {
        auto* source = new CObjectsCore(true);
        Build(source);
        source->m_State.m_Count.store(7);
        std::unique_ptr<Pellam::DataModel::ICaptureCustomProperty> read(Internals().CreateCustomProperty());
        // The clone is independent of the property object it was read through, which can then be
        // released before the other plug-in is built.
        std::unique_ptr<Objects::IDynamicPropertyValue> state(read->GetValue().Clone());
        read.reset();
        // Keeps the source plug-in alive beside the target. Left in m_Plugin, it would be
        // destroyed by the next Build.
        const auto first = std::move(m_Plugin);

        auto* target = new CObjectsCore(true);
        Build(target);
        std::unique_ptr<Pellam::DataModel::ICaptureCustomProperty> write(Internals().CreateCustomProperty());
        write->SetValue(*state);
        // The count arrives with SetValue itself; no block is processed in between.
        EXPECT_EQ(7, target->m_State.m_Count.load());
    }

    TEST_F(PluginInternalsTest, OutputObjectsAreCopiedLaterWhileAReaderHoldsTheirLock)
    {
        auto* core = new CObjectsCore(false);
        Build(core);
        auto& status = Internals().GetOutputStrings().GetFactory(0);
        EXPECT_EQ("idle", Take(status.CreateValue()));

        std::mutex mutex;
        std::condition_variable signal;
        bool locked = false;
        bool done = false;
        // The reader takes and releases the output lock on its own thread. Waiting on signal gives
        // up only the local mutex, so the output lock stays held until done is set.
        std::thread reader([&] {
            Internals().LockOutputObjects();
            std::unique_lock<std::mutex> lock(mutex);
            locked = true;
            signal.notify_all();
            signal.wait(lock, [&] { return done; });
            Internals().UnlockOutputObjects();
        });
        {
            // Without this wait the block below could run before the reader has its lock, and
            // nothing would be left pending.
            std::unique_lock<std::mutex> lock(mutex);
            signal.wait(lock, [&] { return locked; });
        }
        core->SetStatus("busy");
        // The block must finish although the lock is held: it leaves the output copy pending
        // instead of waiting for the reader. Waiting would hang the test, since the reader is
        // released only further down.
        Block(1.0f);
        EXPECT_TRUE(Internals().IsOutputObjectsUpdatePending());
        {
            std::lock_guard<std::mutex> lock(mutex);
            done = true;
        }
        signal.notify_all();
        // Joining guarantees that the lock is free again, so the next block is certain to publish
        // "busy".
        reader.join();

        Block(1.0f);
        EXPECT_FALSE(Internals().IsOutputObjectsUpdatePending());
        EXPECT_EQ("busy", Take(status.CreateValue()));
    }

    TEST_F(PluginInternalsTest, CoreWithoutDescriptionsOrWithoutCoreStillWorks)
    {
        // With no core, Bypass is the only public parameter, so index 0 below is the switch.
        // Blocks must still run, and two main inputs are still reported.
        Build(nullptr);
        EXPECT_EQ(1, Internals().GetPublicParamsInfo().GetCount());
        Block(1.0f);
        Processor().SetParamValue(0, 1.0);
        Block(1.0f);
        EXPECT_TRUE(Processor().IsBypassed());
        int inputs = 0;
        int outputs = 0;
        Internals().GetMainIOChannelCounts(&inputs, &outputs);
        EXPECT_EQ(2, inputs);
    }

    TEST_F(PluginInternalsTest, GUIIsConnectedThenDisconnectedAndDeletedWithTheInternals)
    {
        bool deleted = false;
        auto* gui = new CRecordingGUI(&deleted);
        Build(new PellamTest::CRampModule(), gui);
        ASSERT_NE(nullptr, gui->m_Connections);
        // The GUI has kept the pointer given to Connect, and the test reads through it what the
        // internals offer.
        EXPECT_EQ(&Internals(), gui->m_Connections->GetPresetsManager());
        EXPECT_STREQ("Builtin", gui->m_Connections->GetHostContextName());
        EXPECT_EQ(3, gui->m_Connections->GetInputParams()->GetCount());
        EXPECT_EQ(nullptr, gui->m_Connections->GetDSPStateFactory());
        EXPECT_EQ(128, gui->m_Connections->GetOptions().undoHistorySize);
        Internals().Shutdown();
        // Shutdown disconnects by calling Connect with null but leaves the GUI alive, which is why
        // its record can still be read here. It is deleted when the plug-in is destroyed.
        EXPECT_EQ("disconnect", gui->m_Calls.back());
        m_Plugin.reset();
        EXPECT_TRUE(deleted);
    }

    class PluginInternalsProductOptionsTest : public PluginInternalsTest
    {
    protected:
        // The product's options: both kinds of message-loop work on the GUI's work command.
        void Adjust(Plugin::CPluginCoreConfig& config) override
        {
            config.settings.flag1 = true;
            config.settings.flag2 = true;
            config.settings.flag3 = false;
            config.settings.flag4 = true;
            config.settings.customPropertiesOnWorkCommand = true;
            config.settings.programChangeOnWorkCommand = true;
        }
    };

    TEST_F(PluginInternalsProductOptionsTest, WithoutGUIAProgramChangeSelectsTheFactoryPreset)
    {
        // Two factory presets, saved by a first instance.
        Build(new PellamTest::CRampModule());
        for (const char* name : {"A", "B"})
        {
            // Preset A holds 1.5 and B holds 2.5 for the gain, so the value read at the end tells
            // which of them was loaded.
            Processor().SetParamValue(1, name[0] == 'A' ? 1.5 : 2.5);
            ASSERT_TRUE(Internals().SavePreset((m_Folder / "Factory/" + name + ".preset").c_str(), nullptr));
        }
        // The saving instance is gone before the next one is built, so the second instance gets
        // its preset list from the folder.
        m_Plugin.reset();

        Build(new PellamTest::CRampModule());
        ASSERT_EQ(2, Internals().GetFactoryPresets().GetCount());
        // With no GUI there is no periodic command for a test to run, so the program change has to
        // be carried out by the internals themselves, and the test can only wait for it.
        EXPECT_EQ(nullptr, Internals().GetConnections().GetPeriodicCommand());
        // With the setting at 0, the program change on channel 3 is accepted; its program 1
        // selects preset index 1, which is B.
        Internals().GetProgramChangeChannel().SetValue(0);
        CSignalCommand presetChanged;
        Internals().GetCurrentPresetChangedEvent().AddListener(presetChanged);

        CMIDIEvents midi;
        midi.AddProgramChange(3, 1);
        Block(1.0f, kBlock, &midi);
        EXPECT_TRUE(presetChanged.WaitFor(1));
        EXPECT_EQ(1, Internals().GetCurrentPresetIndex());
        EXPECT_EQ("B", Take(Internals().GetCurrentPresetName()));
        EXPECT_DOUBLE_EQ(2.5, Param(1));
        // Shut down first, so the event is no longer raised by pending work when the listener is
        // removed and destroyed.
        Internals().Shutdown();
        Internals().GetCurrentPresetChangedEvent().RemoveListener(presetChanged);
    }

    TEST_F(PluginInternalsProductOptionsTest, WithoutGUIRetiredPropertyValuesArePurgedByTheMessageLoop)
    {
        const CSetupValue dataDefault(1.5);
        Build(new CObjectsCore(false, &dataDefault));
        Block(1.0f);
        auto& entry = Internals().GetInputCustomProperties().GetFactory(0);
        // The lock covers reading the current value item. Only the id is carried out of the locked
        // section, not a pointer that could go stale.
        entry.Lock();
        const int retiredId =
            static_cast<const CSetupValue*>(entry.GetValueItem()->GetValue().GetInterface(CSetupValue::ClassID()))
                ->m_Id;
        entry.Unlock();
        CSetupValue::CDestructionLog destroyed;
        // Switched on only now, so copies destroyed while the plug-in was being built are not
        // recorded. Copies have ids of their own, so retiredId stands for exactly the object being
        // replaced.
        CSetupValue::DestructionLog().store(&destroyed);

        // The core still holds the value when it is replaced; after the next block only the retired list does,
        // and no further change on this thread sweeps it.
        entry.SetValue(CSetupValue(2.5));
        Block(1.0f);
        EXPECT_TRUE(destroyed.WaitFor(retiredId));
        Internals().Shutdown();
        // Must happen while destroyed still exists. The plug-in's remaining values and dataDefault
        // are destroyed after it, and their destructors would otherwise write to a log that is
        // gone.
        CSetupValue::DestructionLog().store(nullptr);
    }

    TEST_F(PluginInternalsProductOptionsTest, WithAGUITheWorkCommandAppliesTheProgramChange)
    {
        Build(new PellamTest::CRampModule());
        ASSERT_TRUE(Internals().SavePreset((m_Folder / "Factory/A.preset").c_str(), nullptr));
        m_Plugin.reset();

        Build(new PellamTest::CRampModule(), new CRecordingGUI());
        // With a GUI connected, the pending program change waits for this command. The test runs
        // it on its own thread, so the result can be checked at once without waiting.
        Pellam::Core::ICommand* work = Internals().GetConnections().GetPeriodicCommand();
        ASSERT_NE(nullptr, work);
        Internals().GetProgramChangeChannel().SetValue(0);
        CMIDIEvents midi;
        midi.AddProgramChange(1, 0);
        Block(1.0f, kBlock, &midi);
        work->Execute();
        EXPECT_EQ(0, Internals().GetCurrentPresetIndex());
        EXPECT_EQ("A", Take(Internals().GetCurrentPresetName()));
    }

    class PluginInternalsProductTest : public PellamTests::CTemporaryStandardFolders
    {};

    TEST_F(PluginInternalsProductTest, ProductInternalsShareOneStaticConfiguration)
    {
        const Plugin::CPackageInfo first("Maker", "Package", "First");
        const Plugin::CPackageInfo second("Other", "Else", "Second");
        // The first caller's package names the folders. The second call gets the same object,
        // whose user preset path still contains "Package" although its own record says "Else".
        Plugin::CAudioPluginInternalsBase::IStaticSettings& a =
            Plugin::CAudioPluginInternals::GetStaticConfiguration(&first);
        Plugin::CAudioPluginInternalsBase::IStaticSettings& b =
            Plugin::CAudioPluginInternals::GetStaticConfiguration(&second);
        EXPECT_EQ(&a, &b);
        EXPECT_NE(std::string::npos, std::string(a.GetDataPaths().GetUserPresetsPath()).find("Package"));

        Plugin::CPluginCoreConfig config = MakeConfig(new PellamTest::CRampModule());
        config.packageInfo = &second;
        // The plug-in reports its own package record while sharing the static settings made for
        // the first one, so the two must not be mixed up.
        Plugin::CAudioPluginFromCore plugin(new Plugin::CAudioPluginInternals(config, "SelfBuiltin"));
        EXPECT_EQ(&a, &plugin.GetInternals().GetStaticSettings());
        EXPECT_STREQ("Else", plugin.GetInternals().GetPackageInfo().GetPackageName());
        EXPECT_EQ(-1, plugin.GetInternals().GetProgramChangeChannel().GetValue());
    }
} // namespace PluginInternalsTest
