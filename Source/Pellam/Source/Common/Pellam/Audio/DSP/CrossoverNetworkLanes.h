#pragma once

// What the vector forms of the network kernels share: the coefficients and memories of a group of crossovers (or
// all-passes) laid out one value per lane, packed from the crossovers' own records before a block and unpacked
// after it. Only the kernel files include it.

#include "Pellam/Audio/DSP/CrossoverNetworkKernels.h"

#include <xmmintrin.h>

#include <algorithm>
#include <type_traits>

namespace Pellam::Audio::DSP::Algorithm::CrossoverNetworkDetail::Lanes
{
    // Sections per cascade the vector forms hold (order 16); larger orders take the reference.
    constexpr int kMaxSections = 8;

    // While it lives, the processor flushes subnormal results and reads subnormal operands as zero (the fused
    // forms' stand-in for the reference's flushes); the caller's setting comes back after.
    class CSubnormalsFlushed
    {
    public:
        CSubnormalsFlushed() : m_Saved(_mm_getcsr()) { _mm_setcsr(m_Saved | kFlushToZero | kDenormalsAreZero); }
        ~CSubnormalsFlushed() { _mm_setcsr(m_Saved); }
        CSubnormalsFlushed(const CSubnormalsFlushed&) = delete;
        CSubnormalsFlushed& operator=(const CSubnormalsFlushed&) = delete;

    private:
        static constexpr unsigned kFlushToZero = 0x8000u;
        static constexpr unsigned kDenormalsAreZero = 0x0040u;
        unsigned m_Saved;
    };

    template <int L> struct alignas(64) CSection
    {
        double b0[L];
        double b1[L];
        double b2[L];
        double a1[L];
        double a2[L];
    };

    template <int L> struct alignas(64) CFirstOrder
    {
        double b0[L];
        double b1[L];
        double a1[L];
    };

    template <int L> struct alignas(64) CMemory
    {
        double x1[L];
        double x2[L];
        double y1[L];
        double y2[L];
    };

    template <int L> struct alignas(64) CFirstOrderMemory
    {
        double x1[L];
        double y1[L];
    };

    // One cascade across the lanes. A lane with fewer sections than the group, or without the first-order section
    // the group runs, has identity sections in their place (b0 = 1, the rest 0): a finite sample passes them
    // unchanged (zero of either sign comes out as +0, which every section output is anyway).
    template <int L> struct CCascade
    {
        CSection<L> sections[kMaxSections];
        CFirstOrder<L> firstOrder;
    };

    template <int L> struct CCascadeMemory
    {
        CMemory<L> sections[kMaxSections];
        CFirstOrderMemory<L> firstOrder;
    };

    // What a group runs: its lanes, and for the widest of them its sections and first-order section.
    struct CGroupShape
    {
        int lanes = 0;
        int sections = 0;
        bool odd = false;
    };

    template <int L> void SetIdentity(CCascade<L>& cascade, int lane, int first, int sections)
    {
        for (int m = first; m < sections; ++m)
        {
            CSection<L>& section = cascade.sections[m];
            section.b0[lane] = 1.0;
            section.b1[lane] = 0.0;
            section.b2[lane] = 0.0;
            section.a1[lane] = 0.0;
            section.a2[lane] = 0.0;
        }
        cascade.firstOrder.b0[lane] = 1.0;
        cascade.firstOrder.b1[lane] = 0.0;
        cascade.firstOrder.a1[lane] = 0.0;
    }

    template <int L> void ClearMemory(CCascadeMemory<L>& memory, int lane, int first, int sections)
    {
        for (int m = first; m < sections; ++m)
        {
            CMemory<L>& section = memory.sections[m];
            section.x1[lane] = section.x2[lane] = section.y1[lane] = section.y2[lane] = 0.0;
        }
        memory.firstOrder.x1[lane] = memory.firstOrder.y1[lane] = 0.0;
    }

