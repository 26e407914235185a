/*
 * Tests the plug-in slots of a strip with fake plug-ins that record what they are handed. A fake
 * is wrapped in a value item, given to a slot directly or through the strip's host, and then
 * judged by its recorded channels, the strip's output or the slot's answers. The test releases its
 * own reference to an item after handing it over, and the strip takes up a new value only at
 * Apply. Further tests cover the descriptions shared by all strips: their loader factories, their
 * default values, and their first use from several threads.
 */
#include "PluginsFilters/PluginsFiltersTestSupport.h"

#include "Pellam/Audio/AUHost/CAUPluginPropertyLoader.h"
#include "Pellam/Audio/DSP/CAutoAudioIOMapper.h"
#include "Pellam/Audio/DSP/FilterPropertiesUtils.h"
#include "Pellam/Audio/DSP/IAudioInitConfig.h"
#include "Pellam/Audio/VST3Host/CVST3PluginPropertyLoader.h"
#include "Pellam/Audio/VSTHost/CVSTPluginPropertyLoader.h"
#include "Pellam/DataModel/IConstCustomPropertyInfo.h"
#include "Pellam/DataModel/IDynamicPropertyValueLoader.h"
#include "Pellam/DataModel/TClassObjectFactory.h"
#include "Pellam/Math/FunctionsLibrary.h"
#include "Pellam/Runtime/IClonableNamedObjectsFactory.h"
#include "PluginsFilters/CPluginSlot.h"
#include "PluginsFilters/FastLinearTodB.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace PluginSlotTest
{
    using namespace MixerTest;
    using PluginsFilters::CPluginSlot;

    // How the plug-in's channels are assigned: with kNone the value carries no map, and the slot
    // assigns them itself.
    enum class EMap
    {
        kNone,
        // A map left automatic whose unused channels are muted.
        kMuteUnused,
        // One processor input, reading the side chain; its one output writes the band.
        kSideChainToBand,
    };

    // Slots are counted from 0 in the field and from 1 in the case names, so slot 2 is "slot 3".
    struct CRoutingCase
    {
        const char* name;
        int configuration;
        int slot;
        int pluginInputs;
        int pluginOutputs;
        EMap map;
        // What the plug-in was handed.
        int expectedInputs;
        int expectedOutputs;
        // Plug-in input 1 carried the side chain.
        bool sideChainToPlugin;
        // What a two-input spy in slot 4 finds on its second input: 1 the side chain, 0 silence, -1 no spy.
        int sideChainAfter;
        // The strip's output: 1 the gained band, 2 the gained side chain.
        int output;
    };

    // The first two cases differ only in the muting, which decides whether the side chain survives
    // a mono plug-in. In the fourth, a plug-in with two inputs and outputs is given one of each,
    // because the strip has no second channel.
    const CRoutingCase kRoutingCases[] = {
        {"mono effect in slot 1 passes the side chain on", CMixerChannel::kMonoSideChain, 0, 1, 1, EMap::kNone, 1, 1,
         false, 1, 1},
        {"muted unused channels clear the side chain", CMixerChannel::kMonoSideChain, 0, 1, 1, EMap::kMuteUnused, 1, 1,
         false, 0, 1},
        {"two inputs and one output in slot 3 hear band and side chain", CMixerChannel::kMonoSideChain, 2, 2, 1,
         EMap::kNone, 2, 1, true, -1, 1},
        {"a stereo plug-in in Mono gets the one channel there is", CMixerChannel::kMono, 1, 2, 2, EMap::kNone, 1, 1,
         false, -1, 1},
        {"a set map routes the side chain into the band", CMixerChannel::kMonoSideChain, 1, 1, 1,
         EMap::kSideChainToBand, 1, 1, false, -1, 2},
    };

    class PluginSlotRoutingTest : public ::testing::TestWithParam<CRoutingCase>
    {};

    TEST_P(PluginSlotRoutingTest, TheSlotHandsThePlugInItsChannelsInPlace)
    {
        const CRoutingCase& c = GetParam();
        CMixerChannel strip;
        strip.Init(44100.0, Settings(c.configuration, 256, true));
        CValuesHost host(strip);
        host.SetParam(CMixerChannel::kGain, 6.0);

        auto plugin = std::make_shared<CFakePlugin>(c.pluginInputs, c.pluginOutputs);
        auto* value = new CFakePluginValue(plugin);
        if (c.map == EMap::kMuteUnused)
        {
            value->AddIOMap().SetMuteUnusedChannels(true);
        }
        else if (c.map == EMap::kSideChainToBand)
        {
            DSP::CProcessorIOMap& map = value->AddIOMap();
            // Processor input 0 reads channel 1, the side chain, and processor output 0 writes
            // channel 0, the band. The reverse sizes are updated last, when both directions are
            // complete.
            map.SetInputsCount(1);
            map.SetInputMapping(0, 1);
            map.SetOutputsCount(1);
            map.SetOutputMapping(0, 0);
            map.UpdateReverseMapSizes();
        }
        CValueItem* item = MakeItem(value);
        host.SetCustomProperty(c.slot, *item);
        item->Release();
        std::shared_ptr<CFakePlugin> spy;
        if (c.sideChainAfter >= 0)
        {
            // Two inputs make the second one carry the side chain, and slot 4 comes last, so the
            // spy sees what the tested slot left behind.
            spy = std::make_shared<CFakePlugin>(2, 1);
            host.SetPlugin(3, spy);
        }
        host.Apply();

        const int inputsCount = c.configuration == CMixerChannel::kMono ? 1 : 2;
        CChannels inputs(inputsCount, 128), outputs(1, 128);
        // The band stays within 0.25 of zero while the side chain runs from 0.5 to 0.627. The
        // ranges do not meet, so swapped channels cannot pass.
        for (int i = 0; i < 128; ++i)
        {
            inputs[0][i] = 0.25f * std::sin(0.2f * i);
            if (inputsCount > 1)
                inputs[1][i] = 0.5f + 0.001f * i;
        }
        RunBlocks(strip, inputs, outputs, 128);

        const CFakeProcessor& processor = plugin->GetProcessor();
        EXPECT_EQ(processor.m_lastInputsCount, c.expectedInputs);
        EXPECT_EQ(processor.m_lastOutputsCount, c.expectedOutputs);
        const double gain = static_cast<float>(Pellam::Math::FunctionsLibrary::FromdB(6.0));
        for (int i = 0; i < 128; ++i)
        {
            // Slots 1 and 2 hear the band before the gain, slots 3 and 4 after it.
            const float band = c.slot < 2 ? inputs[0][i] : static_cast<float>(gain * inputs[0][i]);
            // With the set map the plug-in's only input is the side chain, so its first recording
            // is not the band; the strip's output covers that case.
            if (c.map != EMap::kSideChainToBand)
            {
                ASSERT_EQ(processor.GetRecorded(0)[i], band) << i;
            }
            if (c.sideChainToPlugin)
            {
                ASSERT_EQ(processor.GetRecorded(1)[i], inputs[1][i]) << i;
            }
            if (spy)
            {
                const float expectedSideChain = c.sideChainAfter == 1 ? inputs[1][i] : 0.0f;
                ASSERT_EQ(spy->GetProcessor().GetRecorded(1)[i], expectedSideChain) << i;
            }
            // The gain applies in the last case too: slot 2 comes before it, so the side chain
            // written into the band is amplified like the band.
            const float expected = static_cast<float>(gain * (c.output == 1 ? inputs[0][i] : inputs[1][i]));
            ASSERT_EQ(outputs[0][i], expected) << i;
        }
    }

    // Test names may hold only letters, digits and underscores, so the index is used instead of
    // the case's descriptive text.
    INSTANTIATE_TEST_SUITE_P(Cases, PluginSlotRoutingTest, ::testing::ValuesIn(kRoutingCases),
                             [](const auto& info) { return "Case" + std::to_string(info.index); });

    // A slotOutputs of -1 sets no limit, while a count restricts the channels the slot writes.
    struct CChannelLatencyCase
    {
        int outputs;
        int latency;
        int mainChannels;
        int slotOutputs;
        int channel;
        int expected;
    };

    TEST(PluginSlotLatencyTest, ChannelLatencyFollowsTheChannelsThePlugInWrites)
    {
        // A channel reports the latency only if the plug-in's output reaches it. Two outputs cover
        // channels 0 and 1 but not 2, and a slot limited to one output leaves channel 1 at 0. One
        // output with two main channels still counts for both.
        const CChannelLatencyCase cases[] = {
            {1, 64, 1, -1, 0, 64}, {1, 64, 1, -1, 1, 0}, {1, 64, 2, -1, 1, 64}, {2, 64, 1, -1, 1, 64},
            {2, 64, 1, -1, 2, 0},  {2, 64, 1, 1, 1, 0},  {1, 0, 2, -1, 1, 0},   {3, 32, 1, 2, 1, 32},
        };
        for (const CChannelLatencyCase& c : cases)
        {
            SCOPED_TRACE(::testing::Message()
                         << c.outputs << " outputs, main " << c.mainChannels << ", channel " << c.channel);
            CPluginSlot slot;
            CValueItem* item = MakeItem(new CFakePluginValue(std::make_shared<CFakePlugin>(1, c.outputs, c.latency)));
            slot.SetPluginValue(*item);
            item->Release();
            slot.SetMainChannelsCount(c.mainChannels);
            slot.SetChannelsCounts(-1, c.slotOutputs);
            // Asking for a channel does not query the plug-in: it answers from what UpdateLatency
            // stored, which is 0 until then.
            EXPECT_EQ(slot.GetChannelLatency(c.channel), 0) << "nothing is read before the latency is";
            slot.UpdateLatency();
            EXPECT_EQ(slot.GetLatency(), c.latency);
            EXPECT_EQ(slot.GetChannelLatency(c.channel), c.expected);
        }

        // A set map answers for the channels it routes an output to.
        CPluginSlot slot;
        auto* value = new CFakePluginValue(std::make_shared<CFakePlugin>(1, 1, 64));
        DSP::CProcessorIOMap& map = value->AddIOMap();
        map.SetOutputsCount(1);
        // The only output goes to channel 1, so channel 0 reports 0 although it is the main
        // channel and would report 64 without a map.
        map.SetOutputMapping(0, 1);
        map.UpdateReverseMapSizes();
        CValueItem* item = MakeItem(value);
        slot.SetPluginValue(*item);
        item->Release();
        slot.UpdateLatency();
        EXPECT_EQ(slot.GetChannelLatency(0), 0);
        EXPECT_EQ(slot.GetChannelLatency(1), 64);
    }

    TEST(PluginSlotValueTest, AReplacedValueIsReleasedAtOnceAndOnlyPlugInsLoad)
    {
        CMixerChannel strip;
        strip.Init(44100.0, Settings(CMixerChannel::kMono, 64, true));
        CValuesHost host(strip);
        // Each flag is set when its plug-in value is destroyed, which shows the moment of release
        // from outside.
        bool firstGone = false;
        bool secondGone = false;
        host.SetPlugin(0, std::make_shared<CFakePlugin>(1, 1), &firstGone);
        host.Apply();
        ASSERT_TRUE(strip.GetSlot(0).IsLoaded());

        // Setting the very same value again keeps it.
        host.GetValues().GetDirtyFlags(DSP::kCustomProperties).GetItem(0).SetDirty();
        host.Apply();
        EXPECT_FALSE(firstGone);
        ASSERT_TRUE(strip.GetSlot(0).IsLoaded());

        host.SetPlugin(0, std::make_shared<CFakePlugin>(1, 1), &secondGone);
        EXPECT_FALSE(firstGone) << "the strip still holds it";
        host.Apply();
        // The strip held the last reference, so taking the second value destroys the first within
        // Apply, not at some later block.
        EXPECT_TRUE(firstGone);
        EXPECT_FALSE(secondGone);

        // A value without a plug-in, and a plug-in without a processing side, leave the slot empty.
        CValueItem* empty = MakeItem(new Pellam::DataModel::Objects::CEmptyDynamicPropertyValue());
        host.SetCustomProperty(0, *empty);
        empty->Release();
        host.Apply();
        EXPECT_TRUE(secondGone);
        EXPECT_FALSE(strip.GetSlot(0).IsLoaded());
        // An empty slot answers with null pointers, so callers have to check before using either.
        EXPECT_EQ(strip.GetSlot(0).GetProcessor(), nullptr);
        EXPECT_EQ(strip.GetSlot(0).GetProductInfo(), nullptr);

        host.SetCustomProperty(1,
                               DSP::GetEmptyPropertyItem<const Pellam::DataModel::Objects::IDynamicPropertyValue&>());
        host.Apply();
        EXPECT_FALSE(strip.GetSlot(1).IsLoaded());
    }

    TEST(PluginSlotValueTest, OnlyProductNumbersOneTwoAndTwelveProcessSilence)
    {
        // The numbers next to the accepted ones are tried too, so a range test such as 1 to 12
        // would fail on 3.
        for (int number : {0, 1, 2, 3, 12, 13, 14})
        {
            CPluginSlot slot;
            // An empty slot has no product number to go by and answers no.
            EXPECT_FALSE(slot.ShouldProcessWhileSilent());
            CValueItem* item = MakeItem(new CFakePluginValue(std::make_shared<CFakePlugin>(1, 1, 0, 0, number)));
            slot.SetPluginValue(*item);
            item->Release();
            EXPECT_EQ(slot.ShouldProcessWhileSilent(), number == 1 || number == 2 || number == 12) << number;
        }
    }

    TEST(PluginSlotDescriptorsTest, FourSlotsWithTheSlotMetadata)
    {
        const auto& infos = PluginsFilters::GetPluginSlotsPropertiesInfo();
        ASSERT_EQ(infos.GetCount(), 4);
        const char* names[4] = {"Audio Plug-in Slot 1", "Audio Plug-in Slot 2", "Audio Plug-in Slot 3",
                                "Audio Plug-in Slot 4"};
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_STREQ(infos.GetItem(i).GetName(), names[i]);
            EXPECT_STREQ(infos.GetItem(i).GetDescription(), "");
            // The default value offers no plug-in interface, so a slot starts out empty.
            EXPECT_EQ(Pellam::Runtime::GetInterfaceOf<Plugin::IAudioPlugin>(infos.GetItem(i).GetDefaultValue()),
                      nullptr);
            ASSERT_NE(infos.GetItem(i).GetMetadata(), nullptr);
        }

        const Pellam::Runtime::IClonableNamedObjectsFactory& metadata = *infos.GetItem(2).GetMetadata();
        const char* loaderID =
            Pellam::Runtime::TTypeInfo<Pellam::DataModel::Objects::IDynamicPropertyValueLoader>::s_TypeID;
        for (const char* name : {"vst3_file_loader", "vst_file_loader", "component_file_loader"})
        {
            SCOPED_TRACE(name);
            void* object = metadata.CreateObject(name, loaderID, nullptr);
            ASSERT_NE(object, nullptr);
            // The object arrives as an untyped pointer. The cast is valid only to the interface
            // whose ID was asked for.
            auto* loader = static_cast<Pellam::DataModel::Objects::IDynamicPropertyValueLoader*>(object);
            // A path that leads nowhere gives a null value, not an exception.
            EXPECT_EQ(loader->Load("/nowhere/Effect.bundle", nullptr), nullptr);
            // The factory deletes the object, and needs the same ID again to know the type behind
            // the untyped pointer.
            EXPECT_TRUE(metadata.DeleteObject(object, loaderID));
        }
        // Both parts of the request have to match: an unknown name fails with the right ID, and a
        // known name fails with another ID.
        EXPECT_EQ(metadata.CreateObject("ANY_file_loader", loaderID, nullptr), nullptr);
        EXPECT_EQ(metadata.CreateObject("vst3_file_loader", "{00000000-0000-0000-0000-000000000000}", nullptr),
                  nullptr);

        const char* initConfigID = Pellam::Runtime::TTypeInfo<DSP::IAudioInitConfig>::s_TypeID;
        // This object is owned directly and deleted through its interface instead of being
        // returned to the factory.
        std::unique_ptr<DSP::IAudioInitConfig> config(
            static_cast<DSP::IAudioInitConfig*>(metadata.CreateObject("AudioInitConfig", initConfigID, nullptr)));
        auto* mapper = dynamic_cast<DSP::CAutoAudioIOMapper*>(config.get());
        ASSERT_NE(mapper, nullptr);
        EXPECT_EQ(mapper->m_minInputsCount, 1);
        EXPECT_EQ(mapper->m_minOutputsCount, 1);
        EXPECT_EQ(mapper->m_innerConfig, nullptr);
    }

    TEST(PluginSlotDescriptorsTest, EachLoaderFactoryAnswersItsOwnNameAndInterfaceOnly)
    {
        using Pellam::DataModel::Objects::IDynamicPropertyValueLoader;
        using Pellam::DataModel::Objects::TClassObjectFactory;
        const char* loaderID = Pellam::Runtime::TTypeInfo<IDynamicPropertyValueLoader>::s_TypeID;
        const TClassObjectFactory<IDynamicPropertyValueLoader, Pellam::Audio::VST3Host::CVST3PluginPropertyLoader> vst3(
            "vst3_file_loader");
        const TClassObjectFactory<IDynamicPropertyValueLoader, Pellam::Audio::VSTHost::CVSTPluginPropertyLoader> vst(
            "vst_file_loader");

        std::unique_ptr<IDynamicPropertyValueLoader> made(
            static_cast<IDynamicPropertyValueLoader*>(vst3.CreateObject("vst3_file_loader", loaderID, nullptr)));
        ASSERT_NE(dynamic_cast<Pellam::Audio::VST3Host::CVST3PluginPropertyLoader*>(made.get()), nullptr);
        EXPECT_EQ(vst.CreateObject("vst3_file_loader", loaderID, nullptr), nullptr);
        // Names are compared with their case, so capital letters make another name.
        EXPECT_EQ(vst3.CreateObject("VST3_file_loader", loaderID, nullptr), nullptr);
        EXPECT_EQ(vst3.CreateObject(nullptr, loaderID, nullptr), nullptr);
        EXPECT_EQ(vst3.CreateObject("vst3_file_loader", nullptr, nullptr), nullptr);
        // The result tells whether the ID matches, not whether something was deleted: a null
        // object is refused with a foreign ID and accepted with the right one.
        EXPECT_FALSE(vst3.DeleteObject(nullptr, "{00000000-0000-0000-0000-000000000000}"));
        EXPECT_TRUE(vst3.DeleteObject(nullptr, loaderID));
        std::unique_ptr<Pellam::Runtime::IClonableNamedObjectsFactory> clone(vst3.Clone());
        // The clone has kept the name and interface of the factory it came from.
        void* again = clone->CreateObject("vst3_file_loader", loaderID, nullptr);
        EXPECT_NE(again, nullptr);
        EXPECT_TRUE(clone->DeleteObject(again, loaderID));
        EXPECT_EQ(vst3.CreateNamesIterator(), nullptr);
    }

    // The shared records are built once, whichever strip or thread asks first.
    TEST(PluginSlotDescriptorsTest, SharedRecordsAreBuiltOnceUnderConcurrentFirstUse)
    {
        constexpr int kThreads = 8;
        // Sized in advance, so each thread writes its own element without a lock and no vector
        // moves its memory.
        std::vector<const void*> slots(kThreads), mappers(kThreads), strips(kThreads);
        std::vector<double> readings(kThreads);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
        {
            // t is captured by value because the loop changes it while the threads run; the
            // vectors are shared by reference.
            threads.emplace_back([&, t] {
                slots[t] = &PluginsFilters::GetPluginSlotsPropertiesInfo();
                mappers[t] = &PluginsFilters::GetPluginSlotsIOMapper();
                const CMixerChannel strip;
                // The address is kept after the strip is gone. It is only compared, and the record
                // is shared, not part of the strip.
                strips[t] = &strip.GetProcessInfo();
                // Reads from both tables: about -20 dB and 6.02 dB, together about -13.98. A
                // thread that met a half-filled table would get another sum.
                readings[t] =
                    PluginsFilters::FastLinearTodBBelowUnity(0.1) + PluginsFilters::FastLinearTodBAboveUnity(2.0);
            });
        }
        // All threads have to finish before their results are read, and a thread destroyed without
        // a join would end the program.
        for (std::thread& thread : threads)
            thread.join();
        for (int t = 1; t < kThreads; ++t)
        {
            EXPECT_EQ(slots[t], slots[0]);
            EXPECT_EQ(mappers[t], mappers[0]);
            EXPECT_EQ(strips[t], strips[0]);
            EXPECT_EQ(readings[t], readings[0]);
        }
    }
} // namespace PluginSlotTest
