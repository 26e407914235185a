#include "PluginInternalsTestSupport.h"

#include "Support/AllocationCounter.h"

#include "Pellam/Audio/MIDI/CMIDILearner.h"
#include "Pellam/Audio/Plugin/CAudioPluginFromCore.h"
#include "Pellam/Audio/Plugin/CAudioPluginInternalsBase.h"
#include "Pellam/CoreUtilities/TCollection.h"
#include "Pellam/DataModel/CMTSharedMetadata.h"
#include "Pellam/DataModel/StandardMetadata.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <future>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace AudioPluginFromCoreTest
{
    namespace Plugin = Pellam::Audio::Plugin;
    namespace DSP = Pellam::Audio::DSP;
    namespace Objects = Pellam::DataModel::Objects;
    using PluginInternalsTestSupport::CMIDIEvents;
    using PluginInternalsTestSupport::CObjectsCore;
    using PluginInternalsTestSupport::CRecordingGUI;
    using PluginInternalsTestSupport::CRecordingMIDITarget;
    using PluginInternalsTestSupport::CSignalCommand;
    using PluginInternalsTestSupport::CStereoBlock;

    constexpr double kRate = PluginInternalsTestSupport::CPluginTestBase::kRate;
    constexpr int kBlock = PluginInternalsTestSupport::CPluginTestBase::kBlock;
    // Public parameters of the ramp module: "Bypass", then its gain and offset.
    constexpr int kBypass = 0;
    constexpr int kGain = 1;

    using CParamsTable = Pellam::CoreUtilities::TCollection<Objects::CParamInfo, Objects::IConstParamInfo,
                                                            Pellam::Containers::IConstVector<Objects::IConstParamInfo>>;

    class CCountingCommand : public Pellam::Core::ICommand
    {
    public:
        void Execute() override { ++m_Count; }
        int m_Count = 0;
    };

    class AudioPluginFromCoreTest : public PluginInternalsTestSupport::CPluginTestBase
    {};

    TEST_F(AudioPluginFromCoreTest, FirstBlockAfterInitRunsAtTheTargetValues)
    {
        Build(new PellamTest::CRampModule());
        Processor().SetParamValue(kGain, 2.5);
        Block(1.0f);
        for (int i = 0; i < kBlock; ++i)
            ASSERT_FLOAT_EQ(2.5f, Out(0, i)) << "sample " << i;
    }

    TEST_F(AudioPluginFromCoreTest, ChangeBetweenBlocksRampsLinearlyOverTheNextBlock)
    {
        Build(new PellamTest::CRampModule());
        Block(1.0f);
        ASSERT_FLOAT_EQ(1.0f, Out(0, kBlock - 1));

        // The ramp starts from the old value at the block's first sample and reaches the new one at the next
        // block's.
        Processor().SetParamValue(kGain, 3.0);
        Block(1.0f);
        const double step = 2.0 / kBlock;
        EXPECT_FLOAT_EQ(1.0f, Out(0, 0));
        for (int i = 1; i < kBlock; ++i)
            ASSERT_NEAR(step, Out(1, i) - Out(1, i - 1), 1e-5) << "sample " << i;
        EXPECT_NEAR(3.0 - step, Out(0, kBlock - 1), 1e-5);

        Block(1.0f);
        EXPECT_FLOAT_EQ(3.0f, Out(0, 0));
        EXPECT_FLOAT_EQ(3.0f, Out(0, kBlock - 1));
    }

    // The blocks read the parameters only when one of them changed: a change after a run of unchanged blocks
    // reaches the very next block, whichever way it is made.
    TEST_F(AudioPluginFromCoreTest, AChangeAfterUnchangedBlocksReachesTheNextBlock)
    {
        Build(new PellamTest::CRampModule());
        Pellam::DataModel::ICaptureParam& gain = Processor().GetParams().GetItem(kGain);
        struct SCase
        {
            const char* what;
            int way;
            double value;
        };
        const SCase cases[] = {{"SetParamValue", 0, 3.0},
                               {"the parameter's SetValue", 1, 1.5},
                               {"SetParamValue again", 0, 0.5},
                               {"the parameter's SetValue again", 1, 2.0}};
        for (const SCase& c : cases)
        {
            SCOPED_TRACE(c.what);
            for (int block = 0; block < 3; ++block)
                Block(1.0f);
            if (c.way == 0)
                Processor().SetParamValue(kGain, c.value);
            else
                gain.SetValue(c.value);
            // Two blocks: the ramp of the first ends at the new value at the second's first sample.
            Block(1.0f);
            Block(1.0f);
            EXPECT_FLOAT_EQ(static_cast<float>(c.value), Out(0, 0));
        }
    }

    TEST_F(AudioPluginFromCoreTest, MaxSlopeSpreadsAJumpOverSeveralBlocks)
    {
        // A gain over 0..20 limited to 1000 per second: 1000 / 48000 × 64 = 1.333... per block.
        Objects::CMTSharedMetadata metadata;
        Pellam::DataModel::AddMaxSlopeMetadata(metadata, 1000.0);
        const Objects::CParamInfo infos[] = {
            Objects::CParamInfo(2, 0.0, 20.0, 0.0, "Gain", "", "", nullptr, nullptr, &metadata),
            Objects::CParamInfo(2, -1.0, 1.0, 0.0, "Offset")};
        const CParamsTable table(infos, 2);
        auto* core = new PellamTest::CRampModule();
        core->InstallInputParams(table);
        Build(core);
        Block(1.0f);
        ASSERT_FLOAT_EQ(0.0f, Out(0, kBlock - 1));

        // The value at each block's first sample: the jump completes at the start of the ninth block.
        Processor().SetParamValue(kGain, 10.0);
        std::vector<double> blockStarts;
        for (int block = 0; block < 10; ++block)
        {
            Block(1.0f);
            blockStarts.push_back(Out(0, 0));
        }
        for (int block = 0; block < 8; ++block)
            EXPECT_NEAR(block * 64000.0 / kRate, blockStarts[static_cast<std::size_t>(block)], 1e-4)
                << "block " << block;
        EXPECT_NEAR(10.0, blockStarts[8], 1e-4);
        EXPECT_NEAR(10.0, blockStarts[9], 1e-4);
    }

    TEST_F(AudioPluginFromCoreTest, BypassParameterAndSetBypassedNotifyOnceEach)
    {
        Build(new PellamTest::CRampModule());
        CCountingCommand changes;
        Processor().GetBypassChangedEvent().AddListener(changes);

        Processor().SetParamValue(kBypass, 0.7);
        EXPECT_TRUE(Processor().IsBypassed());
        EXPECT_EQ(1, changes.m_Count);

        Processor().SetBypassed(false);
        EXPECT_FALSE(Processor().IsBypassed());
        EXPECT_EQ(0.0, Processor().GetParams().GetItem(kBypass).GetValue());
        EXPECT_EQ(2, changes.m_Count);

        Processor().SetBypassed(false);
        EXPECT_EQ(2, changes.m_Count);
        Processor().GetBypassChangedEvent().RemoveListener(changes);
    }

    TEST_F(AudioPluginFromCoreTest, BypassCrossFadesToTheDryInputOverTenMilliseconds)
    {
        Build(new PellamTest::CRampModule());
        Processor().SetParamValue(kGain, 2.0);
        Block(1.0f);
        ASSERT_FLOAT_EQ(2.0f, Out(0, 0));

        Processor().SetParamValue(kBypass, 1.0);
        int reachedDry = -1;
        for (int block = 0; block < 20 && reachedDry < 0; ++block)
        {
            Block(1.0f);
            for (int i = 0; i < kBlock && reachedDry < 0; ++i)
                if (std::fabs(Out(0, i) - 1.0f) < 1e-6f)
                    reachedDry = block * kBlock + i;
        }
        EXPECT_NEAR(480, reachedDry, 1);
        Block(1.0f);
        EXPECT_FLOAT_EQ(1.0f, Out(1, kBlock - 1));
    }

    TEST_F(AudioPluginFromCoreTest, SilenceTestChoosesTheSilentPathOnlyForDigitalSilence)
    {
        const struct
        {
            const char* name;
            float sample;
            bool silentPath;
        } cases[] = {
            {"zeros", 0.0f, true},
            {"at the threshold", 1e-10f, true},
            {"one sample above it", 1e-9f, false},
        };
        for (const auto& c : cases)
        {
            auto* core = new PellamTest::CRampModule();
            Build(core);
            Block(1.0f);
            const int processedBefore = core->m_coreProcess.count;
            m_Block.Fill(0.0f);
            m_Block.m_In[1][17] = c.sample;
            DSP::CProcessContext context = m_Block.Context(kBlock);
            Processor().Process(context);
            EXPECT_EQ(c.silentPath, core->GetSilentSamplesCount() > 0) << c.name;
            EXPECT_EQ(c.silentPath ? processedBefore : processedBefore + 1, core->m_coreProcess.count) << c.name;
        }
    }

    TEST_F(AudioPluginFromCoreTest, OutputsTheHostDoesNotBringGoToSpareBuffers)
    {
        Build(new PellamTest::CRampModule());
        Processor().SetParamValue(kGain, 2.0);
        m_Block.Fill(1.0f);
        DSP::CProcessContext context = m_Block.Context(kBlock);
        float* left = m_Block.m_Out[0].data();
        DSP::CAudioStreams oneOutput(&left, 1);
        oneOutput.SetBuffers(&left, kBlock);
        context.outputs = &oneOutput;
        Processor().Process(context);
        EXPECT_FLOAT_EQ(2.0f, Out(0, kBlock - 1));
    }

    TEST_F(AudioPluginFromCoreTest, MIDILearnTakesTheControllerThenMovesTheParameterUntilReleased)
    {
        Build(new PellamTest::CRampModule());
        Plugin::CMIDIController& controller = Internals().GetMIDIController();
        Plugin::IMIDICCSetting& setting = controller.GetInputCCSettings().GetItem(kGain);
        setting.SetMidiEnabled(true);
        Plugin::CMIDILearner learner(&controller.GetLastMessage(), &setting, true);
        Pellam::DataModel::ICaptureParam& gain = Processor().GetParams().GetItem(kGain);

        CMIDIEvents midi;
        midi.AddControlChange(5, 74, 127);
        Block(1.0f, kBlock, &midi);
        EXPECT_EQ(74, setting.GetNumber());
        EXPECT_EQ(5, setting.GetChannel());
        EXPECT_DOUBLE_EQ(1.0, gain.GetValue());
        learner.SetEnabled(false);

        midi.Clear();
        midi.AddControlChange(5, 74, 127);
        Block(1.0f, kBlock, &midi);
        EXPECT_DOUBLE_EQ(4.0, gain.GetValue());
        EXPECT_TRUE(gain.IsCaptured());

        // Released half a second plus one block after the last message: twice the block per processed block.
        int blocks = 0;
        while (gain.IsCaptured() && blocks < 1000)
        {
            Block(1.0f);
            ++blocks;
        }
        EXPECT_FALSE(gain.IsCaptured());
        EXPECT_EQ((24000 + kBlock - 1) / (2 * kBlock), blocks);
    }

    TEST_F(AudioPluginFromCoreTest, OutputValuesGoOutAsControlChangesOnTheMIDITarget)
    {
        Build(new CObjectsCore(false));
        Internals().GetMIDIOutputDefault().SetValue(false);
        Plugin::IMIDICCSetting& setting = Internals().GetMIDIController().GetOutputCCSettings().GetItem(0);
        setting.SetMidiEnabled(true);
        setting.SetChannel(2);
        setting.SetNumber(20);
        setting.SetMin(0.0);
        setting.SetMax(127.0);

        CRecordingMIDITarget target;
        Block(1.0f, kBlock, nullptr, &target);
        ASSERT_EQ(1u, target.m_Events.size());
        const unsigned char* data = target.m_Events[0].GetData();
        EXPECT_EQ(0xB1, data[0]);
        EXPECT_EQ(20, data[1]);
        const double updates = Processor().GetParams().GetItem(3).GetValue();
        EXPECT_EQ(static_cast<int>(updates), data[2]);
    }

    TEST_F(AudioPluginFromCoreTest, ProcessingAllocatesNothing)
    {
        Build(new CObjectsCore(false));
        Plugin::IMIDICCSetting& setting = Internals().GetMIDIController().GetInputCCSettings().GetItem(kGain);
        setting.SetMidiEnabled(true);
        setting.SetNumber(7);
        setting.SetChannel(0);
        Internals().GetMIDIOutputDefault().SetValue(false);
        Internals().GetMIDIController().GetOutputCCSettings().GetItem(0).SetMidiEnabled(true);
        CRecordingMIDITarget target;
        CMIDIEvents midi;
        midi.AddControlChange(1, 7, 0);
        Block(1.0f, kBlock, &midi, &target);

        int refreshes = 0;
        {
            PellamTest::CAllocationCounter allocations;
            for (int block = 0; block < 10000; ++block)
            {
                midi.m_Events[0].m_Data[2] = static_cast<unsigned char>(block % 128);
                if (block % 3 == 0)
                    Processor().SetParamValue(2, (block % 200) / 100.0 - 1.0);
                if (block % 250 == 0)
                    Processor().SetParamValue(kBypass, (block / 250) % 2 == 0 ? 1.0 : 0.0);
                const int updatesBefore = static_cast<int>(Processor().GetParams().GetItem(3).GetValue());
                target.m_Events.clear();
                Block(block % 5 == 0 ? 0.0f : 0.5f, kBlock, block % 2 == 0 ? &midi : nullptr, &target);
                if (static_cast<int>(Processor().GetParams().GetItem(3).GetValue()) != updatesBefore)
                    ++refreshes;
            }
            EXPECT_EQ(0, allocations.GetCount());
        }
        EXPECT_GT(refreshes, 500);
    }

    TEST_F(AudioPluginFromCoreTest, EditorForwardsToTheGUIAndPresetsGoThroughTheManager)
    {
        bool deleted = false;
        auto* gui = new CRecordingGUI(&deleted);
        Build(new PellamTest::CRampModule(), gui);
        Plugin::IPluginEditor* editor = m_Plugin->GetEditor();
        ASSERT_NE(nullptr, editor);
        int parent = 0;
        EXPECT_TRUE(editor->Open(&parent));
        EXPECT_TRUE(editor->SetScaleFactor(2.0));
        editor->Close();
        EXPECT_EQ(640, editor->GetSize().width);
        const std::vector<std::string> expected = {"connect", "open", "show", "scale 200", "close"};
        EXPECT_EQ(expected, gui->m_Calls);

        EXPECT_EQ(nullptr, m_Plugin->GetPresetLoader());
        EXPECT_EQ(nullptr, m_Plugin->GetPresetSaver());
        EXPECT_EQ(static_cast<Plugin::IPresetsManager*>(&Internals()), m_Plugin->GetPresetsManager());
        EXPECT_EQ(&Internals().GetFactoryPresets(), m_Plugin->GetPresets());

        m_Plugin.reset();
        EXPECT_TRUE(deleted);
    }

    TEST_F(AudioPluginFromCoreTest, PluginWithoutGUIHasNoEditor)
    {
        Build(new PellamTest::CRampModule());
        EXPECT_EQ(nullptr, m_Plugin->GetEditor());
        EXPECT_STREQ("Ramp Test", m_Plugin->GetProductInfo()->GetName());
    }

    TEST_F(AudioPluginFromCoreTest, ReInitAgainstProcessWithAnInternalStateCoreFinishes)
    {
        Build(new CObjectsCore(true));
        ASSERT_NE(nullptr, Internals().GetConnections().GetDSPStateFactory());
        std::atomic<bool> done{false};
        std::thread reinit([&] {
            for (int i = 0; i < 200; ++i)
                Processor().ReInit();
            done.store(true);
        });
        int blocks = 0;
        while (!done.load() || blocks < 2000)
        {
            Block(blocks % 7 == 0 ? 0.0f : 0.25f);
            ++blocks;
        }
        reinit.join();
        EXPECT_GE(blocks, 2000);
    }

    TEST_F(AudioPluginFromCoreTest, IdleWatchdogRefreshesAndReleasesOnceTheHostStops)
    {
        Build(new CObjectsCore(false));
        Plugin::IMIDICCSetting& setting = Internals().GetMIDIController().GetInputCCSettings().GetItem(kGain);
        setting.SetMidiEnabled(true);
        setting.SetNumber(7);
        Pellam::DataModel::ICaptureParam& gain = Processor().GetParams().GetItem(kGain);
        Pellam::DataModel::ICaptureParam& updates = Processor().GetParams().GetItem(3);
        CSignalCommand released;
        gain.GetReleaseEvent().AddListener(released);
        CSignalCommand refreshed;
        updates.GetValueChangedEvent().AddListener(refreshed);

        CMIDIEvents midi;
        midi.AddControlChange(1, 7, 64);
        Block(1.0f, kBlock, &midi);
        ASSERT_TRUE(gain.IsCaptured());
        const int refreshesWhileProcessing = refreshed.GetCount();

        // The host stops here: the watchdog takes over after 1.5 s, every 50 ms.
        EXPECT_TRUE(refreshed.WaitFor(refreshesWhileProcessing + 3));
        EXPECT_TRUE(released.WaitFor(1));
        EXPECT_FALSE(gain.IsCaptured());

        Internals().Shutdown();
        gain.GetReleaseEvent().RemoveListener(released);
        updates.GetValueChangedEvent().RemoveListener(refreshed);
    }

    // Once the host stops, the watchdog refreshes the outputs until they show the last block, then its ticks rest
    // (a module in a product's slot, idle with its host); a parameter change wakes them for a refresh that
    // shows it, and they rest again.
    TEST_F(AudioPluginFromCoreTest, IdleWatchdogRestsOnceTheOutputsAreRefreshedAndWakesForAParameter)
    {
        Build(new CObjectsCore(false));
        Pellam::DataModel::ICaptureParam& updates = Processor().GetParams().GetItem(3);
        CSignalCommand refreshed;
        updates.GetValueChangedEvent().AddListener(refreshed);
        auto restsWithin = [&](std::chrono::seconds limit) {
            const auto end = std::chrono::steady_clock::now() + limit;
            while (!Internals().IsHousekeepingResting())
            {
                if (std::chrono::steady_clock::now() > end)
                    return false;
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            return true;
        };

        Block(1.0f);
        const int whileProcessing = refreshed.GetCount();
        EXPECT_TRUE(restsWithin(std::chrono::seconds(10)));
        EXPECT_GT(refreshed.GetCount(), whileProcessing);
        const int atRest = refreshed.GetCount();
        const std::uint64_t wakes = Internals().GetMessageLoopWakeCount();
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        // Eight wake-ups and refreshes if the 50 ms ticks ran on; one wake-up is left for a stray signal.
        EXPECT_LE(Internals().GetMessageLoopWakeCount() - wakes, 1u);
        EXPECT_EQ(refreshed.GetCount(), atRest);

        Processor().SetParamValue(kGain, 2.0);
        EXPECT_FALSE(Internals().IsHousekeepingResting());
        EXPECT_TRUE(refreshed.WaitFor(atRest + 1, std::chrono::milliseconds(5000)));
        EXPECT_TRUE(restsWithin(std::chrono::seconds(10)));

        Internals().Shutdown();
        updates.GetValueChangedEvent().RemoveListener(refreshed);
    }

    // A module whose next Init fails as an allocation that fails would.
    class CFailingInitModule : public PellamTest::CRampModule
    {
    public:
        bool m_FailNextInit = false;

    protected:
        void OnInit(const DSP::CProcessingSettings& settings) override
        {
            if (std::exchange(m_FailNextInit, false))
                throw std::bad_alloc();
            PellamTest::CRampModule::OnInit(settings);
        }
    };

    TEST_F(AudioPluginFromCoreTest, AnInitThatThrowsLeavesTheProcessingLockFree)
    {
        auto* core = new CFailingInitModule();
        Build(core);
        Block(1.0f);
        // Both set-up paths: the processor's own and the internals'.
        core->m_FailNextInit = true;
        EXPECT_THROW(Processor().ReInit(), std::bad_alloc);
        core->m_FailNextInit = true;
        EXPECT_THROW(Internals().SetupProcessing(kRate, DSP::CProcessingSettings()), std::bad_alloc);

        // The next block and set-up, on another thread than the failed ones: with the lock left held they would
        // wait for ever, so they run on a thread of their own and the test gives up after a minute.
        auto next = std::async(std::launch::async, [this] {
            Block(0.5f);
            Init(kBlock);
            Block(0.5f);
        });
        if (next.wait_for(std::chrono::seconds(60)) != std::future_status::ready)
        {
            ADD_FAILURE() << "the block after a failed set-up waits for the processing lock";
            std::_Exit(1);
        }
        next.get();
        EXPECT_FLOAT_EQ(0.5f, Out(0, kBlock - 1));
    }

    TEST_F(AudioPluginFromCoreTest, ShutdownTwiceIsHarmless)
    {
        Build(new CObjectsCore(true));
        Block(1.0f);
        Internals().Shutdown();
        Internals().Shutdown();
        EXPECT_EQ(nullptr, Internals().GetCore());
        EXPECT_EQ(13, Internals().GetProductInfo().GetNumber());
        Block(1.0f);
        m_Plugin.reset();
    }
} // namespace AudioPluginFromCoreTest
