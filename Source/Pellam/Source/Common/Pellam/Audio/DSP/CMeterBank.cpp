#include "Pellam/Audio/DSP/CMeterBank.h"

#include "Pellam/Audio/DSP/MeterKernels.h"

#include <algorithm>
#include <cstddef>

namespace Pellam::Audio::DSP
{
    namespace MeterBankDetail
    {
        constexpr int kDefaultRows = 256;
    } // namespace MeterBankDetail

    void CMeterBank::Init(int maxBlockSize)
    {
        Run();
        m_Rows = maxBlockSize > 0 ? maxBlockSize : MeterBankDetail::kDefaultRows;
        // Columns a cache line more than whole lines apart: a whole number of 4 KiB apart, the columns of a sample
        // would fall into one set of the cache, and the kernel reads them side by side.
        m_ColumnStride = (m_Rows + 7) / 8 * 8 + 8;
        m_Levels.assign(static_cast<std::size_t>(m_ColumnStride) * kLanes, 0.0);
    }

    void CMeterBank::Clear()
    {
        Run();
        m_Levels.clear();
        m_Levels.shrink_to_fit();
        m_Rows = 0;
        m_ColumnStride = 0;
    }

    double* CMeterBank::GetLevels(int lane, int samplesCount)
    {
        if (lane < 0 || lane >= kLanes || samplesCount > m_Rows || m_Levels.empty())
            return nullptr;
        // A block still pending in the column is run before the column is written again.
        if (m_Counts[lane] >= 0)
            RunLane(lane);
        return m_Levels.data() + static_cast<std::ptrdiff_t>(lane) * m_ColumnStride;
    }

    void CMeterBank::SetPending(int lane, const CMeterLane& meters, int samplesCount)
    {
        m_Lanes[lane] = meters;
        m_Counts[lane] = samplesCount;
        m_Pending = true;
    }

    void CMeterBank::RunLane(int lane)
    {
        if (!IsPending(lane))
            return;
        GetMeterKernels().columns(&m_Lanes[lane], 1,
                                  m_Levels.data() + static_cast<std::ptrdiff_t>(lane) * m_ColumnStride, m_ColumnStride,
                                  m_Counts[lane]);
        m_Counts[lane] = -1;
    }

    void CMeterBank::Run()
    {
        if (!m_Pending)
            return;
        m_Pending = false;
        // The lanes pending with one block length run together; any other length runs on its own.
        int samplesCount = -1;
        CMeterLane lanes[kLanes];
        for (int l = 0; l < kLanes; ++l)
        {
            if (m_Counts[l] < 0)
                continue;
            if (samplesCount < 0)
                samplesCount = m_Counts[l];
            if (m_Counts[l] != samplesCount)
            {
                RunLane(l);
                continue;
            }
            lanes[l] = m_Lanes[l];
            m_Counts[l] = -1;
        }
        if (samplesCount > 0)
            GetMeterKernels().columns(lanes, kLanes, m_Levels.data(), m_ColumnStride, samplesCount);
    }
} // namespace Pellam::Audio::DSP
