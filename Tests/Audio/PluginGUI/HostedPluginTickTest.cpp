// The skinned editor of a hosted plug-in without an editor of its own: a parameter the plug-in sets from its
// process call, on the audio thread, reaches the skin at the next tick of the skin's timers, and not before.

#include "Audio/VSTHost/VSTHostTestSupport.h"
#include "SkinUI/SkinUIFixture.h"
#include "System/FileTestSupport.h"

#include "Pellam/AppEngine/ISkinModel.h"
#include "Pellam/Audio/Plugin/IAudioPlugin.h"
#include "Pellam/Audio/Plugin/IAudioProcessor.h"
#include "Pellam/Audio/PluginGUI/CAudioPluginSkinGUIEditor.h"
#include "Pellam/Audio/VSTHost/CVSTPluginPropertyValue.h"
#include "Pellam/DataModel/DataModelTypeInfo.h"
#include "Pellam/DataModel/TICaptureObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace HostedPluginTickTest
{
    using namespace SkinUIFixture;
    namespace DM = Pellam::DataModel;
    namespace DSP = Pellam::Audio::DSP;
    namespace Plugin = Pellam::Audio::Plugin;

    // The skin model's timer proxies refresh every 50 ms.
    constexpr int kTickMs = 50;
    // Sizes both the processor's settings and the buffers and sample count of each process call,
    // so the two stay equal.
    constexpr int kBlockSize = 64;

    class HostedPluginTick : public CSkinWindowTest
    {
    protected:
        void SetUp() override
        {
            CSkinWindowTest::SetUp();
            // The reset comes before the flag is set: the test starts from default settings with
            // automateInProcess as the one change, in place before the test body loads the
            // plug-in.
            VSTHostTestSupport::ControlOf(VSTHostTestSupport::kPluginPath).next = {};
            VSTHostTestSupport::NextSettings().automateInProcess = true;
        }
        void TearDown() override
        {
            // Put back to defaults so that automateInProcess does not carry over into a later test
            // in the same process.
            VSTHostTestSupport::ControlOf(VSTHostTestSupport::kPluginPath).next = {};
            CSkinWindowTest::TearDown();
        }

        PellamTests::CTestFolder m_Folder;
    };

    TEST_F(HostedPluginTick, AParameterSetInTheProcessCallShowsAtTheNextTick)
    {
        const std::string skin = m_Folder.Path() + "/editor.xml";
        PellamTests::WriteFile(skin, R"(<SKIN width="40" height="30" background_color="#00FF00">)"
                                     R"(<REQUIRED_OBJECTS object_ids="dsp.input0"/></SKIN>)");
        Pellam::Audio::VSTHost::CVSTPluginPropertyValue value;
        ASSERT_TRUE(value.LoadPlugin(VSTHostTestSupport::kPluginPath, 0));
        Plugin::IAudioPlugin* plugin = value.GetPlugin()->GetValue();
        ASSERT_NE(plugin, nullptr);
        ASSERT_EQ(plugin->GetEditor(), nullptr) << "the test plug-in has no editor of its own";
        Plugin::IAudioProcessor& processor = *plugin->GetAudioProcessor();
        processor.Init(48000.0, VSTHostTestSupport::Settings(kBlockSize));

        // Declared after value, so when a failed ASSERT returns early the editor is still
        // destroyed before the object that loaded its plug-in.
        auto editor = std::make_unique<Plugin::CAudioPluginSkinGUIEditor>(plugin);
        editor->GetGUI().GetSkinWidget().SetLoadingReportEnabled(false);
        editor->SetSkinFile(skin.c_str());
        ASSERT_TRUE(editor->GetEditor()->Open(Content()));
        Testing::ProcessEvents();
        ASSERT_TRUE(editor->GetGUI().GetSkinWidget().IsLoaded());
        auto* shown =
            editor->GetGUI().GetSkinWidget().GetSkinData().GetSkinModel().GetObjects().GetObject<DM::ICaptureParam>(
                "dsp.input0", false);
        ASSERT_NE(shown, nullptr);
        // A reference to the processor's own parameter, read below as the expected value for what
        // the skin shows.
        DM::ICaptureParam& hosted = processor.GetParams().GetItem(0);
        // In step with the plug-in before it runs.
        m_Clock.Advance(kTickMs);
        Testing::ProcessEvents();
        ASSERT_DOUBLE_EQ(shown->GetValue(), hosted.GetValue());

        VSTHostTestSupport::CBlock in(2, kBlockSize), out(2, kBlockSize);
        DSP::CProcessContext context;
        // The context holds only pointers to the streams, so in and out must outlive every Process
        // call that uses it.
        context.inputs = &in.Streams();
        context.outputs = &out.Streams();
        context.samplesCount = kBlockSize;
        // The expected values are 0.01, 0.02 and 0.03. Each differs from the one before, so a skin
        // that stopped updating after the first block would fail on the second.
        for (int block = 1; block <= 3; ++block)
        {
            SCOPED_TRACE(block);
            const double before = shown->GetValue();
            std::thread audio([&] { processor.Process(context); });
            // Joining at once means the call has finished before the parameter is read here, and
            // that audio and GUI work never overlap in this test.
            audio.join();
            // The plug-in moves its parameter 0 to (process calls % 100) / 100 in each call.
            const double set = hosted.GetValue();
            EXPECT_NEAR(set, block / 100.0, 1e-6);
            // Events are processed with the clock standing still, so a change that arrived by an
            // ordinary queued event instead of a timer would show up here.
            Testing::ProcessEvents();
            EXPECT_DOUBLE_EQ(shown->GetValue(), before) << "not before the tick";
            m_Clock.Advance(kTickMs);
            Testing::ProcessEvents();
            EXPECT_DOUBLE_EQ(shown->GetValue(), set) << "at the next tick";
        }

        // The editor is closed and destroyed while the processor is still initialised, and value,
        // which holds the plug-in, goes last at the end of the scope.
        editor->GetEditor()->Close();
        editor.reset();
        processor.Uninit();
    }
} // namespace HostedPluginTickTest
