// The skinned GUI open over an instance while the host renders on its own thread: a knob dragged every 10 ms of
// virtual time and the meters following the blocks cost the audio thread no allocation and no lock but the core's
// and the adapters' own.

#include "RTASPluginTestSupport.h"

#include "Support/AllocationCounter.h"
#include "Support/FontCachesPreload.h"
#include "Support/RealTimeProbe.h"
#include "Support/RuntimeFaults.h"
#include "System/FileTestSupport.h"

#include "Pellam/AppEngine/ISkinModel.h"
#include "Pellam/Audio/Plugin/IAudioPluginDataPath.h"
#include "Pellam/Audio/PluginGUI/CAudioPluginSkinGUI.h"
#include "Pellam/DataModel/DataModelTypeInfo.h"
#include "Pellam/DataModel/TICaptureObject.h"
#include "Pellam/GUI/OSXGUIUtils/CAutoreleasePool.h"
#include "Platform/AppKit/NSWindow.h"
#include "Platform/AppKit/Testing/AppKitTesting.h"
#include "Platform/RunLoop/Clock.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <fstream>
#include <string>
#include <thread>

namespace SkinGUIRealTimeTest
{
    namespace AppKit = Pellam::Platform::AppKit;
    namespace DM = Pellam::DataModel;
    namespace Testing = Pellam::Platform::AppKit::Testing;
    using RTASPluginTestSupport::CHostInstance;
    using RTASPluginTestSupport::MakeSetup;

    constexpr int kBlock = 128;
    constexpr int kDragSteps = 300;

