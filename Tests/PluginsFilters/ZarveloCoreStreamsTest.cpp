#include "PluginsFilters/ZarveloCoreTestSupport.h"

#include "Pellam/Audio/DSP/CAudioStream.h"
#include "Pellam/Audio/DSP/CAudioStreams.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <ostream>
#include <vector>

namespace ZarveloCoreStreamsTest
{
    using namespace MixerTest;
    namespace DSP = Pellam::Audio::DSP;

    constexpr double kRate = 48000.0;
    constexpr int kMaxBlock = 512;
    constexpr int kLength = 9000;

    // How the block's streams lie: the core may read and write them in place of its own work streams only when
    // that cannot change what it puts out.
    enum class ELayout
    {
        // Separate contiguous input and output buffers, other inputs one zero for all (stride 0).
        kSeparate,
        // The output buffer is the input buffer.
        kInPlace,
        // Every channel interleaved with a spare one: the core copies as it always did. The reference.
        kInterleaved,
    };

    // The host's side of a run: buffers for the whole signal, viewed block by block.
    class CBuffers
    {
    public:
        CBuffers(ELayout layout, int inputsCount, const std::vector<float>& signal, bool sideChainSound)
            : m_layout(layout), m_sideChainSound(sideChainSound), m_stride(layout == ELayout::kInterleaved ? 2 : 1),
              m_input(signal.size() * static_cast<std::size_t>(m_stride), -7.0f),
              m_output(signal.size() * static_cast<std::size_t>(m_stride), -7.0f), m_inputStreams(inputsCount),
              m_outputStreams(1)
        {
            for (std::size_t i = 0; i < signal.size(); ++i)
                m_input[i * static_cast<std::size_t>(m_stride)] = signal[i];
            if (layout == ELayout::kInPlace)
                m_output = m_input;
            m_inputs = std::make_unique<DSP::CAudioStreams>(inputsCount, m_inputStreams.data(), false);
            m_outputs = std::make_unique<DSP::CAudioStreams>(1, m_outputStreams.data(), false);
        }

        void Run(DSP::IFilter& core, int first, int count)
        {
            float* input = (m_layout == ELayout::kInPlace ? m_output : m_input).data() +
                           static_cast<std::ptrdiff_t>(first) * m_stride;
            float* output = m_output.data() + static_cast<std::ptrdiff_t>(first) * m_stride;
            Point(m_inputStreams[0], input, count, m_stride);
            for (std::size_t c = 1; c < m_inputStreams.size(); ++c)
            {
                // A connected side chain hears the main input's buffer.
                if (m_sideChainSound)
                    Point(m_inputStreams[c], input, count, m_stride);
                else if (m_layout == ELayout::kInterleaved)
                    Point(m_inputStreams[c], m_zeros.data(), count, 1);
                else
                    Point(m_inputStreams[c], &m_zero, count, 0);
            }
            Point(m_outputStreams[0], output, count, m_stride);
            DSP::CProcessContext context;
            context.inputs = m_inputs.get();
            context.outputs = m_outputs.get();
            context.samplesCount = count;
            core.Process(context);
            if (m_outputStreams[0].IsSilent())
                for (int i = 0; i < count; ++i)
                    output[static_cast<std::ptrdiff_t>(i) * m_stride] = 0.0f;
        }

        std::vector<float> Output() const
        {
            std::vector<float> samples(m_output.size() / static_cast<std::size_t>(m_stride));
            for (std::size_t i = 0; i < samples.size(); ++i)
                samples[i] = m_output[i * static_cast<std::size_t>(m_stride)];
            return samples;
        }

    private:
        static void Point(DSP::CAudioStream& stream, float* buffer, int count, int stride)
        {
            stream.m_buffer = buffer;
            stream.m_offset = 0;
            stream.m_samplesCount = count;
            stream.m_stride = stride;
            stream.m_silent = false;
        }

