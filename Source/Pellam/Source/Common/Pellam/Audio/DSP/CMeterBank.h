#pragma once

#include "Pellam/Audio/DSP/MeterKernels.h"

#include <vector>

namespace Pellam::Audio::DSP
{
    // Several meters run together: during a block each meter writes its levels into its own column (its lane: the
    // block's levels side by side, so that a writer stores them as it makes them) and leaves its followers pending; Run
    // then takes every pending lane's followers through the block at once, lane beside lane. The owner of the meters
    // calls Run after every block they process, before anything reads them, so that a meter is never seen pending; a
    // meter that reads its own followers runs its lane first.
    //
    // The lanes' set-up for the kernel (which meters run, where their followers and columns are) is kept from block
    // to block and made again only when the pending lanes or their meters change, or the columns move.
    //
    // Init allocates; the rest runs on the audio thread and allocates nothing.
    class CMeterBank
    {
    public:
        // Columns per row of levels: the most meters a bank serves.
        static constexpr int kLanes = 8;
        // The step between a lane's levels of two samples.
        static constexpr int kLevelsStride = 1;

        CMeterBank() = default;
        // A copy has columns of its own, and makes its set-up again.
        CMeterBank(const CMeterBank& source);
        CMeterBank& operator=(const CMeterBank& source);

        // Room for blocks of up to maxBlockSize samples (a default when it is not positive).
        void Init(int maxBlockSize);
        void Clear();

        // Where lane's levels of a block of samplesCount go (stride kLevelsStride); null when the block is longer
        // than the room or lane is not a lane of the bank.
        double* GetLevels(int lane, int samplesCount)
        {
            if (static_cast<unsigned>(lane) >= static_cast<unsigned>(kLanes) || samplesCount > m_Rows)
                return nullptr;
            // A block still pending in the column is run before the column is written again.
            if ((m_PendingLanes & (1u << lane)) != 0)
                RunLane(lane);
            return m_Columns[lane];
        }
        // The lane's levels of a block are written: its meters wait for Run.
        void SetPending(int lane, const CMeterLane& meters, int samplesCount)
        {
            CMeterLane& known = m_Lanes[lane];
            if (known.peak != meters.peak || known.peakHold != meters.peakHold || known.maxPeak != meters.maxPeak)
            {
                known = meters;
                m_PlannedLanes = 0;
            }
            m_Counts[lane] = samplesCount;
            if (m_PendingLanes == 0)
                m_Count = samplesCount;
            else if (samplesCount != m_Count)
                m_Count = -1;
            m_PendingLanes |= 1u << lane;
        }
        bool IsPending(int lane) const
        {
            return static_cast<unsigned>(lane) < static_cast<unsigned>(kLanes) && (m_PendingLanes & (1u << lane)) != 0;
        }
        // Runs the lane's pending block now, on its own.
        void RunLane(int lane);
        // Runs every pending block: none is pending after.
        void Run()
        {
            if (m_PendingLanes != 0)
                RunPending();
        }

    private:
        void RunPending();
        void RunMixed();
        void SetColumns();

        std::vector<double> m_Levels;
        int m_Rows = 0;
        int m_ColumnStride = 0;
        // Each lane's column; null without room.
        double* m_Columns[kLanes] = {};
        // The meters last pending in each lane.
        CMeterLane m_Lanes[kLanes];
        // The pending lanes' block lengths.
        int m_Counts[kLanes] = {};
        // The pending lanes, a bit each.
        unsigned m_PendingLanes = 0;
        // The pending lanes' common block length, or -1 when they differ.
        int m_Count = 0;
        // The lanes the plan was made for (0: none).
        unsigned m_PlannedLanes = 0;
        CMeterPlan m_Plan;
    };
} // namespace Pellam::Audio::DSP
