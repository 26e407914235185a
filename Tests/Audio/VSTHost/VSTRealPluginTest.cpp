#include "Audio/VSTHost/VSTHostTestSupport.h"

#include "Pellam/Audio/DSP/CBufferMIDITarget.h"
#include "Pellam/Audio/DSP/IConstFilterProductInfo.h"
#include "Pellam/Audio/MIDI/CMIDIEvent.h"
#include "Pellam/Audio/Plugin/IPreset.h"
#include "Pellam/Audio/VSTHost/CVSTPluginPropertyValue.h"
#include "Pellam/Serialization/CMemDataObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <unistd.h>

namespace VSTRealPluginTest
{
    using namespace VSTHostTestSupport;
    using Pellam::Audio::VSTHost::CVSTAudioProcessor;
    using Pellam::Serialization::CMemDataObject;
    using Signal = std::vector<std::vector<float>>;

    // Blocks of 1, 256 and 3000 samples in turn, with no largest block set.
    constexpr int kBlockSizes[] = {1, 256, 3000};

    Signal Noise(int channels, int length, float amplitude)
    {
        std::mt19937 random(7);
        std::uniform_real_distribution<float> uniform(-amplitude, amplitude);
        Signal signal(static_cast<std::size_t>(channels), std::vector<float>(static_cast<std::size_t>(length)));
        for (auto& channel : signal)
            for (float& sample : channel)
                sample = uniform(random);
        return signal;
    }

    // Runs the whole signal through the processor in the block sizes above; the outputs have outputsCount channels.
    Signal Render(CVSTAudioProcessor& processor, const Signal& input, int outputsCount,
                  const std::function<void(int block)>& beforeBlock = nullptr)
    {
        const int length = static_cast<int>(input[0].size());
        Signal output(static_cast<std::size_t>(outputsCount), std::vector<float>(static_cast<std::size_t>(length)));
        int position = 0;
        for (int block = 0; position < length; ++block)
        {
            const int n = std::min(kBlockSizes[block % 3], length - position);
            if (beforeBlock)
                beforeBlock(block);
            CBlock in(static_cast<int>(input.size()), n), out(outputsCount, n);
            for (std::size_t c = 0; c < input.size(); ++c)
                std::copy_n(input[c].begin() + position, n, in[static_cast<int>(c)].begin());
            DSP::CProcessContext context;
            context.inputs = &in.Streams();
            context.outputs = &out.Streams();
            context.samplesCount = n;
            processor.Process(context);
            for (int c = 0; c < outputsCount; ++c)
                std::copy_n(out[c].begin(), n, output[static_cast<std::size_t>(c)].begin() + position);
            position += n;
        }
        return output;
    }

    void ExpectDelayed(const std::vector<float>& output, const std::vector<float>& input, int delay, float tolerance,
                       int from = 0)
    {
        for (std::size_t i = static_cast<std::size_t>(from); i < output.size(); ++i)
        {
            const float expected =
                i >= static_cast<std::size_t>(delay) ? input[i - static_cast<std::size_t>(delay)] : 0.0f;
            ASSERT_NEAR(output[i], expected, tolerance) << "sample " << i;
        }
    }

    class VSTRealPluginTest : public ::testing::Test
    {
    protected:
        static std::unique_ptr<CVSTPluginAdapter> Load(const std::string& path)
        {
            return std::unique_ptr<CVSTPluginAdapter>(CVSTPluginAdapter::CreateFromFile(path.c_str(), 0));
        }

        static int ParamIndex(CVSTPluginAdapter& adapter, const char* name)
        {
            auto& params = adapter.GetProcessor().GetParams();
            for (int i = 0; i < params.GetCount(); ++i)
                if (std::strcmp(params.GetItem(i).GetInfo().GetName(), name) == 0)
                    return i;
            return -1;
        }

        CForeignLeaksIgnored m_foreignLeaks;
    };

