/*
 * Supplies chain tests with two modules whose output can be worked out by hand, and with a chain
 * whose protected state can be read. The matrix module records a call's context in Process or
 * ProcessSilentInput and then hands the call to CBaseCoreDSPFilter; the sample work sits in
 * CoreProcess. The identity module keeps no record and copies channel by channel. Tests set
 * weights, offsets, tail and latency before running blocks, then read the public counters and
 * last-call members.
 */
#pragma once

#include "Pellam/Audio/DSP/CBaseCoreDSPFilter.h"
#include "Pellam/Audio/DSP/CFilterChain.h"
#include "Pellam/Audio/DSP/CFilterProductInfo.h"
#include "Pellam/Audio/DSP/CProcessInfo.h"
#include "Pellam/Audio/DSP/IAudioStream.h"

#include <algorithm>

namespace PellamTest
{
    namespace DSP = Pellam::Audio::DSP;

    // A module with one fixed configuration of any width whose outputs are linear mixes of its inputs:
    // output o = offset o + sum over c of weight (o, c) × input c, all inputs of a sample read before any output
    // is written, so it works in place. With the generator flag it keeps running on silent input and its
    // offsets are what it makes. It counts the calls its owner makes and allocates nothing.
    class CMatrixModule : public DSP::CBaseCoreDSPFilter
    {
    public:
        static constexpr int kMaxChannels = 8;

        // The process info gets the counts as passed, while the mixing is limited to 0 to 8
        // channels, the size of the weight and offset arrays. With 10 inputs the module mixes the
        // first 8; a count of -1 mixes none.
        CMatrixModule(int inputsCount, int outputsCount) : m_processInfo(inputsCount, outputsCount)
        {
            m_matrixInputs = std::clamp(inputsCount, 0, kMaxChannels);
            m_matrixOutputs = std::clamp(outputsCount, 0, kMaxChannels);
            // The identity on the channels both sides have.
            for (int o = 0; o < m_matrixOutputs; ++o)
                if (o < m_matrixInputs)
                    m_weights[o][o] = 1.0f;
        }

        // Takes over the call counters and last-call pointers along with the weights, so a clone
        // of a module that has run starts with its source's counts, not at 0.
        CMatrixModule(const CMatrixModule&) = default;

        IFilter* Clone() const override { return new CMatrixModule(*this); }

        const DSP::IConstFilterProductInfo& GetProductInfo() const override
        {
            // Built at the first call and shared by the instances, so the returned reference
            // outlives any single module.
            static const DSP::CFilterProductInfo info("Maker", "Matrix Test", "1.0", "Copyright", "", 13, "");
            return info;
        }

        const DSP::IProcessInfo& GetProcessInfo() const override { return m_processInfo; }

        void Process(const DSP::CProcessContext& context) override
        {
            ++m_processCalls;
            m_lastInputs = context.inputs;
            m_lastOutputs = context.outputs;
            // -1 marks a null vector and stays apart from 0, an empty one. The counts are stored
            // as numbers, so a test can read them later without going back to the vectors.
            m_lastInputsCount = context.inputs != nullptr ? context.inputs->GetCount() : -1;
            m_lastOutputsCount = context.outputs != nullptr ? context.outputs->GetCount() : -1;
            m_lastVariations = context.variations;
            DSP::CBaseCoreDSPFilter::Process(context);
        }

        bool ProcessSilentInput(const DSP::CProcessContext& context) override
        {
            ++m_silentCalls;
            // Shares this member with Process, so it shows the variations of whichever of the two
            // ran last. The stream pointers and counts are not touched here.
            m_lastVariations = context.variations;
            const bool result = DSP::CBaseCoreDSPFilter::ProcessSilentInput(context);
            m_lastSilentResult = result;
            return result;
        }

        void SetTail(int tail) { m_tailSize = tail; }
        void SetLatency(int latency) { m_latency = latency; }
        // The indices of this setter and the next go straight into the arrays, so they must lie in
        // 0 to 7. Values for an output at or above m_matrixOutputs are kept but have no effect.
        void SetOffset(int output, float offset) { m_offsets[output] = offset; }
        void SetWeight(int output, int input, float weight) { m_weights[output][input] = weight; }
        void SetGenerator(bool generator) { m_generator = generator; }

        int m_processCalls = 0;
        int m_silentCalls = 0;
        bool m_lastSilentResult = false;
        const Pellam::Containers::IVector<DSP::IAudioStream>* m_lastInputs = nullptr;
        const Pellam::Containers::IVector<DSP::IAudioStream>* m_lastOutputs = nullptr;
        int m_lastInputsCount = -1;
        int m_lastOutputsCount = -1;
        const DSP::IConstFilterPropertiesVariations* m_lastVariations = nullptr;

