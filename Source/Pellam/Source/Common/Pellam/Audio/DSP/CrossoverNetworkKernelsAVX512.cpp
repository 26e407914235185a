#include "Pellam/Audio/DSP/CrossoverNetworkKernels.h"
#include "Pellam/Audio/DSP/CrossoverNetworkLanes.h"

#if defined(PELLAM_CROSSOVER_KERNELS_AVX512)

#include <immintrin.h>

#include <algorithm>
#include <cstdint>
#include <utility>

// Only these functions use the 512-bit instructions; the dispatch calls them where the processor reports them.
// Products and sums go through the intrinsics that name their rounding, which a compiler never fuses into a
// multiply-add: every lane rounds as the reference does. Their zero-masked forms with every lane set give the plain
// result without the undefined pass-through value some compilers warn about.
#define PELLAM_AVX512 __attribute__((target("avx512f,avx512vl")))
#define PELLAM_AVX512_INLINE __attribute__((target("avx512f,avx512vl"), always_inline)) inline

namespace Pellam::Audio::DSP::Algorithm::CrossoverNetworkDetail
{
    namespace AVX512Detail
    {
        constexpr int kLanes = 8;
        // Samples each lane runs behind the one before: a lane's rest reaches the next lane kSkew steps after it
        // was computed, time enough to come out of the low-pass's two passes while the steps in between run.
        constexpr int kSkew = 3;
        constexpr int kRounding = _MM_FROUND_CUR_DIRECTION;

        using CLaneSection = Lanes::CSection<kLanes>;
        using CLaneFirstOrder = Lanes::CFirstOrder<kLanes>;
        using CLaneCascade = Lanes::CCascade<kLanes>;
        using CLaneCascadeMemory = Lanes::CCascadeMemory<kLanes>;

        struct CSectionRegisters
        {
            __m512d x1;
            __m512d x2;
            __m512d y1;
            __m512d y2;
        };

        struct CFirstOrderRegisters
        {
            __m512d x1;
            __m512d y1;
        };

        template <int M> struct CCascadeRegisters
        {
            CSectionRegisters sections[M > 0 ? M : 1];
            CFirstOrderRegisters firstOrder;
        };

        constexpr __mmask8 kAllLanes = 0xFF;

        PELLAM_AVX512_INLINE __m512d Multiply(__m512d a, __m512d b)
        {
            return _mm512_maskz_mul_round_pd(kAllLanes, a, b, kRounding);
        }

        PELLAM_AVX512_INLINE __m512d Add(__m512d a, __m512d b)
        {
            return _mm512_maskz_add_round_pd(kAllLanes, a, b, kRounding);
        }

        PELLAM_AVX512_INLINE __m512d Subtract(__m512d a, __m512d b)
        {
            return _mm512_maskz_sub_round_pd(kAllLanes, a, b, kRounding);
        }

        // a·b + c, rounded once: only the fused forms ask for it.
        PELLAM_AVX512_INLINE __m512d MultiplyAdd(__m512d a, __m512d b, __m512d c)
        {
            return _mm512_maskz_fmadd_pd(kAllLanes, a, b, c);
        }

        // Doubles whose biased exponent is 0 or 1 become +0.0 (a NaN stays).
        PELLAM_AVX512_INLINE __m512d FlushDoubles(__m512d y)
        {
            const __mmask8 tiny = _mm512_cmp_pd_mask(_mm512_abs_pd(y), _mm512_set1_pd(0x1p-1021), _CMP_LT_OQ);
            return _mm512_maskz_mov_pd(static_cast<__mmask8>(~tiny), y);
        }

        // The lanes as a float stream stores them: floats whose exponent field is 0 become +0.0.
        PELLAM_AVX512_INLINE __m256 ToStreamSamples(__m512d x)
        {
            const __m256 narrowed = _mm512_maskz_cvtpd_ps(kAllLanes, x);
            const __m256i exponent = _mm256_and_si256(_mm256_castps_si256(narrowed), _mm256_set1_epi32(0x7F800000));
            const __mmask8 zero = _mm256_cmpeq_epi32_mask(exponent, _mm256_setzero_si256());
            return _mm256_maskz_mov_ps(static_cast<__mmask8>(~zero), narrowed);
        }

