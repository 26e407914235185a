#include "Pellam/Audio/DSP/MeterKernels.h"

#if defined(PELLAM_METER_KERNELS_AVX2)

#include "Pellam/Core/BlockPath.h"
#include <immintrin.h>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>

// Only these functions use the 256-bit instructions and fused multiply-adds; the dispatch calls them where the
// processor reports both. Operations are only fused where the reference fuses them (the followers' falls), and the
// build contracts nothing on its own: every lane rounds as the reference does.
#define PELLAM_METER_AVX2 __attribute__((target("avx2,fma")))
#define PELLAM_METER_AVX2_INLINE __attribute__((target("avx2,fma"), always_inline)) inline

namespace Pellam::Audio::DSP::MeterKernelsDetail
{
    namespace AVX2Detail
    {
        constexpr int kLanes = 4;

        // Floats whose exponent field is 0 become +0.0.
        PELLAM_METER_AVX2_INLINE __m128 ToStreamSamples(__m256d x)
        {
            const __m128 narrowed = _mm256_cvtpd_ps(x);
            const __m128i exponent = _mm_and_si128(_mm_castps_si128(narrowed), _mm_set1_epi32(0x7F800000));
            return _mm_andnot_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(exponent, _mm_setzero_si128())), narrowed);
        }

        // How a lane's block runs: not in the vector form (a slow attack or a detector hold, which the reference
        // runs), in the holding form (both followers rise at once, the detector holds nothing, so its counter stays
        // 0, and the held peak holds through the whole block, so it only rises), or in the releasing form (the
        // same, with a held peak that may fall).
        enum EForm
        {
            kReference,
            kHolding,
            kReleasing
        };

        EForm FormOf(const CMeterLane& lane, int samplesCount)
        {
            const CEnvelopeFollower& peak = *lane.peak;
            const CEnvelopeFollower& hold = *lane.peakHold;
            if (peak.attackCoefficient != 0.0 || hold.attackCoefficient != 0.0 || peak.holdLength != 0 ||
                peak.holdCounter != 0)
                return kReference;
            const bool holds =
                hold.holdCounter >= 0 && static_cast<long long>(hold.holdCounter) + samplesCount <= hold.holdLength;
            return holds ? kHolding : kReleasing;
        }

        // The state of four lanes, kept in registers through a block.
        struct CRegister
        {
            __m256d r;
            // 1 - r: the level's share of each fall.
            __m256d k;
            __m256d e;
            __m256d h;
            __m256d m;
            __m256d f;
            // 1 - f.
            __m256d fk;
            __m256d hl;
            // Releasing: the held peak's counter; holding: the step of its last rise, or -1.
            __m256d c;
            // The lowest envelope and held peak of the block (a NaN is passed over, as a comparison passes it).
            __m256d lowest;
        };

        PELLAM_METER_AVX2_INLINE CRegister Load(const double* release, const double* envelope, const double* held,
                                                const double* maxima, const double* fall, const double* holdLength,
                                                const double* counter, bool releasing)
        {
            CRegister state;
            state.r = _mm256_load_pd(release);
            state.k = _mm256_sub_pd(_mm256_set1_pd(1.0), state.r);
            state.e = _mm256_load_pd(envelope);
            state.h = _mm256_load_pd(held);
            state.m = _mm256_load_pd(maxima);
            state.f = _mm256_load_pd(fall);
            state.fk = _mm256_sub_pd(_mm256_set1_pd(1.0), state.f);
            state.hl = _mm256_load_pd(holdLength);
            state.c = releasing ? _mm256_load_pd(counter) : _mm256_set1_pd(-1.0);
            state.lowest = _mm256_set1_pd(__builtin_inf());
            return state;
        }

        // The detector's fall for one sample of levels a: released = r·e + (1 - r)·a, the envelope's share fused,
        // which is the detector's next envelope wherever a is not above it. Lanes where a is above it reset, taking
        // a; resets receives their bits (absent lanes too: the caller masks them out of the bits). Only the fused
        // multiply-add waits for the envelope before.
        PELLAM_METER_AVX2_INLINE __m256d Fall(const CRegister& s, __m256d a, int& resets)
        {
            const __m256d released = _mm256_fmadd_pd(s.r, s.e, _mm256_mul_pd(s.k, a));
            resets = _mm256_movemask_pd(_mm256_cmp_pd(a, released, _CMP_GT_OQ));
            return released;
        }

        // The rest of one sample through four lanes' meters, once the detector's envelope s.e is set.
        template <bool Releasing> PELLAM_METER_AVX2_INLINE void Follow(CRegister& s, __m256d step)
        {
            // The envelope first: a NaN envelope leaves the lowest as it was.
            s.lowest = _mm256_min_pd(s.e, s.lowest);
            s.m = _mm256_max_pd(s.e, s.m);
            const __m256d rising = _mm256_cmp_pd(s.e, s.h, _CMP_GT_OQ);
            if constexpr (Releasing)
            {
                // The held peak: while it holds it stays, after that it falls towards the envelope; it takes the
                // envelope when that is higher, and its counter restarts on a rise.
                const __m256d holding = _mm256_cmp_pd(s.c, s.hl, _CMP_LT_OQ);
                const __m256d fallen = _mm256_fmadd_pd(s.f, s.h, _mm256_mul_pd(s.fk, s.e));
                s.h = _mm256_max_pd(s.e, _mm256_blendv_pd(fallen, s.h, holding));
                s.c = _mm256_andnot_pd(rising, _mm256_add_pd(s.c, _mm256_and_pd(holding, _mm256_set1_pd(1.0))));
                s.lowest = _mm256_min_pd(s.h, s.lowest);
            }
            else
            {
                // The held peak holds: it takes the envelope when it rises above.
                s.c = _mm256_blendv_pd(s.c, step, rising);
                s.h = _mm256_max_pd(s.e, s.h);
            }
        }

        // Where a group's levels come from: rows of lanes side by side (lane l's level j at levels[j·stride + l]).
        // Folded, the lower register's last lane takes the row's eighth.
        struct CRows
        {
            const double* levels;
            int stride;

            template <int Register, bool Folded> PELLAM_METER_AVX2_INLINE __m256d Load(int j) const
            {
                const double* row = levels + static_cast<std::ptrdiff_t>(j) * stride;
                if constexpr (Register == 0 && Folded)
                    return _mm256_blend_pd(_mm256_loadu_pd(row), _mm256_broadcast_sd(row + 7), 0x8);
                else
                    return _mm256_loadu_pd(row + Register * kLanes);
            }
            // The group's lanes from the fifth on.
            CRows Upper() const { return {levels + kLanes, stride}; }
        };

        // Or a column per lane (lane l's level j at columns[l][j]), as a plan packs them (never folded: the plan
        // packs the lanes already). Past the first Lanes lanes a register's lanes hold nothing that is read back.
        template <int Lanes> struct CSlotColumns
        {
            const double* columns[2 * kLanes];

            template <int Register, bool Folded> PELLAM_METER_AVX2_INLINE __m256d Load(int j) const
            {
                constexpr int kFirst = Register * kLanes;
                constexpr int kLive = Lanes - kFirst < kLanes ? Lanes - kFirst : kLanes;
                if constexpr (kLive == 4)
                    return _mm256_set_pd(columns[kFirst + 3][j], columns[kFirst + 2][j], columns[kFirst + 1][j],
                                         columns[kFirst][j]);
                // The upper lanes of the narrow load are left as the load leaves them: no lane outside a
                // register's bits is read back.
                if constexpr (kLive == 1)
                    return _mm256_castpd128_pd256(_mm_load_sd(columns[kFirst] + j));
                const __m256d low =
                    _mm256_castpd128_pd256(_mm_loadh_pd(_mm_load_sd(columns[kFirst] + j), columns[kFirst + 1] + j));
                if constexpr (kLive == 3)
                    return _mm256_insertf128_pd(low, _mm_load_sd(columns[kFirst + 2] + j), 1);
                return low;
            }
        };

        // r^n for each lane by squaring: a few roundings, far inside the margin StaysAboveFlush leaves.
        PELLAM_METER_AVX2_INLINE __m256d PowerOf(__m256d r, int n)
        {
            __m256d result = _mm256_set1_pd(1.0);
            while (n > 0)
            {
                if ((n & 1) != 0)
                    result = _mm256_mul_pd(result, r);
                r = _mm256_mul_pd(r, r);
                n >>= 1;
            }
            return result;
        }

        // The lanes whose detector cannot fall below the flush threshold within a block of n samples, as long as
        // no level is negative: with 0 <= r <= 1 each envelope is at least r times the one before (a fall adds
        // (1 - r)·a >= 0, a reset only raises it), less one rounding, so at least e·r^n less n roundings.
        // power holds r^n.
        PELLAM_METER_AVX2_INLINE int StaysAboveFlush(const CRegister& s, __m256d power)
        {
            const __m256d sane = _mm256_and_pd(_mm256_cmp_pd(s.r, _mm256_setzero_pd(), _CMP_GE_OQ),
                                               _mm256_cmp_pd(s.r, _mm256_set1_pd(1.0), _CMP_LE_OQ));
            const __m256d lowest = _mm256_mul_pd(s.e, power);
            return _mm256_movemask_pd(
                _mm256_and_pd(sane, _mm256_cmp_pd(lowest, _mm256_set1_pd(0x1p-1019), _CMP_GE_OQ)));
        }

        // The holding form with per sample only the detector's recursion and the block's highest envelope. The
        // held peak and the highest peak only rise, so they end at the larger of their start and that highest
        // envelope, and the held peak's last rise is where the highest envelope first came (a later equal one is
        // no rise); each stretch of kChunk samples keeps its envelopes to find it. The lowest envelope is looked
        // for in them only when some lane may reach the flush threshold (aboveFlush false); otherwise a negative
        // level, where the bound does not hold, answers kNegative, changing nothing; a lane that fell below the
        // threshold, where the reference must run, answers kLow, changing nothing.
        constexpr int kChunk = 128;

        enum EHolding
        {
            kHeld,
            kNegative,
            kLow
        };

        // One sample of the holding form: the detectors' next envelopes, kept at step j of the stretch from start;
        // the stretch's highest envelopes and the block's lowest levels.
        template <int Registers, bool Folded, class Source>
        PELLAM_METER_AVX2_INLINE void HoldingStep(CRegister& x, CRegister& y, int firstBits, int secondBits,
                                                  const Source& source, int start, int j, __m256d* chunkHighest,
                                                  __m256d* lowestLevel, double (*envelopes)[kChunk * kLanes])
        {
            const __m256d a = source.template Load<0, Folded>(start + j);
            int resets = 0;
            __m256d e = Fall(x, a, resets);
            lowestLevel[0] = _mm256_min_pd(a, lowestLevel[0]);
            if constexpr (Registers == 2)
            {
                const __m256d b = source.template Load<1, false>(start + j);
                int secondResets = 0;
                __m256d f = Fall(y, b, secondResets);
                lowestLevel[1] = _mm256_min_pd(b, lowestLevel[1]);
                if (__builtin_expect(((resets & firstBits) | (secondResets & secondBits)) != 0, 0))
                {
                    e = _mm256_max_pd(a, e);
                    f = _mm256_max_pd(b, f);
                }
                y.e = f;
                chunkHighest[1] = _mm256_max_pd(f, chunkHighest[1]);
                _mm256_store_pd(envelopes[Registers - 1] + j * kLanes, f);
            }
            else if (__builtin_expect((resets & firstBits) != 0, 0))
                e = _mm256_max_pd(a, e);
            x.e = e;
            chunkHighest[0] = _mm256_max_pd(e, chunkHighest[0]);
            _mm256_store_pd(envelopes[0] + j * kLanes, e);
        }

        template <int Registers, bool Folded, class Source>
        PELLAM_METER_AVX2 EHolding RunHolding(CRegister& first, CRegister& second, int firstBits, int secondBits,
                                              bool aboveFlush, const Source& source, int samplesCount)
        {
            __m256d lowest[2] = {_mm256_set1_pd(__builtin_inf()), _mm256_set1_pd(__builtin_inf())};
            alignas(32) double envelopes[Registers][kChunk * kLanes];
            alignas(32) double highest[kLanes];
            alignas(32) double counter[Registers][kLanes];
            CRegister x = first;
            CRegister y = second;
            __m256d lowestLevel[2] = {_mm256_set1_pd(__builtin_inf()), _mm256_set1_pd(__builtin_inf())};
            for (int k = 0; k < Registers; ++k)
                for (int l = 0; l < kLanes; ++l)
                    counter[k][l] = -1.0;
            for (int start = 0; start < samplesCount; start += kChunk)
            {
                const int length = std::min(kChunk, samplesCount - start);
                __m256d chunkHighest[2] = {_mm256_set1_pd(-__builtin_inf()), _mm256_set1_pd(-__builtin_inf())};
                // Two samples a step, the loop's own count and test shared.
                int j = 0;
                for (; j + 1 < length; j += 2)
                {
                    HoldingStep<Registers, Folded>(x, y, firstBits, secondBits, source, start, j, chunkHighest,
                                                   lowestLevel, envelopes);
                    HoldingStep<Registers, Folded>(x, y, firstBits, secondBits, source, start, j + 1, chunkHighest,
                                                   lowestLevel, envelopes);
                }
                if (j < length)
                    HoldingStep<Registers, Folded>(x, y, firstBits, secondBits, source, start, j, chunkHighest,
                                                   lowestLevel, envelopes);
                CRegister* registers[2] = {&x, &y};
                for (int k = 0; k < Registers; ++k)
                {
                    if (!aboveFlush)
                        for (int j = 0; j < length; ++j)
                            lowest[k] = _mm256_min_pd(_mm256_load_pd(envelopes[k] + j * kLanes), lowest[k]);
                    CRegister& s = *registers[k];
                    const int bits = k == 0 ? firstBits : secondBits;
                    const int rises = _mm256_movemask_pd(_mm256_cmp_pd(chunkHighest[k], s.h, _CMP_GT_OQ)) & bits;
                    if (rises != 0)
                    {
                        _mm256_store_pd(highest, chunkHighest[k]);
                        for (int l = 0; l < kLanes; ++l)
                        {
                            if ((rises & (1 << l)) == 0)
                                continue;
                            int j = 0;
                            while (j + 1 < length && envelopes[k][j * kLanes + l] != highest[l])
                                ++j;
                            counter[k][l] = static_cast<double>(start + j);
                        }
                    }
                    s.h = _mm256_max_pd(chunkHighest[k], s.h);
                    s.m = _mm256_max_pd(chunkHighest[k], s.m);
                }
            }
            int negative =
                _mm256_movemask_pd(_mm256_cmp_pd(lowestLevel[0], _mm256_setzero_pd(), _CMP_LT_OQ)) & firstBits;
            if constexpr (Registers == 2)
                negative |=
                    _mm256_movemask_pd(_mm256_cmp_pd(lowestLevel[1], _mm256_setzero_pd(), _CMP_LT_OQ)) & secondBits;
            int low = _mm256_movemask_pd(_mm256_cmp_pd(lowest[0], _mm256_set1_pd(0x1p-1021), _CMP_LT_OQ)) & firstBits;
            if constexpr (Registers == 2)
                low |= _mm256_movemask_pd(_mm256_cmp_pd(lowest[1], _mm256_set1_pd(0x1p-1021), _CMP_LT_OQ)) & secondBits;
            if (low != 0)
                return kLow;
            if (aboveFlush && negative != 0)
                return kNegative;
            x.c = _mm256_load_pd(counter[0]);
            first = x;
            if constexpr (Registers == 2)
            {
                y.c = _mm256_load_pd(counter[Registers - 1]);
                second = y;
            }
            return kHeld;
        }

        // The followers of a group's lanes side by side, gathered before a block and handed back after it.
        struct CGathered
        {
            static constexpr int kCount = 2 * kLanes;
            alignas(32) double release[kCount];
            alignas(32) double envelope[kCount];
            alignas(32) double held[kCount];
            alignas(32) double maxima[kCount];
            alignas(32) double fall[kCount];
            alignas(32) double holdLength[kCount];
            // In: the held peaks' counters; out: releasing, the counters, holding, the step of the last rise or -1.
            alignas(32) double counter[kCount];
            // Holding: r^n of each lane's detector for the block.
            alignas(32) double power[kCount];
        };

        // Four lanes per register, Registers registers side by side in one pass, so that their recursions overlap;
        // a lane outside the bits runs on a copy nobody reads. Releasing takes every step of the held peak; without
        // it the held peak only rises, and its counter is found from its last rise. Answers false, changing
        // nothing, when a lane's envelope fell below the flush threshold (or to zero, rare while a meter moves),
        // where the reference must run.
        template <int Registers, bool Releasing, bool Folded, class Source>
        PELLAM_METER_AVX2 bool RunGathered(CGathered& g, int firstBits, int secondBits, const Source& source,
                                           int samplesCount)
        {
            CRegister first = Load(g.release, g.envelope, g.held, g.maxima, g.fall, g.holdLength, g.counter, Releasing);
            CRegister second = first;
            if constexpr (Registers == 2)
                second = Load(g.release + kLanes, g.envelope + kLanes, g.held + kLanes, g.maxima + kLanes,
                              g.fall + kLanes, g.holdLength + kLanes, g.counter + kLanes, Releasing);
            bool done = false;
            if constexpr (!Releasing)
            {
                const bool aboveFlush = (StaysAboveFlush(first, _mm256_load_pd(g.power)) & firstBits) == firstBits &&
                                        (Registers == 1 || (StaysAboveFlush(second, _mm256_load_pd(g.power + kLanes)) &
                                                            secondBits) == secondBits);
                const EHolding held = RunHolding<Registers, Folded>(first, second, firstBits, secondBits, aboveFlush,
                                                                    source, samplesCount);
                if (held == kLow)
                    return false;
                done = held == kHeld;
            }
            // The detector's envelope is the one recursion that runs sample after sample: its next value is its
            // fall, or the level where the level is above it (the larger of the two). A level above a meter's
            // envelope is rare while the meter moves (the envelope rests on the peaks), so the larger of the two
            // is taken only in a sample where a lane resets; any other sample's envelope is its fall, and the
            // recursion waits for no comparison.
            __m256d step = _mm256_setzero_pd();
            const int loopCount = done ? 0 : samplesCount;
            for (int j = 0; j < loopCount; ++j)
            {
                const __m256d a = source.template Load<0, Folded>(j);
                int resets = 0;
                __m256d e = Fall(first, a, resets);
                if constexpr (Registers == 2)
                {
                    const __m256d b = source.template Load<1, false>(j);
                    int secondResets = 0;
                    __m256d f = Fall(second, b, secondResets);
                    if (__builtin_expect(((resets & firstBits) | (secondResets & secondBits)) != 0, 0))
                    {
                        e = _mm256_max_pd(a, e);
                        f = _mm256_max_pd(b, f);
                    }
                    second.e = f;
                }
                else if (__builtin_expect((resets & firstBits) != 0, 0))
                    e = _mm256_max_pd(a, e);
                first.e = e;
                Follow<Releasing>(first, step);
                if constexpr (Registers == 2)
                    Follow<Releasing>(second, step);
                if constexpr (!Releasing)
                    step = _mm256_add_pd(step, _mm256_set1_pd(1.0));
            }
            CRegister* registers[2] = {&first, &second};
            int lowMask = 0;
            for (int k = 0; k < Registers; ++k)
                lowMask |=
                    _mm256_movemask_pd(_mm256_cmp_pd(registers[k]->lowest, _mm256_set1_pd(0x1p-1021), _CMP_LT_OQ)) &
                    (k == 0 ? firstBits : secondBits);
            if (lowMask != 0)
                return false;
            for (int k = 0; k < Registers; ++k)
            {
                _mm256_store_pd(g.envelope + k * kLanes, registers[k]->e);
                _mm256_store_pd(g.held + k * kLanes, registers[k]->h);
                _mm256_store_pd(g.maxima + k * kLanes, registers[k]->m);
                _mm256_store_pd(g.counter + k * kLanes, registers[k]->c);
            }
            return true;
        }

        // Lane l's meter after a block RunGathered ran.
        template <bool Releasing>
        PELLAM_METER_AVX2_INLINE void WriteBack(const CMeterLane& lane, const CGathered& g, int l, int samplesCount)
        {
            CEnvelopeFollower& hold = *lane.peakHold;
            lane.peak->envelope = g.envelope[l];
            hold.envelope = g.held[l];
            if (Releasing)
                hold.holdCounter = static_cast<int>(g.counter[l]);
            else
                hold.holdCounter = g.counter[l] >= 0.0 ? samplesCount - 1 - static_cast<int>(g.counter[l])
                                                       : hold.holdCounter + samplesCount;
            *lane.maxPeak = g.maxima[l];
        }

        // RunGathered over lanes whose present ones hold a meter in a form the vector pass runs.
        template <int Registers, bool Releasing, bool Folded, class Source>
        PELLAM_METER_AVX2 bool RunGroup(const CMeterLane* lanes, const bool* present, const Source& source,
                                        int samplesCount)
        {
            constexpr int kCount = Registers * kLanes;
            CGathered g;
            for (int l = 0; l < kCount; ++l)
            {
                g.release[l] = present[l] ? lanes[l].peak->releaseCoefficient : 0.0;
                g.envelope[l] = present[l] ? lanes[l].peak->envelope : 0.0;
                g.held[l] = present[l] ? lanes[l].peakHold->envelope : 0.0;
                g.maxima[l] = present[l] ? *lanes[l].maxPeak : 0.0;
                g.fall[l] = present[l] ? lanes[l].peakHold->releaseCoefficient : 0.0;
                g.holdLength[l] = present[l] ? lanes[l].peakHold->holdLength : 0.0;
                g.counter[l] = present[l] ? lanes[l].peakHold->holdCounter : 0.0;
            }
            if constexpr (!Releasing)
                for (int k = 0; k < Registers; ++k)
                    _mm256_store_pd(g.power + k * kLanes,
                                    PowerOf(_mm256_load_pd(g.release + k * kLanes), samplesCount));
            int firstBits = 0;
            int secondBits = 0;
            for (int l = 0; l < kLanes; ++l)
            {
                firstBits |= present[l] ? 1 << l : 0;
                secondBits |= Registers == 2 && present[kLanes + l] ? 1 << l : 0;
            }
            if (!RunGathered<Registers, Releasing, Folded>(g, firstBits, secondBits, source, samplesCount))
                return false;
            for (int l = 0; l < kCount; ++l)
                if (present[l])
                    WriteBack<Releasing>(lanes[l], g, l, samplesCount);
            return true;
        }

        template <bool Releasing, class Source>
        bool RunRegisters(const CMeterLane* lanes, const bool* present, const Source& source, int samplesCount,
                          bool first, bool second)
        {
            if (first && second && !present[3] && !present[4] && !present[5] && !present[6])
            {
                // Only the eighth lane in the upper register: it takes the lower register's free last lane.
                const CMeterLane folded[kLanes] = {lanes[0], lanes[1], lanes[2], lanes[7]};
                const bool foldedPresent[kLanes] = {present[0], present[1], present[2], true};
                return RunGroup<1, Releasing, true>(folded, foldedPresent, source, samplesCount);
            }
            if (first && second)
                return RunGroup<2, Releasing, false>(lanes, present, source, samplesCount);
            if (first)
                return RunGroup<1, Releasing, false>(lanes, present, source, samplesCount);
            if (second)
                return RunGroup<1, Releasing, false>(lanes + kLanes, present + kLanes, source.Upper(), samplesCount);
            return true;
        }

        // The present lanes of a group of up to two registers: one pass over the block with the registers that
        // hold any, in the releasing form when one of them needs it. Answers false when the pass failed.
        template <class Source>
        bool RunPresent(const CMeterLane* lanes, const bool* present, bool releasing, const Source& source,
                        int samplesCount)
        {
            bool first = false;
            bool second = false;
            for (int l = 0; l < kLanes; ++l)
            {
                first = first || present[l];
                second = second || present[kLanes + l];
            }
            return releasing ? RunRegisters<true>(lanes, present, source, samplesCount, first, second)
                             : RunRegisters<false>(lanes, present, source, samplesCount, first, second);
        }

        // Which lanes of a group of up to two registers the vector form runs (the others take the reference),
        // and whether it must release.
        bool FindPresent(const CMeterLane* lanes, int count, int samplesCount, bool* present)
        {
            bool releasing = false;
            for (int l = 0; l < count; ++l)
            {
                const CMeterLane& lane = lanes[l];
                const EForm form = lane.peak != nullptr ? FormOf(lane, samplesCount) : kReference;
                present[l] = form != kReference;
                releasing = releasing || form == kReleasing;
            }
            return releasing;
        }
    } // namespace AVX2Detail

    namespace AVX2Detail
    {
        // Four samples of a steady gain from input: their output samples stored, their levels answered. The
        // magnitude of the flushed y is the larger of 0 - y and y, the second where they compare equal or y is not
        // a number: y < 0 ? -y : y.
        PELLAM_METER_AVX2_INLINE __m256d Gain(__m256d g, const float* input, float* output)
        {
            // The product of two floats is exact in a double and far above the flush threshold unless it is 0:
            // the flush only turns -0.0 into +0.0.
            const __m256d product = _mm256_mul_pd(g, _mm256_cvtps_pd(_mm_loadu_ps(input)));
            const __m256d y = _mm256_andnot_pd(_mm256_cmp_pd(product, _mm256_setzero_pd(), _CMP_EQ_OQ), product);
            _mm_storeu_ps(output, ToStreamSamples(y));
            return _mm256_max_pd(_mm256_sub_pd(_mm256_setzero_pd(), y), y);
        }
    } // namespace AVX2Detail

    PELLAM_BLOCK_PATH PELLAM_METER_AVX2 float GainAVX2(const float* input, int inputStride, float* output,
                                                       int outputStride, double* levels, int levelsStride,
                                                       int samplesCount, float gain, float step, bool ramping)
    {
        namespace Detail = AVX2Detail;
        // A ramp multiplies sample after sample; strided samples are rare: both take the reference.
        if (ramping || inputStride != 1 || outputStride != 1)
            return GainScalar(input, inputStride, output, outputStride, levels, levelsStride, samplesCount, gain, step,
                              ramping);
        const __m256d g = _mm256_set1_pd(static_cast<double>(gain));
        int j = 0;
        if (levelsStride == 1)
        {
            // Eight samples a step: the levels one after another.
            for (; j + 2 * Detail::kLanes <= samplesCount; j += 2 * Detail::kLanes)
            {
                _mm256_storeu_pd(levels + j, Detail::Gain(g, input + j, output + j));
                _mm256_storeu_pd(levels + j + Detail::kLanes,
                                 Detail::Gain(g, input + j + Detail::kLanes, output + j + Detail::kLanes));
            }
            for (; j + Detail::kLanes <= samplesCount; j += Detail::kLanes)
                _mm256_storeu_pd(levels + j, Detail::Gain(g, input + j, output + j));
        }
        else
        {
            const std::ptrdiff_t stride = levelsStride;
            for (; j + Detail::kLanes <= samplesCount; j += Detail::kLanes)
            {
                const __m256d level = Detail::Gain(g, input + j, output + j);
                double* row = levels + j * stride;
                const __m128d low = _mm256_castpd256_pd128(level);
                const __m128d high = _mm256_extractf128_pd(level, 1);
                _mm_storel_pd(row, low);
                _mm_storeh_pd(row + stride, low);
                _mm_storel_pd(row + 2 * stride, high);
                _mm_storeh_pd(row + 3 * stride, high);
            }
        }
        if (j == samplesCount)
            return gain;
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
            const bool releasing = Detail::FindPresent(lanes + first, count, samplesCount, present);
            if (Detail::RunPresent(lanes + first, present, releasing, Detail::CRows{levels + first, levelsStride},
                                   samplesCount))
            {
                // The lanes that did not fit take the reference (a lane without a detector has nothing to run).
                for (int l = 0; l < count; ++l)
                    if (!present[l] && lanes[first + l].peak != nullptr)
                        MetersScalar(lanes + first + l, 1, levels + first + l, levelsStride, samplesCount);
                continue;
            }
            MetersScalar(lanes + first, count, levels + first, levelsStride, samplesCount);
        }
    }

    void MetersColumnsAVX2(const CMeterLane* lanes, int lanesCount, const double* levels, int columnStride,
                           int samplesCount)
    {
        if (samplesCount <= 0)
            return;
        for (int first = 0; first < lanesCount; first += CMeterPlan::kSlots)
        {
            CMeterPlan plan;
            MakeMeterPlan(lanes + first, std::min(CMeterPlan::kSlots, lanesCount - first),
                          levels + static_cast<std::ptrdiff_t>(first) * columnStride, columnStride, plan);
            MetersPlanAVX2(plan, samplesCount);
        }
    }

    namespace AVX2Detail
    {
        // A plan's present slots through the vector pass: the detectors' r^n is kept in the plan for the next
        // block of the same length and coefficients.
        template <int Registers, bool Releasing, int Lanes>
        PELLAM_BLOCK_PATH PELLAM_METER_AVX2 bool RunPlanned(CMeterPlan& plan, CGathered& g, int present,
                                                            int samplesCount)
        {
            if constexpr (!Releasing)
            {
                bool kept = plan.powerLength == samplesCount;
                for (int k = 0; k < Registers; ++k)
                {
                    const __m256i release = _mm256_load_si256(reinterpret_cast<const __m256i*>(g.release + k * kLanes));
                    const __m256i known =
                        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(plan.release + k * kLanes));
                    kept = kept && _mm256_movemask_epi8(_mm256_cmpeq_epi64(release, known)) == -1;
                }
                if (!kept)
                {
                    for (int k = 0; k < Registers; ++k)
                    {
                        const __m256d release = _mm256_load_pd(g.release + k * kLanes);
                        _mm256_storeu_pd(plan.release + k * kLanes, release);
                        _mm256_storeu_pd(plan.releasePower + k * kLanes, PowerOf(release, samplesCount));
                    }
                    // A plan's slots, and so its registers, stay as they were made.
                    plan.powerLength = samplesCount;
                }
                for (int k = 0; k < Registers; ++k)
                    _mm256_store_pd(g.power + k * kLanes, _mm256_loadu_pd(plan.releasePower + k * kLanes));
            }
            CSlotColumns<Lanes> source;
            for (int s = 0; s < Registers * kLanes; ++s)
                source.columns[s] = plan.columns[s];
            if (!RunGathered<Registers, Releasing, false>(g, present & 0xF, (present >> kLanes) & 0xF, source,
                                                          samplesCount))
                return false;
            for (int bits = present; bits != 0; bits &= bits - 1)
            {
                const int s = __builtin_ctz(static_cast<unsigned>(bits));
                WriteBack<Releasing>(plan.slots[s], g, s, samplesCount);
            }
            return true;
        }
    } // namespace AVX2Detail

    PELLAM_BLOCK_PATH PELLAM_METER_AVX2 void MetersPlanAVX2(CMeterPlan& plan, int samplesCount)
    {
        namespace Detail = AVX2Detail;
        if (samplesCount <= 0 || plan.slotsCount <= 0)
            return;
        const int registers = plan.slotsCount > Detail::kLanes ? 2 : 1;
        // One pass gathers the followers and sorts the meters: a slow attack or a detector hold takes the
        // reference; a held peak that holds through the block, the holding form; any other, the releasing form.
        Detail::CGathered g;
        // The lanes past the meters at rest.
        for (int k = 0; k < registers * Detail::kLanes; k += Detail::kLanes)
        {
            const __m256d zero = _mm256_setzero_pd();
            _mm256_store_pd(g.release + k, zero);
            _mm256_store_pd(g.envelope + k, zero);
            _mm256_store_pd(g.held + k, zero);
            _mm256_store_pd(g.maxima + k, zero);
            _mm256_store_pd(g.fall + k, zero);
            _mm256_store_pd(g.holdLength + k, zero);
            _mm256_store_pd(g.counter + k, zero);
        }
        int vectorBits = 0;
        int holdBits = 0;
        for (int s = 0; s < plan.slotsCount; ++s)
        {
            const CEnvelopeFollower& peak = *plan.slots[s].peak;
            const CEnvelopeFollower& hold = *plan.slots[s].peakHold;
            g.release[s] = peak.releaseCoefficient;
            g.envelope[s] = peak.envelope;
            g.held[s] = hold.envelope;
            g.maxima[s] = *plan.slots[s].maxPeak;
            g.fall[s] = hold.releaseCoefficient;
            g.holdLength[s] = hold.holdLength;
            g.counter[s] = hold.holdCounter;
            // Both attacks 0 (of either sign) and no detector hold.
            const std::uint64_t attacks = std::bit_cast<std::uint64_t>(peak.attackCoefficient) |
                                          std::bit_cast<std::uint64_t>(hold.attackCoefficient);
            const bool vector = ((attacks << 1) | static_cast<unsigned>(peak.holdLength | peak.holdCounter)) == 0;
            const bool holds =
                (hold.holdCounter >= 0) & (static_cast<long long>(hold.holdCounter) + samplesCount <= hold.holdLength);
            vectorBits |= static_cast<int>(vector) << s;
            holdBits |= static_cast<int>(holds) << s;
        }
        int present = vectorBits;
        if (present != 0)
        {
            const bool releasing = (present & ~holdBits) != 0;
            bool ran = false;
            // The loads of a register read only the lanes that hold a meter.
            switch (plan.slotsCount)
            {
            case 1:
            case 2:
                ran = releasing ? Detail::RunPlanned<1, true, 2>(plan, g, present, samplesCount)
                                : Detail::RunPlanned<1, false, 2>(plan, g, present, samplesCount);
                break;
            case 3:
                ran = releasing ? Detail::RunPlanned<1, true, 3>(plan, g, present, samplesCount)
                                : Detail::RunPlanned<1, false, 3>(plan, g, present, samplesCount);
                break;
            case 4:
                ran = releasing ? Detail::RunPlanned<1, true, 4>(plan, g, present, samplesCount)
                                : Detail::RunPlanned<1, false, 4>(plan, g, present, samplesCount);
                break;
            case 5:
                ran = releasing ? Detail::RunPlanned<2, true, 5>(plan, g, present, samplesCount)
                                : Detail::RunPlanned<2, false, 5>(plan, g, present, samplesCount);
                break;
            case 6:
                ran = releasing ? Detail::RunPlanned<2, true, 6>(plan, g, present, samplesCount)
                                : Detail::RunPlanned<2, false, 6>(plan, g, present, samplesCount);
                break;
            case 7:
                ran = releasing ? Detail::RunPlanned<2, true, 7>(plan, g, present, samplesCount)
                                : Detail::RunPlanned<2, false, 7>(plan, g, present, samplesCount);
                break;
            default:
                ran = releasing ? Detail::RunPlanned<2, true, 8>(plan, g, present, samplesCount)
                                : Detail::RunPlanned<2, false, 8>(plan, g, present, samplesCount);
                break;
            }
            if (!ran)
                present = 0;
        }
        // The meters the vector pass did not run take the reference.
        for (int s = 0; s < plan.slotsCount; ++s)
            if ((present & (1 << s)) == 0)
                MetersScalar(&plan.slots[s], 1, plan.columns[s], 1, samplesCount);
    }

    PELLAM_BLOCK_PATH PELLAM_METER_AVX2 bool LevelsAVX2(const float* samples, int stride, int count, double* levels)
    {
        // Repeated or strided samples are rare: the reference.
        if (stride != 1)
            return LevelsScalar(samples, stride, count, levels);
        // The magnitudes widened four by four (exactly, as the reference widens each).
        const __m256 magnitude = _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFFFFFF));
        const __m256 one = _mm256_set1_ps(1.0f);
        __m256 beyond = _mm256_setzero_ps();
        int n = 0;
        for (; n + 8 <= count; n += 8)
        {
            const __m256 x = _mm256_and_ps(_mm256_loadu_ps(samples + n), magnitude);
            beyond = _mm256_or_ps(beyond, _mm256_cmp_ps(x, one, _CMP_GT_OQ));
            _mm256_storeu_pd(levels + n, _mm256_cvtps_pd(_mm256_castps256_ps128(x)));
            _mm256_storeu_pd(levels + n + 4, _mm256_cvtps_pd(_mm256_extractf128_ps(x, 1)));
        }
        const bool clipped = _mm256_movemask_ps(beyond) != 0;
        return LevelsScalar(samples + n, 1, count - n, levels + n) || clipped;
    }
} // namespace Pellam::Audio::DSP::MeterKernelsDetail

#endif
