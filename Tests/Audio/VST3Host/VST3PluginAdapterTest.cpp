/*
 * Loads test bundles through the plug-in adapter and checks what it reads from the factory, how it
 * sets up and tears down component and controller, and how it saves and restores state. Next()
 * holds the settings for the following load and keeps them until they are changed, so a test edits
 * it before calling Load. Log() gives the plug-in's calls in order, ControlOf the counters of one
 * bundle, and RecordOf what a single component or controller saw. The log is cleared before a
 * stretch that is compared, and the adapter is destroyed before live objects are counted.
 */
#include "Audio/VST3Host/VST3TestBundles.h"

#include "Pellam/Audio/DSP/IConstFilterProductInfo.h"
#include "Pellam/Audio/Plugin/IAudioProcessor.h"
#include "Pellam/Audio/VST3Host/CVST3AudioProcessor.h"
#include "Pellam/Serialization/CMemDataObject.h"
#include "Platform/VST3/String128.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace VST3PluginAdapterTest
{
    using namespace VST3TestBundles;
    using Pellam::Audio::VST3Host::CVST3HostApplication;
    using Pellam::Serialization::CMemDataObject;

    // Differs from an ordinary memory record only in calling itself incremental, which allows a
    // restore from a record that holds just some of the attributes.
    class CIncrementalData : public CMemDataObject
    {
    public:
        bool IsIncremental() const override { return true; }
    };

    // The calls of interest, in order: set-up, state and teardown, without processing.
    std::vector<std::string> LifecycleCalls()
    {
        // Entries are matched by part of their text, so a call is dropped whichever object made
        // it. "setupProcessing" needs its own test, because it does not contain "setProcessing".
        std::vector<std::string> calls;
        for (const std::string& entry : Log())
            if (entry.find("setProcessing") == std::string::npos && entry.find("setActive") == std::string::npos &&
                entry.find("setupProcessing") == std::string::npos)
                calls.push_back(entry);
        return calls;
    }

    class VST3PluginAdapterTest : public CBundleFixture
    {};

    TEST_F(VST3PluginAdapterTest, AShellListsItsAudioModuleClassesInFactoryOrder)
    {
        // Makes the factory offer the second audio class as well.
        Next().shell = true;
        const auto plugins = CVST3PluginAdapter::GetShellPlugins(kGainPath.c_str());
        ASSERT_EQ(plugins.size(), 2u);
        EXPECT_TRUE(plugins[0].classID == P::kAudioClass);
        EXPECT_STREQ(plugins[0].name.GetCString(), "Test Gain");
        EXPECT_TRUE(plugins[1].classID == P::kSecondAudioClass);
        EXPECT_STREQ(plugins[1].name.GetCString(), "Test Gain B");
        // HasClass looks at classes of any category: it finds the controller class, which the list
        // above leaves out.
        EXPECT_TRUE(CVST3PluginAdapter::HasClass(kGainPath.c_str(), P::kControllerClass));
        EXPECT_FALSE(CVST3PluginAdapter::HasClass(kGainPath.c_str(), V3::FUID(1, 2, 3, 4)));
        // A bundle that cannot be loaded gives an empty list or false, the same answer as one
        // without a matching class.
        EXPECT_TRUE(CVST3PluginAdapter::GetShellPlugins((kFolder + "/Missing.vst3").c_str()).empty());
        EXPECT_FALSE(CVST3PluginAdapter::HasClass((kFolder + "/Missing.vst3").c_str(), P::kAudioClass));

        // The shell's second class loads as any other.
        auto adapter = Load(P::kSecondAudioClass);
        ASSERT_NE(adapter, nullptr);
        EXPECT_STREQ(adapter->GetProductInfo()->GetName(), "Test Gain B");
    }

    TEST_F(VST3PluginAdapterTest, TheShellIteratorLoadsTheBundleAgainAfterMoveToEnd)
    {
        CVST3PluginAdapter::CVST3ShellIterator iterator(kGainPath.c_str());
        iterator.MoveToFirst();
        ASSERT_FALSE(iterator.IsAtEnd());
        // Without the shell setting there is one audio module class, so a single step reaches the
        // end, passing over classes of other categories.
        iterator.MoveToNext();
        EXPECT_TRUE(iterator.IsAtEnd());
        // Unlike stepping to the end, this gives up the factory and the bundle, so the next
        // MoveToFirst has to load them again.
        iterator.MoveToEnd();
        EXPECT_EQ(iterator.m_factory, nullptr);
        EXPECT_EQ(iterator.m_bundle, nullptr);
        iterator.MoveToFirst();
        EXPECT_FALSE(iterator.IsAtEnd());
        // The category is a fixed-size field, so it is read with its size as the limit.
        EXPECT_EQ(V3::FixedText(iterator.m_classInfo.category), V3::kAudioModuleClass);
    }

    TEST_F(VST3PluginAdapterTest, TheProductRecordComesFromTheClassInfoOfItsClass)
    {
        auto adapter = Load();
        ASSERT_NE(adapter, nullptr);
        const auto& info = *adapter->GetProductInfo();
        EXPECT_STREQ(info.GetName(), "Test Gain");
        EXPECT_STREQ(info.GetManufacturer(), "Quenmar Test");
        EXPECT_STREQ(info.GetCopyright(), "Quenmar Test");
        EXPECT_STREQ(info.GetVersion(), "1.2.3");
        EXPECT_EQ(info.GetNumber(), 4);
    }

    TEST_F(VST3PluginAdapterTest, SubCategoriesGiveTheNumberOfTheFirstRowThatStartsThem)
    {
        // Rows are compared with the start of the text, not searched for inside it: "Spatial|Fx"
        // contains "Fx" but gives 14, the same as an empty text. "Fx|Foo" falls to the general
        // effect number 0, so the row behind that has to come after the more specific ones, or
        // "Fx|Reverb|Hall" would not reach 9.
        const struct
        {
            const char* subCategories;
            int number;
        } cases[] = {{"Fx|Reverb|Hall", 9}, {"Fx|Foo", 0},        {"Instrument", 1},  {"", 14},
                     {"Fx|Analyzer", 3},    {"Fx|Generator", 12}, {"Spatial|Fx", 14}, {"Fx|Modulation|x", 10}};
        for (const auto& c : cases)
        {
            EXPECT_EQ(CVST3PluginAdapter::GetCategoryNumber(c.subCategories), c.number) << c.subCategories;
            // The same text is then sent through a real load, which shows that the product record
            // uses this function's number.
            V3::CopyFixedText(Next().subCategories, c.subCategories);
            auto adapter = Load();
            ASSERT_NE(adapter, nullptr);
            EXPECT_EQ(adapter->GetProductInfo()->GetNumber(), c.number) << c.subCategories;
        }
    }

    TEST_F(VST3PluginAdapterTest, WithoutTheSecondFactoryOnlyTheNameIsTakenAndTheVendorIsTheFactorys)
    {
        Next().factory2 = false;
        auto adapter = Load();
        ASSERT_NE(adapter, nullptr);
        const auto& info = *adapter->GetProductInfo();
        EXPECT_STREQ(info.GetName(), "Test Gain");
        // The first factory interface reports no subcategories at all. That gives 13, which
        // differs from the 14 for subcategories that are present but match no row.
        EXPECT_EQ(info.GetNumber(), 13);
        EXPECT_STREQ(info.GetVersion(), "");
        EXPECT_STREQ(info.GetManufacturer(), "Factory Vendor");
    }

    TEST_F(VST3PluginAdapterTest, AnEmptyClassVendorTakesTheFactorysAndTwoEmptyVendorsLeaveItEmpty)
    {
        Next().vendor[0] = '\0';
        auto adapter = Load();
        ASSERT_NE(adapter, nullptr);
        EXPECT_STREQ(adapter->GetProductInfo()->GetManufacturer(), "Factory Vendor");
        EXPECT_STREQ(adapter->GetProductInfo()->GetCopyright(), "Factory Vendor");
        adapter.reset();
        // The class vendor is still empty from the first half, as the settings outlast a load; now
        // neither source has a name.
        Next().factoryVendor[0] = '\0';
        adapter = Load();
        ASSERT_NE(adapter, nullptr);
        EXPECT_STREQ(adapter->GetProductInfo()->GetManufacturer(), "");
        EXPECT_STREQ(adapter->GetProductInfo()->GetCopyright(), "");
    }

    TEST_F(VST3PluginAdapterTest, EachFailingStepOfCreateGivesNullWithEveryReferenceReturned)
    {
        const struct
        {
            const char* what;
            // The lambdas capture nothing, so they convert to plain function pointers and can
            // stand in the table.
            void (*set)(P::CSettings&);
            V3::FUID classID;
        } cases[] = {
            {"null factory", [](P::CSettings& s) { s.nullFactory = true; }, P::kAudioClass},
            {"class not made", [](P::CSettings& s) { s.createFails = true; }, P::kAudioClass},
            {"unknown class", [](P::CSettings&) {}, V3::FUID(9, 9, 9, 9)},
            {"a controller class", [](P::CSettings&) {}, P::kControllerClass},
            {"no processor", [](P::CSettings& s) { s.noProcessor = true; }, P::kAudioClass},
            {"initialize fails", [](P::CSettings& s) { s.initializeFails = true; }, P::kAudioClass},
        };
        for (const auto& c : cases)
        {
            // Starts each case from default settings; otherwise the failure of one case would
            // carry over into the next.
            Next() = P::CSettings();
            c.set(Next());
            // Clearing per case leaves only the last case's calls in the log. The comparison after
            // the loop relies on that, so "initialize fails" has to stay last.
            ClearLog();
            EXPECT_EQ(Load(c.classID), nullptr) << c.what;
            // Create returned null, so no adapter is left to clean up later: objects and factory
            // references must already be back at zero.
            EXPECT_EQ(ControlOf(kGainPath).liveObjects.load(), 0) << c.what;
            EXPECT_EQ(ControlOf(kGainPath).factoryRefs.load(), 0) << c.what;
        }
        // A component whose initialize failed is terminated before it goes.
        const std::vector<std::string> expected = {"component.initialize", "component.terminate", "component.deleted"};
        EXPECT_EQ(Log(), expected);
        EXPECT_EQ(CVST3PluginAdapter::Create(nullptr, P::kAudioClass), nullptr);
        EXPECT_EQ(CVST3PluginAdapter::Create((kFolder + "/Missing.vst3").c_str(), P::kAudioClass), nullptr);
    }

    // The only test that loads these two bundles: their first load is Create's, which runs their entry.
    TEST_F(VST3PluginAdapterTest, ABundleWhoseEntryRefusesOrThatHasNoFactoryGivesNull)
    {
        EXPECT_EQ(Load(P::kAudioClass, kRefusingPath), nullptr);
        EXPECT_EQ(ControlOf(kRefusingPath).bundleEntries.load(), 1);
        // When the entry refuses, the factory must not be left with a reference.
        EXPECT_EQ(ControlOf(kRefusingPath).factoryRefs.load(), 0);
        EXPECT_EQ(Load(P::kAudioClass, kNoFactoryPath), nullptr);
        EXPECT_EQ(ControlOf(kNoFactoryPath).bundleEntries.load(), 1);
        // The entry runs once per process.
        EXPECT_EQ(Load(P::kAudioClass, kNoFactoryPath), nullptr);
        // Listing the classes meets the same missing factory, and it does not run the entry again
        // either.
        EXPECT_TRUE(CVST3PluginAdapter::GetShellPlugins(kNoFactoryPath.c_str()).empty());
        EXPECT_EQ(ControlOf(kNoFactoryPath).bundleEntries.load(), 1);
    }

    TEST_F(VST3PluginAdapterTest, TheHostApplicationGivesItsName)
    {
        CVST3HostApplication host;
        V3::String128 name;
        // Filling the buffer first shows that getName writes its own terminator; without one, the
        // converted name would run on into the '#' characters.
        std::fill(std::begin(name), std::end(name), u'#');
        EXPECT_EQ(host.getName(name), V3::kResultOk);
        EXPECT_EQ(V3::ToUTF8(name), "Quenmar's VST3 Host");
        // The host application is a plain stack object: both calls answer 1, and its lifetime does
        // not depend on them.
        EXPECT_EQ(host.addRef(), 1u);
        EXPECT_EQ(host.release(), 1u);
        void* answer = nullptr;
        EXPECT_EQ(host.queryInterface(V3::IHostApplication::iid, &answer), V3::kResultOk);
        EXPECT_EQ(answer, static_cast<V3::IHostApplication*>(&host));
        // A refused interface must also clear the pointer, which still holds the host from the
        // query before.
        EXPECT_EQ(host.queryInterface(V3::IComponent::iid, &answer), V3::kNoInterface);
        EXPECT_EQ(answer, nullptr);
        void* message = nullptr;
        V3::TUID cid;
        V3::TUID iid;
        // createInstance takes plain id arrays, so the ids are copied out of the interface's
        // constant.
        std::memcpy(cid, V3::IMessage::iid, sizeof cid);
        std::memcpy(iid, V3::IMessage::iid, sizeof iid);
        ASSERT_EQ(host.createInstance(cid, iid, &message), V3::kResultOk);
        static_cast<V3::IMessage*>(message)->getAttributes()->setInt("x", 7);
        // The caller holds the only reference, so this ends the message.
        EXPECT_EQ(static_cast<V3::IMessage*>(message)->release(), 0u);
    }

    TEST_F(VST3PluginAdapterTest, SetUpAndTeardownCallTheirStepsInOrder)
    {
        auto adapter = Load();
        ASSERT_NE(adapter, nullptr);
        // Both halves are initialized before they are connected. The component's state is then
        // read and handed to the controller, so that its values agree with the component's before
        // the handler, the knob mode and the view follow.
        const std::vector<std::string> setUp = {"component.initialize",
                                                "controller.initialize",
                                                "controller.connect",
                                                "component.connect",
                                                "component.getState",
                                                "controller.setComponentState",
                                                "controller.setComponentHandler",
                                                "controller.setKnobMode",
                                                "controller.createView"};
        EXPECT_EQ(LifecycleCalls(), setUp);
        EXPECT_EQ(RecordOf(adapter->GetController()).knobMode, V3::kLinearMode);
        EXPECT_EQ(RecordOf(adapter->GetController()).setComponentStateCalls, 1);
        // The view is kept for the editor, and goes before the controller ends.
        EXPECT_NE(adapter->GetEditor(), nullptr);
        ClearLog();
        adapter.reset();
        // Runs back from the set-up: the halves are disconnected while both exist, the view goes
        // before its controller is terminated, and the component goes last.
        const std::vector<std::string> teardown = {
            "controller.disconnect", "component.disconnect", "view.deleted",     "controller.terminate",
            "controller.deleted",    "component.terminate",  "component.deleted"};
        EXPECT_EQ(LifecycleCalls(), teardown);
    }

    TEST_F(VST3PluginAdapterTest, TheControllerIsFoundEachWayAndOfTwoClassesTheFirstIsUsed)
    {
        const struct
        {
            int controller;
            bool found;
        } cases[] = {{P::kNoController, false},
                     {P::kSameObject, true},
                     {P::kNamedClass, true},
                     {P::kUnnamedClass, true},
                     {P::kTwoUnnamedClasses, true}};
        for (const auto& c : cases)
        {
            Next().controller = c.controller;
            // The counter adds up over loads, so each case starts it from zero.
            ControlOf(kGainPath).controllersMade = 0;
            ClearLog();
            auto adapter = Load();
            ASSERT_NE(adapter, nullptr) << c.controller;
            EXPECT_EQ(adapter->GetController() != nullptr, c.found) << c.controller;
            EXPECT_EQ(adapter->GetComponentHandler() != nullptr, c.found) << c.controller;
            // The presets are read through the controller; without one the list exists but is
            // empty.
            EXPECT_EQ(adapter->GetPresets()->GetCount(), c.found ? 5 : 0) << c.controller;
            // Expects 0 without a controller and 1 otherwise. For the single object this gives 0,
            // which the next statement replaces by 1, since an object that is both component and
            // controller counts as one controller made.
            const int made = c.controller == P::kSameObject || c.controller == P::kNoController ? 0 : 1;
            EXPECT_EQ(ControlOf(kGainPath).controllersMade.load(), c.controller == P::kSameObject ? 1 : made)
                << c.controller;
            const auto log = Log();
            // With two candidate classes, the second must not even be initialized.
            EXPECT_EQ(std::count(log.begin(), log.end(), "controller2.initialize"), 0) << c.controller;
            adapter.reset();
            EXPECT_EQ(ControlOf(kGainPath).liveObjects.load(), 0) << c.controller;
        }
    }

    TEST_F(VST3PluginAdapterTest, TheStateRecordHoldsVersionBypassAndBothChunks)
    {
        auto adapter = Load();
        ASSERT_NE(adapter, nullptr);
        CMemDataObject data;
        EXPECT_TRUE(adapter->SerializeTo(data));
        std::int32_t version = 0;
        EXPECT_TRUE(data.ReadInt32("version", version));
        EXPECT_EQ(version, 1);
        // Starts as true, so the false below can only come from the record.
        bool bypassed = true;
        EXPECT_TRUE(data.ReadBool("bypassed", bypassed));
        EXPECT_FALSE(bypassed);
        std::uint32_t size = 0;
        // A null buffer asks for the size alone, which comes back in size.
        EXPECT_TRUE(data.ReadBytesInto("chunk", nullptr, size));
        EXPECT_EQ(size, 20u);
        // size still holds the 20 of the component's chunk; the call overwrites it with the
        // controller's 12.
        EXPECT_TRUE(data.ReadBytesInto("controllerChunk", nullptr, size));
        EXPECT_EQ(size, 12u);
    }

    TEST_F(VST3PluginAdapterTest, AFailingComponentStateWritesNoChunkAndFailsAFailingControllerStateOnlyLeavesItsOut)
    {
        Next().componentGetStateFails = true;
        auto adapter = Load();
        ASSERT_NE(adapter, nullptr);
        CMemDataObject data;
        // Version and bypass are written before the component is asked, so they stay in the record
        // although the call fails.
        EXPECT_FALSE(adapter->SerializeTo(data));
        EXPECT_TRUE(data.HasAttribute("version"));
        EXPECT_TRUE(data.HasAttribute("bypassed"));
        EXPECT_FALSE(data.HasAttribute("chunk"));
        adapter.reset();

        // Goes back to defaults so that only the controller fails this time. Its state is
        // optional: the record counts as complete without it.
        Next() = P::CSettings();
        Next().controllerGetStateFails = true;
        adapter = Load();
        ASSERT_NE(adapter, nullptr);
        CMemDataObject second;
        EXPECT_TRUE(adapter->SerializeTo(second));
        EXPECT_TRUE(second.HasAttribute("chunk"));
        EXPECT_FALSE(second.HasAttribute("controllerChunk"));
    }

    TEST_F(VST3PluginAdapterTest, ARecordWithoutControllerChunkRestoresComponentAndTheControllersCopy)
    {
        auto source = Load();
        ASSERT_NE(source, nullptr);
        // The value is put straight into the component's record, so the 0.8 seen in the target's
        // controller later can only have come through the component's chunk.
        RecordOf(source->GetComponent()).values[0] = 0.8;
        CMemDataObject data;
        ASSERT_TRUE(source->SerializeTo(data));
        data.RemoveAttribute("controllerChunk");
        source.reset();

        auto target = Load();
        ASSERT_NE(target, nullptr);
        EXPECT_TRUE(target->DeSerializeFrom(data));
        EXPECT_EQ(RecordOf(target->GetComponent()).values[0], 0.8);
        EXPECT_EQ(RecordOf(target->GetController()).values[0], 0.8);
        // One call comes from the set-up and one from the restore, which passes the restored
        // component state on to the controller.
        EXPECT_EQ(RecordOf(target->GetController()).setComponentStateCalls, 2);
    }

    TEST_F(VST3PluginAdapterTest, BypassAloneRestoresOnlyFromAnIncrementalStream)
    {
        auto adapter = Load();
        ASSERT_NE(adapter, nullptr);
        CIncrementalData incremental;
        incremental.WriteBool("bypassed", true);
        EXPECT_TRUE(adapter->DeSerializeFrom(incremental));
        EXPECT_TRUE(adapter->GetAudioProcessor()->IsBypassed());
        CMemDataObject full;
        // An ordinary record without a component chunk is incomplete, so restoring reports
        // failure. The bypass it holds is applied all the same and switches back to false.
        full.WriteBool("bypassed", false);
        EXPECT_FALSE(adapter->DeSerializeFrom(full));
        EXPECT_FALSE(adapter->GetAudioProcessor()->IsBypassed());
        // Neither record had a chunk, so the component's state was not touched.
        EXPECT_EQ(RecordOf(adapter->GetComponent()).setStateCalls, 0);
    }

    TEST_F(VST3PluginAdapterTest, ChunksCutAtEveryLengthOrRandomAreRefusedByThePlugInAndChangeNothing)
    {
        auto adapter = Load();
        ASSERT_NE(adapter, nullptr);
        RecordOf(adapter->GetComponent()).values[0] = 0.3;
        CMemDataObject data;
        ASSERT_TRUE(adapter->SerializeTo(data));
        // size goes in as the buffer's room and comes back as the chunk's length, to which the
        // buffer is then cut.
        std::uint32_t size = 64;
        std::vector<char> chunk(size);
        ASSERT_TRUE(data.ReadBytesInto("chunk", chunk.data(), size));
        chunk.resize(size);
        // The saved chunk holds 0.3 and the component now 0.6, so a value other than 0.6 would
        // show that a damaged chunk had been let in.
        RecordOf(adapter->GetComponent()).values[0] = 0.6;

        // The fixed seed gives the same bytes on every run, so a failure can be repeated.
        std::mt19937 random(5);
        // For a chunk of 20 bytes, lengths 1 to 19 give its beginnings, and 20 to 27 give eight
        // rounds of random bytes at the full 20, as std::min holds the size there.
        for (std::size_t length = 1; length < chunk.size() + 8; ++length)
        {
            std::vector<char> bytes(chunk.begin(), chunk.begin() + std::min(length, chunk.size()));
            if (length >= chunk.size())
                for (char& b : bytes)
                    b = static_cast<char>(random());
            CMemDataObject cut;
            // Version and bypass are valid, which leaves the two chunks as the only thing to
            // refuse.
            cut.WriteInt32("version", 1);
            cut.WriteBool("bypassed", false);
            cut.WriteBytes("chunk", bytes.data(), static_cast<std::int32_t>(bytes.size()));
            cut.WriteBytes("controllerChunk", bytes.data(), static_cast<std::int32_t>(bytes.size()));
            adapter->DeSerializeFrom(cut);
            // The result of the restore is left open; what counts is that the component keeps its
            // value. The printed length tells which round failed.
            ASSERT_EQ(RecordOf(adapter->GetComponent()).values[0], 0.6) << length;
        }
        // Shows that damaged chunks did reach the component and were refused there; without this
        // the loop would also pass if nothing were handed on.
        EXPECT_GT(RecordOf(adapter->GetComponent()).setStateRefused, 0);
    }

    TEST_F(VST3PluginAdapterTest, UnterminatedTextsAreCutAtTheEndOfTheirRoom)
    {
        Next().unterminatedTexts = true;
        auto adapter = Load();
        ASSERT_NE(adapter, nullptr);
        // The field has 64 characters and no terminator, so a reader without a limit would run on
        // into the next field.
        EXPECT_EQ(std::string(adapter->GetProductInfo()->GetName()), std::string(64, 'X'));
        EXPECT_EQ(std::string(adapter->GetProductInfo()->GetManufacturer()), std::string(64, 'X'));
        EXPECT_EQ(std::string(adapter->GetProductInfo()->GetVersion()), std::string(64, 'X'));
        ASSERT_EQ(adapter->GetPresets()->GetCount(), 5);
        // Preset names are String128 texts, so their limit is 128 characters rather than 64.
        EXPECT_EQ(std::string(adapter->GetPresets()->GetItem(4).GetName()), std::string(128, 'Y'));
        const auto plugins = CVST3PluginAdapter::GetShellPlugins(kGainPath.c_str());
        ASSERT_EQ(plugins.size(), 1u);
        EXPECT_EQ(std::string(plugins[0].name.GetCString()), std::string(64, 'X'));
    }
} // namespace VST3PluginAdapterTest