        // The new value in the lanes of valid, the previous one elsewhere; everywhere outside masked steps.
        template <bool Masked> PELLAM_AVX512_INLINE __m512d Keep(__m512d previous, __m512d next, __mmask8 valid)
        {
            if constexpr (Masked)
                return _mm512_mask_mov_pd(previous, valid, next);
            (void)previous;
            (void)valid;
            return next;
        }

        // The reference's section, lane by lane: y = a2·y2 + ((b2·x2 + a1·y1) + (b1·x1 + b0·x)), flushed. The fused
        // form takes the memories' terms first and the input last, in multiply-adds, so that a sample reaches the
        // next section (and the next lane) after one of them; the processor flushes subnormal results.
        template <bool Masked, bool Fused>
        PELLAM_AVX512_INLINE __m512d RunSection(const CLaneSection& c, CSectionRegisters& m, __m512d x, __mmask8 valid)
        {
            __m512d y;
            if constexpr (Fused)
            {
                const __m512d memories = MultiplyAdd(
                    _mm512_load_pd(c.a1), m.y1,
                    MultiplyAdd(_mm512_load_pd(c.a2), m.y2,
                                MultiplyAdd(_mm512_load_pd(c.b2), m.x2, Multiply(_mm512_load_pd(c.b1), m.x1))));
                y = MultiplyAdd(_mm512_load_pd(c.b0), x, memories);
            }
            else
                y = FlushDoubles(
                    Add(Multiply(_mm512_load_pd(c.a2), m.y2),
                        Add(Add(Multiply(_mm512_load_pd(c.b2), m.x2), Multiply(_mm512_load_pd(c.a1), m.y1)),
                            Add(Multiply(_mm512_load_pd(c.b1), m.x1), Multiply(_mm512_load_pd(c.b0), x)))));
            m.x2 = Keep<Masked>(m.x2, m.x1, valid);
            m.x1 = Keep<Masked>(m.x1, x, valid);
            m.y2 = Keep<Masked>(m.y2, m.y1, valid);
            m.y1 = Keep<Masked>(m.y1, y, valid);
            return y;
        }

        // The reference's first-order section: y = a1·y1 + (b0·x + b1·x1), flushed (fused: the input last).
        template <bool Masked, bool Fused>
        PELLAM_AVX512_INLINE __m512d RunFirstOrder(const CLaneFirstOrder& c, CFirstOrderRegisters& m, __m512d x,
                                                   __mmask8 valid)
        {
            __m512d y;
            if constexpr (Fused)
                y = MultiplyAdd(_mm512_load_pd(c.b0), x,
                                MultiplyAdd(_mm512_load_pd(c.a1), m.y1, Multiply(_mm512_load_pd(c.b1), m.x1)));
            else
                y = FlushDoubles(Add(Multiply(_mm512_load_pd(c.a1), m.y1),
                                     Add(Multiply(_mm512_load_pd(c.b0), x), Multiply(_mm512_load_pd(c.b1), m.x1))));
            m.x1 = Keep<Masked>(m.x1, x, valid);
            m.y1 = Keep<Masked>(m.y1, y, valid);
            return y;
        }

        template <int M, bool Odd, bool Masked, bool Fused>
        PELLAM_AVX512_INLINE __m512d RunCascade(const CLaneCascade& c, CCascadeRegisters<M>& m, __m512d x,
                                                __mmask8 valid)
        {
#pragma GCC unroll 8
            for (int i = 0; i < M; ++i)
                x = RunSection<Masked, Fused>(c.sections[i], m.sections[i], x, valid);
            if constexpr (Odd)
                x = RunFirstOrder<Masked, Fused>(c.firstOrder, m.firstOrder, x, valid);
            return x;
        }

        template <int M>
        PELLAM_AVX512_INLINE void LoadRegisters(const CLaneCascadeMemory& memory, CCascadeRegisters<M>& m)
        {
#pragma GCC unroll 8
            for (int i = 0; i < M; ++i)
            {
                m.sections[i].x1 = _mm512_load_pd(memory.sections[i].x1);
                m.sections[i].x2 = _mm512_load_pd(memory.sections[i].x2);
                m.sections[i].y1 = _mm512_load_pd(memory.sections[i].y1);
                m.sections[i].y2 = _mm512_load_pd(memory.sections[i].y2);
            }
            m.firstOrder.x1 = _mm512_load_pd(memory.firstOrder.x1);
            m.firstOrder.y1 = _mm512_load_pd(memory.firstOrder.y1);
        }

