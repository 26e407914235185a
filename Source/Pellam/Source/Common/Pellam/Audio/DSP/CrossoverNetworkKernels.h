#pragma once

#include "Pellam/Audio/DSP/BiquadFiltersCascadeProc.h"
#include "Pellam/Audio/DSP/LinkwitzRileyCrossoverProc.h"

namespace Pellam::Audio::DSP::Algorithm
{
    // The split and the sum of a band network over one channel's contiguous block, as kernels: a scalar reference
    // and variants for wider registers, chosen once at load. A vector's lanes are the network's crossovers, each a
    // fixed number of samples behind the one before, so that the recursions of several crossovers share one
    // instruction stream. The exact variants give the reference's samples and memories bit for bit: each lane runs
    // the reference's operations in the reference's order. The fused variants, which the processor runs, order
    // each section's terms for the shortest recursion, in multiply-adds, and let the processor flush subnormal
    // values: their samples stay within a few units in the last place of a float of the reference's.

    // One crossover of a split: its coefficients, one channel's three memories (the low-pass's two passes and
    // the all-pass) and where its low side goes.
    struct CSplitStage
    {
        const LinkwitzRileyCrossoverProc<double>* crossover = nullptr;
        BiquadFiltersCascadeState<double>* lowPass1 = nullptr;
        BiquadFiltersCascadeState<double>* lowPass2 = nullptr;
        BiquadFiltersCascadeState<double>* allPass = nullptr;
        float* band = nullptr;
    };

    // One band added to a running sum: the all-pass the sum passes first (null: none) with its memory, and the
    // band.
    struct CSumStage
    {
        const BiquadFiltersCascadeProc<double>* allPass = nullptr;
        BiquadFiltersCascadeState<double>* state = nullptr;
        const float* band = nullptr;
    };

    // Splits signal at the stages in order, in place: stage k writes the low side of what it is given to its
    // band and leaves the rest (the all-pass less the twice filtered low side) in signal for stage k + 1.
    using SplitNetworkKernel = void (*)(const CSplitStage* stages, int stagesCount, float* signal, int samplesCount);
    // Adds the stages' bands to sum in order, in place, the sum passing each stage's all-pass before its band is
    // added.
    using SumNetworkKernel = void (*)(const CSumStage* stages, int stagesCount, float* sum, int samplesCount);

    struct CCrossoverNetworkKernels
    {
        const char* name;
        SplitNetworkKernel split;
        SumNetworkKernel sum;
        // Bit for bit the reference's.
        bool exact;
    };

    // The variants this build holds that the processor runs, the reference first; count receives how many.
    const CCrossoverNetworkKernels* GetCrossoverNetworkKernelVariants(int& count);
    // The last of them, the widest fused variant where the processor has one, chosen when the library loads.
    const CCrossoverNetworkKernels& GetCrossoverNetworkKernels();

    namespace CrossoverNetworkDetail
    {
        // What a float stream stores: a float whose exponent field is 0 is written as +0.0.
        inline float ToStreamSample(double value)
        {
            return Detail::FlushToZero<float>(static_cast<float>(value));
        }

        // The reference split of one crossover over samples first to first + count - 1 at any strides; input may
        // be rest (every sample is read before it is written).
        inline void SplitSamples(const LinkwitzRileyCrossoverProc<double>& crossover,
                                 BiquadFiltersCascadeState<double>& lowPass1,
                                 BiquadFiltersCascadeState<double>& lowPass2,
                                 BiquadFiltersCascadeState<double>& allPass, const float* input, int inputStride,
                                 float* band, int bandStride, float* rest, int restStride, int first, int count)
        {
            for (int j = first; j < first + count; ++j)
            {
                const double x = input[j * inputStride];
                double v = x;
                crossover.m_LowPass.ProcessSample(lowPass1, v);
                crossover.m_LowPass.ProcessSample(lowPass2, v);
                double a = x;
                crossover.m_AllPass.ProcessSample(allPass, a);
                band[j * bandStride] = ToStreamSample(v);
                rest[j * restStride] = ToStreamSample(Detail::FlushToZero<double>(a - v));
            }
        }

        // The reference sum of one band over samples first to first + count - 1 at any strides: the running sum
        // passes the all-pass (when there is one), the band is added and the result stored.
        inline void SumSamples(const BiquadFiltersCascadeProc<double>* allPass,
                               BiquadFiltersCascadeState<double>* state, const float* sum, int sumStride,
                               const float* band, int bandStride, float* output, int outputStride, int first, int count)
        {
            for (int j = first; j < first + count; ++j)
            {
                double s = sum[j * sumStride];
                if (allPass != nullptr)
                    allPass->ProcessSample(*state, s);
                output[j * outputStride] =
                    ToStreamSample(Detail::FlushToZero<double>(s + static_cast<double>(band[j * bandStride])));
            }
        }

        // The reference kernels.
        void SplitNetworkScalar(const CSplitStage* stages, int stagesCount, float* signal, int samplesCount);
        void SumNetworkScalar(const CSumStage* stages, int stagesCount, float* sum, int samplesCount);

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define PELLAM_CROSSOVER_KERNELS_AVX2 1
#define PELLAM_CROSSOVER_KERNELS_AVX512 1
        // Four crossovers (or all-passes) at a time in 256-bit registers; more are taken four after four.
        void SplitNetworkAVX2(const CSplitStage* stages, int stagesCount, float* signal, int samplesCount);
        void SumNetworkAVX2(const CSumStage* stages, int stagesCount, float* sum, int samplesCount);
        void SplitNetworkAVX2Fused(const CSplitStage* stages, int stagesCount, float* signal, int samplesCount);
        void SumNetworkAVX2Fused(const CSumStage* stages, int stagesCount, float* sum, int samplesCount);
        // Eight at a time in 512-bit registers (four or fewer in the 256-bit ones).
        void SplitNetworkAVX512(const CSplitStage* stages, int stagesCount, float* signal, int samplesCount);
        void SumNetworkAVX512(const CSumStage* stages, int stagesCount, float* sum, int samplesCount);
        void SplitNetworkAVX512Fused(const CSplitStage* stages, int stagesCount, float* signal, int samplesCount);
        void SumNetworkAVX512Fused(const CSumStage* stages, int stagesCount, float* sum, int samplesCount);
#endif
    } // namespace CrossoverNetworkDetail
} // namespace Pellam::Audio::DSP::Algorithm
