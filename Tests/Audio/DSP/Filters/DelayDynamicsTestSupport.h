#pragma once

// What the tests of the dynamics, delay, reverb and wah modules share: running a module's block without a new
// Init (a clone goes on where its source stood), and the complex response of an impulse response at a frequency.

#include "Audio/DSP/Filters/ModuleTestHarness.h"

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
