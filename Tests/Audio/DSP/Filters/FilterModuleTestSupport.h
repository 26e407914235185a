#pragma once

// What the tests of the filter modules (biquads, Butterworth cascades, IIR comb) share: every module under test
// by name, its impulse response after a clean start, spectra of responses, and a variations record with as many
// step entries as a test wants.

#include "Audio/DSP/Filters/ModuleTestHarness.h"

#include "Pellam/Audio/DSP/CAudioStream.h"
#include "Pellam/Audio/DSP/CAudioStreams.h"
#include "Pellam/Audio/DSP/CDynamicParamsValues.h"
#include "Pellam/Audio/DSP/CFilterProperties.h"
#include "Pellam/Audio/DSP/FFT.h"
#include "Pellam/Audio/DSP/FilterPropertiesUtils.h"
#include "Pellam/Audio/DSP/Filters/CBandFilter.h"
#include "Pellam/Audio/DSP/Filters/CButterworthAllPassFilter.h"
#include "Pellam/Audio/DSP/Filters/CButterworthHighPassFilter.h"
#include "Pellam/Audio/DSP/Filters/CButterworthLowPassFilter.h"
#include "Pellam/Audio/DSP/Filters/CCombFilterIIR.h"
#include "Pellam/Audio/DSP/Filters/CHighShelfFilter.h"
#include "Pellam/Audio/DSP/Filters/CLowShelfFilter.h"
#include "Pellam/Audio/DSP/Filters/CPeakFilter.h"
#include "Pellam/Audio/DSP/Filters/CPhaseShifter.h"
#include "Pellam/Audio/DSP/Filters/CResonantHighPassFilter.h"
#include "Pellam/Audio/DSP/Filters/CResonantLowPassFilter.h"
#include "Pellam/Audio/DSP/Filters/CSimpleMultiModeFilter.h"
#include "Pellam/Audio/DSP/IConstFilterPropertiesVariations.h"
#include "Pellam/Audio/DSP/IFilter.h"
#include "Pellam/DataModel/IConstParamInfo.h"
#include "Pellam/DataModel/IParamValueToText.h"
#include "Pellam/Math/IFunction.h"

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace FilterModuleTestSupport
{
    namespace DSP = Pellam::Audio::DSP;
    namespace Filters = Pellam::Audio::DSP::Filters;
    using ModuleTest::CSignal;
    using ModuleTest::CSignals;

    inline constexpr double kPi = 3.141592653589793;
    // The Butterworth modules under test run up to this order.
    inline constexpr int kButterworthMaxOrder = 8;

    // --- The modules ---

    enum class EFamily
    {
        kBiquad,
        kButterworth,
        kComb,
        // Biquads of three parameters: the first two are swept, the ringing values set all three.
        kThreeParams
    };

    struct CModuleKind
    {
        const char* name;
        EFamily family;
        std::function<std::unique_ptr<DSP::IFilter>(int channels)> make;
    };

    inline void PrintTo(const CModuleKind& kind, std::ostream* os)
    {
        *os << kind.name;
    }

    template <class M> std::unique_ptr<DSP::IFilter> MakeBiquad(int channels)
    {
        Filters::CBiquadFilter::Create create;
        create.channelsCount = channels;
        return std::make_unique<M>(create);
    }

    template <class M> std::unique_ptr<DSP::IFilter> MakeButterworth(int channels)
    {
        Filters::CButterworthFilter::Create create;
        create.channelsCount = channels;
        create.maxOrder = kButterworthMaxOrder;
        return std::make_unique<M>(create);
    }

    inline std::unique_ptr<DSP::IFilter> MakeComb(int channels)
    {
        Filters::CCombFilterIIR::Config config;
        config.channelsCount = channels;
        return std::make_unique<Filters::CCombFilterIIR>(config);
    }

    inline const std::vector<CModuleKind>& ModuleKinds()
    {
        static const std::vector<CModuleKind> kinds = {
            {"band-pass", EFamily::kBiquad, MakeBiquad<Filters::CBandFilter>},
            {"resonant low-pass", EFamily::kBiquad, MakeBiquad<Filters::CResonantLowPassFilter>},
            {"resonant high-pass", EFamily::kBiquad, MakeBiquad<Filters::CResonantHighPassFilter>},
            {"high shelf", EFamily::kBiquad, MakeBiquad<Filters::CHighShelfFilter>},
            {"low shelf", EFamily::kBiquad, MakeBiquad<Filters::CLowShelfFilter>},
            {"peak", EFamily::kThreeParams, MakeBiquad<Filters::CPeakFilter>},
            {"multimode", EFamily::kThreeParams, MakeBiquad<Filters::CSimpleMultiModeFilter>},
            {"Butterworth low-pass", EFamily::kButterworth, MakeButterworth<Filters::CButterworthLowPassFilter>},
            {"Butterworth high-pass", EFamily::kButterworth, MakeButterworth<Filters::CButterworthHighPassFilter>},
            {"Butterworth all-pass", EFamily::kButterworth, MakeButterworth<Filters::CButterworthAllPassFilter>},
            {"phase shifter", EFamily::kButterworth,
             [](int channels) { return std::unique_ptr<DSP::IFilter>(std::make_unique<CPhaseShifter>(channels)); }},
            {"comb IIR", EFamily::kComb, MakeComb}};
        return kinds;
    }

    inline const CModuleKind& FindKind(const std::string& name)
    {
        for (const CModuleKind& kind : ModuleKinds())
            if (name == kind.name)
                return kind;
        throw std::invalid_argument(name);
    }

    // --- Driving ---

    // The values as a jump applied straight to the module, between blocks.
    inline void SetParams(DSP::IFilter& module, const std::vector<double>& values)
    {
        DSP::CFilterProperties properties;
        properties.SetupFromFilter(module);
        for (std::size_t i = 0; i < values.size(); ++i)
            properties.GetParamsValues().SetValue(static_cast<int>(i), values[i]);
        module.SetInputProperties(properties);
    }

    // Init at the rate (defaults applied), the values, then a reset: memories cleared and the comb's delay on its
    // target.
    inline void Start(DSP::IFilter& module, double sampleRate, const std::vector<double>& values, int inputsCount = -1,
                      int outputsCount = -1)
    {
        DSP::CProcessingSettings settings;
        settings.maxBlockSize = 4096;
        settings.maxVariationsCount = 1;
        settings.inputsCount = inputsCount;
        settings.outputsCount = outputsCount;
        module.Init(sampleRate, settings);
        SetParams(module, values);
        module.Reset();
    }

    // The first length samples of the response of channel 0 to a unit impulse, from a clean start.
    inline CSignal ImpulseResponse(DSP::IFilter& module, double sampleRate, const std::vector<double>& values,
                                   int length)
    {
        ModuleTest::CModuleHarness harness(module);
        harness.Init(sampleRate, 4096);
        for (std::size_t i = 0; i < values.size(); ++i)
            harness.SetParam(static_cast<int>(i), values[i]);
        harness.Process({ModuleTest::Silence(1)});
        module.Reset();
        return harness.Process({ModuleTest::Impulse(length, 0)})[0];
    }

    // --- Spectra ---

    // Bins 0 to size / 2 of the discrete Fourier transform (e^(-i·2π·kn/size)) of the signal, zero-padded or cut
    // to size, a power of two.
    inline std::vector<std::complex<double>> Spectrum(const CSignal& signal, int size)
    {
        std::vector<double> data(static_cast<std::size_t>(size), 0.0);
        for (std::size_t n = 0; n < data.size() && n < signal.size(); ++n)
            data[n] = signal[n];
        std::vector<int> work(static_cast<std::size_t>(2 + std::sqrt(size / 2.0) + 1), 0);
        std::vector<double> table(static_cast<std::size_t>(size / 2), 0.0);
        DSP::Algorithm::RealFFT(size, 1, data.data(), work.data(), table.data());
        std::vector<std::complex<double>> bins(static_cast<std::size_t>(size / 2 + 1));
        bins[0] = data[0];
        bins[static_cast<std::size_t>(size / 2)] = data[1];
        for (int k = 1; k < size / 2; ++k)
            bins[static_cast<std::size_t>(k)] = std::complex<double>(data[2 * k], -data[2 * k + 1]);
        return bins;
    }

    // The transform of the signal at one frequency, summed directly.
    inline std::complex<double> TransformAt(const CSignal& signal, double frequency, double sampleRate)
    {
        const double step = -2.0 * kPi * frequency / sampleRate;
        std::complex<double> sum = 0.0;
        for (std::size_t n = 0; n < signal.size(); ++n)
        {
            if (signal[n] != 0.0f)
                sum += static_cast<double>(signal[n]) * std::polar(1.0, step * static_cast<double>(n));
        }
        return sum;
    }

    inline double TodB(double gain)
    {
        return 20.0 * std::log10(gain);
    }

    // The phase of the bins from 0 to last, unwrapped bin by bin, in degrees.
    inline double UnwrappedPhase(const std::vector<std::complex<double>>& bins, int last)
    {
        double phase = std::arg(bins[0]);
        for (int k = 1; k <= last; ++k)
        {
            double step = std::arg(bins[static_cast<std::size_t>(k)]) - std::arg(bins[static_cast<std::size_t>(k - 1)]);
            step -= 2.0 * kPi * std::round(step / (2.0 * kPi));
            phase += step;
        }
        return phase * 180.0 / kPi;
    }

    // --- Descriptions ---

    inline std::string ToText(const Pellam::DataModel::Objects::IConstParamInfo& info, double value)
    {
        char* text = nullptr;
        info.GetValueToText()->ToText(value, text);
        const std::string result = text != nullptr ? text : "<null>";
        delete[] text;
        return result;
    }

    inline std::string Unit(const Pellam::DataModel::Objects::IConstParamInfo& info)
    {
        return info.GetUnit() != nullptr ? info.GetUnit() : "";
    }

    // --- Samples ---

    inline bool IsSubnormal(float value)
    {
        std::uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        return (bits & 0x7F800000u) == 0 && (bits & 0x007FFFFFu) != 0;
    }

    // What the modules' double results become in a float stream: zero exponent bits are written as +0.0.
    inline float ToStream(double value)
    {
        const float sample = static_cast<float>(value);
        return IsSubnormal(sample) ? 0.0f : sample;
    }

    // A double too small to keep (exponent field 0 or 1) as 0, as the recursions flush.
    inline double Flush(double value)
    {
        return std::fabs(value) < std::ldexp(1.0, -1021) ? 0.0 : value;
    }

    // --- Variations ---

    // A block's values as the module's owner hands them over, with any number of step entries (the owner's own
    // record makes at most one): start values, end values and entries k = 1, 2, ... of per-sample differences.
    class CTestVariations : public DSP::IConstFilterPropertiesVariations
    {
    public:
        explicit CTestVariations(const DSP::IFilter& module)
        {
            m_start.SetupFromFilter(module);
            m_start.ClearDirtyFlags();
            m_end.SetupFromFilter(module);
            m_end.ClearDirtyFlags();
        }

        // Values flagged as changed.
        static void Set(DSP::CFilterProperties& properties, const std::vector<double>& values)
        {
            properties.ClearDirtyFlags();
            for (std::size_t i = 0; i < values.size(); ++i)
            {
                properties.GetParamsValues().SetValue(static_cast<int>(i), values[i]);
                properties.GetDirtyFlags(DSP::kParams).GetItem(static_cast<int>(i)).SetDirty();
            }
        }

        void SetEntries(const std::vector<std::vector<double>>& entries)
        {
            m_entries.m_Elements.SetCount(static_cast<int>(entries.size()), false);
            for (std::size_t k = 0; k < entries.size(); ++k)
            {
                DSP::CDynamicParamsValues& entry = m_entries.m_Elements[static_cast<int>(k)];
                entry.SetCount(static_cast<int>(entries[k].size()));
                for (std::size_t i = 0; i < entries[k].size(); ++i)
                    entry.SetValue(static_cast<int>(i), entries[k][i]);
            }
        }

        const DSP::IConstFilterProperties& GetStartProperties() const override { return m_start; }
        const DSP::IConstFilterProperties& GetEndProperties() const override { return m_end; }
        const Pellam::Containers::IConstVector<Pellam::Containers::IConstValueVector<double>>&
        GetVariations(int kind) const override
        {
            if (kind == DSP::kParams)
                return m_entries;
            return m_none;
        }

        DSP::CFilterProperties m_start;
        DSP::CFilterProperties m_end;
        DSP::CVariationEntries m_entries;
        DSP::CVariationEntries m_none;
    };

    // Runs one block of the channels' samples first .. first + count - 1 through the module with the variations.
    inline void RunBlock(DSP::IFilter& module, PellamTest::CTestChannels& inputs, PellamTest::CTestChannels& outputs,
                         int first, int count, const DSP::IConstFilterPropertiesVariations* variations)
    {
        inputs.View(first, count);
        outputs.View(first, count);
        DSP::CProcessContext context;
        context.inputs = &inputs.GetStreams();
        context.outputs = &outputs.GetStreams();
        context.samplesCount = count;
        context.variations = variations;
        module.Process(context);
    }

    // Runs one block of the channels (all as long as the first) through the module with their samples
    // interleaved in one array, as a host with frame-ordered buffers hands them over, with the variations.
    inline CSignals RunInterleaved(DSP::IFilter& module, const CSignals& input,
                                   const DSP::IConstFilterPropertiesVariations* variations = nullptr)
    {
        const int channels = static_cast<int>(input.size());
        const int samplesCount = static_cast<int>(input[0].size());
        std::vector<float> inFrames(static_cast<std::size_t>(channels * samplesCount));
        std::vector<float> outFrames(inFrames.size(), 0.0f);
        std::vector<DSP::CAudioStream> inStreams;
        std::vector<DSP::CAudioStream> outStreams;
        inStreams.reserve(static_cast<std::size_t>(channels));
        outStreams.reserve(static_cast<std::size_t>(channels));
        for (int c = 0; c < channels; ++c)
        {
            for (int n = 0; n < samplesCount; ++n)
                inFrames[static_cast<std::size_t>(n * channels + c)] = input[c][n];
            inStreams.emplace_back(inFrames.data(), samplesCount, c, channels);
            outStreams.emplace_back(outFrames.data(), samplesCount, c, channels);
        }
        DSP::CAudioStreams inputs(channels, inStreams.data(), false);
        DSP::CAudioStreams outputs(channels, outStreams.data(), false);
        DSP::CProcessContext context;
        context.inputs = &inputs;
        context.outputs = &outputs;
        context.samplesCount = samplesCount;
        context.variations = variations;
        module.Process(context);

        CSignals output(static_cast<std::size_t>(channels), CSignal(static_cast<std::size_t>(samplesCount)));
        for (int c = 0; c < channels; ++c)
            for (int n = 0; n < samplesCount; ++n)
                output[c][n] = outFrames[static_cast<std::size_t>(n * channels + c)];
        return output;
    }

    // Runs one block of the channels through the module on separate contiguous arrays, with the variations.
    inline CSignals RunContiguous(DSP::IFilter& module, const CSignals& input,
                                  const DSP::IConstFilterPropertiesVariations* variations = nullptr)
    {
        const int channels = static_cast<int>(input.size());
        const int samplesCount = static_cast<int>(input[0].size());
        PellamTest::CTestChannels in(channels, samplesCount);
        PellamTest::CTestChannels out(channels, samplesCount);
        for (int c = 0; c < channels; ++c)
            in[c] = input[c];
        RunBlock(module, in, out, 0, samplesCount, variations);
        CSignals output;
        for (int c = 0; c < channels; ++c)
            output.push_back(out[c]);
        return output;
    }

    // Two channels of noise through a module of the kind in blocks that ramp from the start values by the
    // per-sample steps (one or two levels) and back again, once on contiguous arrays and once interleaved, which
    // takes the frame processor's path: the outputs of both, block after block.
    inline std::pair<CSignals, CSignals> RunRampBothWays(const std::string& kind, const std::vector<double>& start,
                                                         const std::vector<std::vector<double>>& steps)
    {
        constexpr int kBlock = 300;
        std::unique_ptr<DSP::IFilter> contiguous = FindKind(kind).make(2);
        Start(*contiguous, 44100.0, start);
        std::unique_ptr<DSP::IFilter> interleaved(contiguous->Clone());
        std::pair<CSignals, CSignals> outputs;
        std::vector<double> from = start;
        for (int block = 0; block < 4; ++block)
        {
            // Up, then back down along the same steps.
            const double sign = block % 2 == 0 ? 1.0 : -1.0;
            std::vector<std::vector<double>> entries = steps;
            for (std::vector<double>& entry : entries)
                for (double& step : entry)
                    step *= sign;
            std::vector<double> to = from;
            for (std::size_t i = 0; i < to.size() && i < entries[0].size(); ++i)
                to[i] += kBlock * entries[0][i];
            CTestVariations variations(*contiguous);
            CTestVariations::Set(variations.m_start, from);
            CTestVariations::Set(variations.m_end, to);
            variations.SetEntries(entries);
            const CSignals input = {ModuleTest::Noise(kBlock, 60 + block), ModuleTest::Noise(kBlock, 70 + block)};
            for (const CSignal& channel : RunContiguous(*contiguous, input, &variations))
                outputs.first.push_back(channel);
            for (const CSignal& channel : RunInterleaved(*interleaved, input, &variations))
                outputs.second.push_back(channel);
            from = to;
        }
        return outputs;
    }
} // namespace FilterModuleTestSupport
