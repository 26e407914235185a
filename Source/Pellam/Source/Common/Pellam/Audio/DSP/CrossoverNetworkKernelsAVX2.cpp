#include "Pellam/Audio/DSP/CrossoverNetworkKernels.h"
#include "Pellam/Audio/DSP/CrossoverNetworkLanes.h"

#if defined(PELLAM_CROSSOVER_KERNELS_AVX2)

#include <immintrin.h>

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <utility>

// Only these functions use the 256-bit instructions and the fused multiply-add; the dispatch calls them where the
// processor reports both. The build never contracts a product and a sum into a multiply-add: the exact forms round
// as the reference does, and only the fused forms, which ask for multiply-adds by name, round differently.
#define PELLAM_AVX2 __attribute__((target("avx2,fma")))
#define PELLAM_AVX2_INLINE __attribute__((target("avx2,fma"), always_inline)) inline

namespace Pellam::Audio::DSP::Algorithm::CrossoverNetworkDetail
{
    namespace AVX2Detail
    {
        constexpr int kLanes = 4;
        // Samples each lane runs behind the one before. A lane's rest reaches the next lane kSkew steps after it
        // was computed: time enough to come out of the low-pass's two passes while the steps in between run.
        constexpr int kSkew = 3;
        using CLaneSection = Lanes::CSection<kLanes>;
        using CLaneFirstOrder = Lanes::CFirstOrder<kLanes>;
        using CLaneCascade = Lanes::CCascade<kLanes>;
        using CLaneCascadeMemory = Lanes::CCascadeMemory<kLanes>;

        struct CSectionRegisters
        {
            __m256d x1;
            __m256d x2;
            __m256d y1;
            __m256d y2;
        };

        struct CFirstOrderRegisters
        {
            __m256d x1;
            __m256d y1;
        };

        template <int M> struct CCascadeRegisters
        {
            CSectionRegisters sections[M > 0 ? M : 1];
            CFirstOrderRegisters firstOrder;
        };

        // Doubles whose biased exponent is 0 or 1 become +0.0 (a NaN stays).
        PELLAM_AVX2_INLINE __m256d FlushDoubles(__m256d y)
        {
            const __m256d magnitude = _mm256_and_pd(y, _mm256_castsi256_pd(_mm256_set1_epi64x(0x7FFFFFFFFFFFFFFFLL)));
            const __m256d tiny = _mm256_cmp_pd(magnitude, _mm256_set1_pd(0x1p-1021), _CMP_LT_OQ);
            return _mm256_andnot_pd(tiny, y);
        }

