// The product with its skinned GUI open: a slot action of the skin connected to the product's model, the test
// plug-in in band 1's first slot moving its parameter 0 from its process call, that parameter mapped to "Control 01"
// and learn mode on, while the host automates "Control 01" at every block: 10,000 blocks on the audio thread
// allocate nothing, throw nothing, wait for nothing and lock only the plug-in core's and the hosted plug-in's own
// locks; the interface follows on its own thread.

#include "ProductTestSupport.h"

#include "Audio/VSTHost/VSTHostTestSupport.h"
#include "Support/AllocationCounter.h"
#include "Support/FontCachesPreload.h"
#include "Support/RealTimeProbe.h"
#include "Support/RuntimeFaults.h"
#include "System/FileTestSupport.h"

#include "Pellam/AppEngine/CCustomActionWrapper.h"
#include "Pellam/AppEngine/CSkinModel.h"
#include "Pellam/AppEngine/ISkinModel.h"
#include "Pellam/Audio/Plugin/CGUIConnections.h"
#include "Pellam/Audio/Plugin/IAudioPluginDataPath.h"
#include "Pellam/Audio/Plugin/IAudioPluginModel.h"
#include "Pellam/Audio/PluginGUI/CAudioPluginSkinGUI.h"
#include "Pellam/Audio/PluginHost/CParamsMappingTable.h"
#include "Pellam/Audio/PluginHost/SlotInterface/CLoadAudioPluginAction.h"
#include "Pellam/Audio/VSTHost/CVSTHostParamsAdapter.h"
#include "Pellam/Audio/VSTHost/CVSTPluginAdapter.h"
#include "Pellam/Audio/VSTHost/CVSTPluginPropertyValue.h"
#include "Pellam/Core/CEventProvider.h"
#include "Pellam/DataModel/DataModelTypeInfo.h"
#include "Pellam/DataModel/IConstAction.h"
#include "Pellam/DataModel/TICaptureObject.h"
#include "Pellam/GUI/OSXGUIUtils/CAutoreleasePool.h"
#include "Platform/AppKit/NSWindow.h"
#include "Platform/AppKit/Testing/AppKitTesting.h"
#include "Platform/RunLoop/Clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

namespace ZarveloSlotRealTimeTest
{
    namespace AppKit = Pellam::Platform::AppKit;
    namespace DM = Pellam::DataModel;
    namespace Testing = Pellam::Platform::AppKit::Testing;
    using Pellam::Audio::PluginHost::CLoadAudioPluginAction;

    constexpr int kBlocks = 10000;
    constexpr int kBlockSize = 64;
    constexpr double kRate = 48000.0;

    // The plug-in's models as the product's data would bring them, reduced to the global model, whose name "global"
    // gives skins the plug-in's global preferences (the slot action hands them to the plug-ins it makes). The
    // product's data folder, which holds the model files, is not installed beside the test program.
    class CGlobalModelOnly : public Pellam::Audio::Plugin::IAudioPluginModel
    {
    public:
        explicit CGlobalModelOnly(Pellam::System::IThreadInvoker* invoker)
            : m_Global(nullptr, invoker, nullptr, nullptr)
        {
            m_Global.SetName("global");
        }

        bool IsEnabled() const override { return true; }
        Pellam::Core::IEventProvider& GetEnabledChangedEvent() override { return m_Changed; }
        void SetEnabled(bool) override {}
        const Pellam::AppEngine::ISkinModel* GetModel() const override { return nullptr; }
        Pellam::AppEngine::ISkinModel* GetModel() override { return nullptr; }
        const Pellam::AppEngine::ISkinModel* GetSharedModel() const override { return nullptr; }
        Pellam::AppEngine::ISkinModel* GetSharedModel() override { return nullptr; }
        const Pellam::AppEngine::ISkinModel* GetGlobalModel() const override { return &m_Global; }
        Pellam::AppEngine::ISkinModel* GetGlobalModel() override { return &m_Global; }
        Pellam::Core::IEventProvider& GetModelChangedEvent() override { return m_Changed; }
        Pellam::Core::IEventProvider& GetModelChangedEvent2() override { return m_Changed; }
        bool SerializeTo(Pellam::Serialization::IWriteDataStream&) const override { return true; }
        bool DeSerializeFrom(const Pellam::Serialization::IReadDataStream&) override { return true; }
        void GetModelPath(Pellam::Core::CCharString& path) const override { path = ""; }
        void GetSharedModelPath(Pellam::Core::CCharString& path) const override { path = ""; }
        void GetGlobalModelPath(Pellam::Core::CCharString& path) const override { path = ""; }

