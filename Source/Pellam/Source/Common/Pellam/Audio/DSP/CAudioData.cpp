#include "Pellam/Audio/DSP/CAudioData.h"

#include "Pellam/Audio/DSP/AudioStreamOperations.h"
#include "Pellam/Serialization/IReadDataStream.h"
#include "Pellam/Serialization/IWriteDataStream.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace Pellam::Audio::DSP
{
    namespace
    {
        using Containers::IConstVector;
        using Containers::IVector;

        // A channel seen through IAudioStream without the right to change it: GetWritableData hands out the
        // address that GetData gives and leaves the silent flag alone. The layout tests of the stream operations
        // ask for writable addresses; data that other threads may be reading must not be touched by them.
        class CReadOnlyStream final : public IAudioStream
        {
        public:
            explicit CReadOnlyStream(const IAudioStream& source) : m_source(&source) {}

            const float* GetData() const override { return m_source->GetData(); }
            float* GetWritableData() override { return const_cast<float*>(m_source->GetData()); }
            int GetSamplesCount() const override { return m_source->GetSamplesCount(); }
            int GetStride() const override { return m_source->GetStride(); }
            bool IsSilent() const override { return m_source->IsSilent(); }
            void SetSilent(bool) override {}

        private:
            const IAudioStream* m_source;
        };

        class CReadOnlyStreams final : public IVector<IAudioStream>
        {
        public:
            explicit CReadOnlyStreams(const IConstVector<IAudioStream>& channels)
            {
                const int count = channels.GetCount();
                m_streams.reserve(static_cast<std::size_t>(std::max(count, 0)));
                for (int channel = 0; channel < count; ++channel)
                    m_streams.emplace_back(channels.GetItem(channel));
            }

            int GetCount() const override { return static_cast<int>(m_streams.size()); }
            const IAudioStream& GetItem(int index) const override { return m_streams[static_cast<std::size_t>(index)]; }
            IAudioStream& GetItem(int index) override { return m_streams[static_cast<std::size_t>(index)]; }

        private:
            std::vector<CReadOnlyStream> m_streams;
        };

        struct SharedBlock
        {
            const float* base = nullptr;
            // Floats from base that may be read.
            std::int64_t size = 0;
        };

        // The one block the channels share, as the stream operations see it. Its size is cut to the floats the
        // channels really reach: the reported span assumes that the channel with the largest offset is also the
        // longest, and reading past the last sample of every channel could leave the allocation.
        SharedBlock FindSharedBlock(IVector<IAudioStream>& channels)
        {
            SharedBlock block;
            int reported = 0;
            const float* base = GetInterleavedBuffer(channels, &reported);
            if (base == nullptr)
                return block;
            std::int64_t reach = 0;
            const int count = channels.GetCount();
            for (int channel = 0; channel < count; ++channel)
            {
                const IAudioStream& stream = channels.GetItem(channel);
                const std::int64_t first = stream.GetData() - base;
                const std::int64_t samples = stream.GetSamplesCount();
                const std::int64_t last = samples > 0 ? first + (samples - 1) * stream.GetStride() : first;
                reach = std::max({reach, first + 1, last + 1});
            }
            block.base = base;
            block.size = std::min<std::int64_t>(reported, reach);
            return block;
        }

        // "audioChannel" + index + suffix.
        class CChannelAttribute
        {
        public:
            CChannelAttribute(int channel, const char* suffix)
            {
                static constexpr char kPrefix[] = "audioChannel";
                std::memcpy(m_name, kPrefix, sizeof(kPrefix) - 1);
                char* end = std::to_chars(m_name + sizeof(kPrefix) - 1, m_name + sizeof(m_name), channel).ptr;
                const std::size_t length = std::strlen(suffix);
                std::memcpy(end, suffix, length + 1);
            }

            const char* Get() const { return m_name; }

        private:
            char m_name[48];
        };

        constexpr std::int64_t kMaxStoredFloats = INT32_MAX / static_cast<std::int64_t>(sizeof(float));

        // Every attribute is written even after a failure; a count that no byte attribute can hold is a failure.
        bool WriteFloats(Serialization::IWriteDataStream& stream, const char* name, const float* data,
                         std::int64_t count)
        {
            if (count < 0 || count > kMaxStoredFloats)
                return false;
            if (data == nullptr && count > 0)
            {
                stream.WriteBytes(name, nullptr, 0);
                return false;
            }
            return stream.WriteBytes(name, data, static_cast<std::int32_t>(count * sizeof(float)));
        }

        // A new float array; a count that no array may hold fails as an allocation does, never as a short buffer.
        float* AllocateFloats(std::int64_t count, bool zeroed)
        {
            if (count < 0 || count > INT_MAX || static_cast<std::uint64_t>(count) > SIZE_MAX / sizeof(float))
                throw std::bad_alloc();
            const auto size = static_cast<std::size_t>(count);
            return zeroed ? new float[size]() : new float[size];
        }

        // Whether a channel of samplesCount samples from offset at stride stays inside a block of size floats.
        bool FitsBlock(std::int64_t offset, std::int64_t samplesCount, std::int64_t stride, std::int64_t size)
        {
            return offset >= 0 && offset + (samplesCount - 1) * stride < size;
        }

        // Reads the stored form; fallback is the current data of an incremental read (null in a complete one),
        // from which every missing attribute is taken. Anything stored that would let a channel view memory
        // outside its buffer is refused: a negative count, a stride below 1, a negative offset, a block or a
        // channel array that does not hold every sample.
        class CAudioDataReader
        {
        public:
            CAudioDataReader(const Serialization::IReadDataStream& stream, const IAudioData* fallback)
                : m_stream(stream), m_fallback(fallback)
            {
                if (fallback != nullptr)
                    m_fallbackChannels = std::make_unique<CReadOnlyStreams>(fallback->GetChannels());
            }

            bool Read(CAudioData& result)
            {
                std::int32_t channelsCount = m_fallback != nullptr ? m_fallback->GetChannels().GetCount() : 0;
                std::int64_t samplesCount = m_fallback != nullptr ? m_fallback->GetSamplesCount() : 0;
                double sampleRate = m_fallback != nullptr ? m_fallback->GetSampleRate() : 0.0;
                const bool channelsRead = m_stream.ReadInt32("channelsCount", channelsCount);
                const bool samplesRead = m_stream.ReadInt64("samplesCount", samplesCount);
                const bool rateRead = m_stream.ReadDouble("sampleRate", sampleRate);
                if (m_fallback == nullptr && !(channelsRead && samplesRead && rateRead))
                    return false;
                if (channelsCount < 0 || samplesCount < 0 || !AreChannelsStored(channelsCount))
                    return false;

                result.m_sampleRate = sampleRate;
                result.m_samplesCount = samplesCount;
                result.SetChannelsCount(channelsCount);
                if (channelsCount == 0 || samplesCount == 0)
                    return true;
                // A channel counts its samples in 32 bits.
                if (samplesCount > INT_MAX)
                    return false;

                bool interleaved = false;
                if (m_fallback != nullptr)
                    interleaved = FindSharedBlock(*m_fallbackChannels).base != nullptr;
                if (!m_stream.ReadBool("interleaved", interleaved) && m_fallback == nullptr)
                    return false;
                if (interleaved && !ReadBlock())
                    return false;

                for (int channel = 0; channel < channelsCount; ++channel)
                {
                    if (!ReadChannel(result, channel))
                        return false;
                }
                return m_blockBase == nullptr || CanBeWrittenBack(result);
            }

        private:
            // Channels that view the block in a pattern the writer does not take for one shared block are written
            // one by one, samplesCount × stride floats each from the channel's first sample: each of them must
            // then hold that many floats inside the block, or writing the data back would read past it.
            bool CanBeWrittenBack(CAudioData& result) const
            {
                CReadOnlyStreams view(result.GetChannels());
                if (FindSharedBlock(view).base != nullptr)
                    return true;
                const int count = result.m_channels.GetCount();
                for (int channel = 0; channel < count; ++channel)
                {
                    const CAudioStream& stream = result.m_channels[channel];
                    if (stream.m_offset + static_cast<std::int64_t>(stream.m_samplesCount) * stream.m_stride >
                        m_blockSize)
                        return false;
                }
                return true;
            }

            // Every channel beyond those the fallback provides needs its own "Increment" attribute, so a stored
            // channel count cannot make the channel array larger than the stream's content.
            bool AreChannelsStored(std::int32_t channelsCount) const
            {
                const int provided = m_fallback != nullptr ? m_fallback->GetChannels().GetCount() : 0;
                for (int channel = provided; channel < channelsCount; ++channel)
                {
                    std::int32_t stride = 0;
                    if (!m_stream.ReadInt32(CChannelAttribute(channel, "Increment").Get(), stride))
                        return false;
                }
                return true;
            }

            bool ReadBlock()
            {
                void* bytes = nullptr;
                std::uint32_t size = 0;
                if (m_stream.ReadBytes("samples", bytes, size))
                {
                    const std::unique_ptr<char[]> stored(static_cast<char*>(bytes));
                    if (bytes == nullptr || size < sizeof(float))
                        return true;
                    m_blockSize = size / sizeof(float);
                    m_block.reset(AllocateFloats(m_blockSize, false));
                    std::memcpy(m_block.get(), bytes, static_cast<std::size_t>(m_blockSize) * sizeof(float));
                    return true;
                }
                if (m_fallback == nullptr)
                    return false;
                const SharedBlock current = FindSharedBlock(*m_fallbackChannels);
                if (current.base == nullptr || current.size <= 0)
                    return true;
                m_blockSize = current.size;
                m_block.reset(AllocateFloats(m_blockSize, false));
                std::memcpy(m_block.get(), current.base, static_cast<std::size_t>(m_blockSize) * sizeof(float));
                return true;
            }

            const IAudioStream* GetFallbackChannel(int channel) const
            {
                if (m_fallback == nullptr || channel >= m_fallback->GetChannels().GetCount())
                    return nullptr;
                return &m_fallback->GetChannels().GetItem(channel);
            }

            bool ReadChannel(CAudioData& result, int channel)
            {
                CAudioStream& stream = result.m_channels[channel];
                const IAudioStream* current = GetFallbackChannel(channel);
                const std::int64_t samplesCount = result.m_samplesCount;
                stream.m_samplesCount = static_cast<int>(samplesCount);

                std::int32_t stride = current != nullptr ? current->GetStride() : 0;
                if (!m_stream.ReadInt32(CChannelAttribute(channel, "Increment").Get(), stride) && current == nullptr)
                    return false;
                if (stride < 1)
                    return false;
                stream.m_stride = stride;

                if (m_blockBase != nullptr || m_block != nullptr)
                    return ViewBlock(stream, channel, current);
                return ReadSeparate(stream, channel, current);
            }

            bool ViewBlock(CAudioStream& stream, int channel, const IAudioStream* current)
            {
                // The first channel takes the block: it is freed with the result whatever happens next.
                if (m_blockBase == nullptr)
                {
                    m_blockBase = m_block.release();
                    stream.m_buffer = m_blockBase;
                    stream.m_ownsBuffer = true;
                }
                else
                {
                    stream.m_buffer = m_blockBase;
                    stream.m_ownsBuffer = false;
                }
                std::int32_t offset =
                    current != nullptr ? GetInterleavedChannelIndex(*m_fallbackChannels, channel) : -1;
                if (!m_stream.ReadInt32(CChannelAttribute(channel, "Offset").Get(), offset) && current == nullptr)
                    return false;
                if (!FitsBlock(offset, stream.m_samplesCount, stream.m_stride, m_blockSize))
                    return false;
                stream.m_offset = offset;
                return true;
            }

            bool ReadSeparate(CAudioStream& stream, int channel, const IAudioStream* current)
            {
                const std::int64_t floats = static_cast<std::int64_t>(stream.m_samplesCount) * stream.m_stride;
                // More than any byte attribute can hold: nothing stored can fill it.
                if (floats > kMaxStoredFloats)
                    return false;
                const CChannelAttribute name(channel, "Samples");
                std::uint32_t stored = 0;
                if (m_stream.ReadBytesInto(name.Get(), nullptr, stored))
                {
                    const std::uint32_t needed = static_cast<std::uint32_t>(floats * sizeof(float));
                    if (stored != needed)
                        return false;
                    stream.m_buffer = AllocateFloats(floats, false);
                    stream.m_ownsBuffer = true;
                    std::uint32_t size = needed;
                    return m_stream.ReadBytesInto(name.Get(), stream.m_buffer, size) && size == needed;
                }
                if (current == nullptr || current->GetData() == nullptr ||
                    static_cast<std::int64_t>(current->GetSamplesCount()) * current->GetStride() == 0)
                    return false;
                // As in a complete read, the samples must be there before anything is allocated: the current
                // channel has to hold every sample, within a span no wider than its own.
                if (current->GetSamplesCount() < stream.m_samplesCount || current->GetStride() < stream.m_stride)
                    return false;
                stream.m_buffer = AllocateFloats(floats, true);
                stream.m_ownsBuffer = true;
                // Only the current channel's own samples are copied, one by one at both strides: the current
                // channel may be a view whose last sample ends its block.
                const float* source = current->GetData();
                const std::ptrdiff_t sourceStride = current->GetStride();
                const std::ptrdiff_t count = stream.m_samplesCount;
                for (std::ptrdiff_t sample = 0; sample < count; ++sample)
                    stream.m_buffer[sample * stream.m_stride] = source[sample * sourceStride];
                return true;
            }

            const Serialization::IReadDataStream& m_stream;
            const IAudioData* m_fallback;
            std::unique_ptr<CReadOnlyStreams> m_fallbackChannels;
            std::unique_ptr<float[]> m_block;
            std::int64_t m_blockSize = 0;
            // The block once the first channel owns it.
            float* m_blockBase = nullptr;
        };
    } // namespace

    CAudioData::CAudioData() : m_sampleRate(0.0), m_samplesCount(0), m_channelsView(&m_channels, 0, -1) {}

    CAudioData::CAudioData(const IAudioData& source)
        : m_sampleRate(source.GetSampleRate()), m_samplesCount(source.GetSamplesCount()),
          m_channelsView(&m_channels, 0, -1)
    {
        const IConstVector<IAudioStream>& sources = source.GetChannels();
        const int count = sources.GetCount();
        SetChannelsCount(count);
        const std::int64_t samples = std::max<std::int64_t>(m_samplesCount, 0);
        if (samples > INT_MAX && count > 0)
            throw std::bad_alloc();
        for (int channel = 0; channel < count; ++channel)
        {
            CAudioStream& stream = m_channels[channel];
            stream.m_buffer = samples > 0 ? AllocateFloats(samples, true) : nullptr;
            stream.m_ownsBuffer = true;
            stream.m_samplesCount = static_cast<int>(samples);
        }
        // Channel by channel, so that a source channel shorter than the data's count is never read past its end.
        for (int channel = 0; channel < count; ++channel)
        {
            const IAudioStream& from = sources.GetItem(channel);
            CopyAudioStream(from, m_channels[channel], std::min(static_cast<int>(samples), from.GetSamplesCount()));
        }
    }

    CAudioData::CAudioData(const CAudioData& source) : CAudioData(static_cast<const IAudioData&>(source)) {}

    CAudioData::~CAudioData() = default;

    bool WriteAudioData(Serialization::IWriteDataStream& stream, const IAudioData& data)
    {
        const IConstVector<IAudioStream>& channels = data.GetChannels();
        const std::int32_t channelsCount = channels.GetCount();
        const std::int64_t samplesCount = data.GetSamplesCount();
        const double sampleRate = data.GetSampleRate();
        bool ok = stream.WriteInt32("channelsCount", channelsCount);
        ok = stream.WriteInt64("samplesCount", samplesCount) && ok;
        ok = stream.WriteDouble("sampleRate", sampleRate) && ok;

        CReadOnlyStreams view(channels);
        const SharedBlock block = FindSharedBlock(view);
        const bool interleaved = block.base != nullptr;
        ok = stream.WriteBool("interleaved", interleaved) && ok;
        if (interleaved)
            ok = WriteFloats(stream, "samples", block.base, block.size) && ok;

        // Separate channels store samplesCount (as 32 bits) × stride floats from their first sample.
        const std::int64_t storedSamples = static_cast<std::int32_t>(samplesCount);
        for (int channel = 0; channel < channelsCount; ++channel)
        {
            const IAudioStream& item = channels.GetItem(channel);
            const std::int32_t stride = item.GetStride();
            ok = stream.WriteInt32(CChannelAttribute(channel, "Increment").Get(), stride) && ok;
            if (interleaved)
            {
                const std::int32_t offset = GetInterleavedChannelIndex(view, channel);
                ok = stream.WriteInt32(CChannelAttribute(channel, "Offset").Get(), offset) && ok;
            }
            else
            {
                ok = WriteFloats(stream, CChannelAttribute(channel, "Samples").Get(), item.GetData(),
                                 storedSamples * stride) &&
                     ok;
            }
        }
        return ok;
    }

    CAudioData* ReadAudioData(const Serialization::IReadDataStream& stream, const IAudioData* current)
    {
        auto result = std::make_unique<CAudioData>();
        const IAudioData* fallback = stream.IsIncremental() ? current : nullptr;
        CAudioDataReader reader(stream, fallback);
        if (!reader.Read(*result))
            return nullptr;
        return result.release();
    }
} // namespace Pellam::Audio::DSP