        template <int M>
        PELLAM_AVX512_INLINE void StoreRegisters(const CCascadeRegisters<M>& m, CLaneCascadeMemory& memory)
        {
#pragma GCC unroll 8
            for (int i = 0; i < M; ++i)
            {
                _mm512_store_pd(memory.sections[i].x1, m.sections[i].x1);
                _mm512_store_pd(memory.sections[i].x2, m.sections[i].x2);
                _mm512_store_pd(memory.sections[i].y1, m.sections[i].y1);
                _mm512_store_pd(memory.sections[i].y2, m.sections[i].y2);
            }
            _mm512_store_pd(memory.firstOrder.x1, m.firstOrder.x1);
            _mm512_store_pd(memory.firstOrder.y1, m.firstOrder.y1);
        }

        // Steps staged between two hand-overs of the lanes' samples to the buffers; a multiple of kSkew.
        constexpr int kChunk = 32 * kSkew;

        // Lane l works on sample t - l·kSkew at step t: the lanes that exist and have that sample.
        struct CLaneClock
        {
            PELLAM_AVX512_INLINE CLaneClock(int lanesCount, int samplesCount)
            {
                alignas(64) long long starts[kLanes];
                for (int l = 0; l < kLanes; ++l)
                    starts[l] = l * kSkew;
                first = _mm512_load_si512(starts);
                end = _mm512_add_epi64(first, _mm512_set1_epi64(samplesCount));
                lanes = static_cast<__mmask8>((1u << lanesCount) - 1);
            }

            PELLAM_AVX512_INLINE __mmask8 Valid(int t) const
            {
                const __m512i step = _mm512_set1_epi64(t);
                return _mm512_mask_cmplt_epi64_mask(_mm512_cmple_epi64_mask(first, step), step, end) & lanes;
            }

            __m512i first;
            __m512i end;
            __mmask8 lanes;
        };

        // Lane 0 takes x, lane l the value lane l - 1 left in ring.
        PELLAM_AVX512_INLINE __m512d ShiftIn(__m512d ring, float x)
        {
            return _mm512_castsi512_pd(
                _mm512_maskz_alignr_epi64(kAllLanes, _mm512_castpd_si512(ring),
                                          _mm512_castpd_si512(_mm512_set1_pd(static_cast<double>(x))), kLanes - 1));
        }

        // The lanes' float samples of a chunk, staged one step a row.
        struct alignas(64) CStage
        {
            float rows[kChunk][kLanes];
        };

        // Moves lane l's staged samples of steps first to end - 1 to its buffer (sample t - lag_l of step t).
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

        template <int M, bool Odd> struct CSplitRegisters
        {
            CCascadeRegisters<M> lowPass1;
            CCascadeRegisters<M> lowPass2;
            CCascadeRegisters<M> allPass;
        };

        // One step: the lanes' samples through the crossovers; ring holds what each lane left kSkew steps ago and
        // receives the rest it leaves now.
        template <int M, bool Odd, bool Masked, bool Fused>
        PELLAM_AVX512_INLINE void SplitStep(const CSplitGroup& group, CSplitRegisters<M, Odd>& r, __m512d& ring,
                                            float x, __mmask8 valid, float* bandRow, float* restRow)
        {
            // Lanes without a sample run on silence, their memories kept.
            const __m512d in = Masked ? _mm512_maskz_mov_pd(valid, ShiftIn(ring, x)) : ShiftIn(ring, x);
            __m512d v = RunCascade<M, Odd, Masked, Fused>(group.lowPass, r.lowPass1, in, valid);
            v = RunCascade<M, Odd, Masked, Fused>(group.lowPass, r.lowPass2, v, valid);
            const __m512d a = RunCascade<M, Odd, Masked, Fused>(group.allPass, r.allPass, in, valid);
            const __m512d difference = Subtract(a, v);
            const __m256 rest = ToStreamSamples(Fused ? difference : FlushDoubles(difference));
            ring = _mm512_maskz_cvtps_pd(kAllLanes, rest);
            _mm256_store_ps(bandRow, ToStreamSamples(v));
            _mm256_store_ps(restRow, rest);
        }

