#include "Pellam/Audio/DSP/CNonFiniteInputGuard.h"

#include "Pellam/System/IMessageLog.h"

#include <bit>
#include <cstdio>
#include <cstring>

namespace Pellam::Audio::DSP
{
    namespace NonFiniteInputGuardDetail
    {
        // A float whose exponent bits are all set is an infinity or a NaN.
        constexpr std::uint32_t kExponentBits = 0x7F800000u;
        // The message log's type of a warning.
        constexpr int kWarningMessage = 1;

        inline bool IsFinite(float x)
        {
            return (std::bit_cast<std::uint32_t>(x) & kExponentBits) != kExponentBits;
        }

        typedef std::uint32_t UInt4 __attribute__((vector_size(16)));

        inline UInt4 Load4(const float* data)
        {
            UInt4 lanes;
            std::memcpy(&lanes, data, sizeof(lanes));
            return lanes;
        }

        // Whether one of count contiguous samples is not finite: lanes gather the exponent test without a branch,
        // so the loop runs in vector registers.
        bool AnyNonFinite(const float* data, int count)
        {
            int i = 0;
            UInt4 found = {0, 0, 0, 0};
            for (; i + 8 <= count; i += 8)
            {
                const UInt4 a = Load4(data + i) & kExponentBits;
                const UInt4 b = Load4(data + i + 4) & kExponentBits;
                found |= (a == kExponentBits) | (b == kExponentBits);
            }
            if ((found[0] | found[1] | found[2] | found[3]) != 0)
                return true;
            for (; i < count; ++i)
                if (!IsFinite(data[i]))
                    return true;
            return false;
        }
    } // namespace NonFiniteInputGuardDetail

    int ReplaceNonFiniteSamples(IAudioStream& stream, int samplesCount)
    {
        namespace Detail = NonFiniteInputGuardDetail;
        const float* data = stream.GetData();
        if (data == nullptr || stream.IsSilent() || samplesCount <= 0)
            return 0;
        const int stride = stream.GetStride();
        // A stride-0 stream holds one sample.
        const int count = stride == 0 ? 1 : samplesCount;
        if (stride == 1)
        {
            if (!Detail::AnyNonFinite(data, count))
                return 0;
        }
        else
        {
            bool found = false;
            for (int i = 0; i < count && !found; ++i)
                found = !Detail::IsFinite(data[i * stride]);
            if (!found)
                return 0;
        }
        float* samples = stream.GetWritableData();
        int replaced = 0;
        for (int i = 0; i < count; ++i)
        {
            float& sample = samples[i * stride];
            if (!Detail::IsFinite(sample))
            {
                sample = 0.0f;
                ++replaced;
            }
        }
        return replaced;
    }

    int CNonFiniteInputGuard::Copy(const ConstAudioStreams& sources, AudioStreams& destinations, int samplesCount)
    {
        CopyAudioStreams(sources, destinations, samplesCount);
        int replaced = 0;
        for (int c = 0; c < destinations.GetCount(); ++c)
            replaced += ReplaceNonFiniteSamples(destinations.GetItem(c), samplesCount);
        if (replaced != 0)
            m_Replaced.fetch_add(replaced, std::memory_order_relaxed);
        return replaced;
    }

    bool CNonFiniteInputGuard::Report(Core::IMessageLog& log)
    {
        const std::int64_t replaced = GetReplacedCount();
        if (replaced == 0 || m_Reported.exchange(true))
            return false;
        char text[160];
        std::snprintf(text, sizeof(text),
                      "%lld input samples were not finite numbers (NaN or infinity) and were replaced by silence.",
                      static_cast<long long>(replaced));
        log.LogMessage(NonFiniteInputGuardDetail::kWarningMessage, text, 0);
        return true;
    }
} // namespace Pellam::Audio::DSP
