// The output stage's modules and their neighbours, each driven through IFilter::Process on two channels beside a
// bare loop doing the same arithmetic on float arrays ("<module>/Module/<block>" right above "<module>/Loop/<block>";
// "per_sample" is the time per sample and channel). Settings are constant: no block ramps.
//
// The spectrum engine's ProcessSample at N = 2048 beside the same framing (window, overlapping frames, power
// smoothing) around FFTW's real transform, planned once with FFTW_MEASURE ("Analyzer/<frames>/Pellam" above
// ".../FFTW"; "per_sample" is the time per input sample).

#include "Audio/DSP/ModuleBenchmarkSupport.h"

#include "Pellam/Audio/DSP/Algorithm/TFFTAnalyzer.h"
#include "Pellam/Audio/DSP/CAudioStreams.h"
#include "Pellam/Audio/DSP/CFilterProperties.h"
#include "Pellam/Audio/DSP/CProcessContext.h"
#include "Pellam/Audio/DSP/CProcessingSettings.h"
#include "Pellam/Audio/DSP/Filters/CGain.h"
#include "Pellam/Audio/DSP/Filters/CLevel.h"
#include "Pellam/Audio/DSP/Filters/CMSEncoder.h"
#include "Pellam/Audio/DSP/Filters/CSimplePan.h"
#include "Pellam/Audio/DSP/Filters/CSimpleStereoStrip.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <numbers>
#include <vector>

namespace OutputStageBenchmark
{
    namespace DSP = Pellam::Audio::DSP;
    namespace Filters = Pellam::Audio::DSP::Filters;

    using ModuleBenchmarkSupport::FlushDouble;
    using ModuleBenchmarkSupport::FlushFloat;
    using ModuleBenchmarkSupport::kChannels;
    using ModuleBenchmarkSupport::Opaque;
    using ModuleBenchmarkSupport::RunLoop;
    using ModuleBenchmarkSupport::RunModule;
    using ModuleBenchmarkSupport::SetCounters;

    // --- Gain: every sample times a float gain, flushed ---

    [[gnu::noinline]] void GainLoop(const float* inL, const float* inR, float* outL, float* outR, int count)
    {
        const float gain = static_cast<float>(std::pow(10.0, -6.0 / 20.0));
        for (int i = 0; i < count; ++i)
            outL[i] = FlushFloat(inL[i] * gain);
        for (int i = 0; i < count; ++i)
            outR[i] = FlushFloat(inR[i] * gain);
    }

    void OutputStageGainModule(benchmark::State& state)
    {
        Filters::CGain::Create create;
        create.channelsCount = kChannels;
        Filters::CGain module(create);
        RunModule(state, module, {-6.0});
    }

    void OutputStageGainLoop(benchmark::State& state)
    {
        RunLoop(state, GainLoop);
    }

    // --- Level: every sample times a double gain, narrowed and flushed ---

    [[gnu::noinline]] void LevelLoop(const float* inL, const float* inR, float* outL, float* outR, int count)
    {
        const double level = 70.0 * 0.009999999776482582;
        const double gain = level * level;
        for (int i = 0; i < count; ++i)
            outL[i] = FlushFloat(static_cast<float>(inL[i] * gain));
        for (int i = 0; i < count; ++i)
            outR[i] = FlushFloat(static_cast<float>(inR[i] * gain));
    }

    void OutputStageLevelModule(benchmark::State& state)
    {
        Filters::CLevel module(kChannels);
        RunModule(state, module, {70.0});
    }

    void OutputStageLevelLoop(benchmark::State& state)
    {
        RunLoop(state, LevelLoop);
    }

    // --- Pan: left and right by their own float gains, flushed ---

    [[gnu::noinline]] void PanLoop(const float* inL, const float* inR, float* outL, float* outR, int count)
    {
        const float left = 1.0f / 3.0f;
        const float right = 1.0f;
        for (int i = 0; i < count; ++i)
        {
            outL[i] = FlushFloat(inL[i] * left);
            outR[i] = FlushFloat(inR[i] * right);
        }
    }

    void OutputStagePanModule(benchmark::State& state)
    {
        Filters::CSimplePan module;
        RunModule(state, module, {50.0});
    }

