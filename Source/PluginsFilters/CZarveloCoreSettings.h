#pragma once

#include "Pellam/Audio/DSP/TMultibandFromFilterBase.h"
#include "Pellam/Core/Array.h"

namespace PluginsFilters
{
    // What the top object builds its multiband core with: the band filter's output curves that get one curve per
    // band and one total curve each, and the multiband settings.
    struct CZarveloCoreSettings
    {
        CZarveloCoreSettings() = default;
        CZarveloCoreSettings(const CZarveloCoreSettings& source) : multiband(source.multiband)
        {
            CopyIndexes(bandCurveIndexes, source.bandCurveIndexes);
            CopyIndexes(totalCurveIndexes, source.totalCurveIndexes);
        }
        CZarveloCoreSettings& operator=(const CZarveloCoreSettings&) = delete;

        static void CopyIndexes(Pellam::Core::Array<int>& target, const Pellam::Core::Array<int>& source)
        {
            target.SetCount(source.GetCount(), 0);
            for (int i = 0; i < source.GetCount(); ++i)
                target[i] = source[i];
        }

        Pellam::Core::Array<int> bandCurveIndexes;
        Pellam::Core::Array<int> totalCurveIndexes;
        Pellam::Audio::DSP::CMultibandSettings multiband;
    };

    // The product's settings: the strip's gain curve gets a curve per band and a total; 20 Hz to 22 kHz, slopes 1
    // to 16 (default 2), seven bands.
    inline CZarveloCoreSettings MakeZarveloCoreSettings()
    {
        CZarveloCoreSettings settings;
        settings.bandCurveIndexes.SetCount(1, 0);
        settings.totalCurveIndexes.SetCount(1, 0);
        settings.multiband.minFrequency = 20.0;
        settings.multiband.maxFrequency = 22000.0;
        settings.multiband.slopeCount = 16;
        settings.multiband.defaultSlope = 2;
        settings.multiband.maxBands = 7;
        return settings;
    }

    // The same over the two-channel strips of the dual-mono and stereo builds: each band shows its strip's gain
    // curve (0), and the strips' left and right curves (1 and 2) make the totals of the two outputs.
    inline CZarveloCoreSettings MakeTwoChannelZarveloCoreSettings()
    {
        CZarveloCoreSettings settings = MakeZarveloCoreSettings();
        settings.totalCurveIndexes.SetCount(2, 0);
        settings.totalCurveIndexes[0] = 1;
        settings.totalCurveIndexes[1] = 2;
        return settings;
    }
} // namespace PluginsFilters