        template <int M, bool Odd, bool Fused>
        PELLAM_AVX512 void RunSplitGroup(CSplitGroup& group, const CSplitStage* stages, int lanesCount, float* signal,
                                         int samplesCount)
        {
            CSplitRegisters<M, Odd> r;
            LoadRegisters<M>(group.lowPass1, r.lowPass1);
            LoadRegisters<M>(group.lowPass2, r.lowPass2);
            LoadRegisters<M>(group.allPassMemory, r.allPass);
            const CLaneClock clock(lanesCount, samplesCount);
            const int lag = (lanesCount - 1) * kSkew;
            const int steps = samplesCount + lag;
            __m512d ring[kSkew] = {};
            CStage bands;
            CStage rests;
            // Every lane has its sample from lag on and until samplesCount, where kSkew steps at a time run
            // without masks.
            const int steadyEnd = samplesCount - samplesCount % kSkew;
            for (int first = 0; first < steps; first += kChunk)
            {
                const int end = std::min(first + kChunk, steps);
                for (int t = first; t < end; t += kSkew)
                {
                    if (t >= lag && t < steadyEnd)
                    {
#pragma GCC unroll 3
                        for (int s = 0; s < kSkew; ++s)
                            SplitStep<M, Odd, false, Fused>(group, r, ring[s], signal[t + s], clock.lanes,
                                                            bands.rows[t + s - first], rests.rows[t + s - first]);
                        continue;
                    }
#pragma GCC unroll 3
                    for (int s = 0; s < kSkew; ++s)
                        SplitStep<M, Odd, true, Fused>(group, r, ring[s], signal[std::min(t + s, samplesCount - 1)],
                                                       clock.Valid(t + s), bands.rows[t + s - first],
                                                       rests.rows[t + s - first]);
                }
                for (int l = 0; l < lanesCount; ++l)
                    Unstage(bands, first, end, l, l * kSkew, stages[l].band, samplesCount);
                // Only the last lane's rest leaves the group; the others went on through the ring.
                Unstage(rests, first, end, lanesCount - 1, lag, signal, samplesCount);
            }
            StoreRegisters<M>(r.lowPass1, group.lowPass1);
            StoreRegisters<M>(r.lowPass2, group.lowPass2);
            StoreRegisters<M>(r.allPass, group.allPassMemory);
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
        template <int M, bool Odd, bool Masked, bool Fused>
        PELLAM_AVX512_INLINE void SumStep(const CSumGroup& group, CCascadeRegisters<M>& allPass, __m512d& ring, float x,
                                          __mmask8 valid, const float* bandRow, float* sumRow)
        {
            const __m512d in = Masked ? _mm512_maskz_mov_pd(valid, ShiftIn(ring, x)) : ShiftIn(ring, x);
            const __m512d s = RunCascade<M, Odd, Masked, Fused>(group.allPass, allPass, in, valid);
            const __m512d added = Add(s, _mm512_maskz_cvtps_pd(kAllLanes, _mm256_load_ps(bandRow)));
            const __m256 result = ToStreamSamples(Fused ? added : FlushDoubles(added));
            ring = _mm512_maskz_cvtps_pd(kAllLanes, result);
            _mm256_store_ps(sumRow, result);
        }

        template <int M, bool Odd, bool Fused>
        PELLAM_AVX512 void RunSumGroup(CSumGroup& group, const CSumStage* stages, int lanesCount, float* sum,
                                       int samplesCount)
        {
            CCascadeRegisters<M> allPass;
            LoadRegisters<M>(group.memory, allPass);
            const CLaneClock clock(lanesCount, samplesCount);
            const int lag = (lanesCount - 1) * kSkew;
            const int steps = samplesCount + lag;
            const int steadyEnd = samplesCount - samplesCount % kSkew;
            __m512d ring[kSkew] = {};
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
                            SumStep<M, Odd, false, Fused>(group, allPass, ring[s], sum[t + s], clock.lanes,
                                                          bands.rows[t + s - first], sums.rows[t + s - first]);
                        continue;
                    }
#pragma GCC unroll 3
                    for (int s = 0; s < kSkew; ++s)
                        SumStep<M, Odd, true, Fused>(group, allPass, ring[s], sum[std::min(t + s, samplesCount - 1)],
                                                     clock.Valid(t + s), bands.rows[t + s - first],
                                                     sums.rows[t + s - first]);
                }
                Unstage(sums, first, end, lanesCount - 1, lag, sum, samplesCount);
            }
            StoreRegisters<M>(allPass, group.memory);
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

