// The biquad and Butterworth modules driven through IFilter::Process beside a bare direct-form loop over float
// arrays running the same sections with the same coefficients ("<case>/Module/<channels>/<block>" right above
// "<case>/Loop/<channels>/<block>"; "per_sample" is the time per sample, channel and second-order section).
//
// - BandPass: the band-pass module at fixed settings; its loop the section alone.
// - BandPassRamp: every block ramps frequency and bandwidth as the plug-in core hands them over, so the module
//   designs before every sample; its loop recomputes the same coefficients from the same linear ramps.
// - Butterworth8: the low-pass cascade at order 8 (four sections) at fixed settings, and ramping its frequency.

#include "Audio/DSP/ModuleBenchmarkSupport.h"

#include "Pellam/Audio/DSP/CAudioStreams.h"
#include "Pellam/Audio/DSP/CFilterProperties.h"
#include "Pellam/Audio/DSP/CFilterPropertiesVariations.h"
#include "Pellam/Audio/DSP/CProcessContext.h"
#include "Pellam/Audio/DSP/CProcessingSettings.h"
#include "Pellam/Audio/DSP/Filters/CBandFilter.h"
#include "Pellam/Audio/DSP/Filters/CButterworthLowPassFilter.h"
#include "Pellam/Math/CBiquadGain.h"
#include "Pellam/Math/CFilterCascadeGainResponse.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace FilterModulesBenchmark
{
    namespace DSP = Pellam::Audio::DSP;
    namespace Filters = Pellam::Audio::DSP::Filters;
    namespace Functions = Pellam::Audio::DSP::Functions;

    using ModuleBenchmarkSupport::FlushDouble;
    using ModuleBenchmarkSupport::FlushFloat;
    using ModuleBenchmarkSupport::kRate;
    using ModuleBenchmarkSupport::Opaque;
    using ModuleBenchmarkSupport::SetCounters;

    constexpr double kTwoPi = 6.283185307179586;
    constexpr int kMaxChannels = 2;

    int Channels(const benchmark::State& state)
    {
        return static_cast<int>(state.range(0));
    }

    int Block(const benchmark::State& state)
    {
        return static_cast<int>(state.range(1));
    }

    // Channels of noise in and out, as the views a host hands over.
    struct CBuffers
    {
        CBuffers(int channels, int samplesCount)
            : in(static_cast<std::size_t>(channels), std::vector<float>(static_cast<std::size_t>(samplesCount))),
              out(static_cast<std::size_t>(channels), std::vector<float>(static_cast<std::size_t>(samplesCount))),
              inputs(inPointers, channels), outputs(outPointers, channels)
        {
            std::uint32_t seed = 7;
            for (int c = 0; c < channels; ++c)
            {
                for (float& sample : in[c])
                {
                    seed = seed * 1664525u + 1013904223u;
                    sample = static_cast<float>(static_cast<int>(seed >> 9) - (1 << 22)) / static_cast<float>(1 << 22);
                }
                inPointers[c] = in[c].data();
                outPointers[c] = out[c].data();
            }
            inputs.SetBuffers(inPointers, samplesCount);
            outputs.SetBuffers(outPointers, samplesCount);
        }

        std::vector<std::vector<float>> in;
        std::vector<std::vector<float>> out;
        float* inPointers[kMaxChannels] = {};
        float* outPointers[kMaxChannels] = {};
        DSP::CAudioStreams inputs;
        DSP::CAudioStreams outputs;
    };

    void Initialise(DSP::IFilter& module, int samplesCount, const std::vector<double>& values)
    {
        DSP::CProcessingSettings settings;
        settings.maxBlockSize = samplesCount;
        settings.maxVariationsCount = 1;
        module.Init(kRate, settings);
        DSP::CFilterProperties properties;
        properties.SetupFromFilter(module);
        for (std::size_t i = 0; i < values.size(); ++i)
            properties.GetParamsValues().SetValue(static_cast<int>(i), values[i]);
        module.SetInputProperties(properties);
    }

    // The variations of one block from one value set to another, as the plug-in core hands them over: start
    // values as the previous block left them (clean), end values changed, one entry of per-sample steps.
    void PrepareRamp(DSP::CFilterPropertiesVariations& variations, const DSP::IFilter& module,
                     const std::vector<double>& from, const std::vector<double>& to, int samplesCount)
    {
        variations.Setup(module, 1);
        for (std::size_t i = 0; i < from.size(); ++i)
        {
            variations.GetStartProperties().GetParamsValues().SetValue(static_cast<int>(i), from[i]);
            variations.GetEndProperties().GetParamsValues().SetValue(static_cast<int>(i), to[i]);
        }
        variations.GetStartProperties().ClearDirtyFlags();
        variations.GetEndProperties().ClearDirtyFlags();
        for (std::size_t i = 0; i < to.size(); ++i)
            variations.GetEndProperties().GetDirtyFlags(DSP::kParams).GetItem(static_cast<int>(i)).SetDirty();
        variations.ComputeVariations(samplesCount, nullptr);
    }

    // The module at constant settings, or, with ramps, moving its parameters between the two value sets block by
    // block. The two blocks' variations are made ahead, so that only the module's own work is timed.
    void RunModule(benchmark::State& state, DSP::IFilter& module, const std::vector<double>& values,
                   const std::vector<double>* other, int sections)
    {
        const int channels = Channels(state);
        const int samplesCount = Block(state);
        CBuffers buffers(channels, samplesCount);
        Initialise(module, samplesCount, values);
        DSP::CFilterPropertiesVariations ramps[2];
        if (other != nullptr)
        {
            PrepareRamp(ramps[0], module, values, *other, samplesCount);
            PrepareRamp(ramps[1], module, *other, values, samplesCount);
        }

        DSP::CProcessContext context;
        context.inputs = &buffers.inputs;
        context.outputs = &buffers.outputs;
        context.samplesCount = samplesCount;
        int next = 0;
        for (auto _ : state)
        {
            if (other != nullptr)
            {
                context.variations = &ramps[next];
                next ^= 1;
            }
            module.Process(context);
            Opaque(buffers.out[0][0]);
        }
        SetCounters(state, static_cast<double>(samplesCount) * channels * sections);
    }

    template <class Loop> void RunLoop(benchmark::State& state, Loop& loop, int sections)
    {
        const int channels = Channels(state);
        const int samplesCount = Block(state);
        CBuffers buffers(channels, samplesCount);
        for (auto _ : state)
        {
            loop(buffers, samplesCount);
            Opaque(buffers.out[0][0]);
        }
        SetCounters(state, static_cast<double>(samplesCount) * channels * sections);
    }

    using CCoefficients = std::array<double, 5>;

    struct CMemory
    {
        double x1 = 0.0;
        double x2 = 0.0;
        double y1 = 0.0;
        double y2 = 0.0;
    };

    inline double Section(const CCoefficients& c, CMemory& m, double x)
    {
        const double y = FlushDouble(c[0] * x + c[1] * m.x1 + c[2] * m.x2 + c[3] * m.y1 + c[4] * m.y2);
        m.x2 = m.x1;
        m.x1 = x;
        m.y2 = m.y1;
        m.y1 = y;
        return y;
    }

    // --- The band-pass at fixed settings: 1 kHz, one octave ---

    const std::vector<double> kBandValues = {1000.0, 1.0};
    const std::vector<double> kBandOther = {4000.0, 0.3};

    CCoefficients BandCoefficients(double w, double h)
    {
        const double alpha = std::sin(w) * h;
        const double g = 1.0 / (1.0 + alpha);
        return {g * alpha, 0.0, -(g * alpha), 2.0 * std::cos(w) * g, (alpha - 1.0) * g};
    }

    void BandPassModule(benchmark::State& state)
    {
        Filters::CBandFilter module(Filters::CBiquadFilter::Create{Channels(state)});
        RunModule(state, module, kBandValues, nullptr, 1);
    }

    struct CBandPassLoop
    {
        // The coefficients the module designs, read from its gain curve.
        CBandPassLoop()
        {
            Filters::CBandFilter module(Filters::CBiquadFilter::Create{1});
            Initialise(module, 64, kBandValues);
            module.UpdateOutputObjects();
            const auto& gain = dynamic_cast<const Functions::CBiquadGain&>(module.GetOutputCurves().GetValue(0));
            coefficients = {gain.m_b0, gain.m_b1, gain.m_b2, gain.m_a1, gain.m_a2};
        }

        [[gnu::noinline]] void operator()(CBuffers& buffers, int count)
        {
            for (std::size_t c = 0; c < buffers.in.size(); ++c)
            {
                const float* in = buffers.in[c].data();
                float* out = buffers.out[c].data();
                CMemory m = memories[c];
                for (int i = 0; i < count; ++i)
                    out[i] = FlushFloat(static_cast<float>(Section(coefficients, m, in[i])));
                memories[c] = m;
            }
        }

        CCoefficients coefficients;
        CMemory memories[kMaxChannels];
    };

    void BandPassLoop(benchmark::State& state)
    {
        CBandPassLoop loop;
        RunLoop(state, loop, 1);
    }

    // --- The band-pass ramping between 1 kHz, one octave and 4 kHz, 0.3 octave, block by block ---

    void BandPassRampModule(benchmark::State& state)
    {
        Filters::CBandFilter module(Filters::CBiquadFilter::Create{Channels(state)});
        RunModule(state, module, kBandValues, &kBandOther, 1);
    }

    struct CBandPassRampLoop
    {
        [[gnu::noinline]] void operator()(CBuffers& buffers, int count)
        {
            const std::vector<double>& from = toOther ? kBandValues : kBandOther;
            const std::vector<double>& to = toOther ? kBandOther : kBandValues;
            toOther = !toOther;
            double w = from[0] * kTwoPi / kRate;
            double h = from[1] * 0.5;
            const double dw = (to[0] - from[0]) / count * kTwoPi / kRate;
            const double dh = (to[1] - from[1]) / count * 0.5;
            const int channels = static_cast<int>(buffers.in.size());
            CCoefficients c = BandCoefficients(w, h);
            for (int i = 0; i < count; ++i)
            {
                for (int ch = 0; ch < channels; ++ch)
                    buffers.out[ch][i] = FlushFloat(static_cast<float>(Section(c, memories[ch], buffers.in[ch][i])));
                w += dw;
                h += dh;
                c = BandCoefficients(w, h);
            }
        }

        bool toOther = true;
        CMemory memories[kMaxChannels];
    };

    void BandPassRampLoop(benchmark::State& state)
    {
        CBandPassRampLoop loop;
        RunLoop(state, loop, 1);
    }

    // --- The Butterworth low-pass at order 8: four sections ---

    constexpr int kOrder = 8;
    constexpr int kSections = kOrder / 2;
    const std::vector<double> kButterworthValues = {2000.0, kOrder};
    const std::vector<double> kButterworthOther = {6000.0, kOrder};

    std::unique_ptr<Filters::CButterworthLowPassFilter> MakeButterworth(int channels)
    {
        Filters::CButterworthFilter::Create create;
        create.channelsCount = channels;
        create.maxOrder = kOrder;
        return std::make_unique<Filters::CButterworthLowPassFilter>(create);
    }

    // The design for w at the order, which the module may ramp as well: the pole angles are computed, not
    // folded into constants.
    std::array<CCoefficients, kSections> ButterworthCoefficients(double w, double order)
    {
        const double s = std::sin(w);
        const double k = std::cos(w);
        const double step = 3.141592653589793 / order;
        std::array<CCoefficients, kSections> sections;
        for (int i = 0; i < kSections; ++i)
        {
            const double alpha = std::sin((i + 0.5) * step) * s;
            const double g = 1.0 / (1.0 + alpha);
            const double b1 = (1.0 - k) * g;
            sections[i] = {b1 * 0.5, b1, b1 * 0.5, 2.0 * k * g, (alpha - 1.0) * g};
        }
        return sections;
    }

    void Butterworth8Module(benchmark::State& state)
    {
        const auto module = MakeButterworth(Channels(state));
        RunModule(state, *module, kButterworthValues, nullptr, kSections);
    }

    struct CButterworthLoop
    {
        explicit CButterworthLoop(bool ramp) : ramp(ramp)
        {
            const auto module = MakeButterworth(1);
            Initialise(*module, 64, kButterworthValues);
            module->UpdateOutputObjects();
            const auto& cascade =
                dynamic_cast<const Functions::CFilterCascadeGainResponse&>(module->GetOutputCurves().GetValue(0));
            for (int i = 0; i < kSections; ++i)
            {
                const Functions::CBiquadGain& gain = cascade.m_Biquads[i];
                coefficients[i] = {gain.m_b0, gain.m_b1, gain.m_b2, gain.m_a1, gain.m_a2};
            }
        }

        [[gnu::noinline]] void operator()(CBuffers& buffers, int count)
        {
            const int channels = static_cast<int>(buffers.in.size());
            if (!ramp)
            {
                // Coefficients and memories in locals for the block, as a hand-written loop keeps them.
                const std::array<CCoefficients, kSections> c = coefficients;
                for (int ch = 0; ch < channels; ++ch)
                {
                    const float* in = buffers.in[ch].data();
                    float* out = buffers.out[ch].data();
                    CMemory m[kSections];
                    for (int s = 0; s < kSections; ++s)
                        m[s] = memories[ch][s];
                    for (int i = 0; i < count; ++i)
                    {
                        double x = in[i];
                        for (int s = 0; s < kSections; ++s)
                            x = Section(c[s], m[s], x);
                        out[i] = FlushFloat(static_cast<float>(x));
                    }
                    for (int s = 0; s < kSections; ++s)
                        memories[ch][s] = m[s];
                }
                return;
            }
            const std::vector<double>& from = toOther ? kButterworthValues : kButterworthOther;
            const std::vector<double>& to = toOther ? kButterworthOther : kButterworthValues;
            toOther = !toOther;
            double w = from[0] * kTwoPi / kRate;
            const double dw = (to[0] - from[0]) / count * kTwoPi / kRate;
            double order = kOrder;
            Opaque(order);
            coefficients = ButterworthCoefficients(w, order);
            for (int i = 0; i < count; ++i)
            {
                for (int ch = 0; ch < channels; ++ch)
                {
                    double x = buffers.in[ch][i];
                    for (int s = 0; s < kSections; ++s)
                        x = Section(coefficients[s], memories[ch][s], x);
                    buffers.out[ch][i] = FlushFloat(static_cast<float>(x));
                }
                w += dw;
                coefficients = ButterworthCoefficients(w, order);
            }
        }

        bool ramp;
        bool toOther = true;
        std::array<CCoefficients, kSections> coefficients;
        CMemory memories[kMaxChannels][kSections];
    };

    void Butterworth8Loop(benchmark::State& state)
    {
        CButterworthLoop loop(false);
        RunLoop(state, loop, kSections);
    }

    void Butterworth8RampModule(benchmark::State& state)
    {
        const auto module = MakeButterworth(Channels(state));
        RunModule(state, *module, kButterworthValues, &kButterworthOther, kSections);
    }

    void Butterworth8RampLoop(benchmark::State& state)
    {
        CButterworthLoop loop(true);
        RunLoop(state, loop, kSections);
    }

    void Sizes(benchmark::internal::Benchmark* benchmark)
    {
        benchmark->ArgNames({"channels", "block"});
        for (const int channels : {1, 2})
            for (const int block : {64, 512})
                benchmark->Args({channels, block});
    }
} // namespace FilterModulesBenchmark