    void OutputStagePanLoop(benchmark::State& state)
    {
        RunLoop(state, PanLoop);
    }

    // --- Stereo strip: cross-feed, mid/side scaling and balance in double, narrowed and flushed ---

    [[gnu::noinline]] void StripLoop(const float* inL, const float* inR, float* outL, float* outR, int count)
    {
        const double x = 0.2;
        const double s = 0.5;
        const double l = 0.8;
        const double p = -0.25;
        const double c = l * l / ((std::fabs(s) + 1.0) * (std::fabs(p) + 1.0));
        const double leftGain = (1.0 - p) * c;
        const double rightGain = (1.0 + p) * c;
        for (int i = 0; i < count; ++i)
        {
            const double left = inL[i];
            const double right = inR[i];
            const double a = right + x * (left - right);
            const double b = left + x * (right - left);
            outL[i] = FlushFloat(static_cast<float>(FlushDouble((b - s * a) * leftGain)));
            outR[i] = FlushFloat(static_cast<float>(FlushDouble((a - s * b) * rightGain)));
        }
    }

    void OutputStageStripModule(benchmark::State& state)
    {
        Filters::CSimpleStereoStrip module;
        RunModule(state, module, {20.0, 150.0, 80.0, -25.0});
    }

    void OutputStageStripLoop(benchmark::State& state)
    {
        RunLoop(state, StripLoop);
    }

    // --- Mid/side encoding ---

    [[gnu::noinline]] void MidSideLoop(const float* inL, const float* inR, float* outL, float* outR, int count)
    {
        for (int i = 0; i < count; ++i)
        {
            const float left = inL[i];
            const float right = inR[i];
            outL[i] = (right + left) * 0.5f;
            outR[i] = (right - left) * 0.5f;
        }
    }

    void OutputStageMidSideModule(benchmark::State& state)
    {
        Filters::CMSEncoder module;
        RunModule(state, module, {});
    }

    void OutputStageMidSideLoop(benchmark::State& state)
    {
        RunLoop(state, MidSideLoop);
    }

    // --- Spectrum engine ---

    constexpr int kFFTSize = 2048;
    // 300 ms at 44100 Hz, the analyser's default release.
    constexpr double kRelease = 13230.0;

    std::vector<float> AnalyzerInput()
    {
        std::vector<float> input(static_cast<std::size_t>(kFFTSize) * 4);
        for (std::size_t n = 0; n < input.size(); ++n)
            input[n] = static_cast<float>(0.5 * std::sin(0.0371 * static_cast<double>(n)) +
                                          0.25 * std::sin(0.91 * static_cast<double>(n)));
        return input;
    }

    void OutputStageAnalyzerPellam(benchmark::State& state)
    {
        const int frames = static_cast<int>(state.range(0));
        Pellam::Audio::DSP::Algorithm::CSpectrumEngine engine;
        engine.SetFloor(-200.0);
        engine.Setup(44100.0, kFFTSize, 0.0, kRelease, frames, 22000.0);
        const std::vector<float> input = AnalyzerInput();
        for (auto _ : state)
        {
            for (const float sample : input)
                engine.ProcessSample(sample);
            Opaque(engine);
        }
        SetCounters(state, static_cast<double>(input.size()));
    }

    // The engine's framing and smoothing, with FFTW's real transform on each completed frame.
    class CFFTWFraming
    {
    public:
        explicit CFFTWFraming(int framesCount)
            : m_window(kFFTSize), m_power(static_cast<std::size_t>(kFFTSize) / 2 + 1, 0.0f),
              m_spectrum(static_cast<fftw_complex*>(fftw_malloc(sizeof(fftw_complex) * (kFFTSize / 2 + 1))))
        {
            for (int i = 0; i < kFFTSize; ++i)
                m_window[i] = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / (kFFTSize - 1));
            for (int i = 0; i < framesCount; ++i)
            {
                m_frames.push_back(static_cast<double*>(fftw_malloc(sizeof(double) * kFFTSize)));
                std::fill(m_frames.back(), m_frames.back() + kFFTSize, 0.0);
                m_positions.push_back(kFFTSize * -i / framesCount);
            }
            m_plan = fftw_plan_dft_r2c_1d(kFFTSize, m_frames[0], m_spectrum, FFTW_MEASURE);
            const double hop = static_cast<double>(kFFTSize) / framesCount;
            m_release = static_cast<float>(std::exp(-2.0 * std::log(10.0) * hop / kRelease));
        }