        ELayout m_layout;
        bool m_sideChainSound;
        int m_stride;
        std::vector<float> m_input;
        std::vector<float> m_output;
        std::vector<float> m_zeros = std::vector<float>(kMaxBlock, 0.0f);
        float m_zero = 0.0f;
        std::vector<DSP::CAudioStream> m_inputStreams;
        std::vector<DSP::CAudioStream> m_outputStreams;
        std::unique_ptr<DSP::CAudioStreams> m_inputs;
        std::unique_ptr<DSP::CAudioStreams> m_outputs;
    };

    // Noise with a low sine under it, with bad samples at the case's places.
    std::vector<float> Signal(bool badSamples)
    {
        std::vector<float> samples(kLength);
        unsigned seed = 91;
        for (int i = 0; i < kLength; ++i)
        {
            seed = seed * 1664525u + 1013904223u;
            const float noise = static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
            samples[static_cast<std::size_t>(i)] =
                0.3f * noise + 0.2f * static_cast<float>(std::sin(6.283185307179586 * 90.0 * i / kRate));
        }
        if (badSamples)
        {
            samples[1000] = std::numeric_limits<float>::quiet_NaN();
            samples[1001] = std::numeric_limits<float>::infinity();
            samples[4100] = -std::numeric_limits<float>::infinity();
            // Finite samples whose sum leaves the float range: the guard's quick test cannot clear them.
            samples[6000] = 1.8e38f;
            samples[6001] = 1.8e38f;
        }
        return samples;
    }

    // What happens at the start of a block: the index of the block among those run, and the fixture.
    using ChangeFunction = void (*)(CCoreFixture& fixture, int block);

    struct CStreamsCase
    {
        const char* name;
        int configuration;
        int bands;
        std::vector<int> lengths;
        bool badSamples;
        ChangeFunction change;
        bool sideChainSound = false;
    };

    void PrintTo(const CStreamsCase& c, std::ostream* os)
    {
        *os << c.name;
    }

    void NoChange(CCoreFixture&, int) {}

    // One band, then three (a layout fade), then one again.
    void BandCountChanges(CCoreFixture& fixture, int block)
    {
        if (block == 6)
            fixture.SetBands(3);
        if (block == 20)
            fixture.SetBands(1);
        fixture.Apply();
    }

    // Band 0 muted and back (the mute fade on its outputs), then bypassed and back.
    void SwitchChanges(CCoreFixture& fixture, int block)
    {
        if (block == 4)
            fixture.SetSwitches(0, false, true, false);
        if (block == 12)
            fixture.SetSwitches(0, false, false, false);
        if (block == 18)
            fixture.SetSwitches(0, true, false, false);
        if (block == 26)
            fixture.SetSwitches(0, false, false, false);
        fixture.Apply();
    }

    // Every band filter bypassed and back, as the core's bypass does it.
    void BypassChanges(CCoreFixture& fixture, int block)
    {
        if (block == 5)
            fixture.m_core->SetBypassed(true);
        if (block == 15)
            fixture.m_core->SetBypassed(false);
    }

    // A new set-up while the sound goes on, and one after an Uninit.
    void SetUps(CCoreFixture& fixture, int block)
    {
        if (block == 8)
            fixture.Init(kRate, fixture.InputsCount() == 1 ? CMixerChannel::kMono : CMixerChannel::kMonoSideChain,
                         kMaxBlock);
        if (block == 16)
        {
            fixture.m_core->Uninit();
            fixture.Init(kRate, fixture.InputsCount() == 1 ? CMixerChannel::kMono : CMixerChannel::kMonoSideChain,
                         kMaxBlock);
        }
    }