BENCHMARK(FilterModulesBenchmark::BandPassModule)->Name("BandPass/Module")->Apply(FilterModulesBenchmark::Sizes);
BENCHMARK(FilterModulesBenchmark::BandPassLoop)->Name("BandPass/Loop")->Apply(FilterModulesBenchmark::Sizes);
BENCHMARK(FilterModulesBenchmark::BandPassRampModule)
    ->Name("BandPassRamp/Module")
    ->Apply(FilterModulesBenchmark::Sizes);
BENCHMARK(FilterModulesBenchmark::BandPassRampLoop)->Name("BandPassRamp/Loop")->Apply(FilterModulesBenchmark::Sizes);
BENCHMARK(FilterModulesBenchmark::Butterworth8Module)
    ->Name("Butterworth8/Module")
    ->Apply(FilterModulesBenchmark::Sizes);
BENCHMARK(FilterModulesBenchmark::Butterworth8Loop)->Name("Butterworth8/Loop")->Apply(FilterModulesBenchmark::Sizes);
BENCHMARK(FilterModulesBenchmark::Butterworth8RampModule)
    ->Name("Butterworth8Ramp/Module")
    ->Apply(FilterModulesBenchmark::Sizes);
BENCHMARK(FilterModulesBenchmark::Butterworth8RampLoop)
    ->Name("Butterworth8Ramp/Loop")
    ->Apply(FilterModulesBenchmark::Sizes);