    // A film strip of frames of 20 x 20 pixels, frame k in its own grey.
    void WriteStrip(const std::string& path, int frames)
    {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 20, 20 * frames);
        cairo_t* cr = cairo_create(surface);
        for (int k = 0; k < frames; ++k)
        {
            const double grey = static_cast<double>(k) / frames;
            cairo_set_source_rgb(cr, grey, grey, 1.0 - grey);
            cairo_rectangle(cr, 0, 20 * k, 20, 20);
            cairo_fill(cr);
        }
        cairo_destroy(cr);
        ASSERT_EQ(cairo_surface_write_to_png(surface, path.c_str()), CAIRO_STATUS_SUCCESS);
        cairo_surface_destroy(surface);
    }

    class SkinGUIRealTime : public RTASPluginTestSupport::CRecipeTest
    {
    protected:
        void SetUp() override
        {
            CRecipeTest::SetUp();
            // The instance's core gets no GUI of its own: the test connects the skinned one to it.
            Recipe().gui = false;
            FontCachesPreload::PreloadFontCaches();
            Testing::Reset();
            m_Window = AppKit::NSWindow::Create(AppKit::NSMakeRect(100, 200, 300, 400), 0);
            m_Window->setReleasedWhenClosed(Pellam::Platform::ObjC::NO);
            m_Window->makeKeyAndOrderFront(nullptr);
        }
        void TearDown() override
        {
            m_Window->close();
            m_Window->release();
            Testing::Reset();
            EXPECT_TRUE(m_Faults.Take().empty());
            CRecipeTest::TearDown();
        }

        DM::ICaptureParam* Param(Pellam::Audio::Plugin::CAudioPluginSkinGUI& gui, const char* id)
        {
            return gui.GetSkinWidget().GetSkinData().GetSkinModel().GetObjects().GetObject<DM::ICaptureParam>(id,
                                                                                                              false);
        }
        DM::IConstCaptureParam* ConstParam(Pellam::Audio::Plugin::CAudioPluginSkinGUI& gui, const char* id)
        {
            return gui.GetSkinWidget().GetSkinData().GetSkinModel().GetObjects().GetObject<DM::IConstCaptureParam>(
                id, false);
        }
        void Move(double x, double y) { Testing::MouseMove(m_Window, AppKit::NSPoint{float(x), float(y)}); }

        Pellam::Platform::RunLoop::CVirtualClock m_Clock{1000000000};
        Pellam::GUI::OSXGUIUtils::CAutoreleasePool m_Pool;
        PellamTest::CRuntimeFaultCapture m_Faults;
        AppKit::NSWindow* m_Window = nullptr;
    };

    // The knob drives "Gain" (input 1: "Bypass" comes first), the meters show the peak and the gain the DSP object
    // read; the knob stands at the top left, 20 x 20 points.
    TEST_F(SkinGUIRealTime, AKnobDraggedWithMetersRunningCostsRenderNothing)
    {
        CHostInstance host(MakeSetup(2, 2, kBlock));
        ASSERT_EQ(host.Prepare(), RTAS_OK);
        PellamExt::RTASPlugin::CRTASEffectProcess& process = host.Process();
        // The skin among the user's skins, where a skin file may load from.
        const Pellam::Audio::Plugin::IAudioPluginDataPath* paths =
            process.GetPluginCore().GetConnections().GetFilePaths();
        ASSERT_NE(paths, nullptr);
        const std::string folder = std::string(paths->GetUserSkinsPath()) + "/RealTime";
        PellamTests::MakeFolder(paths->GetUserSkinsPath());
        PellamTests::MakeFolder(folder);
        WriteStrip(folder + "/knob.png", 101);
        WriteStrip(folder + "/meter.png", 21);
        const std::string skin = folder + "/skin.xml";
        std::ofstream(skin) << R"(<SKIN width="300" height="400" background_color="#FFFFFF" internal_v_align="top">)"
                               R"(<ROW h_align="left" v_align="top">)"
                               R"(<IMAGE_PARAM_KNOB param_id="dsp.input1" image="knob.png" images_count="101")"
                               R"( positions_count="1001" pixel_range="1200"/>)"
                               R"(<IMAGE_PARAM_METER param_id="dsp.output0" image="meter.png" images_count="21"/>)"
                               R"(<IMAGE_PARAM_METER param_id="dsp.output1" image="meter.png" images_count="21"/>)"
                               R"(</ROW></SKIN>)";

        Pellam::Audio::Plugin::CAudioPluginSkinGUI gui;
        gui.GetSkinWidget().SetLoadingReportEnabled(false);
        gui.Connect(&process.GetPluginCore().GetConnections());
        gui.SetSkinFile(skin.c_str());
        ASSERT_TRUE(gui.Open(m_Window->contentView()));
        Testing::ProcessEvents();
        ASSERT_TRUE(gui.GetSkinWidget().IsLoaded());
        DM::ICaptureParam* knob = Param(gui, "dsp.input1");
        DM::IConstCaptureParam* peak = ConstParam(gui, "dsp.output0");
        DM::IConstCaptureParam* reading = ConstParam(gui, "dsp.output1");
        ASSERT_NE(knob, nullptr);
        ASSERT_NE(peak, nullptr);
        ASSERT_NE(reading, nullptr);
        knob->SetValue(2.0);

        // A sine on both inputs, so that the peak meter moves.
        host.SizeBuffers(kBlock);
        for (auto& channel : host.m_Inputs)
            for (int i = 0; i < kBlock; ++i)
                channel[static_cast<std::size_t>(i)] = 0.5f * std::sin(0.2f * static_cast<float>(i));
        for (int block = 0; block < 4; ++block)
            ASSERT_EQ(host.Render(kBlock), RTAS_OK);

        std::atomic<int> rendered{0};
        std::atomic<bool> stop{false};
        PellamTest::CRealTimeRecord record;
        int failures = 0;
        std::thread audio([&] {
            PellamTest::CRealTimeProbe probe;
            probe.AllowLocksWithin(&process, sizeof process);
            const auto allowAdapters = [&probe](auto& adapters) {
                probe.AllowLocksWithin(adapters.m_Elements.GetData(),
                                       sizeof(PellamExt::RTASPlugin::CRTASParamAdapter) *
                                           static_cast<std::size_t>(adapters.m_Elements.GetCount()));
            };
            allowAdapters(process.GetInputAdapters());
            allowAdapters(process.GetOutputAdapters());
            const PellamTest::CAllocationCounter allocations;
            while (!stop.load())
            {
                if (host.Render(kBlock) != RTAS_OK)
                    ++failures;
                rendered.fetch_add(1);
            }
            record.allocations = allocations.GetCount();
            record.Add(probe);
        });

        // The interface thread: a press on the knob, then every 10 ms a pointer move one point down, the timers
        // and the queue run, the window drawn now and then; each step waits for a block rendered after the last.
        const double x = 10.0;
        const double y = 10.0;
        Move(x, y);
        m_Clock.Advance(1000);
        Testing::MouseDown(m_Window, AppKit::NSPoint{float(x), float(y)});
        double lastPeak = 0.0;
        int peakChanges = 0;
        for (int step = 1; step <= kDragSteps; ++step)
        {
            const int seen = rendered.load();
            while (rendered.load() == seen)
                std::this_thread::yield();
            Move(x, y + step);
            m_Clock.Advance(10);
            Testing::ProcessEvents();
            if (step % 25 == 0)
                cairo_surface_destroy(Testing::ComposeWindow(m_Window));
            if (peak->GetValue() != lastPeak)
            {
                lastPeak = peak->GetValue();
                ++peakChanges;
            }
        }
        Testing::MouseUp(m_Window, AppKit::NSPoint{float(x), float(y + kDragSteps)});
        const int afterDrag = rendered.load();
        while (rendered.load() < afterDrag + 8)
            std::this_thread::yield();
        stop = true;
        audio.join();
        for (int tick = 0; tick < 10; ++tick)
        {
            m_Clock.Advance(10);
            Testing::ProcessEvents();
        }

        EXPECT_EQ(failures, 0);
        EXPECT_GT(rendered.load(), kDragSteps);
        EXPECT_EQ(record.allocations, 0);
        if (PellamTest::CRealTimeProbe::IsActive())
        {
            EXPECT_GT(record.locks, 0) << "the probe sees the core's lock";
            EXPECT_EQ(record.locksNotAllowed, 0) << record.firstNotAllowed;
            EXPECT_EQ(record.waits, 0);
            EXPECT_EQ(record.throws, 0);
            EXPECT_EQ(record.fileOperations, 0);
        }
        // 300 of the knob's 1200 points down: "Gain" from 2 to 1.5, which the DSP object read and its reading shows.
        EXPECT_NEAR(knob->GetValue(), 1.5, 1e-9);
        EXPECT_NEAR(host.Filter().m_Gain, 1.5, 1e-9);
        EXPECT_NEAR(reading->GetValue(), 1.5, 1e-9) << "the gain reading meter follows the blocks";
        EXPECT_GT(peakChanges, 1) << "the peak meter moved while the knob was dragged";
        gui.Close();
        gui.Connect(nullptr);
    }
} // namespace SkinGUIRealTimeTest
