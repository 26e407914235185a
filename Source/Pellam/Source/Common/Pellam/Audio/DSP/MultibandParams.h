#pragma once

#include "Pellam/Containers/IConstVector.h"
#include "Pellam/Core/CCharString.h"
#include "Pellam/Core/GrowthStrategies.h"
#include "Pellam/Core/TDynamicVector.h"
#include "Pellam/DataModel/CParamInfo.h"

#include <cstdio>

namespace Pellam::Audio::DSP
{
    // What a multiband module puts in front of its bands' copies of the band filter's parameters.
    struct CMultibandParamsOptions
    {
        bool hasBypass = true;
        bool hasMute = true;
        bool hasSolo = true;
        // Range of every crossover frequency, Hz.
        double minFrequency = 20.0;
        double maxFrequency = 22000.0;
        // Of the default frequencies; 0 or less: not rounded.
        int significantDigits = 2;
        // Number of slope choices, the highest crossover order.
        int slopeCount = 16;
        int defaultSlope = 2;
    };

    using CParamsInfoVector =
        Core::TDynamicVector<DataModel::Objects::CParamInfo, Core::CStepGrowthStrategy, Core::TEqualOperatorCopier>;

    // Appends "Bands", then per band its Bypass, Mute and Solo switches (those the options ask for), a copy of
    // every band filter parameter named "B<n> " + its name, and, except after the last band, the frequency
    // "Freq <n>-<n+1>" and the slope "Slope <n>-<n+1>" of the crossover above it.
    void BuildMultibandParamsInfo(const CMultibandParamsOptions& options, CParamsInfoVector& params,
                                  const Containers::IConstVector<DataModel::Objects::IConstParamInfo>& filterParams,
                                  int maxBands);

    // maxBands · (switches + e + 2) - 1, e being the band filter's parameter count.
    int GetMultibandParamsCount(const CMultibandParamsOptions& options,
                                const Containers::IConstVector<DataModel::Objects::IConstParamInfo>& filterParams,
                                int maxBands);

    // The default frequency of crossover index (from 0) among maxBands - 1: a geometric spread from 80 Hz,
    // rounded to the options' significant digits.
    double GetDefaultCrossoverFrequency(const CMultibandParamsOptions& options, int maxBands, int index);

    // Appends maxBands blocks of copies of the band filter's descriptions of one kind, each named "B<n> " + its
    // own name. The options are not read.
    template <class CInfo, class IInfo, class Vector>
    void AppendBandInfoCopies(const CMultibandParamsOptions&, Vector& target,
                              const Containers::IConstVector<IInfo>& filterInfos, int maxBands)
    {
        const int n = filterInfos.GetCount();
        if (n <= 0 || maxBands <= 0)
            return;
        int next = target.GetCount();
        target.SetCount(next + maxBands * n, false);
        char prefix[32];
        for (int b = 1; b <= maxBands; ++b)
        {
            std::snprintf(prefix, sizeof prefix, "B%d ", b);
            for (int i = 0; i < n; ++i, ++next)
            {
                const IInfo& source = filterInfos.GetItem(i);
                CInfo& copy = target[next];
                copy = source;
                Core::CCharString name(prefix);
                name.Append(source.GetName(), false);
                copy.SetName(name.GetCString());
            }
        }
    }
} // namespace Pellam::Audio::DSP