    // The lane takes the cascade's count sections and, when it has one, its first-order section; the group's
    // positions beyond them are identities.
    template <int L>
    void PackCoefficients(CCascade<L>& lanes, int lane, const BiquadFiltersCascadeProc<double>& cascade, int count,
                          int groupSections)
    {
        SetIdentity(lanes, lane, count, groupSections);
        for (int m = 0; m < count; ++m)
        {
            const BiquadSection<double>& c = cascade.m_Sections[m];
            CSection<L>& section = lanes.sections[m];
            section.b0[lane] = c.b0;
            section.b1[lane] = c.b1;
            section.b2[lane] = c.b2;
            section.a1[lane] = c.a1;
            section.a2[lane] = c.a2;
        }
        if (cascade.m_Odd != 0)
        {
            lanes.firstOrder.b0[lane] = cascade.m_FirstOrder.b0;
            lanes.firstOrder.b1[lane] = cascade.m_FirstOrder.b1;
            lanes.firstOrder.a1[lane] = cascade.m_FirstOrder.a1;
        }
    }

    template <int L>
    void PackMemory(CCascadeMemory<L>& lanes, int lane, const BiquadFiltersCascadeState<double>& state, int count,
                    bool odd, int groupSections)
    {
        ClearMemory(lanes, lane, count, groupSections);
        for (int m = 0; m < count; ++m)
        {
            const BiquadSectionState<double>& s = state.m_Sections[m];
            CMemory<L>& section = lanes.sections[m];
            section.x1[lane] = s.x1;
            section.x2[lane] = s.x2;
            section.y1[lane] = s.y1;
            section.y2[lane] = s.y2;
        }
        if (odd)
        {
            lanes.firstOrder.x1[lane] = state.m_FirstOrder.x1;
            lanes.firstOrder.y1[lane] = state.m_FirstOrder.y1;
        }
    }

    template <int L>
    void UnpackMemory(const CCascadeMemory<L>& lanes, int lane, BiquadFiltersCascadeState<double>& state, int count,
                      bool odd)
    {
        for (int m = 0; m < count; ++m)
        {
            const CMemory<L>& section = lanes.sections[m];
            BiquadSectionState<double>& s = state.m_Sections[m];
            s.x1 = section.x1[lane];
            s.x2 = section.x2[lane];
            s.y1 = section.y1[lane];
            s.y2 = section.y2[lane];
        }
        if (odd)
        {
            state.m_FirstOrder.x1 = lanes.firstOrder.x1[lane];
            state.m_FirstOrder.y1 = lanes.firstOrder.y1[lane];
        }
    }

    // A crossover's cascades and memories agree in shape, as the bank keeps them: the vector forms need it (the
    // reference runs what each pair has in common).
    inline bool GetShape(const CSplitStage& stage, int& sections, bool& odd)
    {
        const BiquadFiltersCascadeProc<double>& lowPass = stage.crossover->m_LowPass;
        const BiquadFiltersCascadeProc<double>& allPass = stage.crossover->m_AllPass;
        sections = lowPass.m_Sections.GetCount();
        odd = lowPass.m_Odd != 0;
        return allPass.m_Sections.GetCount() == sections && (allPass.m_Odd != 0) == odd &&
               stage.lowPass1->m_Sections.GetCount() == sections && stage.lowPass2->m_Sections.GetCount() == sections &&
               stage.allPass->m_Sections.GetCount() == sections && sections <= kMaxSections;
    }

    inline bool GetShape(const CSumStage& stage, int& sections, bool& odd)
    {
        if (stage.allPass == nullptr || stage.state == nullptr)
            return false;
        sections = stage.allPass->m_Sections.GetCount();
        odd = stage.allPass->m_Odd != 0;
        return stage.state->m_Sections.GetCount() == sections && sections <= kMaxSections;
    }

    // Up to L crossovers of a split, one per lane; the lanes beyond them run identities on silence.
    template <int L> struct CSplitGroup
    {
        CCascade<L> lowPass;
        CCascade<L> allPass;
        CCascadeMemory<L> lowPass1;
        CCascadeMemory<L> lowPass2;
        CCascadeMemory<L> allPassMemory;
        int sections[L];
        bool odd[L];
        CGroupShape shape;
    };

    template <class Stage>
    bool GetGroupShape(const Stage* stages, int lanesCount, int* sections, bool* odd, CGroupShape& shape)
    {
        shape = CGroupShape{};
        shape.lanes = lanesCount;
        for (int l = 0; l < lanesCount; ++l)
        {
            if (!GetShape(stages[l], sections[l], odd[l]))
                return false;
            shape.sections = std::max(shape.sections, sections[l]);
            shape.odd = shape.odd || odd[l];
        }
        return true;
    }

