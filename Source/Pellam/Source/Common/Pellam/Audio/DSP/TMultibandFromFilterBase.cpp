#include "Pellam/Audio/DSP/TMultibandFromFilterBase.h"

#include "Pellam/Audio/DSP/CFilterPropertiesVariations.h"

namespace Pellam::Audio::DSP::MultibandDetail
{
    const IConstFilterPropertiesVariations& NoVariations()
    {
        static const CFilterPropertiesVariations none;
        return none;
    }

    const IConstFilterProperties& NoProperties()
    {
        static const CFilterProperties none;
        return none;
    }

    int GetValuesCount(const IConstFilterProperties& properties, int kind)
    {
        switch (kind)
        {
        case kParams:
            return properties.GetParamsValues().GetCount();
        case kStrings:
            return properties.GetStrings().GetCount();
        case kCurves:
            return properties.GetCurves().GetCount();
        case kSurfaces:
            return properties.GetSurfaces().GetCount();
        case kCustomProperties:
            return properties.GetCustomProperties().GetCount();
        default:
            return 0;
        }
    }

    int FitWindow(const IConstFilterProperties& properties, int kind, int offset, int n)
    {
        const int available = std::min(GetValuesCount(properties, kind), properties.GetDirtyFlags(kind).GetCount());
        return std::clamp(available - offset, 0, std::max(n, 0));
    }

    int FitWindow(const IConstFilterPropertiesVariations& variations, int kind, int offset, int n)
    {
        int count = std::min(FitWindow(variations.GetStartProperties(), kind, offset, n),
                             FitWindow(variations.GetEndProperties(), kind, offset, n));
        const Containers::IConstVector<Containers::IConstValueVector<double>>& entries = variations.GetVariations(kind);
        for (int i = 0; i < entries.GetCount(); ++i)
            count = std::min(count, std::max(entries.GetItem(i).GetCount() - offset, 0));
        return count;
    }

    CMultibandSettings SanitizeSettings(const CMultibandSettings& settings)
    {
        CMultibandSettings result = settings;
        result.maxBands = std::max(result.maxBands, 1);
        result.slopeCount = std::max(result.slopeCount, 1);
        result.defaultSlope = std::clamp(result.defaultSlope, 1, result.slopeCount);
        return result;
    }
} // namespace Pellam::Audio::DSP::MultibandDetail
