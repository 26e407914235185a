#pragma once

#include "Pellam/Audio/DSP/CEnvelopeFollower.h"

namespace Pellam::Audio::DSP
{
    // The per-sample work of level meters, as kernels: a scalar reference and variants for wider registers, chosen
    // once at load, each giving the reference's samples and meter states bit for bit. A gain stage writes its
    // samples and the levels its meters follow; the meters run one lane or several at once (a lane per meter),
    // which is where the recursions of the followers stop costing a meter each.

    // One meter: a detector, a held peak following the detector's envelope, and the highest envelope. A lane
    // without a detector (null) is left out.
    struct CMeterLane
    {
        CEnvelopeFollower* peak = nullptr;
        CEnvelopeFollower* peakHold = nullptr;
        double* maxPeak = nullptr;
    };

    // A gain stage over a block: every output sample is y = gain·x as a double, flushed, then stored as a float
    // stream stores it; every level is |y|. With a ramp the gain is multiplied by step (in float) after every
    // sample. Answers the gain after the block.
    using MeterGainKernel = float (*)(const float* input, int inputStride, float* output, int outputStride,
                                      double* levels, int levelsStride, int samplesCount, float gain, float step,
                                      bool ramping);
    // The meters of lanesCount lanes over a block of levels, lane l's level j at levels[j · levelsStride + l]:
    // per sample, the detector takes the level, the highest envelope and the held peak take its envelope.
    using MetersKernel = void (*)(const CMeterLane* lanes, int lanesCount, const double* levels, int levelsStride,
                                  int samplesCount);
    // The same with each lane's levels in a column of their own, lane l's level j at levels[l · columnStride + j]
    // (a writer then stores a block's levels side by side).
    using MetersColumnsKernel = void (*)(const CMeterLane* lanes, int lanesCount, const double* levels,
                                         int columnStride, int samplesCount);

    // A meter's levels of count samples at stride (0 repeats one): the samples' magnitudes as doubles, one after
    // another. Answers whether one of them is beyond full scale.
    using MeterLevelsKernel = bool (*)(const float* samples, int stride, int count, double* levels);

    // Up to eight meters whose levels are in columns, set up once for the blocks they run: which hold a detector,
    // where their followers and columns are, and how they sit side by side. It holds addresses only (the followers'
    // values are read at every block), so it stays right until a meter or a column moves.
    struct CMeterPlan
    {
        static constexpr int kSlots = 8;
        // The meters with a detector, packed from slot 0; the slots past slotsCount repeat slot 0 (read, never
        // written).
        CMeterLane slots[kSlots];
        const double* columns[kSlots];
        int slotsCount = 0;
        // Kept by the kernel that runs the plan: release coefficients and the block length they were raised to.
        double release[kSlots] = {};
        double releasePower[kSlots] = {};
        int powerLength = -1;
    };

    // Sets up plan for lanesCount lanes (at most CMeterPlan::kSlots), lane l's levels at levels[l · columnStride].
    void MakeMeterPlan(const CMeterLane* lanes, int lanesCount, const double* levels, int columnStride,
                       CMeterPlan& plan);
    // The meters of a plan over a block of their columns, as the columns kernel runs them.
    using MetersPlanKernel = void (*)(CMeterPlan& plan, int samplesCount);

    struct CMeterKernels
    {
        const char* name;
        MeterGainKernel gain;
        MetersKernel meters;
        MetersColumnsKernel columns;
        MeterLevelsKernel levels;
        MetersPlanKernel plan;
    };

    // The variants this build holds that the processor runs, the reference first; count receives how many.
    const CMeterKernels* GetMeterKernelVariants(int& count);
    // The widest of them, chosen when the library loads.
    const CMeterKernels& GetMeterKernels();

    namespace MeterKernelsDetail
    {
        float GainScalar(const float* input, int inputStride, float* output, int outputStride, double* levels,
                         int levelsStride, int samplesCount, float gain, float step, bool ramping);
        void MetersScalar(const CMeterLane* lanes, int lanesCount, const double* levels, int levelsStride,
                          int samplesCount);
        void MetersColumnsScalar(const CMeterLane* lanes, int lanesCount, const double* levels, int columnStride,
                                 int samplesCount);
        bool LevelsScalar(const float* samples, int stride, int count, double* levels);
        void MetersPlanScalar(CMeterPlan& plan, int samplesCount);

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define PELLAM_METER_KERNELS_AVX2 1
        // Four samples of a steady gain at a time; up to eight lanes of meters in one pass over the block, for
        // meters whose followers rise at once and whose detector holds nothing (the others take the reference).
        float GainAVX2(const float* input, int inputStride, float* output, int outputStride, double* levels,
                       int levelsStride, int samplesCount, float gain, float step, bool ramping);
        void MetersAVX2(const CMeterLane* lanes, int lanesCount, const double* levels, int levelsStride,
                        int samplesCount);
        void MetersColumnsAVX2(const CMeterLane* lanes, int lanesCount, const double* levels, int columnStride,
                               int samplesCount);
        bool LevelsAVX2(const float* samples, int stride, int count, double* levels);
        void MetersPlanAVX2(CMeterPlan& plan, int samplesCount);
#endif
    } // namespace MeterKernelsDetail
} // namespace Pellam::Audio::DSP
