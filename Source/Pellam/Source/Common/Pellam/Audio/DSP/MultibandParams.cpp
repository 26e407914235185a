/*
 * Lays out the flat parameter list of a multiband module from the options, the band filter's own
 * parameters and the number of bands. GetMultibandParamsCount fixes how many descriptions are
 * appended, and BuildMultibandParamsInfo then fills exactly that many, so the count formula and
 * the fill loop must change together. Crossover defaults come from GetDefaultCrossoverFrequency,
 * which spreads them evenly on a logarithmic scale. Nothing is kept between calls: everything
 * written goes into the caller's vector, after what it already holds.
 */
#include "Pellam/Audio/DSP/MultibandParams.h"

#include "Pellam/DataModel/CEnumToText.h"
#include "Pellam/DataModel/CLogPositionMapper.h"
#include "Pellam/DataModel/CParamValueToText.h"
#include "Pellam/DataModel/RoundToSignificantDigits.h"

#include <cmath>
#include <memory>
#include <string>

namespace Pellam::Audio::DSP
{
    namespace MultibandParamsDetail
    {
        using DataModel::Objects::CEnumToText;
        using DataModel::Objects::CParamInfo;

        constexpr int kBoolean = 0;
        constexpr int kInteger = 1;
        constexpr int kReal = 2;

        int CountSwitches(const CMultibandParamsOptions& options)
        {
            return (options.hasBypass ? 1 : 0) + (options.hasMute ? 1 : 0) + (options.hasSolo ? 1 : 0);
        }

        void SetUpSwitch(CParamInfo& info, const std::string& name)
        {
            info.SetName(name.c_str());
            info.SetType(kBoolean);
            info.SetMin(0.0);
            info.SetMax(1.0);
            info.SetDefault(0.0);
            info.SetValueToText(new CEnumToText("Off;On", 0), true);
        }
    } // namespace MultibandParamsDetail

    // With three switches, four filter parameters and three bands this gives 3 * (3 + 4 + 2) - 1 =
    // 26: one "Bands", 21 per-band entries and two crossovers of two entries each. The -1 is the
    // missing last crossover (-2) plus "Bands" (+1).
    int GetMultibandParamsCount(const CMultibandParamsOptions& options,
                                const Containers::IConstVector<DataModel::Objects::IConstParamInfo>& filterParams,
                                int maxBands)
    {
        if (maxBands <= 0)
            return 0;
        return maxBands * (MultibandParamsDetail::CountSwitches(options) + filterParams.GetCount() + 2) - 1;
    }

    // With four bands, a maximum of 22000 and two digits, h is 2 and k is 0.5. Index 0 gives 80,
    // index 1 gives sqrt(22000 * 80), about 1327 and rounded to 1300, and index 2 gives about
    // 5402, rounded to 5400.
    double GetDefaultCrossoverFrequency(const CMultibandParamsOptions& options, int maxBands, int index)
    {
        if (maxBands <= 0)
            return options.minFrequency;
        // The constants 80 and 22000 shape the spread whatever the range: only the upper half uses the maximum.
        const int h = maxBands / 2;
        const double k = 2.0 / maxBands;
        const double p = (h - 1) * k;
        double f;
        if (index < h)
        {
            const double e = index * k;
            f = std::pow(22000.0, e) * std::pow(80.0, 1.0 - e);
        }
        else
        {
            // Start of the upper half's spread: with a maximum of 22000 it equals the frequency at
            // index h - 1, so the two halves join. Index + 1 - h makes the first upper crossover
            // lie one step above it.
            const double m = std::pow(options.maxFrequency, p) * std::pow(80.0, 1.0 - p);
            const double e = (index + 1 - h) * k;
            f = std::pow(options.maxFrequency, e) * std::pow(m, 1.0 - e);
        }
        if (options.significantDigits > 0)
            f = Math::RoundToSignificantDigits(f, options.significantDigits);
        return f;
    }

