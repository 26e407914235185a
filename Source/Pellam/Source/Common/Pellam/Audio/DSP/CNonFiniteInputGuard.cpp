#include "Pellam/Audio/DSP/CNonFiniteInputGuard.h"

#include "Pellam/Core/BlockPath.h"
#include "Pellam/System/IMessageLog.h"

#include <algorithm>
#include <bit>
#include <cmath>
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

        // Four lanes of the compiler's vector extension: the sums below run in vector registers.
        typedef float Float4 __attribute__((vector_size(16)));

        inline Float4 Load4(const float* data)
        {
            Float4 lanes;
            std::memcpy(&lanes, data, sizeof(lanes));
            return lanes;
        }

        inline void Store4(float* data, Float4 lanes)
        {
            std::memcpy(data, &lanes, sizeof(lanes));
        }

        // Answers whether one of count contiguous samples may not be finite: their sum is not finite. A NaN or an
        // infinity always makes it so, finite samples only when they add up beyond the float range, which costs no
        // more than a look at each sample. With a destination the samples are copied in the same pass: one
        // addition per sample is the whole price of the common case.
        template <bool Copy> bool SumIsNotFinite(const float* from, float* to, int count)
        {
            Float4 a = {0.0f, 0.0f, 0.0f, 0.0f};
            Float4 b = a;
            int i = 0;
            for (; i + 8 <= count; i += 8)
            {
                const Float4 x = Load4(from + i);
                const Float4 y = Load4(from + i + 4);
                if constexpr (Copy)
                {
                    Store4(to + i, x);
                    Store4(to + i + 4, y);
                }
                a += x;
                b += y;
            }
            const Float4 sums = a + b;
            float sum = (sums[0] + sums[1]) + (sums[2] + sums[3]);
            for (; i < count; ++i)
            {
                if constexpr (Copy)
                    to[i] = from[i];
                sum += from[i];
            }
            return !std::isfinite(sum);
        }

        // Whether the stream's samples may hold one that is not finite; stride-0 streams hold one sample.
        bool MayHoldNonFinite(const float* data, int stride, int count)
        {
            if (stride == 1)
                return SumIsNotFinite<false>(data, nullptr, count);
            for (int i = 0; i < count; ++i)
                if (!IsFinite(data[i * stride]))
                    return true;
            return false;
        }

        // A stride-0 source (an unconnected input) stands for every sample with one value: when that value is
        // finite, so is every sample copied from it.
        bool IsFiniteConstant(const IAudioStream& source)
        {
            return source.GetStride() == 0 && source.GetData() != nullptr && IsFinite(*source.GetData());
        }

        // count copies of value, as the stream operations' copy from a stride-0 source writes them.
        PELLAM_BLOCK_PATH void Fill(float* to, int count, float value)
        {
            if (std::bit_cast<std::uint32_t>(value) == 0)
                std::memset(to, 0, static_cast<std::size_t>(count) * sizeof(float));
            else
                std::fill_n(to, count, value);
        }

        // Copies a source with samples into a contiguous destination of its own, other than the source, when the
        // source is contiguous (checked in the same pass) or one finite value for every sample: true when that was
        // done and every sample copied is finite. False with copied set when a contiguous copy may hold a sample
        // that is not finite; false with nothing done otherwise, for the stream operations' copy, which knows every
        // other case. Each stream is asked for its layout once.
        PELLAM_BLOCK_PATH bool CopyPlain(const IAudioStream& source, IAudioStream& destination, int samplesCount,
                                         bool& copied)
        {
            copied = false;
            if (samplesCount <= 0 || source.IsSilent())
                return false;
            const float* from = source.GetData();
            const float* to = destination.GetData();
            if (from == nullptr || to == nullptr || from == to || destination.GetStride() != 1 ||
                destination.GetSamplesCount() < samplesCount)
                return false;
            const int stride = source.GetStride();
            if (stride == 1 && source.GetSamplesCount() >= samplesCount)
            {
                copied = true;
                return !SumIsNotFinite<true>(from, destination.GetWritableData(), samplesCount);
            }
            if (stride != 0 || !IsFinite(*from))
                return false;
            // An unconnected input's silence: a destination flagged silent holds zeros already, so it is written
            // only when it turns silent.
            if (std::bit_cast<std::uint32_t>(*from) == 0 && destination.GetSamplesCount() == samplesCount)
            {
                destination.SetSilent(true);
                return true;
            }
            Fill(destination.GetWritableData(), samplesCount, *from);
            return true;
        }
    } // namespace NonFiniteInputGuardDetail

    int ReplaceNonFiniteSamples(IAudioStream& stream, int samplesCount)
    {
        namespace Detail = NonFiniteInputGuardDetail;
        const float* data = stream.GetData();
        if (data == nullptr || stream.IsSilent() || samplesCount <= 0)
            return 0;
        const int stride = stream.GetStride();
        const int count = stride == 0 ? 1 : samplesCount;
        if (!Detail::MayHoldNonFinite(data, stride, count))
            return 0;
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

    PELLAM_BLOCK_PATH int CNonFiniteInputGuard::Copy(const ConstAudioStreams& sources, AudioStreams& destinations,
                                                     int samplesCount)
    {
        namespace Detail = NonFiniteInputGuardDetail;
        const int sourcesCount = sources.GetCount();
        if (sourcesCount <= 0)
            return 0;
        int replaced = 0;
        for (int c = 0; c < destinations.GetCount(); ++c)
        {
            // Destinations beyond the last source receive the last source, as CopyAudioStreams gives them.
            const IAudioStream& source = sources.GetItem(std::min(c, sourcesCount - 1));
            IAudioStream& destination = destinations.GetItem(c);
            bool copied = false;
            if (Detail::CopyPlain(source, destination, samplesCount, copied))
                continue;
            if (!copied)
            {
                CopyAudioStream(source, destination, samplesCount);
                if (Detail::IsFiniteConstant(source))
                    continue;
            }
            replaced += ReplaceNonFiniteSamples(destination, samplesCount);
        }
        if (replaced != 0)
            m_Replaced.fetch_add(replaced, std::memory_order_relaxed);
        return replaced;
    }

    bool CNonFiniteInputGuard::IsReadableAsItIs(const float* data, int stride, int samplesCount)
    {
        namespace Detail = NonFiniteInputGuardDetail;
        if (stride == 0)
            return Detail::IsFinite(*data);
        return !Detail::SumIsNotFinite<false>(data, nullptr, samplesCount);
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
