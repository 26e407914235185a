#include "Pellam/Audio/DSP/MeterKernels.h"

#if defined(PELLAM_METER_KERNELS_AVX2)

#include <immintrin.h>

#include <algorithm>
#include <cstddef>

// Only these functions use the 256-bit instructions; the dispatch calls them where the processor reports them. No
// fused multiply-add is enabled: every lane rounds as the reference does.
#define PELLAM_METER_AVX2 __attribute__((target("avx2")))
#define PELLAM_METER_AVX2_INLINE __attribute__((target("avx2"), always_inline)) inline

namespace Pellam::Audio::DSP::MeterKernelsDetail
{
    namespace AVX2Detail
    {
        constexpr int kLanes = 4;

        // Doubles whose biased exponent is 0 or 1 become +0.0 (a NaN stays).
        PELLAM_METER_AVX2_INLINE __m256d FlushDoubles(__m256d y)
        {
            const __m256d magnitude = _mm256_and_pd(y, _mm256_castsi256_pd(_mm256_set1_epi64x(0x7FFFFFFFFFFFFFFFLL)));
            return _mm256_andnot_pd(_mm256_cmp_pd(magnitude, _mm256_set1_pd(0x1p-1021), _CMP_LT_OQ), y);
        }

        // Floats whose exponent field is 0 become +0.0.
        PELLAM_METER_AVX2_INLINE __m128 ToStreamSamples(__m256d x)
        {
            const __m128 narrowed = _mm256_cvtpd_ps(x);
            const __m128i exponent = _mm_and_si128(_mm_castps_si128(narrowed), _mm_set1_epi32(0x7F800000));
            return _mm_andnot_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(exponent, _mm_setzero_si128())), narrowed);
        }

        // The reference's magnitude, y < 0 ? -y : y, which keeps a NaN as it is.
        PELLAM_METER_AVX2_INLINE __m256d Magnitude(__m256d y)
        {
            const __m256d negative = _mm256_cmp_pd(y, _mm256_setzero_pd(), _CMP_LT_OQ);
            return _mm256_blendv_pd(y, _mm256_sub_pd(_mm256_setzero_pd(), y), negative);
        }

        // Whether the lane's block can run in the vector form: both followers rise at once, the detector holds
        // nothing (its counter stays 0) and the held peak holds through the whole block (so that it only rises).
        bool Fits(const CMeterLane& lane, int samplesCount)
        {
            const CEnvelopeFollower& peak = *lane.peak;
            const CEnvelopeFollower& hold = *lane.peakHold;
            return peak.attackCoefficient == 0.0 && hold.attackCoefficient == 0.0 && peak.holdLength == 0 &&
                   peak.holdCounter == 0 && hold.holdCounter >= 0 &&
                   static_cast<long long>(hold.holdCounter) + samplesCount <= hold.holdLength;
        }

        // Four lanes per register, Registers registers side by side in one pass, so that their recursions overlap;
        // a lane outside present runs on a copy nobody reads. Answers false, changing nothing, when a present lane's
        // envelope fell below the flush threshold (or to zero, rare while a meter moves), where the reference must
        // run.
        template <int Registers>
        PELLAM_METER_AVX2 bool RunGroup(const CMeterLane* lanes, const bool* present, const double* levels,
                                        int levelsStride, int samplesCount)
        {
            constexpr int kCount = Registers * kLanes;
            alignas(32) double release[kCount];
            alignas(32) double envelope[kCount];
            alignas(32) double held[kCount];
            alignas(32) double maxima[kCount];
            alignas(32) long long presence[kCount];
            for (int l = 0; l < kCount; ++l)
            {
                release[l] = present[l] ? lanes[l].peak->releaseCoefficient : 0.0;
                envelope[l] = present[l] ? lanes[l].peak->envelope : 0.0;
                held[l] = present[l] ? lanes[l].peakHold->envelope : 0.0;
                maxima[l] = present[l] ? *lanes[l].maxPeak : 0.0;
                presence[l] = present[l] ? -1 : 0;
            }
            const __m256d threshold = _mm256_set1_pd(0x1p-1021);
            const __m256d one = _mm256_set1_pd(1.0);
            __m256d r[Registers];
            __m256d e[Registers];
            __m256d h[Registers];
            __m256d m[Registers];
            __m256d lastHoldRise[Registers];
            __m256d low[Registers];
            for (int k = 0; k < Registers; ++k)
            {
                r[k] = _mm256_load_pd(release + k * kLanes);
                e[k] = _mm256_load_pd(envelope + k * kLanes);
                h[k] = _mm256_load_pd(held + k * kLanes);
                m[k] = _mm256_load_pd(maxima + k * kLanes);
                lastHoldRise[k] = _mm256_set1_pd(-1.0);
                low[k] = _mm256_setzero_pd();
            }
            __m256d step = _mm256_setzero_pd();
            for (int j = 0; j < samplesCount; ++j)
            {
                const double* row = levels + static_cast<std::ptrdiff_t>(j) * levelsStride;
                for (int k = 0; k < Registers; ++k)
                {
                    const __m256d a = _mm256_loadu_pd(row + k * kLanes);
                    // The detector: no hold, so released = (e - a)·r + a, and the larger of input and released.
                    const __m256d released = _mm256_add_pd(_mm256_mul_pd(_mm256_sub_pd(e[k], a), r[k]), a);
                    e[k] = _mm256_max_pd(a, released);
                    low[k] = _mm256_or_pd(low[k], _mm256_cmp_pd(e[k], threshold, _CMP_LT_OQ));
                    m[k] = _mm256_max_pd(e[k], m[k]);
                    // The held peak holds: it takes the envelope when it rises above.
                    lastHoldRise[k] = _mm256_blendv_pd(lastHoldRise[k], step, _mm256_cmp_pd(e[k], h[k], _CMP_GT_OQ));
                    h[k] = _mm256_max_pd(e[k], h[k]);
                }
                step = _mm256_add_pd(step, one);
            }
            int lowMask = 0;
            for (int k = 0; k < Registers; ++k)
                lowMask |= _mm256_movemask_pd(
                    _mm256_and_pd(low[k], _mm256_load_pd(reinterpret_cast<const double*>(presence + k * kLanes))));
            if (lowMask != 0)
                return false;
            alignas(32) double lastRise[kCount];
            for (int k = 0; k < Registers; ++k)
            {
                _mm256_store_pd(envelope + k * kLanes, e[k]);
                _mm256_store_pd(held + k * kLanes, h[k]);
                _mm256_store_pd(maxima + k * kLanes, m[k]);
                _mm256_store_pd(lastRise + k * kLanes, lastHoldRise[k]);
            }
            for (int l = 0; l < kCount; ++l)
            {
                if (!present[l])
                    continue;
                CEnvelopeFollower& hold = *lanes[l].peakHold;
                lanes[l].peak->envelope = envelope[l];
                hold.envelope = held[l];
                hold.holdCounter = lastRise[l] >= 0.0 ? samplesCount - 1 - static_cast<int>(lastRise[l])
                                                      : hold.holdCounter + samplesCount;
                *lanes[l].maxPeak = maxima[l];
            }
            return true;
        }

        // The present lanes of a group of up to two registers: one pass over the block with the registers that
        // hold any. Answers false when the pass failed.
        bool RunPresent(const CMeterLane* lanes, const bool* present, const double* levels, int levelsStride,
                        int samplesCount)
        {
            bool first = false;
            bool second = false;
            for (int l = 0; l < kLanes; ++l)
            {
                first = first || present[l];
                second = second || present[kLanes + l];
            }
            if (first && second)
                return RunGroup<2>(lanes, present, levels, levelsStride, samplesCount);
            if (first)
                return RunGroup<1>(lanes, present, levels, levelsStride, samplesCount);
            if (second)
                return RunGroup<1>(lanes + kLanes, present + kLanes, levels + kLanes, levelsStride, samplesCount);
            return true;
        }
    } // namespace AVX2Detail

    PELLAM_METER_AVX2 float GainAVX2(const float* input, int inputStride, float* output, int outputStride,
                                     double* levels, int levelsStride, int samplesCount, float gain, float step,
                                     bool ramping)
    {
        namespace Detail = AVX2Detail;
        // A ramp multiplies sample after sample; strided samples are rare: both take the reference.
        if (ramping || inputStride != 1 || outputStride != 1)
            return GainScalar(input, inputStride, output, outputStride, levels, levelsStride, samplesCount, gain, step,
                              ramping);
        const __m256d g = _mm256_set1_pd(static_cast<double>(gain));
        int j = 0;
        for (; j + Detail::kLanes <= samplesCount; j += Detail::kLanes)
        {
            const __m256d y = Detail::FlushDoubles(_mm256_mul_pd(g, _mm256_cvtps_pd(_mm_loadu_ps(input + j))));
            _mm_storeu_ps(output + j, Detail::ToStreamSamples(y));
            const __m256d level = Detail::Magnitude(y);
            if (levelsStride == 1)
            {
                _mm256_storeu_pd(levels + j, level);
                continue;
            }
            alignas(32) double values[Detail::kLanes];
            _mm256_store_pd(values, level);
            for (int i = 0; i < Detail::kLanes; ++i)
                levels[(j + i) * levelsStride] = values[i];
        }
        return GainScalar(input + j, 1, output + j, 1, levels + j * levelsStride, levelsStride, samplesCount - j, gain,
                          step, false);
    }

    void MetersAVX2(const CMeterLane* lanes, int lanesCount, const double* levels, int levelsStride, int samplesCount)
    {
        namespace Detail = AVX2Detail;
        // Rows must hold whole registers of lanes.
        if (levelsStride % Detail::kLanes != 0 || levelsStride < lanesCount || samplesCount <= 0)
        {
            MetersScalar(lanes, lanesCount, levels, levelsStride, samplesCount);
            return;
        }
        constexpr int kGroup = 2 * Detail::kLanes;
        for (int first = 0; first < lanesCount; first += kGroup)
        {
            const int count = std::min(kGroup, lanesCount - first);
            bool present[kGroup] = {};
            for (int l = 0; l < count; ++l)
            {
                const CMeterLane& lane = lanes[first + l];
                present[l] = lane.peak != nullptr && Detail::Fits(lane, samplesCount);
            }
            if (Detail::RunPresent(lanes + first, present, levels + first, levelsStride, samplesCount))
            {
                // The lanes that did not fit take the reference.
                for (int l = 0; l < count; ++l)
                    if (!present[l])
                        MetersScalar(lanes + first + l, 1, levels + first + l, levelsStride, samplesCount);
                continue;
            }
            MetersScalar(lanes + first, count, levels + first, levelsStride, samplesCount);
        }
    }
} // namespace Pellam::Audio::DSP::MeterKernelsDetail

#endif