        // A band added without an all-pass, eight samples at a time.
        PELLAM_AVX512 void AddBand(const float* band, float* sum, int samplesCount)
        {
            int j = 0;
            for (; j + kLanes <= samplesCount; j += kLanes)
            {
                const __m512d s = _mm512_maskz_cvtps_pd(kAllLanes, _mm256_loadu_ps(sum + j));
                const __m512d b = _mm512_maskz_cvtps_pd(kAllLanes, _mm256_loadu_ps(band + j));
                _mm256_storeu_ps(sum + j, ToStreamSamples(FlushDoubles(Add(s, b))));
            }
            SumSamples(nullptr, nullptr, sum, 1, band, 1, sum, 1, j, samplesCount - j);
        }

        // ---- One crossover on its own, fused: the sections of its three cascades side by side, one a lane, so
        // that one vector runs the whole crossover. Lanes 0 to 2M - 1 are the low-pass's two passes in a chain,
        // lanes 2M to 3M - 1 the all-pass. Lane l works at step t on sample t - depth(l)·kSectionSkew, depth(l)
        // being its place in its chain (the all-pass's chain starts at depth M), so that a lane takes the output
        // its predecessor left kSectionSkew steps ago and both chains end at depth 2M - 1 on the same sample.
        // Each section runs the scalar fused form's operations in its order, the memories' terms and the input
        // first and the output's own term last, so that the recursion waits for one multiply-add a step.
        constexpr int kSectionSkew = 2;
        constexpr int kSectionChunk = 48 * kSectionSkew;

        struct CSectionLanes
        {
            CLaneSection coefficients;
            Lanes::CMemory<kLanes> memory;
            // The lanes' first and one past their last step of the block, and which lanes run sections.
            alignas(64) long long first[kLanes];
            int sections = 0;
        };

        // The lane of the section m (counted along the chain) of a pass or the all-pass.
        inline void PackSectionLane(CSectionLanes& lanes, int lane, const BiquadSection<double>& c,
                                    const BiquadSectionState<double>& s, int depth)
        {
            lanes.coefficients.b0[lane] = c.b0;
            lanes.coefficients.b1[lane] = c.b1;
            lanes.coefficients.b2[lane] = c.b2;
            lanes.coefficients.a1[lane] = c.a1;
            lanes.coefficients.a2[lane] = c.a2;
            lanes.memory.x1[lane] = s.x1;
            lanes.memory.x2[lane] = s.x2;
            lanes.memory.y1[lane] = s.y1;
            lanes.memory.y2[lane] = s.y2;
            lanes.first[lane] = depth * kSectionSkew;
        }

        inline void UnpackSectionLane(const CSectionLanes& lanes, int lane, BiquadSectionState<double>& s)
        {
            s.x1 = lanes.memory.x1[lane];
            s.x2 = lanes.memory.x2[lane];
            s.y1 = lanes.memory.y1[lane];
            s.y2 = lanes.memory.y2[lane];
        }

        // The crossovers this form takes: two sections a cascade, without a first-order one. With one section a
        // cascade the scalar form, which keeps everything in registers, is as fast.
        inline bool FitsSectionLanes(const CSplitStage& stage, int& sections)
        {
            bool odd = false;
            return Lanes::GetShape(stage, sections, odd) && !odd && sections == 2;
        }

        inline void PackSectionLanes(CSectionLanes& lanes, const CSplitStage& stage, int sections)
        {
            const LinkwitzRileyCrossoverProc<double>& crossover = *stage.crossover;
            for (int l = 0; l < kLanes; ++l)
            {
                // Lanes without a section pass their input on unchanged, from silent memories.
                lanes.coefficients.b0[l] = 1.0;
                lanes.coefficients.b1[l] = lanes.coefficients.b2[l] = 0.0;
                lanes.coefficients.a1[l] = lanes.coefficients.a2[l] = 0.0;
                lanes.memory.x1[l] = lanes.memory.x2[l] = lanes.memory.y1[l] = lanes.memory.y2[l] = 0.0;
                lanes.first[l] = 0;
            }
            lanes.sections = sections;
            for (int m = 0; m < sections; ++m)
            {
                PackSectionLane(lanes, m, crossover.m_LowPass.m_Sections[m], stage.lowPass1->m_Sections[m], m);
                PackSectionLane(lanes, sections + m, crossover.m_LowPass.m_Sections[m], stage.lowPass2->m_Sections[m],
                                sections + m);
                PackSectionLane(lanes, 2 * sections + m, crossover.m_AllPass.m_Sections[m], stage.allPass->m_Sections[m],
                                sections + m);
            }
        }

