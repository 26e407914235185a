#pragma once

#include "PluginsFilters/StripKernels.h"

#include <vector>

namespace PluginsFilters
{
    // The meters of several channel strips run together: during a block each strip writes the levels of its gain
    // stage into its own column and leaves its meters pending; Run then takes every pending strip's followers
    // through the block at once, lane beside lane. The owner of the strips calls Run after every block they
    // process, before anything reads their meters, so that a strip's meters are never seen pending.
    //
    // Init allocates; the rest runs on the audio thread and allocates nothing.
    class CStripMeterBank
    {
    public:
        // Columns per row of levels: the most strips a bank serves.
        static constexpr int kLanes = 8;

        // Room for blocks of up to maxBlockSize samples (a default when it is not positive).
        void Init(int maxBlockSize);
        void Clear();

        // Where lane's levels of a block of samplesCount go (stride kLanes); null when the block is longer than
        // the room or lane is not a lane of the bank.
        double* GetLevels(int lane, int samplesCount);
        // The lane's levels of a block are written: its meters wait for Run.
        void SetPending(int lane, const CMeterLane& meters, int samplesCount);
        bool IsPending(int lane) const { return lane >= 0 && lane < kLanes && m_Counts[lane] >= 0; }
        // Runs the lane's pending block now, on its own.
        void RunLane(int lane);
        // Runs every pending block: none is pending after.
        void Run();

    private:
        std::vector<double> m_Levels;
        int m_Rows = 0;
        CMeterLane m_Lanes[kLanes];
        // The pending block's sample count, or -1.
        int m_Counts[kLanes] = {-1, -1, -1, -1, -1, -1, -1, -1};
        bool m_Pending = false;
    };
} // namespace PluginsFilters
