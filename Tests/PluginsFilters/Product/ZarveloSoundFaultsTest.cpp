// Faults first heard by rendering the mono bundle as a user would, each run through the product as a host runs
// it: non-finite input, the first silent block after sound, switches loaded before the first block, a hosted
// plug-in's latency in a loaded state, layout changes during playback.

#include "ProductTestSupport.h"

#include "Pellam/Audio/DSP/CCrossoverBank.h"
#include "Pellam/Audio/DSP/LinkwitzRileyCrossoverProc.h"
#include "Pellam/Audio/VSTHost/CVSTPluginPropertyValue.h"
#include "Pellam/Serialization/CXmlDataObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace ZarveloSoundFaultsTest
{
    namespace Plugin = Pellam::Audio::Plugin;
    using ProductTestSupport::CreateProduct;
    using ProductTestSupport::MonoSettings;
    using ProductTestSupport::ProcessorParam;
    using ProductTestSupport::RunThrough;

    constexpr double kRate = 48000.0;
    constexpr int kBlock = 256;
    // 100 ms: the crossover network has settled.
    constexpr int kSettling = 4800;
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    // Public layout of a band: Bypass, Mute, Solo, the strip's "Gain" and "Reset Max", frequency, slope.
    constexpr int kBandStride = 7;
    constexpr int BandParam(int band, int offset)
    {
        return ProcessorParam(1 + band * kBandStride + offset);
    }
    constexpr int kMute = 1;
    constexpr int kSolo = 2;
    constexpr int kGain = 3;
    constexpr int kFrequency = 5;

    struct SInstance
    {
        SInstance() : plugin(CreateProduct())
        {
            EXPECT_NE(plugin, nullptr);
            Processor().Init(kRate, MonoSettings(kBlock));
        }

        Plugin::IAudioProcessor& Processor() { return *plugin->GetAudioProcessor(); }

        std::unique_ptr<Plugin::IAudioPlugin> plugin;
    };

    std::vector<float> Program(int length)
    {
        std::vector<float> samples(static_cast<std::size_t>(length));
        unsigned seed = 31;
        for (int i = 0; i < length; ++i)
        {
            seed = seed * 1664525u + 1013904223u;
            const double noise = static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
            samples[static_cast<std::size_t>(i)] =
                static_cast<float>(0.2 * noise + 0.25 * std::sin(6.283185307179586 * 110.0 * i / kRate));
        }
        return samples;
    }

    bool AllFinite(const std::vector<float>& samples)
    {
        return std::all_of(samples.begin(), samples.end(), [](float x) { return std::isfinite(x); });
    }

    // The first sample from which the output stays within tolerance of the reference.
    int BackOnFrom(const std::vector<float>& output, const std::vector<float>& reference, double tolerance)
    {
        int from = static_cast<int>(output.size());
        while (from > 0 && std::fabs(static_cast<double>(output[static_cast<std::size_t>(from) - 1]) -
                                     reference[static_cast<std::size_t>(from) - 1]) <= tolerance)
            --from;
        return from;
    }

    // One NaN or infinity used to make every later sample NaN. Now the bad samples are heard as silence and the
    // output is back on the clean render within the network's settling time.
    TEST(ZarveloNonFiniteInputTest, TheOutputReturnsToTheCleanRenderWithinTheSettlingTime)
    {
        struct CFault
        {
            const char* what;
            int count;
            float value;
        };
        const CFault faults[] = {{"one NaN", 1, kNaN}, {"one +Inf", 1, kInf}, {"a block of NaN", kBlock, kNaN}};
        constexpr int kLength = 48000;
        constexpr int kAt = 40 * kBlock;
        const std::vector<float> input = Program(kLength);
        SInstance cleanInstance;
        const std::vector<float> clean = RunThrough(cleanInstance.Processor(), input, {kBlock});
        for (const CFault& fault : faults)
        {
            SCOPED_TRACE(fault.what);
            std::vector<float> faulty = input;
            std::fill_n(faulty.begin() + kAt, fault.count, fault.value);
            SInstance instance;
            const std::vector<float> output = RunThrough(instance.Processor(), faulty, {kBlock});
            EXPECT_TRUE(AllFinite(output));
            EXPECT_LE(BackOnFrom(output, clean, 1e-6), kAt + fault.count + kSettling);
            // A block of nothing but NaN is taken for silence before it reaches the core.
            EXPECT_EQ(ProductTestSupport::TopObjectOf(*instance.plugin).GetCore().GetNonFiniteInputCount(),
                      fault.count == kBlock ? 0 : fault.count);
        }
    }

    // Counts the times it ran; a test waits for a count.
    class CSignal : public Pellam::Core::ICommand
    {
    public:
        void Execute() override
        {
            {
                const std::lock_guard<std::mutex> lock(m_Mutex);
                ++m_Count;
            }
            m_Changed.notify_all();
        }

        // False only when a hung test reaches the time limit.
        bool WaitFor(int count)
        {
            std::unique_lock<std::mutex> lock(m_Mutex);
            return m_Changed.wait_for(lock, std::chrono::seconds(20), [&] { return m_Count >= count; });
        }

    private:
        std::mutex m_Mutex;
        std::condition_variable m_Changed;
        int m_Count = 0;
    };

    // The plug-in core's message loop tells its message log of the replaced samples, away from the audio thread,
    // once: later bad samples are counted, not told again.
    TEST(ZarveloNonFiniteInputTest, ThePlugInsMessageLogHearsOfReplacedSamplesOnce)
    {
        SInstance instance;
        Plugin::CAudioPluginInternalsBase& internals = ProductTestSupport::InternalsOf(*instance.plugin);
        CSignal logged;
        internals.GetMessageLoggedEvent().AddListener(logged);
        std::vector<float> input = Program(4 * kBlock);
        // Both in the first block: a tick of the loop may come between any two blocks.
        input[5] = kNaN;
        input[9] = -kInf;
        EXPECT_TRUE(AllFinite(RunThrough(instance.Processor(), input, {kBlock})));
        ASSERT_TRUE(logged.WaitFor(1));
        const auto messages = internals.GetMessages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].m_Type, 1);
        EXPECT_EQ(std::string(messages[0].m_Text.GetCString()).rfind("2 input samples were not finite", 0), 0u)
            << messages[0].m_Text.GetCString();
        EXPECT_TRUE(AllFinite(RunThrough(instance.Processor(), input, {kBlock})));
        EXPECT_EQ(ProductTestSupport::TopObjectOf(*instance.plugin).GetCore().GetNonFiniteInputCount(), 4);
        // The loop is stopped with whatever ticks came after the second pass.
        internals.Shutdown();
        EXPECT_EQ(internals.GetMessages().size(), 1u);
        internals.GetMessageLoggedEvent().RemoveListener(logged);
    }

    // After a NaN: two seconds of silence, the bypass toggled, the band count changed: the sound comes back.
    TEST(ZarveloNonFiniteInputTest, SilenceBypassAndBandChangesAfterANaNStayFinite)
    {
        SInstance instance;
        Plugin::IAudioProcessor& processor = instance.Processor();
        std::vector<float> input = Program(4 * kBlock);
        input[5] = kNaN;
        EXPECT_TRUE(AllFinite(RunThrough(processor, input, {kBlock})));
        EXPECT_TRUE(AllFinite(RunThrough(processor, std::vector<float>(96000, 0.0f), {kBlock})));
        const std::vector<float> sound = Program(8 * kBlock);
        for (double bypass : {1.0, 0.0, 1.0, 0.0})
        {
            processor.SetParamValue(0, bypass);
            EXPECT_TRUE(AllFinite(RunThrough(processor, sound, {kBlock})));
        }
        for (double bands : {7.0, 1.0, 3.0})
        {
            processor.SetParamValue(ProductTestSupport::kBands, bands);
            const std::vector<float> output = RunThrough(processor, sound, {kBlock});
            EXPECT_TRUE(AllFinite(output));
            EXPECT_GT(*std::max_element(output.begin(), output.end()), 0.1f);
        }
    }

    // The same input with a dither of 1e-9, which keeps every block out of the silent path.
    std::vector<float> Dithered(std::vector<float> input)
    {
        unsigned seed = 9;
        for (float& x : input)
        {
            seed = seed * 1664525u + 1013904223u;
            x += (seed & 0x100u) != 0 ? 1e-9f : -1e-9f;
        }
        return input;
    }

    // The first silent block after sound used to drop every band's ringing below -40 dBFS: the output jumped.
    // Sound then silence now equals the dithered render.
    TEST(ZarveloSilenceTest, SoundThenSilenceEqualsTheDitheredRender)
    {
        struct CCase
        {
            const char* what;
            std::vector<float> input;
            double band1Gain;
        };
        constexpr int kLength = 48000;
        std::vector<float> impulse(kLength, 0.0f);
        impulse[1000] = 1.0f;
        std::vector<float> burst(kLength, 0.0f);
        for (int i = 0; i < 4800; ++i)
            burst[static_cast<std::size_t>(i)] =
                0.5f * static_cast<float>(std::sin(6.283185307179586 * 60.0 * i / kRate));
        const CCase cases[] = {{"a full-scale impulse", impulse, 0.0},
                               {"a 60 Hz burst, band 1 at +30 dB", burst, 30.0}};
        for (const CCase& c : cases)
        {
            SCOPED_TRACE(c.what);
            std::vector<float> outputs[2];
            for (int run = 0; run < 2; ++run)
            {
                SInstance instance;
                instance.Processor().SetParamValue(BandParam(0, kGain), c.band1Gain);
                outputs[run] = RunThrough(instance.Processor(), run == 0 ? c.input : Dithered(c.input), {kBlock});
            }
            double largest = 0.0;
            for (std::size_t i = 0; i < outputs[0].size(); ++i)
                largest = std::max(largest, std::fabs(static_cast<double>(outputs[0][i]) - outputs[1][i]));
            EXPECT_LE(largest, 1e-6);
        }
    }

    // A band muted or soloed in a loaded state used to be heard for the first 20 ms: the fade started from the
    // defaults. Values applied before the first block now start at their targets.
    TEST(ZarveloFirstBlockTest, ABandMutedOrSoloedInALoadedStateIsNotHeard)
    {
        struct CCase
        {
            const char* what;
            std::vector<std::pair<int, double>> values;
        };
        const CCase cases[] = {
            {"one band, muted", {{ProductTestSupport::kBands, 1.0}, {BandParam(0, kMute), 1.0}}},
            {"two bands split at 1 kHz, the high one soloed",
             {{ProductTestSupport::kBands, 2.0}, {BandParam(0, kFrequency), 1000.0}, {BandParam(1, kSolo), 1.0}}},
        };
        // 60 Hz: all of it in the low band.
        std::vector<float> input(9600);
        for (std::size_t i = 0; i < input.size(); ++i)
            input[i] = 0.5f * static_cast<float>(std::sin(6.283185307179586 * 60.0 * static_cast<double>(i) / kRate));
        for (const CCase& c : cases)
        {
            SCOPED_TRACE(c.what);
            SInstance source;
            for (const auto& [index, value] : c.values)
                source.Processor().SetParamValue(index, value);
            Pellam::Serialization::CXmlDataObject saved("Preset", 0);
            ASSERT_TRUE(ProductTestSupport::InternalsOf(*source.plugin).SaveState(saved));
            char* text = nullptr;
            ASSERT_TRUE(saved.SaveToString(text));
            const std::unique_ptr<char[]> owned(text);

            // As a host restoring a project: the state, then the set-up, then the first block.
            SInstance target;
            Pellam::Serialization::CXmlDataObject document("Preset", 0);
            ASSERT_TRUE(document.LoadFromString(text, -1));
            ASSERT_TRUE(ProductTestSupport::InternalsOf(*target.plugin).LoadState(document));
            target.Processor().Init(kRate, MonoSettings(kBlock));
            const std::vector<float> output = RunThrough(target.Processor(), input, {kBlock});
            // The 60 Hz that passes a soloed high band: far below the sine.
            double largest = 0.0;
            for (float sample : output)
                largest = std::max(largest, std::fabs(static_cast<double>(sample)));
            EXPECT_LT(largest, 0.01);
        }
    }
    std::string SaveState(SInstance& instance)
    {
        Pellam::Serialization::CXmlDataObject saved("Preset", 0);
        EXPECT_TRUE(ProductTestSupport::InternalsOf(*instance.plugin).SaveState(saved));
        char* text = nullptr;
        EXPECT_TRUE(saved.SaveToString(text));
        const std::unique_ptr<char[]> owned(text);
        return text != nullptr ? text : "";
    }

    // A state with a latent plug-in in band 3 used to reach the core only with the first block, the plug-in ran
    // from the second, and the first blocks came out unaligned. Now the state's plug-in is in its slot when the
    // state has been read, and the first block is aligned on the latency the limiter sets as it first processes:
    // transparent at this level, it leaves the other bands' render delayed by its latency from the first sample
    // on, and the latency is reported from then on.
    TEST(ZarveloLatencyTest, AHostedPluginsLatencyInALoadedStateIsKnownBeforeTheFirstBlock)
    {
        constexpr const char* kLimiter = "/usr/lib/vst/lsp-plugins/limiter-mono.so";
        constexpr int kLimiterLatency = 240;
        constexpr int kBand3Slot1 = 8;
        struct stat info
        {};
        if (::stat(kLimiter, &info) != 0)
            GTEST_SKIP() << "missing " << kLimiter;
        std::string text;
        {
            Pellam::Audio::VSTHost::CVSTPluginPropertyValue value;
            ASSERT_TRUE(value.LoadPlugin(kLimiter, 0));
            SInstance source;
            ProductTestSupport::SetProperty(*source.plugin, kBand3Slot1, value);
            RunThrough(source.Processor(), std::vector<float>(kBlock, 0.0f), {kBlock});
            text = SaveState(source);
        }

        SInstance target;
        Pellam::Serialization::CXmlDataObject document("Preset", 0);
        ASSERT_TRUE(document.LoadFromString(text.c_str(), -1));
        ASSERT_TRUE(ProductTestSupport::InternalsOf(*target.plugin).LoadState(document));
        EXPECT_TRUE(ProductTestSupport::TopObjectOf(*target.plugin).GetCore().GetBandFilter(2).GetSlot(0).IsLoaded());

        std::vector<float> input = Program(9600);
        for (float& x : input)
            x *= 0.1f;
        SInstance plain;
        const std::vector<float> reference = RunThrough(plain.Processor(), input, {kBlock});
        const std::vector<float> output = RunThrough(target.Processor(), input, {kBlock});
        for (std::size_t i = 0; i < output.size(); ++i)
        {
            const float expected = i >= kLimiterLatency ? reference[i - kLimiterLatency] : 0.0f;
            ASSERT_NEAR(output[i], expected, 1e-5f) << i;
        }
        EXPECT_EQ(target.Processor().GetLatency(), kLimiterLatency);
        EXPECT_EQ(ProductTestSupport::InternalsOf(*target.plugin).m_BypassManager.GetLatency(), kLimiterLatency);
    }

    // The largest step between neighbouring samples of a stretch, and its energy above 6 kHz (the high side of a
    // crossover of order 8 there).
    void StepAndHighEnergy(const std::vector<float>& output, int first, int count, double& step, double& energy)
    {
        Pellam::Audio::DSP::Algorithm::LinkwitzRileyCrossoverProc<double> highPass(16);
        highPass.SetOrder(8);
        highPass.SetFrequency(6.283185307179586 * 6000.0 / kRate);
        Pellam::Audio::DSP::CCrossoverStates states;
        states.m_LowPass1.Setup(8);
        states.m_LowPass2.Setup(8);
        states.m_AllPass.Setup(8);
        step = 0.0;
        energy = 0.0;
        for (int i = 0; i < first + count; ++i)
        {
            const double x = output[static_cast<std::size_t>(i)];
            double v = x;
            highPass.m_LowPass.ProcessSample(states.m_LowPass1, v);
            highPass.m_LowPass.ProcessSample(states.m_LowPass2, v);
            double a = x;
            highPass.m_AllPass.ProcessSample(states.m_AllPass, a);
            if (i < first)
                continue;
            step = std::max(step, std::fabs(x - output[static_cast<std::size_t>(i) - 1]));
            energy += (a - v) * (a - v);
        }
    }

    // Changing the band count or a slope during playback used to click: steps of up to 0.46 on a 200 Hz sine at
    // 0.5, whose own step is 0.013, and energy above 6 kHz a million times the steady level. Through the
    // product, with the host moving the control between blocks, the change now stays within twice the sine's
    // step and ten times the steady energy.
    TEST(ZarveloLayoutChangeTest, BandCountAndSlopeChangesDuringPlaybackDoNotClick)
    {
        struct CCase
        {
            const char* what;
            int param;
            double from;
            double to;
        };
        const CCase cases[] = {
            {"bands 4 to 7", ProductTestSupport::kBands, 4.0, 7.0},
            {"bands 7 to 2", ProductTestSupport::kBands, 7.0, 2.0},
            {"slope 1-2 from 2 to 8", BandParam(0, kFrequency + 1), 2.0, 8.0},
        };
        constexpr int kChangeAt = 40 * kBlock;
        constexpr int kSpan = 1536;
        std::vector<float> input(static_cast<std::size_t>(kChangeAt + 4 * kSpan));
        for (std::size_t i = 0; i < input.size(); ++i)
            input[i] = static_cast<float>(0.5 * std::sin(6.283185307179586 * 200.0 * static_cast<double>(i) / kRate));
        const double ownStep = 0.5 * 6.283185307179586 * 200.0 / kRate;
        for (const CCase& c : cases)
        {
            SCOPED_TRACE(c.what);
            SInstance instance;
            instance.Processor().SetParamValue(c.param, c.from);
            std::vector<float> output = RunThrough(
                instance.Processor(), std::vector<float>(input.begin(), input.begin() + kChangeAt), {kBlock});
            instance.Processor().SetParamValue(c.param, c.to);
            const std::vector<float> rest =
                RunThrough(instance.Processor(), std::vector<float>(input.begin() + kChangeAt, input.end()), {kBlock});
            output.insert(output.end(), rest.begin(), rest.end());
            double step = 0.0;
            double energy = 0.0;
            double steadyStep = 0.0;
            double steadyEnergy = 0.0;
            StepAndHighEnergy(output, kChangeAt, kSpan, step, energy);
            StepAndHighEnergy(output, kChangeAt - kSpan, kSpan, steadyStep, steadyEnergy);
            EXPECT_LE(step, 2.0 * ownStep);
            EXPECT_LE(energy, 10.0 * steadyEnergy) << energy / steadyEnergy << " times the steady level";
        }
    }
} // namespace ZarveloSoundFaultsTest