    protected:
        // Fetches pointers and strides once, then mixes sample by sample. With offset 0.5, weights
        // 1 and 2 and input samples 0.25 and 0.5, the output sample is 0.5 + 0.25 + 1.0 = 1.75.
        void CoreProcess(const DSP::CProcessContext& context) override
        {
            if (context.outputs == nullptr)
                return;
            // A null input vector counts as no inputs, so the outputs then receive their offsets
            // alone.
            const int inputsCount =
                context.inputs != nullptr ? std::min(m_matrixInputs, context.inputs->GetCount()) : 0;
            const int outputsCount = std::min(m_matrixOutputs, context.outputs->GetCount());
            const float* in[kMaxChannels] = {};
            int inStride[kMaxChannels] = {};
            for (int c = 0; c < inputsCount; ++c)
            {
                const DSP::IAudioStream& stream = context.inputs->GetItem(c);
                in[c] = stream.GetData();
                inStride[c] = stream.GetStride();
            }
            float* out[kMaxChannels] = {};
            int outStride[kMaxChannels] = {};
            for (int o = 0; o < outputsCount; ++o)
            {
                DSP::IAudioStream& stream = context.outputs->GetItem(o);
                out[o] = stream.GetWritableData();
                outStride[o] = stream.GetStride();
            }
            for (int i = 0; i < context.samplesCount; ++i)
            {
                // This copy is what allows work in place: in a swap of two channels, writing
                // output 0 would otherwise destroy the sample that output 1 still has to read.
                // Channels without a stream or data stay 0.
                float x[kMaxChannels] = {};
                for (int c = 0; c < inputsCount; ++c)
                    x[c] = in[c] != nullptr ? in[c][i * inStride[c]] : 0.0f;
                for (int o = 0; o < outputsCount; ++o)
                {
                    float y = m_offsets[o];
                    // Runs over the matrix width, not inputsCount: missing channels hold 0 in x
                    // and, with finite weights, add nothing.
                    for (int c = 0; c < m_matrixInputs; ++c)
                        y += m_weights[o][c] * x[c];
                    if (out[o] != nullptr)
                        out[o][i * outStride[o]] = y;
                }
            }
        }

        bool ShouldProcessWhileSilent() override { return m_generator; }

    private:
        DSP::CProcessInfo m_processInfo;
        int m_matrixInputs = 0;
        int m_matrixOutputs = 0;
        float m_weights[kMaxChannels][kMaxChannels] = {};
        float m_offsets[kMaxChannels] = {};
        bool m_generator = false;
    };

    // A module that copies its inputs to its outputs sample by sample, bits unchanged, in place or not.
    class CIdentityModule : public DSP::CBaseCoreDSPFilter
    {
    public:
        explicit CIdentityModule(int channelsCount)
            : m_processInfo(DSP::ProcessInfoUtils::MakeSymmetricProcessInfo(channelsCount))
        {}

        CIdentityModule(const CIdentityModule&) = default;

        IFilter* Clone() const override { return new CIdentityModule(*this); }

        const DSP::IConstFilterProductInfo& GetProductInfo() const override
        {
            static const DSP::CFilterProductInfo info("Maker", "Identity Test", "1.0", "Copyright", "", 13, "");
            return info;
        }

        const DSP::IProcessInfo& GetProcessInfo() const override { return m_processInfo; }

    protected:
        void CoreProcess(const DSP::CProcessContext& context) override
        {
            if (context.inputs == nullptr || context.outputs == nullptr)
                return;
            // Works on the channels both sides have; further outputs are left untouched.
            const int count = std::min(context.inputs->GetCount(), context.outputs->GetCount());
            for (int c = 0; c < count; ++c)
            {
                const DSP::IAudioStream& input = context.inputs->GetItem(c);
                DSP::IAudioStream& output = context.outputs->GetItem(c);
                // With the same stream object on both sides, samples and silent state are already
                // in place.
                if (&input == &output)
                    continue;
                // Silence is passed on as a flag, so the sample loop is skipped for this channel.
                if (input.IsSilent())
                {
                    output.SetSilent(true);
                    continue;
                }
                const float* in = input.GetData();
                float* out = output.GetWritableData();
                const int inStride = input.GetStride();
                const int outStride = output.GetStride();
                // The strides may differ: from stride 2 to stride 1, sample 3 moves from index 6
                // to index 3.
                for (int i = 0; i < context.samplesCount; ++i)
                    out[i * outStride] = in[i * inStride];
            }
        }

    private:
        DSP::CProcessInfo m_processInfo;
    };

    // A chain composed from outside, as derived modules compose themselves in their constructors, with its
    // block-time state in view.
    class CTestChain : public DSP::CFilterChain
    {
    public:
        explicit CTestChain(int filtersCapacity) : DSP::CFilterChain(filtersCapacity) {}
        CTestChain(const CTestChain&) = default;

        IFilter* Clone() const override { return new CTestChain(*this); }

        int GetChannelsCapacity() const { return m_channelsCapacity; }
        // Returned by reference, so it shows the present state; a test comparing two moments must
        // save what it needs in between.
        const CIntermediateStreams& GetIntermediateStreams() const { return m_intermediateStreams; }
        // The index must name an existing element. Capacity is reserved storage, not samples in
        // use, so comparing it around a block shows whether the buffer grew.
        int GetIntermediateCapacity(int index) const
        {
            return m_intermediateStreams.m_Elements[index].m_samples.GetCapacity();
        }
    };
} // namespace PellamTest
