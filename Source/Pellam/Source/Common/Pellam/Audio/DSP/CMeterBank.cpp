/*
 * Runs meter lanes over the columns of one shared level buffer, putting the work off so that
 * waiting lanes can be processed together. m_PendingLanes holds a bit per waiting lane and
 * m_Counts its block length. RunPending hands them to the kernel by a stored plan, or goes through
 * RunMixed when m_Count is negative; RunLane does one lane ahead of the others. Each change of the
 * buffer ends in SetColumns, which renews the column pointers and discards the plan.
 */
#include "Pellam/Audio/DSP/CMeterBank.h"

#include "Pellam/Audio/DSP/MeterKernels.h"
#include "Pellam/Core/BlockPath.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

namespace Pellam::Audio::DSP
{
    namespace MeterBankDetail
    {
        constexpr int kDefaultRows = 256;
    } // namespace MeterBankDetail

    CMeterBank::CMeterBank(const CMeterBank& source)
        : m_Levels(source.m_Levels), m_Rows(source.m_Rows), m_ColumnStride(source.m_ColumnStride),
          m_PendingLanes(source.m_PendingLanes), m_Count(source.m_Count)
    {
        std::copy(std::begin(source.m_Lanes), std::end(source.m_Lanes), std::begin(m_Lanes));
        std::copy(std::begin(source.m_Counts), std::end(source.m_Counts), std::begin(m_Counts));
        // The column pointers refer to this object's own buffer, so they are rebuilt; copied ones
        // would point into the source's levels.
        SetColumns();
    }

    CMeterBank& CMeterBank::operator=(const CMeterBank& source)
    {
        if (this == &source)
            return *this;
        m_Levels = source.m_Levels;
        m_Rows = source.m_Rows;
        m_ColumnStride = source.m_ColumnStride;
        std::copy(std::begin(source.m_Lanes), std::end(source.m_Lanes), std::begin(m_Lanes));
        std::copy(std::begin(source.m_Counts), std::end(source.m_Counts), std::begin(m_Counts));
        m_PendingLanes = source.m_PendingLanes;
        m_Count = source.m_Count;
        SetColumns();
        return *this;
    }

    void CMeterBank::Init(int maxBlockSize)
    {
        // Run is called while the old columns and stride still stand, as both are replaced below.
        Run();
        m_Rows = maxBlockSize > 0 ? maxBlockSize : MeterBankDetail::kDefaultRows;
        // Columns a cache line more than whole lines apart: a whole number of 4 KiB apart, the columns of a sample
        // would fall into one set of the cache, and the kernel reads them side by side.
        m_ColumnStride = (m_Rows + 7) / 8 * 8 + 8;
        // The stride is the row count rounded up to a multiple of 8, plus 8: 250 and 256 rows both
        // give 264, and 257 gives 272.
        m_Levels.assign(static_cast<std::size_t>(m_ColumnStride) * kLanes, 0.0);
        SetColumns();
    }

    void CMeterBank::Clear()
    {
        Run();
        m_Levels.clear();
        m_Levels.shrink_to_fit();
        m_Rows = 0;
        m_ColumnStride = 0;
        SetColumns();
    }

    void CMeterBank::SetColumns()
    {
        for (int l = 0; l < kLanes; ++l)
            m_Columns[l] =
                m_Levels.empty() ? nullptr : m_Levels.data() + static_cast<std::ptrdiff_t>(l) * m_ColumnStride;
        // The plan points into the columns.
        m_PlannedLanes = 0;
    }

    void CMeterBank::RunLane(int lane)
    {
        if (!IsPending(lane))
            return;
        m_PendingLanes &= ~(1u << lane);
        GetMeterKernels().columns(&m_Lanes[lane], 1, m_Columns[lane], m_ColumnStride, m_Counts[lane]);
    }

    PELLAM_BLOCK_PATH void CMeterBank::RunPending()
    {
        if (m_Count < 0)
        {
            RunMixed();
            return;
        }
        // The set of lanes is all that is compared, so a change to m_Lanes under the same set
        // reaches the plan only after m_PlannedLanes was reset.
        if (m_PlannedLanes != m_PendingLanes)
        {
            // Lanes that are not pending stay default-built, so that index l still matches column
            // l.
            CMeterLane lanes[kLanes];
            for (int l = 0; l < kLanes; ++l)
                if ((m_PendingLanes & (1u << l)) != 0)
                    lanes[l] = m_Lanes[l];
            MakeMeterPlan(lanes, kLanes, m_Levels.data(), m_ColumnStride, m_Plan);
            m_PlannedLanes = m_PendingLanes;
        }
        m_PendingLanes = 0;
        if (m_Count > 0)
            GetMeterKernels().plan(m_Plan, m_Count);
    }

    void CMeterBank::RunMixed()
    {
        // The lanes pending with the first lane's block length run together; any other length runs on its own.
        int samplesCount = -1;
        CMeterLane lanes[kLanes];
        for (int l = 0; l < kLanes; ++l)
        {
            if (!IsPending(l))
                continue;
            if (samplesCount < 0)
                samplesCount = m_Counts[l];
            // With lengths 512, 256 and 512 pending, lane 1 runs at once by itself, while lanes 0
            // and 2 are gathered for the shared call below.
            if (m_Counts[l] != samplesCount)
            {
                RunLane(l);
                continue;
            }
            lanes[l] = m_Lanes[l];
        }
        m_PendingLanes = 0;
        if (samplesCount > 0)
            GetMeterKernels().columns(lanes, kLanes, m_Levels.data(), m_ColumnStride, samplesCount);
    }
} // namespace Pellam::Audio::DSP