    // False, changing nothing, when a stage does not fit the vector form.
    template <int L> bool Pack(CSplitGroup<L>& group, const CSplitStage* stages, int lanesCount)
    {
        if (!GetGroupShape(stages, lanesCount, group.sections, group.odd, group.shape))
            return false;
        const int sections = group.shape.sections;
        for (int l = 0; l < L; ++l)
        {
            if (l >= lanesCount)
            {
                SetIdentity(group.lowPass, l, 0, sections);
                SetIdentity(group.allPass, l, 0, sections);
                ClearMemory(group.lowPass1, l, 0, sections);
                ClearMemory(group.lowPass2, l, 0, sections);
                ClearMemory(group.allPassMemory, l, 0, sections);
                continue;
            }
            const CSplitStage& stage = stages[l];
            const int count = group.sections[l];
            PackCoefficients(group.lowPass, l, stage.crossover->m_LowPass, count, sections);
            PackCoefficients(group.allPass, l, stage.crossover->m_AllPass, count, sections);
            PackMemory(group.lowPass1, l, *stage.lowPass1, count, group.odd[l], sections);
            PackMemory(group.lowPass2, l, *stage.lowPass2, count, group.odd[l], sections);
            PackMemory(group.allPassMemory, l, *stage.allPass, count, group.odd[l], sections);
        }
        return true;
    }

    template <int L> void Unpack(const CSplitGroup<L>& group, const CSplitStage* stages)
    {
        for (int l = 0; l < group.shape.lanes; ++l)
        {
            const CSplitStage& stage = stages[l];
            UnpackMemory(group.lowPass1, l, *stage.lowPass1, group.sections[l], group.odd[l]);
            UnpackMemory(group.lowPass2, l, *stage.lowPass2, group.sections[l], group.odd[l]);
            UnpackMemory(group.allPassMemory, l, *stage.allPass, group.sections[l], group.odd[l]);
        }
    }

    // Up to L all-passes of a sum, one per lane.
    template <int L> struct CSumGroup
    {
        CCascade<L> allPass;
        CCascadeMemory<L> memory;
        int sections[L];
        bool odd[L];
        CGroupShape shape;
    };

    template <int L> bool Pack(CSumGroup<L>& group, const CSumStage* stages, int lanesCount)
    {
        if (!GetGroupShape(stages, lanesCount, group.sections, group.odd, group.shape))
            return false;
        const int sections = group.shape.sections;
        for (int l = 0; l < L; ++l)
        {
            if (l >= lanesCount)
            {
                SetIdentity(group.allPass, l, 0, sections);
                ClearMemory(group.memory, l, 0, sections);
                continue;
            }
            PackCoefficients(group.allPass, l, *stages[l].allPass, group.sections[l], sections);
            PackMemory(group.memory, l, *stages[l].state, group.sections[l], group.odd[l], sections);
        }
        return true;
    }

    template <int L> void Unpack(const CSumGroup<L>& group, const CSumStage* stages)
    {
        for (int l = 0; l < group.shape.lanes; ++l)
            UnpackMemory(group.memory, l, *stages[l].state, group.sections[l], group.odd[l]);
    }

    // ---- One crossover (or one all-pass) on its own: a vector would carry one useful lane, so the reference's
    // operations run in scalar registers instead, the memories held in locals for the block.

    template <int M, bool Odd> struct CLocalCascade
    {
        BiquadSection<double> sections[M > 0 ? M : 1];
        BiquadFirstOrderSection<double> firstOrder;
        BiquadSectionState<double> memories[M > 0 ? M : 1];
        BiquadFirstOrderState<double> firstOrderMemory;

        CLocalCascade(const BiquadFiltersCascadeProc<double>& cascade, const BiquadFiltersCascadeState<double>& state)
        {
            for (int m = 0; m < M; ++m)
            {
                sections[m] = cascade.m_Sections[m];
                memories[m] = state.m_Sections[m];
            }
            firstOrder = cascade.m_FirstOrder;
            firstOrderMemory = state.m_FirstOrder;
        }

        void Store(BiquadFiltersCascadeState<double>& state) const
        {
            for (int m = 0; m < M; ++m)
                state.m_Sections[m] = memories[m];
            if (Odd)
                state.m_FirstOrder = firstOrderMemory;
        }

        // The reference's ProcessSample.
        double Run(double x)
        {
#pragma GCC unroll 8
            for (int m = 0; m < M; ++m)
            {
                const BiquadSection<double>& c = sections[m];
                BiquadSectionState<double>& s = memories[m];
                const double y =
                    Detail::FlushToZero<double>(c.a2 * s.y2 + ((c.b2 * s.x2 + c.a1 * s.y1) + (c.b1 * s.x1 + c.b0 * x)));
                s.x2 = s.x1;
                s.x1 = x;
                s.y2 = s.y1;
                s.y1 = y;
                x = y;
            }
            if constexpr (Odd)
            {
                const BiquadFirstOrderSection<double>& c = firstOrder;
                BiquadFirstOrderState<double>& s = firstOrderMemory;
                const double y = Detail::FlushToZero<double>(c.a1 * s.y1 + (c.b0 * x + c.b1 * s.x1));
                s.x1 = x;
                s.y1 = y;
                x = y;
            }
            return x;
        }
    };