    void BuildMultibandParamsInfo(const CMultibandParamsOptions& options, CParamsInfoVector& params,
                                  const Containers::IConstVector<DataModel::Objects::IConstParamInfo>& filterParams,
                                  int maxBands)
    {
        using MultibandParamsDetail::CParamInfo;
        const int total = GetMultibandParamsCount(options, filterParams, maxBands);
        if (total <= 0)
            return;
        int next = params.GetCount();
        // Grown once, before any reference into the vector is taken: the references below stay
        // valid because the count does not change again.
        params.SetCount(next + total, false);

        CParamInfo& bands = params[next++];
        bands.SetName("Bands");
        bands.SetType(MultibandParamsDetail::kInteger);
        bands.SetMin(1.0);
        bands.SetMax(maxBands);
        // Integer division rounds the half up: 4 bands default to 2, 5 to 3 and 1 to 1.
        bands.SetDefault((maxBands + 1) / 2);
        bands.SetValueToText(new DataModel::Objects::CParamValueToText("%.0f", false, "{value}"), true);

        // One converter for every frequency, copied into each description.
        DataModel::Objects::CParamValueToText frequencyText("%.2f", true, "{value}");
        frequencyText.SetSignificantDigits(3);
        frequencyText.SetDropTrailingZeros(true);
        frequencyText.SetAddSpaceAfterValue(true);

        // Built once for all crossovers as "12 dB/oct;24 dB/oct;...". Sixteen choices take 167
        // characters, so the reserve covers the default slope count without reallocation.
        std::string slopeTexts;
        slopeTexts.reserve(256);
        for (int n = 1; n <= options.slopeCount; ++n)
        {
            if (n > 1)
                slopeTexts += ';';
            slopeTexts += std::to_string(12 * n);
            slopeTexts += " dB/oct";
        }

        const int e = filterParams.GetCount();
        for (int b = 0; b < maxBands; ++b)
        {
            const std::string prefix = "B" + std::to_string(b + 1) + " ";
            if (options.hasBypass)
                MultibandParamsDetail::SetUpSwitch(params[next++], prefix + "Bypass");
            if (options.hasMute)
                MultibandParamsDetail::SetUpSwitch(params[next++], prefix + "Mute");
            if (options.hasSolo)
                MultibandParamsDetail::SetUpSwitch(params[next++], prefix + "Solo");
            for (int i = 0; i < e; ++i)
            {
                const DataModel::Objects::IConstParamInfo& source = filterParams.GetItem(i);
                CParamInfo& copy = params[next++];
                // The assignment brings the source's name along, so the prefixed name has to be
                // set after it.
                copy = source;
                copy.SetName((prefix + source.GetName()).c_str());
            }
            // The top band has no crossover above it. Stopping here also keeps next within the
            // counted total.
            if (b == maxBands - 1)
                break;

            const std::string crossover = std::to_string(b + 1) + "-" + std::to_string(b + 2);
            CParamInfo& frequency = params[next++];
            frequency.SetName(("Freq " + crossover).c_str());
            frequency.SetType(MultibandParamsDetail::kReal);
            frequency.SetMin(options.minFrequency);
            frequency.SetMax(options.maxFrequency);
            frequency.SetUnit("Hz");
            frequency.SetDefault(GetDefaultCrossoverFrequency(options, maxBands, b));
            frequency.SetValueToText(frequencyText.Clone(), true);
            frequency.SetPositionMapper(new DataModel::Objects::CLogPositionMapper(
                                            MultibandParamsDetail::kReal, options.minFrequency, options.maxFrequency),
                                        true);

            CParamInfo& slope = params[next++];
            slope.SetName(("Slope " + crossover).c_str());
            slope.SetType(MultibandParamsDetail::kInteger);
            slope.SetMin(1.0);
            slope.SetMax(options.slopeCount);
            slope.SetDefault(options.defaultSlope);
            // Texts are numbered from 1 to match the minimum, so value n reads as 12 * n dB/oct
            // and the default of 2 as 24 dB/oct.
            slope.SetValueToText(new DataModel::Objects::CEnumToText(slopeTexts.c_str(), 1), true);
        }
    }
} // namespace Pellam::Audio::DSP
