/*
 * Builds the gain filters and the noise buffers that benchmarks run them on. CGainModuleBase turns
 * the single parameter into m_gain, and both derived modules read that field while they process.
 * CLoopGainModule walks the channel streams itself and hands contiguous data to ApplyGain, while
 * CFrameGainModule passes itself to a TFrameProcessor and scales one frame at a time. In both, a
 * processed block that carries variations ends by setting its end properties. CBlockBuffers owns
 * the sample memory and wraps it in two-channel CAudioStreams.
 */
#pragma once

// A trivial gain module on the module base class, in two forms (its own loop over the streams, and the float
// frame processor that the built-in gain module runs), and stereo noise buffers as a host hands them over: the
// subject of the module-base and plug-in benchmarks, so that both measure the same code.

#include "Pellam/Audio/DSP/CAudioStreams.h"
#include "Pellam/Audio/DSP/CBaseCoreDSPFilter.h"
#include "Pellam/Audio/DSP/CFilterProductInfo.h"
#include "Pellam/Audio/DSP/CProcessInfo.h"
#include "Pellam/Audio/DSP/IAudioStream.h"
#include "Pellam/Audio/DSP/TFrameProcessor.h"
#include "Pellam/CoreUtilities/TCollection.h"
#include "Pellam/DataModel/CParamInfo.h"

#include <cstdint>
#include <vector>

namespace GainModuleBenchmarkSupport
{
    namespace DSP = Pellam::Audio::DSP;

    // ProcessFrame and CBlockBuffers write out the indices 0 and 1 by hand, so another count needs
    // changes there as well.
    constexpr int kChannels = 2;
    constexpr double kGain = 0.5;

    using CParamsTable = Pellam::CoreUtilities::TCollection<
        Pellam::DataModel::Objects::CParamInfo, Pellam::DataModel::Objects::IConstParamInfo,
        Pellam::Containers::IConstVector<Pellam::DataModel::Objects::IConstParamInfo>>;

    // Both statics are built once, on the first call, so all modules refer to one table and the
    // returned reference stays valid after the call.
    inline const CParamsTable& GainParams()
    {
        static const Pellam::DataModel::Objects::CParamInfo infos[] = {
            Pellam::DataModel::Objects::CParamInfo(2, 0.0, 4.0, kGain, "Gain")};
        // The count must match the number of entries in infos; a second parameter also needs its
        // own index in OnParamsChanged.
        static const CParamsTable table(infos, 1);
        return table;
    }

    // The gain itself, one code for the module and the bare loop, so that the pair differs only by the framework
    // around it.
    [[gnu::noinline]] inline void ApplyGain(const float* in, float* out, int samplesCount, float gain)
    {
        // Each sample is read before its own slot is written, so in and out may be the same
        // buffer. A count of zero or less leaves out untouched.
        for (int i = 0; i < samplesCount; ++i)
            out[i] = in[i] * gain;
    }

    // What the two modules share: one gain parameter, a symmetric process information, a product record.
    class CGainModuleBase : public DSP::CBaseCoreDSPFilter
    {
    public:
        CGainModuleBase() : m_processInfo(DSP::ProcessInfoUtils::MakeSymmetricProcessInfo(kChannels))
        {
            SetInputParamsInfo(GainParams());
        }

        const DSP::IConstFilterProductInfo& GetProductInfo() const override
        {
            static const DSP::CFilterProductInfo info("Maker", "Gain", "1.0", "Copyright", "", 13, "");
            return info;
        }

        const DSP::IProcessInfo& GetProcessInfo() const override { return m_processInfo; }

    protected:
        void OnParamsChanged(const Pellam::Containers::IConstValueVector<double>& values) override
        {
            // Index 0 is the only entry of the table. Narrowing to float here, once per change,
            // keeps the sample loops in single precision.
            m_gain = static_cast<float>(values.GetValue(0));
        }

        DSP::CProcessInfo m_processInfo;
        // Zero until OnParamsChanged has run, so a module processed before that would output
        // silence.
        float m_gain = 0.0f;
    };

    // The module's own loop over the streams.
    class CLoopGainModule : public CGainModuleBase
    {
    public:
        // The copy constructor carries over the current gain and settings; the caller receives a
        // raw pointer to a new heap object.
        IFilter* Clone() const override { return new CLoopGainModule(*this); }