    std::vector<float> Render(const CStreamsCase& c, ELayout layout)
    {
        CCoreFixture fixture(kRate, c.configuration, kMaxBlock);
        fixture.SetBands(c.bands);
        fixture.SetGain(0, -3.0);
        fixture.SetGain(1, 4.0);
        fixture.Apply();
        CBuffers buffers(layout, fixture.InputsCount(), Signal(c.badSamples), c.sideChainSound);
        int block = 0;
        for (int first = 0; first < kLength; ++block)
        {
            c.change(fixture, block);
            const int count = std::min(c.lengths[static_cast<std::size_t>(block) % c.lengths.size()], kLength - first);
            buffers.Run(*fixture.m_core, first, count);
            first += count;
        }
        return buffers.Output();
    }

    const CStreamsCase kStreamsCases[] = {
        {"OneBand", CMixerChannel::kMonoSideChain, 1, {64}, false, &NoChange},
        {"OneBandWithoutSideChain", CMixerChannel::kMono, 1, {64}, false, &NoChange},
        {"OneBandBlockLengths", CMixerChannel::kMonoSideChain, 1, {64, 17, 512, 1, 333}, false, &NoChange},
        {"OneBandBadSamplesComeAndGo", CMixerChannel::kMonoSideChain, 1, {64, 100}, true, &NoChange},
        {"TwoBands", CMixerChannel::kMonoSideChain, 2, {64, 511}, false, &NoChange},
        {"SevenBandsBadSamples", CMixerChannel::kMonoSideChain, 7, {128}, true, &NoChange},
        {"BandCountChanges", CMixerChannel::kMonoSideChain, 1, {256}, false, &BandCountChanges},
        {"SwitchesOfOneBand", CMixerChannel::kMonoSideChain, 1, {256}, false, &SwitchChanges},
        {"SwitchesOfTwoBands", CMixerChannel::kMono, 2, {256}, false, &SwitchChanges},
        {"SetUpsAndUninit", CMixerChannel::kMonoSideChain, 1, {64, 300}, true, &SetUps},
        {"Bypass", CMixerChannel::kMonoSideChain, 1, {128}, false, &BypassChanges},
        {"SideChainConnected", CMixerChannel::kMonoSideChain, 1, {64, 200}, true, &NoChange, true},
        {"SideChainConnectedTwoBands", CMixerChannel::kMonoSideChain, 2, {64}, false, &NoChange, true},
    };

    class ZarveloCoreStreamsTest : public ::testing::TestWithParam<CStreamsCase>
    {};

    // Whether the core reads the host's buffers and writes into them, or copies through its work streams, the
    // samples that come out are the same, bit for bit, through every change of what decides it.
    TEST_P(ZarveloCoreStreamsTest, TheOutputIsTheSameWhereverTheStreamsLie)
    {
        const CStreamsCase& c = GetParam();
        const std::vector<float> reference = Render(c, ELayout::kInterleaved);
        for (const ELayout layout : {ELayout::kSeparate, ELayout::kInPlace})
        {
            SCOPED_TRACE(layout == ELayout::kSeparate ? "separate" : "in place");
            const std::vector<float> output = Render(c, layout);
            int differing = 0;
            int first = -1;
            for (std::size_t i = 0; i < output.size(); ++i)
            {
                // Bitwise: -0.0 and +0.0 differ.
                if (std::bit_cast<std::uint32_t>(output[i]) != std::bit_cast<std::uint32_t>(reference[i]))
                {
                    ++differing;
                    if (first < 0)
                        first = static_cast<int>(i);
                }
            }
            EXPECT_EQ(differing, 0) << "first at sample " << first;
        }
        // The render is sound, not silence.
        double energy = 0.0;
        for (std::size_t i = 0; i < 2000; ++i)
            energy += static_cast<double>(reference[i]) * reference[i];
        EXPECT_GT(energy, 1.0);
    }

    INSTANTIATE_TEST_SUITE_P(Table, ZarveloCoreStreamsTest, ::testing::ValuesIn(kStreamsCases),
                             [](const ::testing::TestParamInfo<CStreamsCase>& info) { return info.param.name; });
} // namespace ZarveloCoreStreamsTest