        CFFTWFraming(const CFFTWFraming&) = delete;
        CFFTWFraming& operator=(const CFFTWFraming&) = delete;

        ~CFFTWFraming()
        {
            fftw_destroy_plan(m_plan);
            for (double* frame : m_frames)
                fftw_free(frame);
            fftw_free(m_spectrum);
        }

        void ProcessSample(float sample)
        {
            const double x = sample;
            for (std::size_t f = 0; f < m_frames.size(); ++f)
            {
                int position = m_positions[f];
                if (position >= 0)
                    m_frames[f][position] = m_window[position] * x;
                if (++position == kFFTSize)
                {
                    position = 0;
                    fftw_execute_dft_r2c(m_plan, m_frames[f], m_spectrum);
                    AddPowers();
                }
                m_positions[f] = position;
            }
        }

    private:
        void AddPowers()
        {
            const double scale = 4.0 / (static_cast<double>(kFFTSize) * kFFTSize);
            for (std::size_t k = 0; k < m_power.size(); ++k)
            {
                const double power =
                    static_cast<float>(m_spectrum[k][0] * m_spectrum[k][0] + m_spectrum[k][1] * m_spectrum[k][1]) *
                    scale;
                const float old = m_power[k];
                const double coefficient = old <= power ? 0.0 : m_release;
                m_power[k] = FlushFloat(static_cast<float>((old - power) * coefficient + power));
            }
        }

        std::vector<double> m_window;
        std::vector<float> m_power;
        std::vector<double*> m_frames;
        std::vector<int> m_positions;
        fftw_complex* m_spectrum;
        fftw_plan m_plan;
        float m_release;
    };

    void OutputStageAnalyzerFFTW(benchmark::State& state)
    {
        CFFTWFraming framing(static_cast<int>(state.range(0)));
        const std::vector<float> input = AnalyzerInput();
        for (auto _ : state)
        {
            for (const float sample : input)
                framing.ProcessSample(sample);
            Opaque(framing);
        }
        SetCounters(state, static_cast<double>(input.size()));
    }
} // namespace OutputStageBenchmark

BENCHMARK(OutputStageBenchmark::OutputStageGainModule)->Name("Gain/Module")->Arg(64)->Arg(512);
BENCHMARK(OutputStageBenchmark::OutputStageGainLoop)->Name("Gain/Loop")->Arg(64)->Arg(512);
BENCHMARK(OutputStageBenchmark::OutputStageLevelModule)->Name("Level/Module")->Arg(64)->Arg(512);
BENCHMARK(OutputStageBenchmark::OutputStageLevelLoop)->Name("Level/Loop")->Arg(64)->Arg(512);
BENCHMARK(OutputStageBenchmark::OutputStagePanModule)->Name("Pan/Module")->Arg(64)->Arg(512);
BENCHMARK(OutputStageBenchmark::OutputStagePanLoop)->Name("Pan/Loop")->Arg(64)->Arg(512);
BENCHMARK(OutputStageBenchmark::OutputStageStripModule)->Name("StereoStrip/Module")->Arg(64)->Arg(512);
BENCHMARK(OutputStageBenchmark::OutputStageStripLoop)->Name("StereoStrip/Loop")->Arg(64)->Arg(512);
BENCHMARK(OutputStageBenchmark::OutputStageMidSideModule)->Name("MidSide/Module")->Arg(64)->Arg(512);
BENCHMARK(OutputStageBenchmark::OutputStageMidSideLoop)->Name("MidSide/Loop")->Arg(64)->Arg(512);
BENCHMARK(OutputStageBenchmark::OutputStageAnalyzerPellam)->Name("Analyzer/Pellam")->Arg(1)->Arg(7);
BENCHMARK(OutputStageBenchmark::OutputStageAnalyzerFFTW)->Name("Analyzer/FFTW")->Arg(1)->Arg(7);
