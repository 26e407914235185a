#pragma once

#include "Pellam/Audio/DSP/BiquadFiltersCascadeProc.h"

#include <algorithm>
#include <vector>

namespace Pellam::Audio::DSP::Algorithm
{
    // The memory of one channel of a half-band filter: per all-pass section its last two inputs and outputs
    // (newest first), and the output of path B for the previous sample.
    class CHalfBandFilterState
    {
    public:
        struct CSection
        {
            double x1 = 0.0;
            double x2 = 0.0;
            double y1 = 0.0;
            double y2 = 0.0;
        };

        // order sections per path; sections kept keep their memories, new ones start at 0.
        void SetOrder(int order);
        void Clear();

        std::vector<CSection> m_A;
        std::vector<CSection> m_B;
        double m_lastB = 0.0;
    };

    // A half-band low-pass as two paths of second-order all-pass sections in z^2, one path delayed by a sample:
    // H(z) = gain · (A(z^2) + z^-1 · B(z^2)). Unity gain at 0 Hz with gain 0.5, -3 dB at a quarter of the rate it
    // runs at. The coefficients come from built-in tables; nothing is designed at run time.
    class CHalfBandFilter
    {
    public:
        static constexpr int kMaxOrder = 6;

        // Both paths of order zero coefficients (the filter passes nothing useful until SetDesign or SetOrder),
        // channelsCount cleared states of order sections.
        CHalfBandFilter(int channelsCount, int order);
        // Both paths keep room for the largest order, so that a copy's SetDesign allocates nothing either.
        CHalfBandFilter(const CHalfBandFilter& source);
        CHalfBandFilter& operator=(const CHalfBandFilter& source);

        // order sections per path from the table of the design: 1 to 6. Design false takes any other order as 4;
        // design true takes 0 as no section (gain · (x[n] + x[n - 1])) and any other as 4. The states keep their
        // size. Allocates nothing once the paths have held 6 sections.
        void SetDesign(int order, bool design);
        // SetDesign of the order with the current design.
        void SetOrder(int order);
        // Exactly count states, those added cleared with room for the current order.
        void SetChannelsCount(int count);

        int GetOrder() const { return static_cast<int>(m_A.size()); }
        bool GetDesign() const { return m_design; }

        // One sample of one channel in place. Every section's output is flushed as the recursions need.
        void Process(CHalfBandFilterState& state, double* sample) const
        {
            const double x = *sample;
            // Both paths have as many sections; a state shorter than the coefficients runs what it has.
            const int count = static_cast<int>(std::min(m_A.size(), state.m_A.size()));
            const double* a = m_A.data();
            const double* b = m_B.data();
            CHalfBandFilterState::CSection* sectionsA = state.m_A.data();
            CHalfBandFilterState::CSection* sectionsB = state.m_B.data();
            double yA = x;
            for (int i = 0; i < count; ++i)
                yA = RunAllPass(a[i], sectionsA[i], yA);
            *sample = Detail::FlushToZero((yA + state.m_lastB) * m_gain);
            double yB = x;
            for (int i = 0; i < count; ++i)
                yB = RunAllPass(b[i], sectionsB[i], yB);
            state.m_lastB = yB;
        }

        std::vector<double> m_A;
        std::vector<double> m_B;
        double m_gain = 0.5;
        bool m_design = false;
        std::vector<CHalfBandFilterState> m_states;

    private:
        // (a + z^-2) / (1 + a·z^-2).
        static double RunAllPass(double a, CHalfBandFilterState::CSection& m, double x)
        {
            const double y = Detail::FlushToZero(m.x2 + (x - m.y2) * a);
            m.x2 = m.x1;
            m.x1 = x;
            m.y2 = m.y1;
            m.y1 = y;
            return y;
        }
    };

    // One 2x step: the interpolating filter (gain 1, making up for the zeros inserted between the samples) and the
    // decimating one (gain 0.5).
    class COversamplingStage
    {
    public:
        // One channel, order 6, zero coefficients.
        COversamplingStage();

