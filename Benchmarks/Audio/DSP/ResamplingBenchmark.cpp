// Resampling 10 s of audio at medium quality (what every caller asks for), beside the same conversion done by
// calling libsamplerate directly into a buffer made once: the ratio shows what ResampleAudioData adds (the result's
// allocation, the layout checks, the copy of strided data). items_per_second counts input frames.
//
// Arguments: source rate, target rate, channels, layout (0 one array per channel, 1 one interleaved block).

#include "Pellam/Audio/DSP/AudioFiles.h"
#include "Pellam/Audio/DSP/CAudioData.h"

#include <benchmark/benchmark.h>
#include <samplerate.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace ResamplingBenchmark
{
    using Pellam::Audio::DSP::CAudioData;
    using Pellam::Audio::DSP::CAudioStream;

    // Sets the input length: 441000 frames at 44100, 480000 at 48000.
    constexpr double kSeconds = 10.0;

    // A barrier with a single operand alternative (the library's DoNotOptimize has two, which GCC mishandles at -O3).
    template <class T> inline void Use(const T& value)
    {
        // The empty instruction emits nothing, but naming the value as an input forces it to be
        // computed. The memory clobber makes the compiler assume memory is read here, so passing a
        // buffer pointer also keeps the samples written behind it.
        asm volatile("" : : "g"(value) : "memory");
    }

    struct Setup
    {
        double from;
        double to;
        int channels;
        bool interleaved;
        // Frames per channel, not floats in total: an interleaved block holds frames * channels
        // floats.
        int frames;
    };

    // The range indexes must follow the order in which Cases passes its arguments.
    Setup SetupOf(const benchmark::State& state)
    {
        Setup setup;
        setup.from = static_cast<double>(state.range(0));
        setup.to = static_cast<double>(state.range(1));
        setup.channels = static_cast<int>(state.range(2));
        setup.interleaved = state.range(3) != 0;
        setup.frames = static_cast<int>(setup.from * kSeconds);
        return setup;
    }

    float Signal(int channel, int frame, double rate)
    {
        // Each channel gets its own tone at half of full scale, 440 Hz for channel 0 and 880 Hz
        // for channel 1. The product starts with a double, so a large frame number cannot overflow
        // an int.
        return static_cast<float>(0.5 * std::sin(2.0 * 3.14159265358979 * 440.0 * (channel + 1) * frame / rate));
    }

    std::unique_ptr<CAudioData> MakeData(const Setup& setup)
    {
        auto data = std::make_unique<CAudioData>();
        data->m_sampleRate = setup.from;
        data->m_samplesCount = setup.frames;
        data->SetChannelsCount(setup.channels);
        const auto frames = static_cast<std::size_t>(setup.frames);
        // Null for separate channels; the loop then allocates one array for each.
        float* block = setup.interleaved ? new float[frames * static_cast<std::size_t>(setup.channels)] : nullptr;
        for (int c = 0; c < setup.channels; ++c)
        {
            CAudioStream& stream = data->m_channels[c];
            stream.m_buffer = setup.interleaved ? block : new float[frames];
            // Interleaved streams all point to the same block, so only channel 0 is marked as its
            // owner; separate arrays are each owned by their stream.
            stream.m_ownsBuffer = !setup.interleaved || c == 0;
            // Sample i lies at offset + i * stride: in interleaved stereo, frame 3 of channel 1 is
            // at 1 + 3 * 2 = 7.
            stream.m_offset = setup.interleaved ? c : 0;
            stream.m_stride = setup.interleaved ? setup.channels : 1;
            stream.m_samplesCount = setup.frames;
            for (int i = 0; i < setup.frames; ++i)
                stream.m_buffer[stream.m_offset + i * stream.m_stride] = Signal(c, i, setup.from);
        }
        return data;
    }

    void Report(benchmark::State& state, const Setup& setup)
    {
        // Channels are not multiplied in, so a stereo case counts the same items as a mono one of
        // equal length.
        state.SetItemsProcessed(state.iterations() * setup.frames);
    }

    void BM_ResampleAudioData(benchmark::State& state)
    {
        const Setup setup = SetupOf(state);
        const auto source = MakeData(setup);
        for (auto _ : state)
        {
            // The caller owns the returned object. It is freed at the end of each pass, so the
            // timing includes both its allocation and its release.
            std::unique_ptr<CAudioData> result(Pellam::Audio::DSP::ResampleAudioData(*source, setup.to, 1));
            if (result == nullptr)
            {
                state.SkipWithError("conversion failed");
                // Leaves before the null result is dereferenced below.
                break;
            }
            Use(result->m_channels[0].m_buffer);
        }
        Report(state, setup);
    }

    // The same conversions straight through libsamplerate: one call over the block, or one per channel.
    void BM_SrcSimple(benchmark::State& state)
    {
        const Setup setup = SetupOf(state);
        const auto source = MakeData(setup);
        // The product is a double, and adding 0.5 before the cast rounds to nearest, so a quotient
        // just under a whole number loses no frame. From 44100 to 48000, 441000 frames become
        // 480000.
        const auto outputFrames = static_cast<long>(setup.frames * setup.to / setup.from + 0.5);
        std::vector<float> output(static_cast<std::size_t>(outputFrames) * static_cast<std::size_t>(setup.channels));
        for (auto _ : state)
        {
            const int calls = setup.interleaved ? 1 : setup.channels;
            for (int call = 0; call < calls; ++call)
            {
                SRC_DATA conversion = {};
                // Passing the bare buffer works because the data is either one array with stride 1
                // or the whole block, which starts at channel 0.
                conversion.data_in = source->m_channels[call].m_buffer;
                // Separate channels are written one after another: going to 48000, channel 1
                // starts at float 480000. The interleaved case has only call 0 and fills the
                // buffer from its start.
                conversion.data_out =
                    output.data() + static_cast<std::size_t>(call) * static_cast<std::size_t>(outputFrames);
                conversion.input_frames = setup.frames;
                conversion.output_frames = outputFrames;
                // Output rate over input rate, about 1.088 from 44100 to 48000.
                conversion.src_ratio = setup.to / setup.from;
                if (src_simple(&conversion, SRC_SINC_MEDIUM_QUALITY, setup.interleaved ? setup.channels : 1) != 0)
                {
                    state.SkipWithError("conversion failed");
                    break;
                }
            }
            Use(output.data());
        }
        Report(state, setup);
    }

    // Shared by both benchmarks, so every case of one has its counterpart in the other.
    void Cases(benchmark::internal::Benchmark* benchmark)
    {
        benchmark->ArgNames({"from", "to", "channels", "interleaved"});
        for (const auto& rates : {std::pair{44100, 48000}, std::pair{48000, 44100}})
        {
            // Mono runs in one layout only, since with one channel the interleaved form also has
            // offset 0 and stride 1.
            benchmark->Args({rates.first, rates.second, 1, 0});
            benchmark->Args({rates.first, rates.second, 2, 0});
            benchmark->Args({rates.first, rates.second, 2, 1});
        }
        benchmark->Unit(benchmark::kMillisecond);
    }

    BENCHMARK(BM_ResampleAudioData)->Apply(Cases);
    BENCHMARK(BM_SrcSimple)->Apply(Cases);
} // namespace ResamplingBenchmark
