#pragma once

// What the tests of the dynamics, delay, reverb and wah modules share: running a module's block without a new
// Init (a clone goes on where its source stood), and the complex response of an impulse response at a frequency.

#include "Audio/DSP/Filters/ModuleTestHarness.h"

#include "Pellam/Audio/DSP/CAudioStream.h"
#include "Pellam/Audio/DSP/CAudioStreams.h"
#include "Pellam/Audio/DSP/CProcessContext.h"
#include "Pellam/Audio/DSP/IFilter.h"

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace DelayDynamicsTestSupport
{
    // One block of the inputs through module.Process as it stands, as many outputs as inputs.
    inline ModuleTest::CSignals ProcessDirect(Pellam::Audio::DSP::IFilter& module, ModuleTest::CSignals inputs)
    {
        const int channels = static_cast<int>(inputs.size());
        const int length = channels > 0 ? static_cast<int>(inputs[0].size()) : 0;
        ModuleTest::CSignals outputs(static_cast<std::size_t>(channels), ModuleTest::CSignal(length));
        std::vector<float*> in;
        std::vector<float*> out;
        for (int c = 0; c < channels; ++c)
        {
            in.push_back(inputs[c].data());
            out.push_back(outputs[c].data());
        }
        Pellam::Audio::DSP::CAudioStreams inputStreams(in.data(), channels);
        Pellam::Audio::DSP::CAudioStreams outputStreams(out.data(), channels);
        inputStreams.SetBuffers(in.data(), length);
        outputStreams.SetBuffers(out.data(), length);
        Pellam::Audio::DSP::CProcessContext context;
        context.inputs = &inputStreams;
        context.outputs = &outputStreams;
        context.samplesCount = length;
        module.Process(context);
        return outputs;
    }

    // One block of the inputs through module.Process as it stands, in interleaved buffers (streams of stride
    // channels), which no module can run as plain arrays: the frame processor's path.
    inline ModuleTest::CSignals ProcessInterleaved(Pellam::Audio::DSP::IFilter& module,
                                                   const ModuleTest::CSignals& inputs)
    {
        const int channels = static_cast<int>(inputs.size());
        const int length = channels > 0 ? static_cast<int>(inputs[0].size()) : 0;
        std::vector<float> in(static_cast<std::size_t>(channels * length));
        std::vector<float> out(in.size());
        for (int c = 0; c < channels; ++c)
            for (int n = 0; n < length; ++n)
                in[static_cast<std::size_t>(n * channels + c)] = inputs[c][n];
        std::vector<Pellam::Audio::DSP::CAudioStream> inStreams;
        std::vector<Pellam::Audio::DSP::CAudioStream> outStreams;
        for (int c = 0; c < channels; ++c)
        {
            inStreams.emplace_back(in.data(), length, c, channels);
            outStreams.emplace_back(out.data(), length, c, channels);
        }
        Pellam::Audio::DSP::CAudioStreams inputStreams(channels, inStreams.data(), false);
        Pellam::Audio::DSP::CAudioStreams outputStreams(channels, outStreams.data(), false);
        Pellam::Audio::DSP::CProcessContext context;
        context.inputs = &inputStreams;
        context.outputs = &outputStreams;
        context.samplesCount = length;
        module.Process(context);
        ModuleTest::CSignals outputs(static_cast<std::size_t>(channels), ModuleTest::CSignal(length));
        for (int c = 0; c < channels; ++c)
            for (int n = 0; n < length; ++n)
                outputs[c][n] = out[static_cast<std::size_t>(n * channels + c)];
        return outputs;
    }

    // The magnitude of the impulse response's transform at frequency.
    inline double ResponseAt(const ModuleTest::CSignal& impulseResponse, double frequency, double sampleRate)
    {
        const double w = 2.0 * std::numbers::pi * frequency / sampleRate;
        std::complex<double> sum = 0.0;
        for (std::size_t n = 0; n < impulseResponse.size(); ++n)
            sum += static_cast<double>(impulseResponse[n]) * std::polar(1.0, -w * static_cast<double>(n));
        return std::abs(sum);
    }

    // The frequency of the response's largest magnitude between low and high: a scan on a logarithmic grid,
    // then a golden-section search around the best point.
    inline double PeakFrequency(const ModuleTest::CSignal& impulseResponse, double sampleRate, double low, double high)
    {
        const int steps = 200;
        const double ratio = std::pow(high / low, 1.0 / steps);
        double best = low;
        double bestValue = -1.0;
        for (int i = 0; i <= steps; ++i)
        {
            const double f = low * std::pow(ratio, i);
            const double value = ResponseAt(impulseResponse, f, sampleRate);
            if (value > bestValue)
            {
                bestValue = value;
                best = f;
            }
        }
        double a = best / ratio;
        double b = best * ratio;
        const double g = (std::sqrt(5.0) - 1.0) / 2.0;
        for (int i = 0; i < 60; ++i)
        {
            const double c = b - g * (b - a);
            const double d = a + g * (b - a);
            if (ResponseAt(impulseResponse, c, sampleRate) > ResponseAt(impulseResponse, d, sampleRate))
                b = d;
            else
                a = c;
        }
        return (a + b) / 2.0;
    }
} // namespace DelayDynamicsTestSupport
