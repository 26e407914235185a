#include "Pellam/Audio/DSP/TMultibandFromFilterBase.h"

#include "Pellam/Audio/DSP/CFilterPropertiesVariations.h"

namespace Pellam::Audio::DSP::MultibandDetail
{
    // The static is built on the first call and lives until the program ends, so the reference may
    // be kept.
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

    // Counts the entries from offset on, at most n, that have both a value and a dirty flag. With
    // 10 values, 8 flags, offset 6 and n 4 the result is 8 - 6 = 2. An offset past the end gives
    // 0, and raising a negative n to 0 keeps the clamp's bounds in order.
    int FitWindow(const IConstFilterProperties& properties, int kind, int offset, int n)
    {
        const int available = std::min(GetValuesCount(properties, kind), properties.GetDirtyFlags(kind).GetCount());
        return std::clamp(available - offset, 0, std::max(n, 0));
    }

    // The window must fit the start, the end and every variation vector: if the first two allow 4
    // but one vector has 7 items at offset 5, the result is 2.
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
        // Needs slopeCount already raised to 1, or the upper bound could fall below the lower.
        // Slopes count from 1.
        result.defaultSlope = std::clamp(result.defaultSlope, 1, result.slopeCount);
        return result;
    }

    // Weight 0 keeps from, weight 1 keeps to, and the mix replaces the contents of to. A negative
    // channels sets no limit beyond the two stream counts.
    void CrossFade(const Containers::IConstVector<IAudioStream>& from, Containers::IVector<IAudioStream>& to,
                   const float* weights, int samplesCount, int channels)
    {
        int count = std::min(from.GetCount(), to.GetCount());
        if (channels >= 0)
            count = std::min(count, channels);
        float sink = 0.0f;
        for (int c = 0; c < count; ++c)
        {
            int fromStride = 0;
            int toStride = 0;
            int outStride = 0;
            const float* a = ReadableSamples(from.GetItem(c), fromStride);
            // Read before the stream is marked written: a stream flagged silent reads as silence.
            const float* b = ReadableSamples(to.GetItem(c), toStride);
            float* out = WritableSamples(to.GetItem(c), outStride, &sink);
            for (int j = 0; j < samplesCount; ++j)
            {
                // Both samples are read before the write, since out may share memory with b.
                const double first = a[j * fromStride];
                const double second = b[j * toStride];
                out[j * outStride] = ToStreamSample(first + static_cast<double>(weights[j]) * (second - first));
            }
        }
    }

    void CLayoutFade::SetTime(double sampleRate, double milliseconds)
    {
        // A rate or time that is not positive gives step 0, which freezes the fade at its current
        // position.
        m_Increment = sampleRate > 0.0 && milliseconds > 0.0
                          ? static_cast<float>(kRampScale / (sampleRate * milliseconds))
                          : 0.0f;
    }

    void CLayoutFade::Reserve(int samplesCount)
    {
        if (samplesCount > m_Weights.GetCount())
            m_Weights.SetCount(samplesCount, 0.0f);
    }

    // The result points into m_Weights and is overwritten by the next call.
    const float* CLayoutFade::NextWeights(int samplesCount)
    {
        Reserve(samplesCount);
        float* weights = m_Weights.GetItems();
        float position = m_Position;
        for (int j = 0; j < samplesCount; ++j)
        {
            // 6p^5 - 15p^4 + 10p^3: its first two derivatives are 0 at both ends.
            const double p = position;
            weights[j] = static_cast<float>(p * p * p * (p * (p * 6.0 - 15.0) + 10.0));
            // Stopping at 1 holds the weight at 1; at 1.25 the polynomial would already give about
            // 1.22.
            position = std::min(position + m_Increment, 1.0f);
        }
        m_Position = position;
        return weights;
    }
} // namespace Pellam::Audio::DSP::MultibandDetail
