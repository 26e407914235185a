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
    // Init allocates; the rest runs on the audio thread and allocates nothing.
    class CMeterBank
    {
    public:
        // Columns per row of levels: the most meters a bank serves.
        static constexpr int kLanes = 8;
        // The step between a lane's levels of two samples.
        static constexpr int kLevelsStride = 1;

        // Room for blocks of up to maxBlockSize samples (a default when it is not positive).
        void Init(int maxBlockSize);
        void Clear();

        // Where lane's levels of a block of samplesCount go (stride kLevelsStride); null when the block is longer
        // than the room or lane is not a lane of the bank.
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
        int m_ColumnStride = 0;
        CMeterLane m_Lanes[kLanes];
        // The pending block's sample count, or -1.
        int m_Counts[kLanes] = {-1, -1, -1, -1, -1, -1, -1, -1};
        bool m_Pending = false;
    };
} // namespace Pellam::Audio::DSP