    private:
        Pellam::AppEngine::CSkinModel m_Global;
        Pellam::Core::CEventProvider m_Changed;
    };

    class ZarveloSlotRealTime : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            VSTHostTestSupport::ControlOf(VSTHostTestSupport::kPluginPath).next = {};
            VSTHostTestSupport::NextSettings().automateInProcess = true;
            FontCachesPreload::PreloadFontCaches();
            Testing::Reset();
            m_Window = AppKit::NSWindow::Create(AppKit::NSMakeRect(100, 200, 300, 200), 0);
            m_Window->setReleasedWhenClosed(Pellam::Platform::ObjC::NO);
            m_Window->makeKeyAndOrderFront(nullptr);
        }
        void TearDown() override
        {
            m_Window->close();
            m_Window->release();
            Testing::Reset();
            EXPECT_TRUE(m_Faults.Take().empty());
            VSTHostTestSupport::ControlOf(VSTHostTestSupport::kPluginPath).next = {};
        }

        // The interface thread's turn: its timers (the hosted events' 20 ms timer among them) and its queue.
        void Tick(int ms)
        {
            m_Clock.Advance(ms);
            Testing::ProcessEvents();
        }

        Pellam::Platform::RunLoop::CVirtualClock m_Clock{1000000000};
        Pellam::GUI::OSXGUIUtils::CAutoreleasePool m_Pool;
        PellamTest::CRuntimeFaultCapture m_Faults;
        AppKit::NSWindow* m_Window = nullptr;
    };

    TEST_F(ZarveloSlotRealTime, AHostedPlugInAndAnAutomatedMacroCostTheAudioThreadNothing)
    {
        std::unique_ptr<Pellam::Audio::Plugin::IAudioPlugin> product = ProductTestSupport::CreateProduct();
        ASSERT_NE(product, nullptr);
        Pellam::Audio::Plugin::CAudioPluginInternalsBase& internals = ProductTestSupport::InternalsOf(*product);
        Pellam::Audio::Plugin::IAudioProcessor& processor = *product->GetAudioProcessor();
        processor.Init(kRate, ProductTestSupport::MonoSettings(kBlockSize));
        processor.SetParamValue(ProductTestSupport::kBands, 1.0);

        // A skin among the user's skins with the slot action of band 1's first slot: its plug-in property, the
        // mapping property and the sixteen macro controls.
        const Pellam::Audio::Plugin::IAudioPluginDataPath* paths = internals.GetConnections().GetFilePaths();
        ASSERT_NE(paths, nullptr);
        PellamTests::MakeFolder(paths->GetUserSkinsPath());
        const std::string skin = std::string(paths->GetUserSkinsPath()) + "/slot.xml";
        std::string controls;
        for (int i = 0; i < 16; ++i)
            controls +=
                (i == 0 ? "" : ";") + std::string("dsp.input") + std::to_string(ProductTestSupport::kFirstControl + i);
        const std::string mapping = "dsp.input_property" + std::to_string(ProductTestSupport::kMappingProperty);
        PellamTests::WriteFile(skin,
                               R"(<SKIN width="40" height="30" background_color="#00FF00">)"
                               R"(<ACTION id="Slot0" type="load_plugin_action")"
                               R"( plugin_property_id="dsp.input_property0" param_mapping_property_id=")" +
                                   mapping + R"(" mapping_parameters_ids=")" + controls +
                                   R"("/>)"
                                   R"(<EXPOSED_OBJECTS object_ids="Slot0;global"/><REQUIRED_OBJECTS object_ids=")" +
                                   controls + R"("/></SKIN>)");

        Pellam::Audio::Plugin::CAudioPluginSkinGUI gui;
        gui.GetSkinWidget().SetLoadingReportEnabled(false);
        CGlobalModelOnly models(gui.GetSkinWidget().GetSkinData().GetSkinModel().GetThreadInvoker());
        Pellam::Audio::Plugin::CGUIConnections connections;
        connections.CopyFrom(&internals.GetConnections());
        connections.pluginModel = &models;
        gui.Connect(&connections);
        gui.SetSkinFile(skin.c_str());
        ASSERT_TRUE(gui.Open(m_Window->contentView()));
        Testing::ProcessEvents();
        if (!gui.GetSkinWidget().IsLoaded())
            for (const auto& message : gui.GetSkinWidget().GetLastLoadMessages())
                ADD_FAILURE() << message.m_Type << " " << message.m_Text.GetCString();
        ASSERT_TRUE(gui.GetSkinWidget().IsLoaded());
        Pellam::AppEngine::ISkinModel& model = gui.GetSkinWidget().GetSkinData().GetSkinModel();
        const auto* wrapper = dynamic_cast<const Pellam::AppEngine::CCustomActionWrapper*>(
            model.GetObjects().GetObject<DM::Objects::IConstAction>("Slot0", false));
        ASSERT_NE(wrapper, nullptr);
        auto* action = dynamic_cast<CLoadAudioPluginAction*>(wrapper->GetCustomAction());
        ASSERT_NE(action, nullptr);
        auto* control = model.GetObjects().GetObject<DM::ICaptureParam>(
            ("dsp.input" + std::to_string(ProductTestSupport::kFirstControl)).c_str(), false);
        ASSERT_NE(control, nullptr);

        // The plug-in in the slot and parameter 0 mapped to "Control 01", as the product's state would bring them.
        {
            Pellam::Audio::VSTHost::CVSTPluginPropertyValue value;
            ASSERT_TRUE(value.LoadPlugin(VSTHostTestSupport::kPluginPath, 0));
            ProductTestSupport::SetProperty(*product, 0, value);
        }
        const std::unique_ptr<Pellam::Audio::PluginHost::CParamsMappingTable> table(
            ZarveloTestSupport::MakeTable({{0, 0}}));
        ProductTestSupport::SetProperty(*product, ProductTestSupport::kMappingProperty, *table);
        MixerTest::CChannels in(1, kBlockSize), out(1, kBlockSize);
        for (int i = 0; i < kBlockSize; ++i)
            in[0][static_cast<std::size_t>(i)] = 0.25f * std::sin(0.05f * static_cast<float>(i));
        Pellam::Audio::DSP::CProcessContext context;
        context.inputs = &in.GetStreams();
        context.outputs = &out.GetStreams();
        context.samplesCount = kBlockSize;
        // The first blocks take the slot and the mapping in.
        for (int block = 0; block < 4; ++block)
            processor.Process(context);
        for (int tick = 0; tick < 10 && !action->IsPluginLoaded(); ++tick)
            Tick(CLoadAudioPluginAction::kHostedEventsPeriodMs);
        ASSERT_TRUE(action->IsPluginLoaded());
        action->ToggleLearnMode();
        ASSERT_EQ(action->GetMappedParameterCount(), 1);

        auto* hosted = dynamic_cast<Pellam::Audio::VSTHost::CVSTPluginAdapter*>(action->GetLoadedPlugin());
        ASSERT_NE(hosted, nullptr);
        std::atomic<bool> done{false};
        int allocations = -1;
        bool thrown = false;
        PellamTest::CRealTimeRecord audioRecord;
        std::thread audio([&] {
            PellamTest::CRealTimeProbe probe;
            // The core's locks (its processing and DSP locks, its parameters' event locks) and the hosted
            // plug-in's (its adapter's and its parameters' event locks).
            // The plug-in's parameters lie in one array: from the first to the end of the last.
            const auto allowParams = [&probe](Pellam::Containers::IVector<DM::ICaptureParam>& params) {
                const int count = params.GetCount();
                const auto* first = static_cast<const char*>(dynamic_cast<const void*>(&params.GetItem(0)));
                const auto* last = static_cast<const char*>(dynamic_cast<const void*>(&params.GetItem(count - 1)));
                const std::size_t stride = count > 1 ? static_cast<std::size_t>(last - first) / (count - 1) : 256;
                probe.AllowLocksWithin(first, static_cast<std::size_t>(last - first) + stride);
            };
            probe.AllowLocksWithin(&internals, sizeof internals);
            // The event locks of the core's output objects, each kind one array.
            const auto allowFactories = [&probe](auto& factories) {
                if (factories.GetCount() > 0)
                    probe.AllowLocksWithin(&factories.GetFactory(0),
                                           sizeof(factories.GetFactory(0)) *
                                               static_cast<std::size_t>(factories.GetCount()));
            };
            allowFactories(internals.GetOutputStrings());
            allowFactories(internals.GetOutputCurves());
            allowFactories(internals.GetOutputSurfaces());
            allowFactories(internals.GetOutputCustomProperties());
            // The DSP object's own: the spectrum analyser hands its input to its worker under the worker
            // context's lock.
            PluginsFilters::CZarvelo& top = ProductTestSupport::TopObjectOf(*product);
            probe.AllowLocksWithin(&top, sizeof top);
            allowParams(processor.GetParams());
            probe.AllowLocksWithin(hosted, sizeof *hosted);
            // The hosted plug-in's parameters are separate objects.
            auto& hostedParams =
                dynamic_cast<Pellam::Audio::VSTHost::CVSTHostParamsAdapter&>(hosted->GetAudioProcessor()->GetParams());
            for (int i = 0; i < hostedParams.GetCount(); ++i)
                probe.AllowLocksWithin(&hostedParams.GetParam(i), sizeof hostedParams.GetParam(i));
            const PellamTest::CAllocationCounter counter;
            try
            {
                for (int block = 0; block < kBlocks; ++block)
                {
                    // The host's automation of "Control 01" (0 to 100), then the block.
                    processor.SetParamValue(ProductTestSupport::kFirstControl, static_cast<double>(block % 101));
                    processor.Process(context);
                }
            }
            catch (...)
            {
                thrown = true;
            }
            allocations = counter.GetCount();
            audioRecord.Add(probe);
            done = true;
        });
        int ticks = 0;
        while (!done)
        {
            Tick(CLoadAudioPluginAction::kHostedEventsPeriodMs);
            ++ticks;
            std::this_thread::yield();
        }
        audio.join();
        for (int tick = 0; tick < 10; ++tick)
            Tick(CLoadAudioPluginAction::kHostedEventsPeriodMs);

        EXPECT_EQ(allocations, 0);
        EXPECT_FALSE(thrown);
        if (PellamTest::CRealTimeProbe::IsActive())
        {
            EXPECT_GT(audioRecord.locks, 0) << "the probe sees the core's lock";
            EXPECT_EQ(audioRecord.locksNotAllowed, 0) << audioRecord.firstNotAllowed;
            EXPECT_EQ(audioRecord.waits, 0);
            EXPECT_EQ(audioRecord.throws, 0);
            EXPECT_EQ(audioRecord.fileOperations, 0);
        }
        EXPECT_GT(ticks, 0);
        EXPECT_TRUE(action->IsPluginLoaded());
        EXPECT_FALSE(control->IsCaptured()) << "every gesture of the hosted plug-in ended";
        EXPECT_DOUBLE_EQ(control->GetValue(),
                         processor.GetParams().GetItem(ProductTestSupport::kFirstControl).GetValue())
            << "the interface shows the control the blocks ended with";

        gui.Close();
        gui.Connect(nullptr);
        processor.Uninit();
    }
} // namespace ZarveloSlotRealTimeTest