    template <int M, bool Odd> void SplitAlone(const CSplitStage& stage, float* signal, int samplesCount)
    {
        CLocalCascade<M, Odd> lowPass1(stage.crossover->m_LowPass, *stage.lowPass1);
        CLocalCascade<M, Odd> lowPass2(stage.crossover->m_LowPass, *stage.lowPass2);
        CLocalCascade<M, Odd> allPass(stage.crossover->m_AllPass, *stage.allPass);
        float* band = stage.band;
        for (int j = 0; j < samplesCount; ++j)
        {
            const double x = signal[j];
            const double v = lowPass2.Run(lowPass1.Run(x));
            const double a = allPass.Run(x);
            band[j] = ToStreamSample(v);
            signal[j] = ToStreamSample(Detail::FlushToZero<double>(a - v));
        }
        lowPass1.Store(*stage.lowPass1);
        lowPass2.Store(*stage.lowPass2);
        allPass.Store(*stage.allPass);
    }

    template <int M, bool Odd> void SumAlone(const CSumStage& stage, float* sum, int samplesCount)
    {
        CLocalCascade<M, Odd> allPass(*stage.allPass, *stage.state);
        const float* band = stage.band;
        for (int j = 0; j < samplesCount; ++j)
            sum[j] = ToStreamSample(Detail::FlushToZero<double>(allPass.Run(sum[j]) + static_cast<double>(band[j])));
        allPass.Store(*stage.state);
    }

    template <class Stage> using AloneRunner = void (*)(const Stage&, float*, int);

    template <class Stage, int M> constexpr AloneRunner<Stage> AloneFor(bool odd)
    {
        if constexpr (std::is_same_v<Stage, CSplitStage>)
            return odd ? &SplitAlone<M, true> : &SplitAlone<M, false>;
        else
            return odd ? &SumAlone<M, true> : &SumAlone<M, false>;
    }

    // One stage run on its own; false, changing nothing, when it does not fit (a missing all-pass, or more
    // sections than the forms hold).
    template <class Stage> bool RunAlone(const Stage& stage, float* signal, int samplesCount)
    {
        int sections = 0;
        bool odd = false;
        if (!GetShape(stage, sections, odd))
            return false;
        constexpr AloneRunner<Stage> runners[2][kMaxSections + 1] = {
            {AloneFor<Stage, 0>(false), AloneFor<Stage, 1>(false), AloneFor<Stage, 2>(false), AloneFor<Stage, 3>(false),
             AloneFor<Stage, 4>(false), AloneFor<Stage, 5>(false), AloneFor<Stage, 6>(false), AloneFor<Stage, 7>(false),
             AloneFor<Stage, 8>(false)},
            {AloneFor<Stage, 0>(true), AloneFor<Stage, 1>(true), AloneFor<Stage, 2>(true), AloneFor<Stage, 3>(true),
             AloneFor<Stage, 4>(true), AloneFor<Stage, 5>(true), AloneFor<Stage, 6>(true), AloneFor<Stage, 7>(true),
             AloneFor<Stage, 8>(true)}};
        runners[odd ? 1 : 0][sections](stage, signal, samplesCount);
        return true;
    }

    // The all-passes of a sum up to the next band added without one, at most L of them.
    inline int CountAllPasses(const CSumStage* stages, int stagesCount, int L)
    {
        int count = 0;
        while (count < L && count < stagesCount && stages[count].allPass != nullptr)
            ++count;
        return count;
    }
} // namespace Pellam::Audio::DSP::Algorithm::CrossoverNetworkDetail::Lanes
