#pragma once

#include "PluginsFilters/CPeakFollower.h"

namespace PluginsFilters
{
    // The per-sample work of a channel strip's gain stage, as kernels: a scalar reference and variants for wider
    // registers, chosen once at load, each giving the reference's samples and meter states bit for bit. The gain
    // writes the band's samples and the levels the meters follow; the meters run one strip or several at once
    // (lanes across strips), which is where the recursions of the followers stop costing a strip each.

    // One strip's meters: its "Peak" and "Peak Hold" followers and its highest peak. A lane without followers
    // (null) is left out.
    struct CMeterLane
    {
        CPeakFollower* peak = nullptr;
        CPeakFollower* peakHold = nullptr;
        double* maxPeak = nullptr;
    };

    // The gain stage over a block: every output sample is y = gain·x as a double, flushed, then stored as a float
    // stream stores it; every level is |y|. With a ramp the gain is multiplied by step (in float) after every
    // sample. Answers the gain after the block.
    using StripGainKernel = float (*)(const float* input, int inputStride, float* output, int outputStride,
                                      double* levels, int levelsStride, int samplesCount, float gain, float step,
                                      bool ramping);
    // The meters of lanesCount lanes over a block of levels, lane l's level j at levels[j · levelsStride + l]:
    // per sample, the "Peak" follower takes the level, the highest peak and the "Peak Hold" follower take its
    // envelope.
    using StripMetersKernel = void (*)(const CMeterLane* lanes, int lanesCount, const double* levels, int levelsStride,
                                       int samplesCount);

    struct CStripKernels
    {
        const char* name;
        StripGainKernel gain;
        StripMetersKernel meters;
    };

    // The variants this build holds that the processor runs, the reference first; count receives how many.
    const CStripKernels* GetStripKernelVariants(int& count);
    // The widest of them, chosen when the library loads.
    const CStripKernels& GetStripKernels();

    namespace StripKernelsDetail
    {
        float GainScalar(const float* input, int inputStride, float* output, int outputStride, double* levels,
                         int levelsStride, int samplesCount, float gain, float step, bool ramping);
        void MetersScalar(const CMeterLane* lanes, int lanesCount, const double* levels, int levelsStride,
                          int samplesCount);

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define PELLAM_STRIP_KERNELS_AVX2 1
        // Four samples of a steady gain at a time; four lanes of meters at a time, for blocks that hold no release
        // of "Peak Hold" (which the reference runs).
        float GainAVX2(const float* input, int inputStride, float* output, int outputStride, double* levels,
                       int levelsStride, int samplesCount, float gain, float step, bool ramping);
        void MetersAVX2(const CMeterLane* lanes, int lanesCount, const double* levels, int levelsStride,
                        int samplesCount);
#endif
    } // namespace StripKernelsDetail
} // namespace PluginsFilters