        // Floats whose exponent field is 0 become +0.0.
        PELLAM_AVX2_INLINE __m128 FlushFloats(__m128 x)
        {
            const __m128i exponent = _mm_and_si128(_mm_castps_si128(x), _mm_set1_epi32(0x7F800000));
            return _mm_andnot_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(exponent, _mm_setzero_si128())), x);
        }

        // The four lanes as stored in a float stream.
        PELLAM_AVX2_INLINE __m128 ToStreamSamples(__m256d x)
        {
            return FlushFloats(_mm256_cvtpd_ps(x));
        }

        PELLAM_AVX2_INLINE __m256d Keep(__m256d previous, __m256d next, __m256d valid, std::false_type)
        {
            (void)previous;
            (void)valid;
            return next;
        }

        PELLAM_AVX2_INLINE __m256d Keep(__m256d previous, __m256d next, __m256d valid, std::true_type)
        {
            return _mm256_blendv_pd(previous, next, valid);
        }

        // The reference's section, lane by lane: y = a2·y2 + ((b2·x2 + a1·y1) + (b1·x1 + b0·x)), flushed. Lanes
        // outside valid keep their memories. The fused form takes the memories' terms first and the input last,
        // in multiply-adds, so that a sample reaches the next section (and the next lane) after one of them; the
        // processor flushes subnormal results.
        template <class Masked, bool Fused>
        PELLAM_AVX2_INLINE __m256d RunSection(const CLaneSection& c, CSectionRegisters& m, __m256d x, __m256d valid)
        {
            __m256d y;
            if constexpr (Fused)
            {
                const __m256d memories =
                    _mm256_fmadd_pd(_mm256_load_pd(c.a1), m.y1,
                                    _mm256_fmadd_pd(_mm256_load_pd(c.a2), m.y2,
                                                    _mm256_fmadd_pd(_mm256_load_pd(c.b2), m.x2,
                                                                    _mm256_mul_pd(_mm256_load_pd(c.b1), m.x1))));
                y = _mm256_fmadd_pd(_mm256_load_pd(c.b0), x, memories);
            }
            else
                y = FlushDoubles(_mm256_add_pd(_mm256_mul_pd(_mm256_load_pd(c.a2), m.y2),
                                               _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(_mm256_load_pd(c.b2), m.x2),
                                                                           _mm256_mul_pd(_mm256_load_pd(c.a1), m.y1)),
                                                             _mm256_add_pd(_mm256_mul_pd(_mm256_load_pd(c.b1), m.x1),
                                                                           _mm256_mul_pd(_mm256_load_pd(c.b0), x)))));
            m.x2 = Keep(m.x2, m.x1, valid, Masked{});
            m.x1 = Keep(m.x1, x, valid, Masked{});
            m.y2 = Keep(m.y2, m.y1, valid, Masked{});
            m.y1 = Keep(m.y1, y, valid, Masked{});
            return y;
        }

        // The reference's first-order section: y = a1·y1 + (b0·x + b1·x1), flushed (fused: the input last).
        template <class Masked, bool Fused>
        PELLAM_AVX2_INLINE __m256d RunFirstOrder(const CLaneFirstOrder& c, CFirstOrderRegisters& m, __m256d x,
                                                 __m256d valid)
        {
            __m256d y;
            if constexpr (Fused)
                y = _mm256_fmadd_pd(
                    _mm256_load_pd(c.b0), x,
                    _mm256_fmadd_pd(_mm256_load_pd(c.a1), m.y1, _mm256_mul_pd(_mm256_load_pd(c.b1), m.x1)));
            else
                y = FlushDoubles(_mm256_add_pd(
                    _mm256_mul_pd(_mm256_load_pd(c.a1), m.y1),
                    _mm256_add_pd(_mm256_mul_pd(_mm256_load_pd(c.b0), x), _mm256_mul_pd(_mm256_load_pd(c.b1), m.x1))));
            m.x1 = Keep(m.x1, x, valid, Masked{});
            m.y1 = Keep(m.y1, y, valid, Masked{});
            return y;
        }

        template <int M, bool Odd, class Masked, bool Fused>
        PELLAM_AVX2_INLINE __m256d RunCascade(const CLaneCascade& c, CCascadeRegisters<M>& m, __m256d x, __m256d valid)
        {
#pragma GCC unroll 8
            for (int i = 0; i < M; ++i)
                x = RunSection<Masked, Fused>(c.sections[i], m.sections[i], x, valid);
            if constexpr (Odd)
                x = RunFirstOrder<Masked, Fused>(c.firstOrder, m.firstOrder, x, valid);
            return x;
        }

        template <int M, bool Odd>
        PELLAM_AVX2_INLINE void LoadRegisters(const CLaneCascadeMemory& memory, CCascadeRegisters<M>& m)
        {
#pragma GCC unroll 8
            for (int i = 0; i < M; ++i)
            {
                m.sections[i].x1 = _mm256_load_pd(memory.sections[i].x1);
                m.sections[i].x2 = _mm256_load_pd(memory.sections[i].x2);
                m.sections[i].y1 = _mm256_load_pd(memory.sections[i].y1);
                m.sections[i].y2 = _mm256_load_pd(memory.sections[i].y2);
            }
            m.firstOrder.x1 = _mm256_load_pd(memory.firstOrder.x1);
            m.firstOrder.y1 = _mm256_load_pd(memory.firstOrder.y1);
        }

        template <int M, bool Odd>
        PELLAM_AVX2_INLINE void StoreRegisters(const CCascadeRegisters<M>& m, CLaneCascadeMemory& memory)
        {
#pragma GCC unroll 8
            for (int i = 0; i < M; ++i)
            {
                _mm256_store_pd(memory.sections[i].x1, m.sections[i].x1);
                _mm256_store_pd(memory.sections[i].x2, m.sections[i].x2);
                _mm256_store_pd(memory.sections[i].y1, m.sections[i].y1);
                _mm256_store_pd(memory.sections[i].y2, m.sections[i].y2);
            }
            _mm256_store_pd(memory.firstOrder.x1, m.firstOrder.x1);
            _mm256_store_pd(memory.firstOrder.y1, m.firstOrder.y1);
        }

        // Steps staged between two hand-overs of the lanes' samples to the buffers; a multiple of kSkew.
        constexpr int kChunk = 32 * kSkew;

        // Lane l works on sample t - l·kSkew at step t: the lanes that exist and have that sample.
        struct CLaneClock
        {
            PELLAM_AVX2_INLINE CLaneClock(int lanesCount, int samplesCount)
            {
                first = _mm256_setr_epi64x(-1, kSkew - 1, 2 * kSkew - 1, 3 * kSkew - 1);
                end = _mm256_add_epi64(first, _mm256_set1_epi64x(samplesCount + 1));
                alignas(32) long long present[kLanes];
                for (int l = 0; l < kLanes; ++l)
                    present[l] = l < lanesCount ? -1 : 0;
                lanes = _mm256_castsi256_pd(_mm256_load_si256(reinterpret_cast<const __m256i*>(present)));
            }

            // All ones in the lanes whose sample t - l·kSkew lies in the block.
            PELLAM_AVX2_INLINE __m256d Valid(int t) const
            {
                const __m256i step = _mm256_set1_epi64x(t);
                const __m256i inside = _mm256_and_si256(_mm256_cmpgt_epi64(step, first), _mm256_cmpgt_epi64(end, step));
                return _mm256_and_pd(_mm256_castsi256_pd(inside), lanes);
            }

            // first = l·kSkew - 1 and end = l·kSkew + samplesCount, for strict comparisons.
            __m256i first;
            __m256i end;
            __m256d lanes;
        };

        // Lane 0 takes x, lane l the value lane l - 1 left in ring.
        PELLAM_AVX2_INLINE __m256d ShiftIn(__m256d ring, float x)
        {
            return _mm256_blend_pd(_mm256_permute4x64_pd(ring, 0x90), _mm256_set1_pd(static_cast<double>(x)), 0x1);
        }

        // The lanes' float samples of a chunk, staged one step a row.
        struct alignas(32) CStage
        {
            float rows[kChunk][kLanes];
        };

        // Moves lane l's staged samples of steps first to end - 1 to its buffer (sample t - lag of step t).
        inline void Unstage(const CStage& stage, int first, int end, int lane, int lag, float* buffer, int samplesCount)
        {
            const int from = std::max(first, lag);
            const int to = std::min(end, samplesCount + lag);
            for (int t = from; t < to; ++t)
                buffer[t - lag] = stage.rows[t - first][lane];
        }

        // The other way: lane l's samples (zeros where it has none, or without a buffer) staged for steps first
        // to end - 1.
        inline void Stage(CStage& stage, int first, int end, int lane, const float* buffer, int lag, int samplesCount)
        {
            const int from = buffer != nullptr ? std::clamp(lag, first, end) : end;
            const int to = buffer != nullptr ? std::clamp(samplesCount + lag, from, end) : end;
            for (int t = first; t < from; ++t)
                stage.rows[t - first][lane] = 0.0f;
            for (int t = from; t < to; ++t)
                stage.rows[t - first][lane] = buffer[t - lag];
            for (int t = to; t < end; ++t)
                stage.rows[t - first][lane] = 0.0f;
        }

        // ---- Split

        using CSplitGroup = Lanes::CSplitGroup<kLanes>;

        template <int M> struct CSplitRegisters
        {
            CCascadeRegisters<M> lowPass1;
            CCascadeRegisters<M> lowPass2;
            CCascadeRegisters<M> allPass;
        };

        // One step: the lanes' samples through the crossovers; ring holds what each lane left kSkew steps ago and
        // receives the rest it leaves now.
        template <int M, bool Odd, class Masked, bool Fused>
        PELLAM_AVX2_INLINE void SplitStep(const CSplitGroup& group, CSplitRegisters<M>& r, __m256d& ring, float x,
                                          __m256d valid, float* bandRow, float* restRow)
        {
            // Lanes without a sample run on silence, their memories kept.
            const __m256d in = Masked::value ? _mm256_and_pd(valid, ShiftIn(ring, x)) : ShiftIn(ring, x);
            __m256d v = RunCascade<M, Odd, Masked, Fused>(group.lowPass, r.lowPass1, in, valid);
            v = RunCascade<M, Odd, Masked, Fused>(group.lowPass, r.lowPass2, v, valid);
            const __m256d a = RunCascade<M, Odd, Masked, Fused>(group.allPass, r.allPass, in, valid);
            const __m256d difference = _mm256_sub_pd(a, v);
            const __m128 rest = ToStreamSamples(Fused ? difference : FlushDoubles(difference));
            ring = _mm256_cvtps_pd(rest);
            _mm_store_ps(bandRow, ToStreamSamples(v));
            _mm_store_ps(restRow, rest);
        }

        template <int M, bool Odd, bool Fused>
        PELLAM_AVX2 void RunSplitGroup(CSplitGroup& group, const CSplitStage* stages, int lanesCount, float* signal,
                                       int samplesCount)
        {
            CSplitRegisters<M> r;
            LoadRegisters<M, Odd>(group.lowPass1, r.lowPass1);
            LoadRegisters<M, Odd>(group.lowPass2, r.lowPass2);
            LoadRegisters<M, Odd>(group.allPassMemory, r.allPass);
            const CLaneClock clock(lanesCount, samplesCount);
            const int lag = (lanesCount - 1) * kSkew;
            const int steps = samplesCount + lag;
            // Every lane has its sample from lag on and until samplesCount, where kSkew steps at a time run
            // without masks.
            const int steadyEnd = samplesCount - samplesCount % kSkew;
            __m256d ring[kSkew] = {};
            CStage bands;
            CStage rests;
            for (int first = 0; first < steps; first += kChunk)
            {
                const int end = std::min(first + kChunk, steps);
                for (int t = first; t < end; t += kSkew)
                {
                    if (t >= lag && t < steadyEnd)
                    {
#pragma GCC unroll 3
                        for (int s = 0; s < kSkew; ++s)
                            SplitStep<M, Odd, std::false_type, Fused>(group, r, ring[s], signal[t + s], clock.lanes,
                                                                      bands.rows[t + s - first],
                                                                      rests.rows[t + s - first]);
                        continue;
                    }
#pragma GCC unroll 3
                    for (int s = 0; s < kSkew; ++s)
                        SplitStep<M, Odd, std::true_type, Fused>(
                            group, r, ring[s], signal[std::min(t + s, samplesCount - 1)], clock.Valid(t + s),
                            bands.rows[t + s - first], rests.rows[t + s - first]);
                }
                for (int l = 0; l < lanesCount; ++l)
                    Unstage(bands, first, end, l, l * kSkew, stages[l].band, samplesCount);
                // Only the last lane's rest leaves the group; the others went on through the ring.
                Unstage(rests, first, end, lanesCount - 1, lag, signal, samplesCount);
            }
            StoreRegisters<M, Odd>(r.lowPass1, group.lowPass1);
            StoreRegisters<M, Odd>(r.lowPass2, group.lowPass2);
            StoreRegisters<M, Odd>(r.allPass, group.allPassMemory);
        }

        using SplitGroupRunner = void (*)(CSplitGroup&, const CSplitStage*, int, float*, int);

        template <int M, bool Fused> constexpr std::pair<SplitGroupRunner, SplitGroupRunner> SplitRunners()
        {
            return {&RunSplitGroup<M, false, Fused>, &RunSplitGroup<M, true, Fused>};
        }

        // By sections (0 to the most the lanes hold), then without and with a first-order section.
        template <bool Fused>
        constexpr std::pair<SplitGroupRunner, SplitGroupRunner> kSplitRunners[Lanes::kMaxSections + 1] = {
            SplitRunners<0, Fused>(), SplitRunners<1, Fused>(), SplitRunners<2, Fused>(),
            SplitRunners<3, Fused>(), SplitRunners<4, Fused>(), SplitRunners<5, Fused>(),
            SplitRunners<6, Fused>(), SplitRunners<7, Fused>(), SplitRunners<8, Fused>()};

        // Up to four stages as one group; false when one of them does not fit the vector form.
        template <bool Fused>
        bool SplitGroup(const CSplitStage* stages, int lanesCount, float* signal, int samplesCount)
        {
            CSplitGroup group;
            if (!Lanes::Pack(group, stages, lanesCount))
                return false;
            const std::pair<SplitGroupRunner, SplitGroupRunner>& runners = kSplitRunners<Fused>[group.shape.sections];
            (group.shape.odd ? runners.second : runners.first)(group, stages, lanesCount, signal, samplesCount);
            Lanes::Unpack(group, stages);
            return true;
        }

        // ---- Sum

        using CSumGroup = Lanes::CSumGroup<kLanes>;

        // One step: ring holds each lane's running sum of kSkew steps ago; lane l passes it through its all-pass,
        // adds its band and leaves the result for lane l + 1.
        template <int M, bool Odd, class Masked, bool Fused>
        PELLAM_AVX2_INLINE void SumStep(const CSumGroup& group, CCascadeRegisters<M>& allPass, __m256d& ring, float x,
                                        __m256d valid, const float* bandRow, float* sumRow)
        {
            const __m256d in = Masked::value ? _mm256_and_pd(valid, ShiftIn(ring, x)) : ShiftIn(ring, x);
            const __m256d s = RunCascade<M, Odd, Masked, Fused>(group.allPass, allPass, in, valid);
            const __m256d added = _mm256_add_pd(s, _mm256_cvtps_pd(_mm_load_ps(bandRow)));
            const __m128 result = ToStreamSamples(Fused ? added : FlushDoubles(added));
            ring = _mm256_cvtps_pd(result);
            _mm_store_ps(sumRow, result);
        }

        template <int M, bool Odd, bool Fused>
        PELLAM_AVX2 void RunSumGroup(CSumGroup& group, const CSumStage* stages, int lanesCount, float* sum,
                                     int samplesCount)
        {
            CCascadeRegisters<M> allPass;
            LoadRegisters<M, Odd>(group.memory, allPass);
            const CLaneClock clock(lanesCount, samplesCount);
            const int lag = (lanesCount - 1) * kSkew;
            const int steps = samplesCount + lag;
            const int steadyEnd = samplesCount - samplesCount % kSkew;
            __m256d ring[kSkew] = {};
            CStage bands;
            CStage sums;
            for (int first = 0; first < steps; first += kChunk)
            {
                const int end = std::min(first + kChunk, steps);
                for (int l = 0; l < kLanes; ++l)
                    Stage(bands, first, end, l, l < lanesCount ? stages[l].band : nullptr, l * kSkew, samplesCount);
                for (int t = first; t < end; t += kSkew)
                {
                    if (t >= lag && t < steadyEnd)
                    {
#pragma GCC unroll 3
                        for (int s = 0; s < kSkew; ++s)
                            SumStep<M, Odd, std::false_type, Fused>(group, allPass, ring[s], sum[t + s], clock.lanes,
                                                                    bands.rows[t + s - first],
                                                                    sums.rows[t + s - first]);
                        continue;
                    }
#pragma GCC unroll 3
                    for (int s = 0; s < kSkew; ++s)
                        SumStep<M, Odd, std::true_type, Fused>(
                            group, allPass, ring[s], sum[std::min(t + s, samplesCount - 1)], clock.Valid(t + s),
                            bands.rows[t + s - first], sums.rows[t + s - first]);
                }
                Unstage(sums, first, end, lanesCount - 1, lag, sum, samplesCount);
            }
            StoreRegisters<M, Odd>(allPass, group.memory);
        }

        using SumGroupRunner = void (*)(CSumGroup&, const CSumStage*, int, float*, int);

        template <int M, bool Fused> constexpr std::pair<SumGroupRunner, SumGroupRunner> SumRunners()
        {
            return {&RunSumGroup<M, false, Fused>, &RunSumGroup<M, true, Fused>};
        }

        template <bool Fused>
        constexpr std::pair<SumGroupRunner, SumGroupRunner> kSumRunners[Lanes::kMaxSections + 1] = {
            SumRunners<0, Fused>(), SumRunners<1, Fused>(), SumRunners<2, Fused>(),
            SumRunners<3, Fused>(), SumRunners<4, Fused>(), SumRunners<5, Fused>(),
            SumRunners<6, Fused>(), SumRunners<7, Fused>(), SumRunners<8, Fused>()};

        template <bool Fused> bool SumGroup(const CSumStage* stages, int lanesCount, float* sum, int samplesCount)
        {
            CSumGroup group;
            if (!Lanes::Pack(group, stages, lanesCount))
                return false;
            const std::pair<SumGroupRunner, SumGroupRunner>& runners = kSumRunners<Fused>[group.shape.sections];
            (group.shape.odd ? runners.second : runners.first)(group, stages, lanesCount, sum, samplesCount);
            Lanes::Unpack(group, stages);
            return true;
        }

        // A band added without an all-pass, four samples at a time.
        PELLAM_AVX2 void AddBand(const float* band, float* sum, int samplesCount)
        {
            int j = 0;
            for (; j + kLanes <= samplesCount; j += kLanes)
            {
                const __m256d s = _mm256_cvtps_pd(_mm_loadu_ps(sum + j));
                const __m256d b = _mm256_cvtps_pd(_mm_loadu_ps(band + j));
                _mm_storeu_ps(sum + j, ToStreamSamples(FlushDoubles(_mm256_add_pd(s, b))));
            }
            SumSamples(nullptr, nullptr, sum, 1, band, 1, sum, 1, j, samplesCount - j);
        }

        // ---- One crossover (or one all-pass) on its own, fused: the memories' terms first, then the input, the
        // last multiply-add taking the previous output, so that the recursion waits for one multiply-add a sample.
        template <int M, bool Odd> PELLAM_AVX2_INLINE double RunFused(Lanes::CLocalCascade<M, Odd>& cascade, double x)
        {
#pragma GCC unroll 8
            for (int m = 0; m < M; ++m)
            {
                const BiquadSection<double>& c = cascade.sections[m];
                BiquadSectionState<double>& s = cascade.memories[m];
                const double terms =
                    __builtin_fma(c.b0, x, __builtin_fma(c.a2, s.y2, __builtin_fma(c.b2, s.x2, c.b1 * s.x1)));
                const double y = __builtin_fma(c.a1, s.y1, terms);
                s.x2 = s.x1;
                s.x1 = x;
                s.y2 = s.y1;
                s.y1 = y;
                x = y;
            }
            if constexpr (Odd)
            {
                const BiquadFirstOrderSection<double>& c = cascade.firstOrder;
                BiquadFirstOrderState<double>& s = cascade.firstOrderMemory;
                const double y = __builtin_fma(c.a1, s.y1, __builtin_fma(c.b0, x, c.b1 * s.x1));
                s.x1 = x;
                s.y1 = y;
                x = y;
            }
            return x;
        }

        template <int M, bool Odd>
        PELLAM_AVX2 void SplitAloneFused(const CSplitStage& stage, float* signal, int samplesCount)
        {
            Lanes::CLocalCascade<M, Odd> lowPass1(stage.crossover->m_LowPass, *stage.lowPass1);
            Lanes::CLocalCascade<M, Odd> lowPass2(stage.crossover->m_LowPass, *stage.lowPass2);
            Lanes::CLocalCascade<M, Odd> allPass(stage.crossover->m_AllPass, *stage.allPass);
            float* band = stage.band;
            for (int j = 0; j < samplesCount; ++j)
            {
                const double x = signal[j];
                const double v = RunFused(lowPass2, RunFused(lowPass1, x));
                const double a = RunFused(allPass, x);
                band[j] = ToStreamSample(v);
                signal[j] = ToStreamSample(a - v);
            }
            lowPass1.Store(*stage.lowPass1);
            lowPass2.Store(*stage.lowPass2);
            allPass.Store(*stage.allPass);
        }

        template <int M, bool Odd> PELLAM_AVX2 void SumAloneFused(const CSumStage& stage, float* sum, int samplesCount)
        {
            Lanes::CLocalCascade<M, Odd> allPass(*stage.allPass, *stage.state);
            const float* band = stage.band;
            for (int j = 0; j < samplesCount; ++j)
                sum[j] = ToStreamSample(RunFused(allPass, static_cast<double>(sum[j])) + static_cast<double>(band[j]));
            allPass.Store(*stage.state);
        }

        template <class Stage> using AloneRunner = void (*)(const Stage&, float*, int);

        template <class Stage, int M> constexpr AloneRunner<Stage> FusedAloneFor(bool odd)
        {
            if constexpr (std::is_same_v<Stage, CSplitStage>)
                return odd ? &SplitAloneFused<M, true> : &SplitAloneFused<M, false>;
            else
                return odd ? &SumAloneFused<M, true> : &SumAloneFused<M, false>;
        }

        // As Lanes::RunAlone, fused.
        template <class Stage> bool RunAloneFused(const Stage& stage, float* signal, int samplesCount)
        {
            int sections = 0;
            bool odd = false;
            if (!Lanes::GetShape(stage, sections, odd))
                return false;
            constexpr AloneRunner<Stage> runners[2][Lanes::kMaxSections + 1] = {
                {FusedAloneFor<Stage, 0>(false), FusedAloneFor<Stage, 1>(false), FusedAloneFor<Stage, 2>(false),
                 FusedAloneFor<Stage, 3>(false), FusedAloneFor<Stage, 4>(false), FusedAloneFor<Stage, 5>(false),
                 FusedAloneFor<Stage, 6>(false), FusedAloneFor<Stage, 7>(false), FusedAloneFor<Stage, 8>(false)},
                {FusedAloneFor<Stage, 0>(true), FusedAloneFor<Stage, 1>(true), FusedAloneFor<Stage, 2>(true),
                 FusedAloneFor<Stage, 3>(true), FusedAloneFor<Stage, 4>(true), FusedAloneFor<Stage, 5>(true),
                 FusedAloneFor<Stage, 6>(true), FusedAloneFor<Stage, 7>(true), FusedAloneFor<Stage, 8>(true)}};
            runners[odd ? 1 : 0][sections](stage, signal, samplesCount);
            return true;
        }

        template <bool Fused, class Stage> bool RunOne(const Stage& stage, float* signal, int samplesCount)
        {
            if constexpr (Fused)
                return RunAloneFused(stage, signal, samplesCount);
            else
                return Lanes::RunAlone(stage, signal, samplesCount);
        }

        template <bool Fused>
        void SplitNetwork(const CSplitStage* stages, int stagesCount, float* signal, int samplesCount)
        {
            if (samplesCount <= 0)
                return;
            for (int first = 0; first < stagesCount; first += kLanes)
            {
                const int lanesCount = std::min(kLanes, stagesCount - first);
                // A group of one runs faster in scalar registers than in one lane of a vector.
                const bool done = lanesCount == 1 ? RunOne<Fused>(stages[first], signal, samplesCount)
                                                  : SplitGroup<Fused>(stages + first, lanesCount, signal, samplesCount);
                if (!done)
                    SplitNetworkScalar(stages + first, lanesCount, signal, samplesCount);
            }
        }

        template <bool Fused> void SumNetwork(const CSumStage* stages, int stagesCount, float* sum, int samplesCount)
        {
            if (samplesCount <= 0)
                return;
            for (int first = 0; first < stagesCount;)
            {
                if (stages[first].allPass == nullptr)
                {
                    AddBand(stages[first].band, sum, samplesCount);
                    ++first;
                    continue;
                }
                // The all-passes up to the next band added as it is.
                const int lanesCount = Lanes::CountAllPasses(stages + first, stagesCount - first, kLanes);
                const bool done = lanesCount == 1 ? RunOne<Fused>(stages[first], sum, samplesCount)
                                                  : SumGroup<Fused>(stages + first, lanesCount, sum, samplesCount);
                if (!done)
                    SumNetworkScalar(stages + first, lanesCount, sum, samplesCount);
                first += lanesCount;
            }
        }
    } // namespace AVX2Detail

    void SplitNetworkAVX2(const CSplitStage* stages, int stagesCount, float* signal, int samplesCount)
    {
        AVX2Detail::SplitNetwork<false>(stages, stagesCount, signal, samplesCount);
    }

    void SumNetworkAVX2(const CSumStage* stages, int stagesCount, float* sum, int samplesCount)
    {
        AVX2Detail::SumNetwork<false>(stages, stagesCount, sum, samplesCount);
    }

    void SplitNetworkAVX2Fused(const CSplitStage* stages, int stagesCount, float* signal, int samplesCount)
    {
        const Lanes::CSubnormalsFlushed flushed;
        AVX2Detail::SplitNetwork<true>(stages, stagesCount, signal, samplesCount);
    }

    void SumNetworkAVX2Fused(const CSumStage* stages, int stagesCount, float* sum, int samplesCount)
    {
        const Lanes::CSubnormalsFlushed flushed;
        AVX2Detail::SumNetwork<true>(stages, stagesCount, sum, samplesCount);
    }
} // namespace Pellam::Audio::DSP::Algorithm::CrossoverNetworkDetail

#endif