        // channelsCount states in each filter, then both filters and their states of order (design unchanged).
        void Setup(int order, int channelsCount);
        // Clears every state of both filters.
        void Reset();

        CHalfBandFilter m_up;
        CHalfBandFilter m_down;
        int m_channelsCount = 1;
    };

    // A chain of 2x stages around a per-sample kernel: the last stage works between the host rate and twice it,
    // stage 0 at the highest rate. A module owns one, sets it up in OnInit and runs every sample of every channel
    // through ProcessSample (or every frame through ProcessFrame) with its kernel at the innermost level.
    class COversampler
    {
    public:
        // stagesCount stages set up for channelsCount channels, order 6 of design false.
        COversampler(int channelsCount, int stagesCount);

        // SetStagesCount, then every stage set up for the channels at order 6, and the per-stage frames sized.
        void Setup(int channelsCount, int stagesCount);
        // Keeps the first count stages; new ones are of one channel and order 6 (set them up before use).
        void SetStagesCount(int count);
        int GetStagesCount() const { return static_cast<int>(m_stages.size()); }
        COversamplingStage& GetStage(int index) { return m_stages[static_cast<std::size_t>(index)]; }
        void ResetStages();

        // One sample of channel c through `level` stages (the module passes the stage count) around
        // kernel (int channel, double& sample). Level 0 is the kernel alone.
        template <class K> void ProcessSample(K& kernel, int c, double* sample, int level)
        {
            if (level <= 0)
            {
                kernel(c, *sample);
                return;
            }
            COversamplingStage& stage = m_stages[static_cast<std::size_t>(level - 1)];
            CHalfBandFilterState& up = stage.m_up.m_states[static_cast<std::size_t>(c)];
            CHalfBandFilterState& down = stage.m_down.m_states[static_cast<std::size_t>(c)];
            double u1 = *sample;
            double u2 = 0.0;
            stage.m_up.Process(up, &u1);
            stage.m_up.Process(up, &u2);
            ProcessSample(kernel, c, &u1, level - 1);
            ProcessSample(kernel, c, &u2, level - 1);
            stage.m_down.Process(down, &u1);
            stage.m_down.Process(down, &u2);
            *sample = u1;
        }

        // The same for a whole frame: kernel (double* frame) runs on the channels at the innermost level; each
        // level runs the frame, then the frame of the inserted samples (the stage's own), channels below the
        // stage's count.
        template <class K> void ProcessFrame(K& kernel, double* frame, int level)
        {
            if (level <= 0)
            {
                kernel(frame);
                return;
            }
            COversamplingStage& stage = m_stages[static_cast<std::size_t>(level - 1)];
            double* inserted = m_frames[static_cast<std::size_t>(level - 1)].data();
            const int count =
                std::min(stage.m_channelsCount, static_cast<int>(m_frames[static_cast<std::size_t>(level - 1)].size()));
            for (int c = 0; c < count; ++c)
            {
                CHalfBandFilterState& up = stage.m_up.m_states[static_cast<std::size_t>(c)];
                stage.m_up.Process(up, frame + c);
                inserted[c] = 0.0;
                stage.m_up.Process(up, inserted + c);
            }
            ProcessFrame(kernel, frame, level - 1);
            ProcessFrame(kernel, inserted, level - 1);
            for (int c = 0; c < count; ++c)
            {
                CHalfBandFilterState& down = stage.m_down.m_states[static_cast<std::size_t>(c)];
                stage.m_down.Process(down, frame + c);
                stage.m_down.Process(down, inserted + c);
            }
        }

    private:
        std::vector<COversamplingStage> m_stages;
        // Per stage, one sample per channel: the inserted samples of ProcessFrame.
        std::vector<std::vector<double>> m_frames;
    };
} // namespace Pellam::Audio::DSP::Algorithm