    TEST_F(VSTRealPluginTest, AdaptersDescribeTheRealPlugIns)
    {
        for (const std::string& path : {kThreeBandEQ, kCompDelay, kKars})
            if (!FileExists(path))
                GTEST_SKIP() << "missing " << path;
        auto eq = Load(kThreeBandEQ);
        ASSERT_NE(eq, nullptr);
        EXPECT_STREQ(eq->GetProductInfo()->GetName(), "3 Band EQ");
        EXPECT_STREQ(eq->GetProductInfo()->GetManufacturer(), "DISTRHO");
        EXPECT_STREQ(eq->GetProductInfo()->GetDescription(), "3BandEQ");
        EXPECT_EQ(eq->GetProductInfo()->GetNumber(), 0);
        auto& params = eq->GetProcessor().GetParams();
        ASSERT_EQ(params.GetCount(), 6);
        EXPECT_STREQ(params.GetItem(0).GetInfo().GetName(), "Low");
        EXPECT_STREQ(params.GetItem(0).GetInfo().GetUnit(), "dB");
        EXPECT_STREQ(params.GetItem(5).GetInfo().GetName(), "Mid-High Freq");
        EXPECT_STREQ(params.GetItem(5).GetInfo().GetUnit(), "Hz");
        ASSERT_EQ(eq->GetPresets()->GetCount(), 1);
        EXPECT_STREQ(eq->GetPresets()->GetItem(0).GetName(), "Default");

        auto delay = Load(kCompDelay);
        ASSERT_NE(delay, nullptr);
        EXPECT_STREQ(delay->GetProductInfo()->GetName(), "Delay Compensator Mono");
        EXPECT_STREQ(delay->GetProductInfo()->GetManufacturer(), "LSP VST");
        EXPECT_EQ(delay->GetProductInfo()->GetNumber(), 9);

        auto kars = Load(kKars);
        ASSERT_NE(kars, nullptr);
        EXPECT_EQ(kars->GetProductInfo()->GetNumber(), 1);
        const auto list = CVSTPluginAdapter::ListShellPlugins(kKars.c_str());
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].first, 0);
        EXPECT_STREQ(list[0].second.GetCString(), "Kars");
    }

    TEST_F(VSTRealPluginTest, TheEqualiserAtItsDefaultsPassesTheInputAndAMonoInputFeedsBothSides)
    {
        if (!FileExists(kThreeBandEQ))
            GTEST_SKIP() << "missing " << kThreeBandEQ;
        auto eq = Load(kThreeBandEQ);
        ASSERT_NE(eq, nullptr);
        eq->GetProcessor().Init(48000.0, Settings(0));
        const Signal input = Noise(2, 9000, 0.5f);
        const Signal output = Render(eq->GetProcessor(), input, 2);
        for (int c = 0; c < 2; ++c)
            ExpectDelayed(output[static_cast<std::size_t>(c)], input[static_cast<std::size_t>(c)], 0, 1e-6f);
        const Signal mono = Noise(1, 3000, 0.5f);
        const Signal both = Render(eq->GetProcessor(), mono, 2);
        ExpectDelayed(both[0], mono[0], 0, 1e-6f);
        ExpectDelayed(both[1], mono[0], 0, 1e-6f);
    }

    TEST_F(VSTRealPluginTest, TheDelayCompensatorSetThroughItsAdapterDelaysByItsSamples)
    {
        if (!FileExists(kCompDelay))
            GTEST_SKIP() << "missing " << kCompDelay;
        auto delay = Load(kCompDelay);
        ASSERT_NE(delay, nullptr);
        const int samp = ParamIndex(*delay, "samp");
        ASSERT_GE(samp, 0);
        delay->GetProcessor().GetParams().GetItem(samp).SetValue(0.016);
        delay->GetProcessor().Init(48000.0, Settings(0));
        const Signal input = Noise(1, 9000, 0.5f);
        const Signal output = Render(delay->GetProcessor(), input, 1);
        ExpectDelayed(output[0], input[0], 160, 1e-6f);
    }

    TEST_F(VSTRealPluginTest, TheLimiterSetsItsLatencyInItsFirstBlockAndBypassKeepsIt)
    {
        if (!FileExists(kLimiter))
            GTEST_SKIP() << "missing " << kLimiter;
        auto limiter = Load(kLimiter);
        ASSERT_NE(limiter, nullptr);
        CVSTAudioProcessor& processor = limiter->GetProcessor();
        processor.Init(48000.0, Settings(0));
        const float amplitude = std::pow(10.0f, -20.0f / 20.0f);
        const Signal input = Noise(1, 12000, amplitude);
        const Signal output = Render(processor, input, 1, [&](int block) {
            // Bypassed from the seventh block on, by the host's own line.
            if (block == 6)
                processor.SetBypassed(true);
        });
        const int latency = processor.GetLatency();
        EXPECT_EQ(latency, 240);
        EXPECT_FALSE(processor.WasLatencyCut());
        ExpectDelayed(output[0], input[0], latency, 1e-5f);
    }

    TEST_F(VSTRealPluginTest, TheSynthesiserSoundsFromItsNoteOn)
    {
        if (!FileExists(kKars))
            GTEST_SKIP() << "missing " << kKars;
        auto kars = Load(kKars);
        ASSERT_NE(kars, nullptr);
        kars->GetProcessor().Init(48000.0, Settings(256));
        DSP::CBufferMIDITarget midi(4);
        Pellam::Audio::MIDI::CMIDIEvent noteOn;
        noteOn.m_Data[0] = 0x90;
        noteOn.m_Data[1] = 69;
        noteOn.m_Data[2] = 127;
        noteOn.SetTimeStamp(10.0);
        midi.SendEvent(noteOn);
        CBlock in(1, 256), out(1, 256);
        DSP::CProcessContext context;
        context.inputs = &in.Streams();
        context.outputs = &out.Streams();
        context.samplesCount = 256;
        context.midiInput = &midi.GetEvents();
        kars->GetProcessor().Process(context);
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(out[0][static_cast<std::size_t>(i)], 0.0f) << i;
        float peak = 0.0f;
        for (int i = 10; i < 256; ++i)
            peak = std::max(peak, std::fabs(out[0][static_cast<std::size_t>(i)]));
        EXPECT_GT(peak, 0.0f);
    }

    TEST_F(VSTRealPluginTest, StateRecordsOfParameterAndChunkPlugInsCarryToNewInstances)
    {
        for (const std::string& path : {kThreeBandEQ, kCompDelay})
            if (!FileExists(path))
                GTEST_SKIP() << "missing " << path;
        auto eq = Load(kThreeBandEQ);
        ASSERT_NE(eq, nullptr);
        eq->GetProcessor().Init(48000.0, Settings(0));
        eq->GetProcessor().GetParams().GetItem(0).SetValue(0.8);
        CMemDataObject eqState;
        ASSERT_TRUE(eq->SerializeTo(eqState));
        std::int32_t version = 0, id = 0;
        ASSERT_TRUE(eqState.ReadInt32("version", version));
        EXPECT_EQ(version, 2);
        ASSERT_TRUE(eqState.ReadInt32("uniqueID", id));
        EXPECT_EQ(id, 0x44334551);
        for (const char* name : {"p0", "p1", "p2", "p3", "p4", "p5"})
            EXPECT_TRUE(eqState.HasAttribute(name)) << name;
        EXPECT_FALSE(eqState.HasAttribute("p6"));
        EXPECT_FALSE(eqState.HasAttribute("chunk"));
        char* programName = nullptr;
        ASSERT_TRUE(eqState.ReadString("programName", programName));
        EXPECT_STREQ(programName, "Default");
        delete[] programName;

        auto delay = Load(kCompDelay);
        ASSERT_NE(delay, nullptr);
        delay->GetProcessor().Init(48000.0, Settings(0));
        delay->GetProcessor().GetParams().GetItem(ParamIndex(*delay, "samp")).SetValue(0.016);
        CMemDataObject delayState;
        ASSERT_TRUE(delay->SerializeTo(delayState));
        EXPECT_TRUE(delayState.HasAttribute("chunk"));
        EXPECT_FALSE(delayState.HasAttribute("p0"));

        // Two new instances given the same record hold the original's values and process alike. (The equaliser
        // recomputes its filters when its frequencies are set, even to the values it had: its output then differs
        // slightly from the instance that never had them set, which is the plug-in's affair.)
        struct CPair
        {
            CVSTPluginAdapter* original;
            const CMemDataObject* state;
            const std::string* path;
            int channels;
        };
        for (const CPair& pair :
             {CPair{eq.get(), &eqState, &kThreeBandEQ, 2}, CPair{delay.get(), &delayState, &kCompDelay, 1}})
        {
            auto first = Load(*pair.path);
            auto second = Load(*pair.path);
            ASSERT_NE(first, nullptr);
            ASSERT_NE(second, nullptr);
            for (CVSTPluginAdapter* copy : {first.get(), second.get()})
            {
                // As a slot does: the instance is set up, then given the state.
                copy->GetProcessor().Init(48000.0, Settings(0));
                EXPECT_TRUE(copy->DeSerializeFrom(*pair.state)) << *pair.path;
                auto& params = copy->GetProcessor().GetParams();
                for (int i = 0; i < params.GetCount(); ++i)
                    EXPECT_EQ(static_cast<float>(params.GetItem(i).GetValue()),
                              static_cast<float>(pair.original->GetProcessor().GetParams().GetItem(i).GetValue()))
                        << *pair.path << " " << i;
            }
            const Signal input = Noise(pair.channels, 6000, 0.5f);
            const Signal a = Render(first->GetProcessor(), input, pair.channels);
            const Signal b = Render(second->GetProcessor(), input, pair.channels);
            for (int c = 0; c < pair.channels; ++c)
                ExpectDelayed(b[static_cast<std::size_t>(c)], a[static_cast<std::size_t>(c)], 0, 1e-6f);
            if (pair.channels == 1)
                ExpectDelayed(a[0], input[0], 160, 1e-6f);
        }
    }

    TEST_F(VSTRealPluginTest, ABundleInASubFolderOfTheDefaultFolderIsStoredRelativeAndResolved)
    {
        if (!FileExists(kCompDelay))
            GTEST_SKIP() << "missing " << kCompDelay;
        Pellam::Audio::VSTHost::CVSTPluginPropertyValue value;
        ASSERT_TRUE(value.LoadPlugin(kCompDelay.c_str(), 0));
        CMemDataObject saved;
        value.SerializeTo(saved);
        char* path = nullptr;
        ASSERT_TRUE(saved.ReadString("path", path));
        EXPECT_STREQ(path, "lsp-plugins/comp-delay-mono");
        delete[] path;
        Pellam::Audio::VSTHost::CVSTPluginPropertyValue restored;
        EXPECT_TRUE(restored.DeSerializeFrom(saved));
        EXPECT_STREQ(restored.GetPath().GetCString(), kCompDelay.c_str());
        EXPECT_STREQ(restored.GetDisplayText().GetCString(), "Delay Compensator Mono");
    }

    TEST_F(VSTRealPluginTest, PresetFilesOfTheRealPlugInsRoundTrip)
    {
        for (const std::string& path : {kThreeBandEQ, kCompDelay})
            if (!FileExists(path))
                GTEST_SKIP() << "missing " << path;
        char pattern[] = "/tmp/VSTRealPluginTestXXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        const std::string folder = pattern;
        auto eq = Load(kThreeBandEQ);
        ASSERT_NE(eq, nullptr);
        eq->GetProcessor().GetParams().GetItem(2).SetValue(0.25);
        const std::string bank = folder + "/eq.fxb";
        ASSERT_TRUE(eq->GetPresetSaver()->Save(bank.c_str()));
        EXPECT_EQ(std::filesystem::file_size(bank), 236u);
        const std::string upper = folder + "/eq.FXB";
        ASSERT_TRUE(eq->GetPresetSaver()->Save(upper.c_str()));
        EXPECT_EQ(std::filesystem::file_size(upper), 56u + 4u * 6u);
        auto other = Load(kThreeBandEQ);
        ASSERT_NE(other, nullptr);
        ASSERT_TRUE(other->GetPresetLoader()->Load(bank.c_str()));
        EXPECT_FLOAT_EQ(static_cast<float>(other->GetProcessor().GetParams().GetItem(2).GetValue()), 0.25f);

        auto delay = Load(kCompDelay);
        ASSERT_NE(delay, nullptr);
        delay->GetProcessor().GetParams().GetItem(ParamIndex(*delay, "samp")).SetValue(0.016);
        const std::string program = folder + "/delay.fxp";
        ASSERT_TRUE(delay->GetPresetSaver()->Save(program.c_str()));
        std::ifstream file(program, std::ios::binary);
        char header[12] = {};
        file.read(header, sizeof header);
        EXPECT_EQ(std::memcmp(header + 8, "FPCh", 4), 0);
        auto copy = Load(kCompDelay);
        ASSERT_NE(copy, nullptr);
        ASSERT_TRUE(copy->GetPresetLoader()->Load(program.c_str()));
        const int samp = ParamIndex(*copy, "samp");
        EXPECT_NEAR(copy->GetProcessor().GetParams().GetItem(samp).GetValue(), 0.016, 1e-6);
        std::filesystem::remove_all(folder);
    }
} // namespace VSTRealPluginTest
