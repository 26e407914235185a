/*
 * Tests capturing a hosted plug-in's response to an impulse into a numbered wave file. A test
 * loads a plug-in into a CVSTPluginPropertyValue, calls Capture::Capture with a temporary folder,
 * then checks the result's path, the next number and the audio read back from disk. The number
 * carries on from one capture to the next, so each test that counts reads it first and compares
 * relative to it instead of to fixed names.
 */
#include "Audio/VSTHost/VSTHostTestSupport.h"

#include "Pellam/Audio/DSP/AudioFiles.h"
#include "Pellam/Audio/DSP/CAudioData.h"
#include "Pellam/Audio/PluginHost/CCapturePluginAsImpulse.h"
#include "Pellam/Audio/VSTHost/CVSTPluginPropertyValue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace CapturePluginAsImpulseTest
{
    using namespace VSTHostTestSupport;
    namespace Capture = Pellam::Audio::PluginHost::CapturePluginAsImpulse;
    using Pellam::Audio::VSTHost::CVSTPluginPropertyValue;
    namespace fs = std::filesystem;

    class CapturePluginAsImpulseTest : public CTestPluginFixture
    {
    protected:
        void SetUp() override
        {
            CTestPluginFixture::SetUp();
            char pattern[] = "/tmp/CapturePluginAsImpulseTestXXXXXX";
            ASSERT_NE(::mkdtemp(pattern), nullptr);
            m_folder = pattern;
        }

        void TearDown() override
        {
            // Takes the captures along with the folder, so tests needn't list the files they make.
            fs::remove_all(m_folder);
            CTestPluginFixture::TearDown();
        }

        // Only the rate is fixed; a block size of 0 and channel counts of -1 are handed to the
        // capture as they stand.
        static Pellam::Audio::DSP::CAudioInitSettings Settings48k(int blockSize = 0)
        {
            Pellam::Audio::DSP::CAudioInitSettings settings;
            settings.sampleRate = 48000.0;
            settings.maxBlockSize = blockSize;
            settings.inputsCount = -1;
            settings.outputsCount = -1;
            return settings;
        }

        // Builds the name the capture is expected to choose: number 7 gives IRCapture7.wav in the
        // test's folder.
        std::string Expected(int number) const { return m_folder + "/IRCapture" + std::to_string(number) + ".wav"; }

        std::string m_folder;
    };

    TEST_F(CapturePluginAsImpulseTest, AnEmptySlotCapturesNothing)
    {
        CVSTPluginPropertyValue empty;
        const int next = Capture::GetNextCaptureNumber();
        EXPECT_FALSE(Capture::Capture(empty, Settings48k(), nullptr, nullptr, m_folder.c_str()).written);
        // A capture that writes nothing must not use up a number either.
        EXPECT_EQ(Capture::GetNextCaptureNumber(), next);
        EXPECT_TRUE(fs::is_empty(m_folder));
    }

    // Identical outputs keep one channel; the live instance is left alone.
    TEST_F(CapturePluginAsImpulseTest, APassThroughPlugInGivesOneSampleAndTheLiveInstanceIsUntouched)
    {
        CVSTPluginPropertyValue value;
        ASSERT_TRUE(value.LoadPlugin(kPluginPath, 0));
        // Kept to look at the loaded instance's own record afterwards: no process calls and not
        // resumed means the capture ran elsewhere.
        auto* live = static_cast<CVSTPluginAdapter*>(
            Pellam::Runtime::GetInterfaceOf<Pellam::Audio::Plugin::IAudioPlugin>(value));
        const int next = Capture::GetNextCaptureNumber();
        const auto result = Capture::Capture(value, Settings48k(), nullptr, nullptr, m_folder.c_str());
        ASSERT_TRUE(result.written);
        EXPECT_EQ(std::string(result.path.GetCString()), Expected(next));
        EXPECT_EQ(Capture::GetNextCaptureNumber(), next + 1);
        // LoadAudioFile returns a raw pointer, which the test takes over and deletes.
        std::unique_ptr<Pellam::Audio::DSP::CAudioData> data(
            Pellam::Audio::DSP::LoadAudioFile(result.path.GetCString(), 0.0));
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->GetChannels().GetCount(), 1);
        // The test plug-in's gain parameter starts at 0.5, which is a factor of 2 * 0.5 = 1, and
        // with no delay the impulse comes back as one sample of 1.0. The silence after it is not
        // kept.
        ASSERT_EQ(data->GetSamplesCount(), 1);
        EXPECT_FLOAT_EQ(data->GetChannels().GetItem(0).GetData()[0], 1.0f);
        EXPECT_EQ(RecordOf(*live).processCalls, 0);
        EXPECT_FALSE(RecordOf(*live).resumed);
        // The next capture takes the next number, skipping a name already there.
        std::ofstream(Expected(next + 1)).put('x');
        const auto second = Capture::Capture(value, Settings48k(), nullptr, nullptr, m_folder.c_str());
        ASSERT_TRUE(second.written);
        EXPECT_EQ(std::string(second.path.GetCString()), Expected(next + 2));
        // Still the single byte written above, so the capture stepped over the file instead of
        // replacing it.
        EXPECT_EQ(fs::file_size(Expected(next + 1)), 1u);
    }

    TEST_F(CapturePluginAsImpulseTest, ANaNResponseEndsAfterTheLongestCaptureAndWritesNothing)
    {
        // Set before LoadPlugin, since the plug-in copies its settings when it is created.
        NextSettings().nanOutput = true;
        CVSTPluginPropertyValue value;
        ASSERT_TRUE(value.LoadPlugin(kPluginPath, 0));
        Pellam::Audio::DSP::CAudioInitSettings settings = Settings48k(100);
        settings.sampleRate = 1000.0;
        const int next = Capture::GetNextCaptureNumber();
        EXPECT_FALSE(Capture::Capture(value, settings, nullptr, nullptr, m_folder.c_str()).written);
        EXPECT_EQ(Capture::GetNextCaptureNumber(), next);
    }

    TEST_F(CapturePluginAsImpulseTest, TheDelayCompensatorCapturesItsDelay)
    {
        // This plug-in is a separate file that a machine may lack; the test is then skipped, not
        // failed.
        if (!FileExists(kCompDelay))
            GTEST_SKIP() << "missing " << kCompDelay;
        // Declared before the value, so it is destroyed after it and also covers the plug-in's
        // unloading.
        [[maybe_unused]] CForeignLeaksIgnored foreignLeaks;
        CVSTPluginPropertyValue value;
        ASSERT_TRUE(value.LoadPlugin(kCompDelay.c_str(), 0));
        auto* adapter = static_cast<CVSTPluginAdapter*>(
            Pellam::Runtime::GetInterfaceOf<Pellam::Audio::Plugin::IAudioPlugin>(value));
        auto& params = adapter->GetProcessor().GetParams();
        // The parameter is looked up by name, so the test doesn't depend on its index.
        for (int i = 0; i < params.GetCount(); ++i)
            if (std::strcmp(params.GetItem(i).GetInfo().GetName(), "samp") == 0)
                params.GetItem(i).SetValue(0.016);
        const int next = Capture::GetNextCaptureNumber();
        const auto result = Capture::Capture(value, Settings48k(), nullptr, nullptr, m_folder.c_str());
        ASSERT_TRUE(result.written);
        EXPECT_EQ(std::string(result.path.GetCString()), Expected(next));
        std::unique_ptr<Pellam::Audio::DSP::CAudioData> data(
            Pellam::Audio::DSP::LoadAudioFile(result.path.GetCString(), 0.0));
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->GetChannels().GetCount(), 1);
        // The setting of 0.016 amounts to 160 samples of delay here: indices 0 to 159 are silent
        // and the impulse is at index 160, which makes 161 samples.
        ASSERT_EQ(data->GetSamplesCount(), 161);
        EXPECT_FLOAT_EQ(data->GetChannels().GetItem(0).GetData()[160], 1.0f);
        EXPECT_EQ(data->GetChannels().GetItem(0).GetData()[159], 0.0f);
        const auto second = Capture::Capture(value, Settings48k(), nullptr, nullptr, m_folder.c_str());
        ASSERT_TRUE(second.written);
        // No file is in the way this time, so the number goes up by just one.
        EXPECT_EQ(std::string(second.path.GetCString()), Expected(next + 1));
    }
} // namespace CapturePluginAsImpulseTest