        inline void UnpackSectionLanes(const CSectionLanes& lanes, const CSplitStage& stage)
        {
            const int sections = lanes.sections;
            for (int m = 0; m < sections; ++m)
            {
                UnpackSectionLane(lanes, m, stage.lowPass1->m_Sections[m]);
                UnpackSectionLane(lanes, sections + m, stage.lowPass2->m_Sections[m]);
                UnpackSectionLane(lanes, 2 * sections + m, stage.allPass->m_Sections[m]);
            }
        }

        // One step of every section: lane 0 takes x, the all-pass's first lane xAllPass, every other lane what
        // the lane before it left in ring; lanes outside valid run on silence and keep their memories.
        template <bool Masked, int Sections>
        PELLAM_AVX512_INLINE __m512d SectionLanesStep(const __m512d (&c)[5], CSectionRegisters& m, __m512d ring,
                                                      float x, float xAllPass, __mmask8 valid)
        {
            constexpr __mmask8 kAllPassLane = static_cast<__mmask8>(1u << (2 * Sections));
            __m512d in = _mm512_mask_mov_pd(ShiftIn(ring, x), kAllPassLane,
                                            _mm512_set1_pd(static_cast<double>(xAllPass)));
            if constexpr (Masked)
                in = _mm512_maskz_mov_pd(valid, in);
            const __m512d terms =
                MultiplyAdd(c[0], in, MultiplyAdd(c[4], m.y2, MultiplyAdd(c[2], m.x2, Multiply(c[1], m.x1))));
            const __m512d y = MultiplyAdd(c[3], m.y1, terms);
            m.x2 = Keep<Masked>(m.x2, m.x1, valid);
            m.x1 = Keep<Masked>(m.x1, in, valid);
            m.y2 = Keep<Masked>(m.y2, m.y1, valid);
            m.y1 = Keep<Masked>(m.y1, y, valid);
            return y;
        }

        template <int Sections>
        PELLAM_AVX512 void RunSectionLanes(CSectionLanes& lanes, float* band, float* signal, int samplesCount)
        {
            constexpr int kOutputLane = 2 * Sections - 1;
            constexpr int kAllPassOutputLane = 3 * Sections - 1;
            constexpr int lag = (2 * Sections - 1) * kSectionSkew;
            constexpr int allPassLag = Sections * kSectionSkew;
            const __m512d c[5] = {_mm512_load_pd(lanes.coefficients.b0), _mm512_load_pd(lanes.coefficients.b1),
                                  _mm512_load_pd(lanes.coefficients.b2), _mm512_load_pd(lanes.coefficients.a1),
                                  _mm512_load_pd(lanes.coefficients.a2)};
            CSectionRegisters m{_mm512_load_pd(lanes.memory.x1), _mm512_load_pd(lanes.memory.x2),
                                _mm512_load_pd(lanes.memory.y1), _mm512_load_pd(lanes.memory.y2)};
            const __m512i first = _mm512_load_si512(lanes.first);
            const __m512i end = _mm512_add_epi64(first, _mm512_set1_epi64(samplesCount));
            constexpr __mmask8 kSectionLanes = static_cast<__mmask8>((1u << (3 * Sections)) - 1);
            const int steps = samplesCount + lag;
            // Every lane has its sample from lag on and until samplesCount.
            const int steadyEnd = samplesCount - samplesCount % kSectionSkew;
            __m512d ring[kSectionSkew] = {};
            alignas(64) double rows[kSectionChunk][kLanes];
            for (int chunk = 0; chunk < steps; chunk += kSectionChunk)
            {
                const int chunkEnd = std::min(chunk + kSectionChunk, steps);
                for (int t = chunk; t < chunkEnd; t += kSectionSkew)
                {
                    if (t >= lag && t < steadyEnd)
                    {
#pragma GCC unroll 2
                        for (int s = 0; s < kSectionSkew; ++s)
                        {
                            ring[s] = SectionLanesStep<false, Sections>(c, m, ring[s], signal[t + s],
                                                                        signal[t + s - allPassLag], kSectionLanes);
                            _mm512_store_pd(rows[t + s - chunk], ring[s]);
                        }
                        continue;
                    }
                    for (int s = 0; s < kSectionSkew; ++s)
                    {
                        const __m512i step = _mm512_set1_epi64(t + s);
                        const __mmask8 valid =
                            _mm512_mask_cmplt_epi64_mask(_mm512_cmple_epi64_mask(first, step), step, end) &
                            kSectionLanes;
                        // Out of the block's range the lanes reading it are masked: any sample of it will do.
                        const float x = signal[std::clamp(t + s, 0, samplesCount - 1)];
                        const float xAllPass = signal[std::clamp(t + s - allPassLag, 0, samplesCount - 1)];
                        ring[s] = SectionLanesStep<true, Sections>(c, m, ring[s], x, xAllPass, valid);
                        _mm512_store_pd(rows[t + s - chunk], ring[s]);
                    }
                }
                // The samples both chains finished in this chunk; every sample read later lies beyond them.
                for (int t = std::max(chunk, lag); t < chunkEnd; ++t)
                {
                    const double v = rows[t - chunk][kOutputLane];
                    const double a = rows[t - chunk][kAllPassOutputLane];
                    band[t - lag] = ToStreamSample(v);
                    signal[t - lag] = ToStreamSample(a - v);
                }
            }
            _mm512_store_pd(lanes.memory.x1, m.x1);
            _mm512_store_pd(lanes.memory.x2, m.x2);
            _mm512_store_pd(lanes.memory.y1, m.y1);
            _mm512_store_pd(lanes.memory.y2, m.y2);
        }