    protected:
        void CoreProcess(const DSP::CProcessContext& context) override
        {
            // Checking both counts up front keeps every GetItem(c) below in range. On failure the
            // outputs and the module's settings stay as they were.
            if (context.inputs == nullptr || context.outputs == nullptr || context.inputs->GetCount() < m_inputsCount ||
                context.outputs->GetCount() < m_outputsCount)
                return;
            // The start properties have to be in place before m_gain is read in the channel loop.
            if (context.variations != nullptr)
                SetInputProperties(context.variations->GetStartProperties());
            const int channels = m_inputsCount < m_outputsCount ? m_inputsCount : m_outputsCount;
            for (int c = 0; c < channels; ++c)
            {
                const DSP::IAudioStream& input = context.inputs->GetItem(c);
                DSP::IAudioStream& output = context.outputs->GetItem(c);
                const float* in = input.GetData();
                float* out = output.GetWritableData();
                const int inStride = input.GetStride();
                const int outStride = output.GetStride();
                // A local copy cannot be changed by writes through out, which as a float pointer
                // could otherwise alias the member, so the compiler need not reload it per sample.
                const float gain = m_gain;
                if (inStride == 1 && outStride == 1)
                {
                    ApplyGain(in, out, context.samplesCount, gain);
                }
                else
                {
                    // A stride is the distance in floats between samples of one channel: with a
                    // stride of 2, sample 3 sits at index 6.
                    for (int i = 0; i < context.samplesCount; ++i)
                        out[i * outStride] = in[i * inStride] * gain;
                }
            }
            if (context.variations != nullptr)
                SetInputProperties(context.variations->GetEndProperties());
        }
    };

    // The per-sample frame processor, float instance, as the built-in gain module runs.
    class CFrameGainModule : public CGainModuleBase
    {
    public:
        CFrameGainModule() : m_frameProcessor({kChannels, kChannels, 0}) {}

        IFilter* Clone() const override { return new CFrameGainModule(*this); }

        void SetParamsVariation(const Pellam::Containers::IConstValueVector<double>& values, int level)
        {
            // Only level 1, the change per step, is kept; values for other levels are ignored.
            if (level == 1)
                m_gainStep = static_cast<float>(values.GetValue(0));
        }
        void AdvanceVariation(int level)
        {
            // The ramp moves in its own field and reaches the audible gain only through
            // ApplyParamsVariation. From 0.5 with a step of 0.001, three advances give about
            // 0.503.
            if (level == 0)
                m_rampGain += m_gainStep;
        }
        void ApplyParamsVariation() { m_gain = m_rampGain; }
        void ProcessFrame(float* frame)
        {
            // Scales the frame in place, so it must hold at least two floats.
            frame[0] *= m_gain;
            frame[1] *= m_gain;
        }

    protected:
        void OnInit(const DSP::CProcessingSettings&) override
        {
            // Replaces the counts given in the constructor with those the module has at
            // initialisation.
            m_frameProcessor.SetChannelsCount(m_inputsCount, m_outputsCount);
        }

        void OnParamsChanged(const Pellam::Containers::IConstValueVector<double>& values) override
        {
            // The base call comes first because it sets m_gain, which the ramp then starts from.
            // In the other order a change from 0.5 to 0.8 would leave the ramp at 0.5.
            CGainModuleBase::OnParamsChanged(values);
            m_rampGain = m_gain;
        }

        void CoreProcess(const DSP::CProcessContext& context) override
        {
            // When Prepare returns false the block is left without processing and without applying
            // its end properties.
            if (!m_frameProcessor.Prepare(*this, context))
                return;
            // The module is passed for two roles at once, which is why the variation and frame
            // methods above are public.
            m_frameProcessor.Process(*this, *this, context);
            if (context.variations != nullptr)
                SetInputProperties(context.variations->GetEndProperties());
        }

    private:
        DSP::TFrameProcessor<float> m_frameProcessor;
        float m_rampGain = 0.0f;
        float m_gainStep = 0.0f;
    };

    // Two channels of noise in, two channels out, as the views a host hands over.
    class CBlockBuffers
    {
    public:
        explicit CBlockBuffers(int samplesCount)
            : m_in(kChannels, std::vector<float>(samplesCount)), m_out(kChannels, std::vector<float>(samplesCount)),
              m_inPointers{m_in[0].data(), m_in[1].data()}, m_outPointers{m_out[0].data(), m_out[1].data()},
              m_inputs(m_inPointers, kChannels), m_outputs(m_outPointers, kChannels)
        {
            // A fixed seed gives the same noise in every run. It runs on from the first channel
            // into the second, so the two differ.
            std::uint32_t seed = 1;
            for (auto& channel : m_in)
                for (float& sample : channel)
                {
                    // Unsigned arithmetic wraps modulo 2^32 by definition, so the overflow is
                    // intended.
                    seed = seed * 1664525u + 1013904223u;
                    // The shift leaves 23 bits, 0 to 8388607; subtracting 4194304 and dividing by
                    // it maps them to -1 up to just below 1. The first seed, 1015568748, gives
                    // 1983532, then -2210772, then about -0.527.
                    sample = static_cast<float>(static_cast<int>(seed >> 9) - (1 << 22)) / static_cast<float>(1 << 22);
                }
            m_inputs.SetBuffers(m_inPointers, samplesCount);
            m_outputs.SetBuffers(m_outPointers, samplesCount);
        }

        // Members are initialised in declaration order: the vectors must precede the pointers into
        // them, and the pointers must precede the streams built on them. Resizing a channel later
        // would invalidate its pointer.
        std::vector<std::vector<float>> m_in;
        std::vector<std::vector<float>> m_out;
        float* m_inPointers[kChannels];
        float* m_outPointers[kChannels];
        DSP::CAudioStreams m_inputs;
        DSP::CAudioStreams m_outputs;
    };

} // namespace GainModuleBenchmarkSupport
