#include "Audio/PluginHost/SlotInterface/SlotInterfaceTestSupport.h"
#include "Audio/PluginHost/SlotInterface/SlotQueueInvoker.h"
#include "Audio/VSTHost/VSTHostTestSupport.h"
#include "Pellam/Audio/PluginHost/CParamsMappingTable.h"
#include "Pellam/Audio/VSTHost/CVSTPluginPropertyValue.h"
#include "Pellam/DataModel/CCaptureCustomProperty.h"
#include "Support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace SlotMappingRealTimeTest
{
    namespace DM = Pellam::DataModel;
    namespace DSP = Pellam::Audio::DSP;
    using Pellam::Audio::PluginHost::CLoadAudioPluginAction;
    using Pellam::Audio::PluginHost::CParamsMappingTable;
    using Pellam::Runtime::TTypeInfo;
    using SlotInterfaceTestSupport::CStateCapture;
    using SlotInterfaceTestSupport::CStateChanged;
    using SlotQueueInvoker::CQueueModel;
    using Entries = std::vector<std::pair<int, int>>;

    constexpr int kSlot = 2;
    constexpr int kBlocks = 10000;
    constexpr int kBlockSize = 64;
    // After every this many blocks the audio thread waits for the interface thread to look.
    constexpr int kPauseEvery = 1009;

    // The test plug-in in slot 2 moves its parameter 0 as a gesture in every process call; that parameter is
    // mapped to "Control 01", learn mode is on, and the host automates parameter 1 at every block. The audio thread
    // runs 10,000 blocks while the interface thread runs its timers and queue: the audio thread allocates nothing
    // and throws nothing, the control follows parameter 0, and parameter 1 is learnt.
    class SlotMappingRealTime : public VSTHostTestSupport::CTestPluginFixture
    {};

    TEST_F(SlotMappingRealTime, AHostedPlugInAutomatingFromItsProcessCallCostsTheAudioThreadNothing)
    {
        VSTHostTestSupport::NextSettings().automateInProcess = true;
        CQueueModel model;
        for (int i = 1; i <= 4; ++i)
        {
            const std::string control = "Control 0" + std::to_string(i);
            model.AddParam(control.c_str());
            model.Param(control.c_str()).GetWritableInfo().SetName(control.c_str());
            model.Param(control.c_str()).GetWritableInfo().SetMax(100.0);
        }
        DM::Objects::CCaptureCustomProperty mapping;
        CParamsMappingTable table(1);
        table.GetEntry(0) = CParamsMappingTable::PluginParamIndex(kSlot, 0);
        mapping.SetValue(table);
        model.AddObject("map", TTypeInfo<DM::ICaptureCustomProperty>::s_TypeID,
                        static_cast<DM::ICaptureCustomProperty*>(&mapping));
        CStateCapture capture;
        CStateChanged changed{capture};
        CLoadAudioPluginAction action(capture, &changed);
        auto& config = action.GetConfig();
        config.pluginPropertyId = "dsp.input_property2";
        config.paramMappingPropertyId = "map";
        config.mappingParamIds = {"Control 01", "Control 02", "Control 03", "Control 04"};
        action.Connect(model);

        {
            Pellam::Audio::VSTHost::CVSTPluginPropertyValue value;
            ASSERT_TRUE(value.LoadPlugin(VSTHostTestSupport::kPluginPath, 0));
            model.slot.SetValue(value);
        }
        ASSERT_TRUE(action.IsPluginLoaded());
        action.ToggleLearnMode();
        ASSERT_EQ(action.GetMappedParameterCount(), 1);
        Pellam::Audio::Plugin::IAudioProcessor& processor = *action.GetLoadedPlugin()->GetAudioProcessor();
        DM::ICaptureParam& automated = processor.GetParams().GetItem(0);
        DM::ICaptureParam& hostAutomated = processor.GetParams().GetItem(1);
        processor.Init(48000.0, VSTHostTestSupport::Settings(kBlockSize));

        std::atomic<bool> done{false};
        // Pauses made by the audio thread and pauses looked at by the interface thread.
        std::atomic<int> paused{0};
        std::atomic<int> resumed{0};
        int allocations = -1;
        bool thrown = false;
        std::thread audio([&] {
            VSTHostTestSupport::CBlock in(2, kBlockSize), out(2, kBlockSize);
            DSP::CProcessContext context;
            context.inputs = &in.Streams();
            context.outputs = &out.Streams();
            context.samplesCount = kBlockSize;
            const PellamTest::CAllocationCounter counter;
            try
            {
                for (int block = 0; block < kBlocks; ++block)
                {
                    hostAutomated.SetValue(static_cast<double>(block % 50) / 50.0);
                    processor.Process(context);
                    if (block % kPauseEvery == kPauseEvery - 1)
                    {
                        const int pause = paused.fetch_add(1) + 1;
                        while (resumed.load() < pause)
                            std::this_thread::yield();
                    }
                }
            }
            catch (...)
            {
                thrown = true;
            }
            allocations = counter.GetCount();
            done = true;
        });
        // The interface thread meanwhile: the hosted-events timer and the queue, as its run loop would.
        // At each pause the control shows the hosted parameter's last value, however the interface thread's ticks
        // fell among the gestures' marks.
        int ticks = 0;
        int pauses = 0;
        while (!done)
        {
            model.timers.Tick(CLoadAudioPluginAction::kHostedEventsPeriodMs);
            model.queue.Drain();
            ++ticks;
            if (const int pause = paused.load(); pause > resumed.load())
            {
                model.timers.Tick(CLoadAudioPluginAction::kHostedEventsPeriodMs);
                model.queue.Drain();
                ++pauses;
                const double expected = 100.0 * automated.GetValue();
                EXPECT_NE(expected, 0.0);
                EXPECT_DOUBLE_EQ(model.Param("Control 01").GetValue(), expected)
                    << "the control followed while the blocks ran (pause " << pauses << ")";
                resumed.store(pause);
            }
            std::this_thread::yield();
        }
        audio.join();
        model.timers.Tick(CLoadAudioPluginAction::kHostedEventsPeriodMs);
        model.queue.Drain();

        EXPECT_EQ(allocations, 0);
        EXPECT_FALSE(thrown);
        EXPECT_GT(ticks, 0);
        EXPECT_EQ(pauses, kBlocks / kPauseEvery);
        EXPECT_DOUBLE_EQ(model.Param("Control 01").GetValue(), 100.0 * automated.GetValue())
            << "after the last gesture, by position";
        EXPECT_FALSE(model.Param("Control 01").IsCaptured());
        const auto* learnt = Pellam::Runtime::GetInterfaceOf<CParamsMappingTable>(mapping.GetValue());
        ASSERT_NE(learnt, nullptr);
        ASSERT_EQ(learnt->GetCount(), 2);
        EXPECT_EQ(learnt->GetEntry(1).m_PluginPropIndex, kSlot);
        EXPECT_EQ(learnt->GetEntry(1).m_ParamIndex, 1) << "the host's automation was learnt";

        processor.Uninit();
        action.Disconnect();
        model.queue.Drain();
    }
} // namespace SlotMappingRealTimeTest
