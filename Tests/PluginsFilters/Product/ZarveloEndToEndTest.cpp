/*
 * Runs the complete product, made by its class identifier, on mono blocks and judges it by output
 * samples, parameter values, reported latency, saved text and allocation count. Most tests feed
 * the same input to two or more instances that differ in one setting and compare the results
 * sample by sample, so no stored reference audio is needed. Slot contents and the mapping table go
 * in as input properties and are taken up at the next processed block, so the tests run a block
 * before they look at the effect. Block sizes must not exceed the maximum given to Init. The
 * real-time test builds its process contexts itself, so that the counted stretch holds no vector
 * work of the helpers.
 */
#include "ProductTestSupport.h"

#include "Support/AllocationCounter.h"

#include "Pellam/Audio/DSP/Filters/CGain.h"
#include "Pellam/Audio/PluginHost/CParamsMappingTable.h"
#include "Pellam/Math/FunctionsLibrary.h"
#include "Pellam/Serialization/CXmlDataObject.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <complex>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ZarveloEndToEndTest
{
    namespace DSP = Pellam::Audio::DSP;
    namespace Plugin = Pellam::Audio::Plugin;
    using Pellam::Math::FunctionsLibrary::FromdB;
    using ProductTestSupport::CreateProduct;
    using ProductTestSupport::MonoSettings;
    using ProductTestSupport::RunThrough;
    using ZarveloTestSupport::MakeTable;

    // Public parameter 10 is processor parameter 11, because "Bypass" takes index 0.
    constexpr int kBand2Solo = ProductTestSupport::ProcessorParam(10);
    // Band 2, slot 1.
    constexpr int kBand2Slot1 = 4;

    // |H(f)| of an impulse response.
    double Magnitude(const std::vector<float>& response, double frequency, double sampleRate)
    {
        // Evaluates the Fourier sum at a single frequency. The phasor starts at 1 and turns by -w
        // per sample, so sample n is weighted by e^(-jwn).
        const double w = 2.0 * M_PI * frequency / sampleRate;
        std::complex<double> sum = 0.0;
        const std::complex<double> step = std::polar(1.0, -w);
        std::complex<double> phase = 1.0;
        for (std::size_t n = 0; n < response.size(); ++n)
        {
            sum += static_cast<double>(response[n]) * phase;
            phase *= step;
            // Repeated multiplication gathers rounding error, so every 1024 samples the phasor is
            // computed afresh. At n = 1023 it is set to the angle of sample 1024, the next one to
            // be used.
            if ((n & 1023) == 1023)
                phase = std::polar(1.0, -w * static_cast<double>(n + 1));
        }
        return std::abs(sum);
    }

    std::vector<float> Impulse(int length)
    {
        std::vector<float> input(static_cast<std::size_t>(length), 0.0f);
        input[0] = 1.0f;
        return input;
    }

    // Each sample's angle comes from n itself and not from a running phase, so the error does not
    // grow with length. The sine starts at phase zero.
    std::vector<float> Sine(int length, double amplitude, double frequency, double sampleRate)
    {
        std::vector<float> samples(static_cast<std::size_t>(length));
        for (int n = 0; n < length; ++n)
            samples[n] = static_cast<float>(amplitude * std::sin(2.0 * M_PI * frequency * n / sampleRate));
        return samples;
    }

    // Uniform noise in -0.5..0.5 from a fixed seed.
    std::vector<float> Noise(int length, unsigned seed = 1)
    {
        std::vector<float> samples(static_cast<std::size_t>(length));
        for (float& sample : samples)
        {
            // Unsigned arithmetic wraps by definition, so a seed gives the same sequence on every
            // run. The top 24 bits fit a float exactly: seed 1 becomes 1015568748, shifted to
            // 3967065, divided by 2^24 to about 0.236, and gives the sample -0.264. The upper end,
            // 0.5, is never reached.
            seed = seed * 1664525u + 1013904223u;
            sample = static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
        }
        return samples;
    }

    // Copies count samples starting at first. The caller keeps first + count within the vector, as
    // nothing is checked here.
    std::vector<float> Slice(const std::vector<float>& samples, int first, int count)
    {
        return std::vector<float>(samples.begin() + first, samples.begin() + first + count);
    }

    // A plug-in made by class identifier and set up in "Mono".
    struct SInstance
    {
        // Uses EXPECT because the fatal ASSERT macros return from the function and cannot be used
        // in a constructor.
        SInstance(double sampleRate, int maxBlockSize) : plugin(CreateProduct())
        {
            EXPECT_NE(plugin, nullptr);
            Processor().Init(sampleRate, MonoSettings(maxBlockSize));
        }

        Plugin::IAudioProcessor& Processor() { return *plugin->GetAudioProcessor(); }
        // The index runs over input and output parameters alike: kPeak, for example, is 68 + 21 =
        // 89. An output parameter holds what the latest processed block left there.
        double Param(int index) { return Processor().GetParams().GetItem(index).GetValue(); }

        std::unique_ptr<Plugin::IAudioPlugin> plugin;
    };

    class ZarveloEndToEndFixture : public ::testing::Test
    {
    protected:
        // May be called several times in one test. Each call replaces the plug-in with a new one,
        // so no filter memory is carried from one run to the next.
        void Build(double sampleRate, int maxBlockSize)
        {
            m_plugin = CreateProduct();
            ASSERT_NE(m_plugin, nullptr);
            Processor().Init(sampleRate, MonoSettings(maxBlockSize));
        }

        Plugin::IAudioProcessor& Processor() { return *m_plugin->GetAudioProcessor(); }

        std::unique_ptr<Plugin::IAudioPlugin> m_plugin;
    };

    // Counts the live copies of one slot value and lets a test wait until none is left, whatever thread frees them.
    class CLiveCount
    {
    public:
        void Add()
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_count;
        }
        void Remove()
        {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                --m_count;
            }
            // Notified after the lock is released, so that a woken waiter can take the mutex at
            // once. The value being destroyed still holds its shared pointer to this object, which
            // keeps the condition variable alive during the call.
            m_changed.notify_all();
        }
        // False after the deadline, which only a failure reaches.
        bool WaitForNone()
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // The predicate is tested before the first wait and after every wake-up, so a count
            // already at zero returns at once and a spurious wake-up does no harm.
            return m_changed.wait_for(lock, std::chrono::seconds(20), [&] { return m_count == 0; });
        }
        int Count()
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            return m_count;
        }

    private:
        std::mutex m_mutex;
        std::condition_variable m_changed;
        int m_count = 0;
    };

    // A slot value that reports its own lifetime. Every construction path adds one and the
    // destructor takes one off, so the count equals the number of live copies wherever they are
    // held.
    class CCountedPluginValue : public ZarveloTestSupport::CPluginValue
    {
    public:
        CCountedPluginValue(std::shared_ptr<Plugin::IAudioPlugin> plugin, std::shared_ptr<CLiveCount> live)
            : CPluginValue(std::move(plugin)), m_live(std::move(live))
        {
            m_live->Add();
        }
        // Written out because a generated copy constructor would copy m_live without calling Add,
        // and the count would then fall below zero. The interfaces listed first are virtual bases,
        // which the most derived class has to initialise itself.
        CCountedPluginValue(const CCountedPluginValue& other)
            : IDynamicObject(), ISerialize(), IDeSerialize(), ISerializable(), ITypeSerializable(),
              IDynamicPropertyValue(), CPluginValue(other), m_live(other.m_live)
        {
            m_live->Add();
        }
        // The body runs before m_live is released, so the counter still exists even when this is
        // the last value that refers to it.
        ~CCountedPluginValue() override { m_live->Remove(); }
        // Overridden so that copies made through the interface are counted too; the base class's
        // clone would not be of this type.
        IDynamicPropertyValue* Clone() const override { return new CCountedPluginValue(*this); }

    private:
        std::shared_ptr<CLiveCount> m_live;
    };

    // The response is measured on a tiny constant so that no block is digitally silent and every block takes the
    // processed path; the constant's own response is run through a second instance and taken off.
    TEST_F(ZarveloEndToEndFixture, DefaultsPassTheInputThroughTheCrossoverAllPasses)
    {
        constexpr int kMaxBlock = 512;
        constexpr int kLength = 65536;
        constexpr float kFloor = 1e-6f;
        const std::vector<int> blocks = {1, 2, 3, 61, kMaxBlock, 255, 17, 100, 511};
        for (double rate : {32000.0, 44100.0, 48000.0, 96000.0})
        {
            // Both runs use the same block pattern on fresh instances. As the path is linear, the
            // run with the impulse minus the run without it leaves the impulse response alone.
            std::vector<float> floor(kLength, kFloor);
            std::vector<float> impulse = floor;
            impulse[0] += 1.0f;
            Build(rate, kMaxBlock);
            const std::vector<float> withImpulse = RunThrough(Processor(), impulse, blocks);
            Build(rate, kMaxBlock);
            const std::vector<float> floorOnly = RunThrough(Processor(), floor, blocks);
            std::vector<float> response(kLength);
            for (int n = 0; n < kLength; ++n)
                response[n] = withImpulse[n] - floorOnly[n];

            // The last 1024 samples must have died away. Otherwise the response would be cut off
            // by the window and the magnitudes below would be wrong for that reason alone.
            double tail = 0.0;
            for (int n = kLength - 1024; n < kLength; ++n)
                tail = std::max(tail, std::fabs(static_cast<double>(response[n])));
            EXPECT_LT(tail, 1e-9) << rate;
            for (int k = 0; k < 48; ++k)
            {
                // 48 points spaced evenly on a logarithmic scale, from 20 Hz at k = 0 to 0.45 of
                // the sample rate at k = 47, which is 19845 Hz at 44100 Hz. An all-pass changes
                // phase only, so the magnitude has to be 1 at each of them.
                const double frequency = 20.0 * std::pow(0.45 * rate / 20.0, k / 47.0);
                EXPECT_NEAR(Magnitude(response, frequency, rate), 1.0, 1e-6) << rate << " Hz rate, " << frequency;
            }
        }
    }
    TEST(ZarveloOutputStageTest, OutputGainFollowsTheCoreAndTheMeterReadsAfterIt)
    {
        constexpr double kRate = 48000.0;
        const std::vector<int> blocks = {256, 100, 1, 37};
        const std::vector<float> input = Sine(24000, 0.25, 1000.0, kRate);
        SInstance plain(kRate, 256);
        SInstance louder(kRate, 256);
        louder.Processor().SetParamValue(ProductTestSupport::kOutputGain, 6.0);
        const std::vector<float> reference = RunThrough(plain.Processor(), input, blocks);
        const std::vector<float> output = RunThrough(louder.Processor(), input, blocks);

        // 6 dB is a factor of about 1.995. The comparison starts at sample 0, so the gain set
        // before the first block must apply in full from the start; a ramp up from 0 dB would
        // fail. The small absolute term in the tolerance covers samples near the sine's zero
        // crossings.
        const float gain = static_cast<float>(FromdB(6.0));
        for (std::size_t n = 0; n < input.size(); ++n)
            ASSERT_NEAR(output[n], reference[n] * gain, 1e-6f * std::fabs(reference[n]) + 1e-9f) << n;
        // The meter follows the output gain: about -12 dB for the sine of 0.25, 6 dB more after the gain.
        const double plainPeak = plain.Param(ProductTestSupport::kPeak);
        const double louderPeak = louder.Param(ProductTestSupport::kPeak);
        // 20 × log10(0.25) = -12.04. At 48 samples per cycle the sine is sampled exactly at its
        // crest, so the sampled peak is the true amplitude.
        EXPECT_NEAR(plainPeak, -12.04, 0.2);
        EXPECT_NEAR(louderPeak - plainPeak, 6.02, 0.05);
    }

    TEST(ZarveloOutputStageTest, AnalysisOffLeavesTheAudioBitIdentical)
    {
        constexpr double kRate = 44100.0;
        const std::vector<int> blocks = {512, 3, 200};
        const std::vector<float> input = Noise(44100);
        SInstance on(kRate, 512);
        SInstance off(kRate, 512);
        off.Processor().SetParamValue(ProductTestSupport::kAnalysis, 0.0);
        const std::vector<float> withAnalysis = RunThrough(on.Processor(), input, blocks);
        const std::vector<float> withoutAnalysis = RunThrough(off.Processor(), input, blocks);
        // Compares bytes, which is stricter than comparing values: even a zero of the other sign
        // would count as a difference.
        EXPECT_EQ(std::memcmp(withAnalysis.data(), withoutAnalysis.data(), input.size() * sizeof(float)), 0);

        // Switched while running too.
        const std::vector<float> more = Noise(44100, 7);
        // The two instances swap roles while keeping the filter state of the first run, so a click
        // or a reset caused by the switch would show up here.
        on.Processor().SetParamValue(ProductTestSupport::kAnalysis, 0.0);
        off.Processor().SetParamValue(ProductTestSupport::kAnalysis, 1.0);
        const std::vector<float> a = RunThrough(on.Processor(), more, blocks);
        const std::vector<float> b = RunThrough(off.Processor(), more, blocks);
        EXPECT_EQ(std::memcmp(a.data(), b.data(), more.size() * sizeof(float)), 0);
    }

    // Three instances on the same noise: plain, band 2 soloed, and one with a built-in gain module in band 2's
    // first slot that "Control 01" moves to -30 dB. The last one must equal plain + (g - 1) × band 2.
    TEST(ZarveloBuiltInModuleTest, AModuleInBandTwoChangesBandTwoOnlyAndAMacroMovesIt)
    {
        constexpr double kRate = 44100.0;
        constexpr int kBlock = 256;
        const std::vector<int> blocks = {kBlock};
        const std::vector<float> input = Noise(44100 * 2, 3);
        SInstance plain(kRate, kBlock);
        SInstance solo(kRate, kBlock);
        SInstance withModule(kRate, kBlock);
        solo.Processor().SetParamValue(kBand2Solo, 1.0);

        const std::shared_ptr<Plugin::CAudioPluginFromCore> module =
            ProductTestSupport::MakeBuiltIn(new Pellam::Audio::DSP::Filters::CGain(), kRate, kBlock);
        ProductTestSupport::SetProperty(*withModule.plugin, kBand2Slot1, ZarveloTestSupport::CPluginValue(module));
        // An entry pairs a property index with a parameter index of the plug-in in that slot. The
        // first entry belongs to the first control, so "Control 01" drives parameter 1 of the
        // module in property 4.
        const std::unique_ptr<Pellam::Audio::PluginHost::CParamsMappingTable> table(MakeTable({{kBand2Slot1, 1}}));
        ProductTestSupport::SetProperty(*withModule.plugin, ProductTestSupport::kMappingProperty, *table);

        // One block at first, so that the module and the table are in place before the control
        // moves.
        std::vector<float> outputs[3];
        SInstance* instances[3] = {&plain, &solo, &withModule};
        for (int i = 0; i < 3; ++i)
            outputs[i] = RunThrough(instances[i]->Processor(), Slice(input, 0, kBlock), blocks);
        // The accessors count from zero: property 4 is band index 1, slot index 0.
        EXPECT_TRUE(
            ProductTestSupport::TopObjectOf(*withModule.plugin).GetCore().GetBandFilter(1).GetSlot(0).IsLoaded());
        EXPECT_EQ(module->GetAudioProcessor()->GetParams().GetItem(1).GetValue(), 0.0);

        withModule.Processor().SetParamValue(ProductTestSupport::kFirstControl, 25.0);
        const std::vector<float> rest = Slice(input, kBlock, static_cast<int>(input.size()) - kBlock);
        for (int i = 0; i < 3; ++i)
            outputs[i] = RunThrough(instances[i]->Processor(), rest, blocks);
        // The exact value shows the macro's scaling. A control of 25 gives -30 here and 75 gives
        // 30 in the threads test, so the two points lie on a line of 1.2 dB per control unit that
        // crosses 0 dB at 50.
        EXPECT_EQ(module->GetAudioProcessor()->GetParams().GetItem(1).GetValue(), -30.0);

        // Past the solo's fades and the module's ramp.
        const double g = FromdB(-30.0);
        double band2 = 0.0;
        for (std::size_t n = 8192; n < rest.size(); ++n)
        {
            band2 = std::max(band2, std::fabs(static_cast<double>(outputs[1][n])));
            // The plain output is band 2 plus the rest, and the module turns band 2 into g × band
            // 2. With g about 0.0316, a band 2 sample of 0.1 lowers the sum by about 0.0968. The
            // 8192 samples skipped are about 186 ms.
            const double expected = outputs[0][n] + (g - 1.0) * outputs[1][n];
            ASSERT_NEAR(outputs[2][n], expected, 2e-6) << n;
        }
        // Guards against an empty proof: if band 2 were silent, the expected output would equal
        // the plain one and a module without effect would pass.
        EXPECT_GT(band2, 0.05);
    }

    TEST(ZarveloLatencyTest, ReportedLatencyIsTheLargestBandLatency)
    {
        SInstance instance(48000.0, 256);
        // The fake plug-ins report latencies of 64 and 128 samples. The bands run side by side, so
        // the expected figure is the larger one and not the sum of 192.
        ProductTestSupport::SetProperty(
            *instance.plugin, 8, MixerTest::CFakePluginValue(std::make_shared<MixerTest::CFakePlugin>(1, 1, 64)));
        ProductTestSupport::SetProperty(
            *instance.plugin, 1, MixerTest::CFakePluginValue(std::make_shared<MixerTest::CFakePlugin>(1, 1, 128)));
        RunThrough(instance.Processor(), Noise(256), {256});
        EXPECT_EQ(instance.Processor().GetLatency(), 128);
        // Band 1 gone from the active bands: "Bands" 1 leaves band 0 only.
        instance.Processor().SetParamValue(ProductTestSupport::kBands, 1.0);
        RunThrough(instance.Processor(), Noise(256), {256});
        EXPECT_EQ(instance.Processor().GetLatency(), 128);
        // With the 128-sample plug-in removed the figure must drop to 64. This shows that the
        // latency is worked out again and not kept at its highest value so far, and that the
        // plug-in in property 8 stayed loaded through the change of "Bands".
        instance.Processor().SetParamValue(ProductTestSupport::kBands, 4.0);
        ProductTestSupport::SetProperty(*instance.plugin, 1, Pellam::DataModel::Objects::CEmptyDynamicPropertyValue());
        RunThrough(instance.Processor(), Noise(256), {256});
        EXPECT_EQ(instance.Processor().GetLatency(), 64);
    }
    std::string Print(const Pellam::Serialization::CXmlDataObject& document)
    {
        char* text = nullptr;
        EXPECT_TRUE(document.SaveToString(text));
        // SaveToString hands over an array that the caller must free with delete[]. The returned
        // string is built before this owner goes out of scope, and a null pointer is accepted and
        // gives an empty string.
        const std::unique_ptr<char[]> owned(text);
        return text != nullptr ? text : "";
    }

    // Changes the first occurrence only. A text that is not found fails the test, since otherwise
    // a case would quietly run on an unedited state and pass.
    void Replace(std::string& text, const std::string& from, const std::string& to)
    {
        const std::size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    }

    class ZarveloStateTest : public ::testing::Test
    {
    protected:
        static constexpr double kRate = 44100.0;
        static constexpr int kBlock = 256;

        // A plug-in moved away from every default it can save, with a mapping table.
        void Prepare(SInstance& instance)
        {
            Plugin::IAudioProcessor& processor = instance.Processor();
            processor.SetParamValue(ProductTestSupport::kBands, 5.0);
            processor.SetParamValue(ProductTestSupport::ProcessorParam(6), 120.0);
            processor.SetParamValue(ProductTestSupport::ProcessorParam(11), -4.0);
            processor.SetParamValue(ProductTestSupport::ProcessorParam(13), 700.0);
            processor.SetParamValue(ProductTestSupport::kOutputGain, 3.5);
            processor.SetParamValue(ProductTestSupport::kFirstControl + 2, 40.0);
            ProductTestSupport::SetProperty(*instance.plugin, ProductTestSupport::kMappingProperty, *m_table);
            // Processing one block lets the plug-in take up the new mapping before its state is
            // saved.
            RunThrough(processor, Noise(kBlock), {kBlock});
        }

        std::string Save(SInstance& instance)
        {
            Pellam::Serialization::CXmlDataObject document("Preset", 0);
            EXPECT_TRUE(ProductTestSupport::InternalsOf(*instance.plugin).SaveState(document));
            return Print(document);
        }

        // Loads the text before the set-up, as a host restoring a project does.
        void Load(SInstance& instance, const std::string& text)
        {
            Pellam::Serialization::CXmlDataObject document("Preset", 0);
            ASSERT_TRUE(document.LoadFromString(text.c_str(), -1));
            ProductTestSupport::InternalsOf(*instance.plugin).LoadState(document);
            instance.Processor().Init(kRate, MonoSettings(kBlock));
        }

        // Two entries: parameter 1 of property 4 and parameter 3 of property 9. The
        // malformed-state cases look for exactly these numbers in the saved text, so they must be
        // changed together.
        const std::unique_ptr<Pellam::Audio::PluginHost::CParamsMappingTable> m_table{MakeTable({{4, 1}, {9, 3}})};
    };

    TEST_F(ZarveloStateTest, ParametersAndMappingRoundTripWithIdenticalOutput)
    {
        SInstance source(kRate, kBlock);
        Prepare(source);
        const std::string text = Save(source);
        // Both start from silence.
        source.Processor().Init(kRate, MonoSettings(kBlock));
        // Prepare has already run noise through the source, while the target is new. Without
        // clearing that memory the outputs could not match bit for bit.
        source.Processor().Reset();

        SInstance target(kRate, kBlock);
        Load(target, text);
        // Exact equality on all 68 inputs, "Bypass" included, so the saved text must carry each
        // number without loss.
        for (int i = 0; i < ProductTestSupport::kInputsCount; ++i)
            EXPECT_EQ(target.Param(i), source.Param(i)) << i;

        const std::vector<float> input = Noise(kRate, 5);
        const std::vector<float> expected = RunThrough(source.Processor(), input, {kBlock, 100});
        const std::vector<float> output = RunThrough(target.Processor(), input, {kBlock, 100});
        EXPECT_EQ(std::memcmp(expected.data(), output.data(), input.size() * sizeof(float)), 0);
        const Pellam::DataModel::Objects::IDynamicPropertyValue* mapping =
            ProductTestSupport::TopObjectOf(*target.plugin).GetHeldMapping();
        ASSERT_NE(mapping, nullptr);
        EXPECT_TRUE(m_table->IsEqual(*mapping));
    }

    TEST_F(ZarveloStateTest, OutOfRangeNumbersAndMalformedMappingsAreClampedOrSkipped)
    {
        SInstance source(kRate, kBlock);
        Prepare(source);
        const std::string text = Save(source);

        struct SCase
        {
            const char* what;
            std::vector<std::pair<std::string, std::string>> edits;
        };
        // The attribute number is the processor parameter index: p1 is "Bands", p49 the output
        // gain and p54 the third control. The searched values are those set in Prepare, except p8,
        // which keeps its default. Edits must leave the XML well formed, because Load requires it
        // to parse; so the case that closes the map early also renames its end tag to match the
        // new element.
        const SCase cases[] = {
            {"numbers out of range and not numbers",
             {{"p1=\"5\"", "p1=\"1e9\""},
              {"p7=\"120\"", "p7=\"nan\""},
              {"p8=\"2\"", "p8=\"-40\""},
              {"p49=\"3.5\"", "p49=\"-1e300\""},
              {"p54=\"40\"", "p54=\"inf\""}}},
            {"a negative mapping count", {{"mCount=\"2\"", "mCount=\"-3\""}}},
            {"a mapping count of billions", {{"mCount=\"2\"", "mCount=\"2147483647\""}}},
            {"mapping entries out of every range",
             {{"pluginPropIndex=\"4\" paramIndex=\"1\"", "pluginPropIndex=\"99999\" paramIndex=\"-7\""},
              {"pluginPropIndex=\"9\" paramIndex=\"3\"", "pluginPropIndex=\"-2147483648\" paramIndex=\"2147483647\""}}},
            {"a map that is no object", {{"<map mCount=\"2\">", "<map mCount=\"2\"/><x>"}, {"</map>", "</x>"}}},
            {"a mapping of an unknown type",
             {{"type=\"{D0A22DA4-83B1-4dd4-A037-7509D066EE26}\"", "type=\"{00000000-0000-0000-0000-000000000000}\""}}},
        };
        for (const SCase& c : cases)
        {
            SCOPED_TRACE(c.what);
            // Every case starts from the unedited text, so the edits of one do not reach the next.
            std::string edited = text;
            for (const auto& [from, to] : c.edits)
                Replace(edited, from, to);
            SInstance target(kRate, kBlock);
            Load(target, edited);
            ProductTestSupport::SetProperty(
                *target.plugin, 6,
                ZarveloTestSupport::CPluginValue(std::make_shared<ZarveloTestSupport::CParamsPlugin>()));
            for (int i = 0; i < ProductTestSupport::kInputsCount; ++i)
            {
                const double value = target.Param(i);
                const auto& info = target.Processor().GetParams().GetItem(i).GetInfo();
                // A NaN fails both comparisons, so this catches values that are not numbers as
                // well as those out of range.
                EXPECT_TRUE(value >= info.GetMin() && value <= info.GetMax()) << i << ": " << value;
            }
            // The 16 controls are parameters 52 to 67, the last of the inputs. Moving them all
            // makes the plug-in act on whatever mapping it kept from the edited text.
            for (int control = 0; control < 16; ++control)
                target.Processor().SetParamValue(ProductTestSupport::kFirstControl + control, 55.0);
            const std::vector<float> output = RunThrough(target.Processor(), Noise(8192), {kBlock, 1, 77});
            for (float sample : output)
                ASSERT_TRUE(std::isfinite(sample));
        }
    }

    // Without an interface the plug-in core applies new property values itself: values set on another thread
    // reach the next block, and the values they replace are freed.
    TEST(ZarveloThreadsTest, PropertyChangesFromAnotherThreadReachTheNextBlockAndRetiredValuesAreFreed)
    {
        constexpr double kRate = 48000.0;
        SInstance instance(kRate, 128);
        const std::shared_ptr<Plugin::CAudioPluginFromCore> module =
            ProductTestSupport::MakeBuiltIn(new Pellam::Audio::DSP::Filters::CGain(), kRate, 128);
        auto firstLive = std::make_shared<CLiveCount>();
        const std::unique_ptr<Pellam::Audio::PluginHost::CParamsMappingTable> table(MakeTable({{kBand2Slot1, 1}}));
        // The thread is joined before the next block, so the test covers values handed over from
        // another thread and not a race with Process.
        std::thread([&] {
            ProductTestSupport::SetProperty(*instance.plugin, kBand2Slot1, CCountedPluginValue(module, firstLive));
            ProductTestSupport::SetProperty(*instance.plugin, ProductTestSupport::kMappingProperty, *table);
        }).join();

        PluginsFilters::CZarvelo& top = ProductTestSupport::TopObjectOf(*instance.plugin);
        RunThrough(instance.Processor(), Noise(128), {128});
        EXPECT_TRUE(top.GetCore().GetBandFilter(1).GetSlot(0).IsLoaded());
        ASSERT_NE(top.GetHeldMapping(), nullptr);
        EXPECT_TRUE(table->IsEqual(*top.GetHeldMapping()));
        instance.Processor().SetParamValue(ProductTestSupport::kFirstControl, 75.0);
        RunThrough(instance.Processor(), Noise(128), {128});
        EXPECT_EQ(module->GetAudioProcessor()->GetParams().GetItem(1).GetValue(), 30.0);

        // Replaced from another thread: the old value's copies all go, the new one is in place at the next block.
        auto secondLive = std::make_shared<CLiveCount>();
        const std::unique_ptr<Pellam::Audio::PluginHost::CParamsMappingTable> empty(MakeTable({}));
        std::thread([&] {
            ProductTestSupport::SetProperty(
                *instance.plugin, kBand2Slot1,
                CCountedPluginValue(std::make_shared<ZarveloTestSupport::CParamsPlugin>(), secondLive));
            ProductTestSupport::SetProperty(*instance.plugin, ProductTestSupport::kMappingProperty, *empty);
        }).join();
        RunThrough(instance.Processor(), Noise(128), {128});
        EXPECT_TRUE(empty->IsEqual(*top.GetHeldMapping()));
        // The temporary passed to SetProperty ended with its statement, so a count of at least 1
        // means that the plug-in itself holds a copy.
        EXPECT_GE(secondLive->Count(), 1);
        // Waits because the last copies may be freed later and on another thread. The test still
        // owns the module, so this counts slot values and says nothing about the module's own
        // lifetime.
        EXPECT_TRUE(firstLive->WaitForNone()) << firstLive->Count() << " copies left";
    }

    TEST(ZarveloRealTimeTest, TenThousandBlocksWithAutomationAndMacrosAllocateNothing)
    {
        constexpr double kRate = 48000.0;
        constexpr int kBlock = 64;
        SInstance instance(kRate, kBlock);
        Plugin::IAudioProcessor& processor = instance.Processor();
        const std::shared_ptr<Plugin::CAudioPluginFromCore> module =
            ProductTestSupport::MakeBuiltIn(new Pellam::Audio::DSP::Filters::CGain(), kRate, kBlock);
        ProductTestSupport::SetProperty(*instance.plugin, kBand2Slot1, ZarveloTestSupport::CPluginValue(module));
        const std::unique_ptr<Pellam::Audio::PluginHost::CParamsMappingTable> table(MakeTable({{kBand2Slot1, 1}}));
        ProductTestSupport::SetProperty(*instance.plugin, ProductTestSupport::kMappingProperty, *table);

        MixerTest::CChannels inputs(1, kBlock), outputs(1, kBlock);
        // A signal that is not silent, so that the blocks take the processed path and not the one
        // for digital silence.
        for (int n = 0; n < kBlock; ++n)
            inputs[0][n] = 0.3f * std::sin(0.05f * n);
        // The intervals 3, 7, 11, 50, 97 and 89 share no common factor, so the changes meet in
        // ever different combinations. The offsets keep the values in a chosen span: the gain
        // steps through -6, -3, 0 and 3 dB, as index is a multiple of 3 there, and "Bands" takes 1
        // to 7.
        const auto block = [&](int index) {
            DSP::CProcessContext context;
            context.inputs = &inputs.GetStreams();
            context.outputs = &outputs.GetStreams();
            context.samplesCount = kBlock;
            if (index % 3 == 0)
                processor.SetParamValue(ProductTestSupport::kOutputGain, -6.0 + index % 12);
            if (index % 7 == 0)
                processor.SetParamValue(ProductTestSupport::ProcessorParam(11), -3.0 + index % 5);
            if (index % 11 == 0)
                processor.SetParamValue(ProductTestSupport::kFirstControl, index % 101);
            if (index % 50 == 25)
                processor.SetParamValue(ProductTestSupport::ProcessorParam(13), 100.0 + index % 2000);
            // Band count and slope changes cross-fade from the previous network.
            if (index % 97 == 40)
                processor.SetParamValue(ProductTestSupport::kBands, 1 + index % 7);
            if (index % 89 == 60)
                processor.SetParamValue(ProductTestSupport::ProcessorParam(7), 1 + index % 16);
            inputs.View(0, kBlock);
            outputs.View(0, kBlock);
            processor.Process(context);
        };
        // Warm-up outside the counted stretch. 500 blocks reach every branch above at least five
        // times, so one-time allocations on first use are already done.
        for (int index = 0; index < 500; ++index)
            block(index);

        int moves = 0;
        double last = module->GetAudioProcessor()->GetParams().GetItem(1).GetValue();
        {
            // Counts only while in scope, so the expectation on the count sits inside the same
            // braces, and the loop does nothing but process blocks and read one parameter.
            PellamTest::CAllocationCounter allocations;
            for (int index = 0; index < 10000; ++index)
            {
                block(index);
                const double now = module->GetAudioProcessor()->GetParams().GetItem(1).GetValue();
                moves += now != last ? 1 : 0;
                last = now;
            }
            EXPECT_EQ(allocations.GetCount(), 0);
        }
        // Shows that the macro was really at work while nothing was allocated. The control is set
        // in 910 of the 10000 blocks, each time to another value than before, so well over 500
        // moves of the module's parameter are expected.
        EXPECT_GT(moves, 500);
    }
} // namespace ZarveloEndToEndTest