        // False, changing nothing, when the crossover does not fit the form.
        inline bool SplitSectionLanes(const CSplitStage& stage, float* signal, int samplesCount)
        {
            int sections = 0;
            if (!FitsSectionLanes(stage, sections))
                return false;
            CSectionLanes lanes;
            PackSectionLanes(lanes, stage, sections);
            RunSectionLanes<2>(lanes, stage.band, signal, samplesCount);
            UnpackSectionLanes(lanes, stage);
            return true;
        }
    } // namespace AVX512Detail

    namespace AVX512Detail
    {
        template <bool Fused>
        void SplitNetwork(const CSplitStage* stages, int stagesCount, float* signal, int samplesCount)
        {
            if (samplesCount <= 0)
                return;
            for (int first = 0; first < stagesCount; first += kLanes)
            {
                const int lanesCount = std::min(kLanes, stagesCount - first);
                // A crossover alone runs its sections side by side; half the lanes or fewer run faster in the
                // narrower registers.
                if (Fused && lanesCount == 1 && SplitSectionLanes(stages[first], signal, samplesCount))
                    continue;
                if (lanesCount <= kLanes / 2)
                    (Fused ? SplitNetworkAVX2Fused : SplitNetworkAVX2)(stages + first, lanesCount, signal,
                                                                       samplesCount);
                else if (!SplitGroup<Fused>(stages + first, lanesCount, signal, samplesCount))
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
                if (lanesCount <= kLanes / 2)
                    (Fused ? SumNetworkAVX2Fused : SumNetworkAVX2)(stages + first, lanesCount, sum, samplesCount);
                else if (!SumGroup<Fused>(stages + first, lanesCount, sum, samplesCount))
                    SumNetworkScalar(stages + first, lanesCount, sum, samplesCount);
                first += lanesCount;
            }
        }
    } // namespace AVX512Detail

    void SplitNetworkAVX512(const CSplitStage* stages, int stagesCount, float* signal, int samplesCount)
    {
        AVX512Detail::SplitNetwork<false>(stages, stagesCount, signal, samplesCount);
    }

    void SumNetworkAVX512(const CSumStage* stages, int stagesCount, float* sum, int samplesCount)
    {
        AVX512Detail::SumNetwork<false>(stages, stagesCount, sum, samplesCount);
    }

    void SplitNetworkAVX512Fused(const CSplitStage* stages, int stagesCount, float* signal, int samplesCount)
    {
        const Lanes::CSubnormalsFlushed flushed;
        AVX512Detail::SplitNetwork<true>(stages, stagesCount, signal, samplesCount);
    }

    void SumNetworkAVX512Fused(const CSumStage* stages, int stagesCount, float* sum, int samplesCount)
    {
        const Lanes::CSubnormalsFlushed flushed;
        AVX512Detail::SumNetwork<true>(stages, stagesCount, sum, samplesCount);
    }
} // namespace Pellam::Audio::DSP::Algorithm::CrossoverNetworkDetail

#endif
