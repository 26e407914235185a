#pragma once

// Audio data of both layouts with recognisable samples, comparisons, and the documents that stored audio data
// travels through (memory object, XML text, incremental view).

#include "Serialization/MemDataTestSupport.h"

#include "Pellam/Audio/DSP/CAudioData.h"
#include "Pellam/Serialization/CIncrementalMemDataObject.h"
#include "Pellam/Serialization/CMemDataObject.h"
#include "Pellam/Serialization/CXmlDataObject.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace AudioDataTestSupport
{
    using Pellam::Audio::DSP::CAudioData;
    using Pellam::Audio::DSP::CAudioStream;
    using Pellam::Audio::DSP::IAudioData;
    using Pellam::Audio::DSP::IAudioStream;

    // Sample i of channel c: distinct in every channel and position, exact in float.
    inline float SampleValue(int channel, int index)
    {
        return static_cast<float>(channel * 1000 + index) + 0.25f;
    }

    // Every channel owns its own array of samplesCount × stride floats.
    inline std::unique_ptr<CAudioData> MakeSeparate(int channels, int samplesCount, double rate, int stride = 1)
    {
        auto data = std::make_unique<CAudioData>();
        data->m_sampleRate = rate;
        data->m_samplesCount = samplesCount;
        data->SetChannelsCount(channels);
        for (int c = 0; c < channels; ++c)
        {
            CAudioStream& stream = data->m_channels[c];
            const int floats = samplesCount * stride;
            stream.m_buffer = floats > 0 ? new float[static_cast<std::size_t>(floats)]() : nullptr;
            stream.m_ownsBuffer = true;
            stream.m_samplesCount = samplesCount;
            stream.m_stride = stride;
            for (int i = 0; i < samplesCount; ++i)
                stream.m_buffer[i * stride] = SampleValue(c, i);
        }
        return data;
    }

    // One block of channels × samplesCount floats, channel c at offset c with stride channels; channel 0 owns it.
    inline std::unique_ptr<CAudioData> MakeInterleaved(int channels, int samplesCount, double rate)
    {
        auto data = std::make_unique<CAudioData>();
        data->m_sampleRate = rate;
        data->m_samplesCount = samplesCount;
        data->SetChannelsCount(channels);
        auto* block = new float[static_cast<std::size_t>(channels * samplesCount)];
        for (int c = 0; c < channels; ++c)
        {
            CAudioStream& stream = data->m_channels[c];
            stream.m_buffer = block;
            stream.m_ownsBuffer = c == 0;
            stream.m_offset = c;
            stream.m_stride = channels;
            stream.m_samplesCount = samplesCount;
            for (int i = 0; i < samplesCount; ++i)
                block[c + i * channels] = SampleValue(c, i);
        }
        return data;
    }

    inline float SampleOf(const IAudioStream& stream, int index)
    {
        return stream.GetData()[static_cast<std::ptrdiff_t>(index) * stream.GetStride()];
    }

    // Reads every sample that the data claims to hold, so that AddressSanitizer sees any channel whose view
    // leaves its buffer; the channel lengths must follow the data's count.
    inline double TouchEverySample(const IAudioData& data)
    {
        double sum = 0.0;
        const auto& channels = data.GetChannels();
        for (int c = 0; c < channels.GetCount(); ++c)
        {
            const IAudioStream& stream = channels.GetItem(c);
            EXPECT_EQ(stream.GetSamplesCount(), static_cast<int>(data.GetSamplesCount())) << "channel " << c;
            if (stream.GetSamplesCount() > 0)
            {
                EXPECT_NE(stream.GetData(), nullptr) << "channel " << c;
            }
            if (stream.GetData() == nullptr)
                continue;
            for (int i = 0; i < stream.GetSamplesCount(); ++i)
                sum += SampleOf(stream, i);
        }
        return sum;
    }

    inline void ExpectSameAudio(const IAudioData& expected, const IAudioData& actual)
    {
        EXPECT_EQ(actual.GetSampleRate(), expected.GetSampleRate());
        ASSERT_EQ(actual.GetSamplesCount(), expected.GetSamplesCount());
        ASSERT_EQ(actual.GetChannels().GetCount(), expected.GetChannels().GetCount());
        for (int c = 0; c < expected.GetChannels().GetCount(); ++c)
        {
            const IAudioStream& a = expected.GetChannels().GetItem(c);
            const IAudioStream& b = actual.GetChannels().GetItem(c);
            ASSERT_EQ(b.GetSamplesCount(), a.GetSamplesCount()) << "channel " << c;
            for (int i = 0; i < a.GetSamplesCount(); ++i)
                ASSERT_EQ(SampleOf(b, i), SampleOf(a, i)) << "channel " << c << " sample " << i;
        }
    }

    // Shared block: channel 0 owns one buffer that every channel views at offset c.
    inline void ExpectSharedBlock(const CAudioData& data)
    {
        const int channels = data.m_channels.GetCount();
        for (int c = 0; c < channels; ++c)
        {
            const CAudioStream& stream = data.m_channels[c];
            EXPECT_EQ(stream.m_buffer, data.m_channels[0].m_buffer) << "channel " << c;
            EXPECT_EQ(stream.m_ownsBuffer, c == 0) << "channel " << c;
            EXPECT_EQ(stream.m_offset, c) << "channel " << c;
            EXPECT_EQ(stream.m_stride, channels) << "channel " << c;
        }
    }

    // Every channel that has samples owns an array of its own.
    inline void ExpectSeparate(const CAudioData& data)
    {
        for (int c = 0; c < data.m_channels.GetCount(); ++c)
        {
            const CAudioStream& stream = data.m_channels[c];
            if (stream.m_samplesCount == 0)
                continue;
            EXPECT_TRUE(stream.m_ownsBuffer) << "channel " << c;
            EXPECT_EQ(stream.m_offset, 0) << "channel " << c;
            for (int other = 0; other < c; ++other)
                EXPECT_NE(stream.m_buffer, data.m_channels[other].m_buffer) << "channels " << other << ", " << c;
        }
    }

    // A document that an object's attributes go through: written with write, read back with read.
    using Write = std::function<bool(Pellam::Serialization::IWriteDataStream&)>;
    using Read = std::function<bool(const Pellam::Serialization::IReadDataStream&)>;

    struct Document
    {
        const char* name;
        std::function<bool(const Write&, const Read&)> pass;
    };

    inline bool ThroughMemory(const Write& write, const Read& read)
    {
        Pellam::Serialization::CMemDataObject document;
        if (!write(document))
            return false;
        // A copy, so that nothing can depend on the writer's own buffers.
        const Pellam::Serialization::CMemDataObject copy(document);
        return read(copy);
    }

    inline bool ThroughXml(const Write& write, const Read& read)
    {
        Pellam::Serialization::CXmlDataObject written("Root", 0);
        char* text = nullptr;
        if (!write(written) || !written.SaveToString(text))
            return false;
        const std::unique_ptr<char[]> owned(text);
        Pellam::Serialization::CXmlDataObject loaded("Root", 0);
        return loaded.LoadFromString(text, -1) && read(loaded);
    }

    inline bool ThroughIncrementalView(const Write& write, const Read& read)
    {
        Pellam::Serialization::CMemDataObject document;
        if (!write(document))
            return false;
        const MemDataTest::CIncrementalView view(document);
        return read(view);
    }

    // An undo snapshot written against an earlier one that holds other content under the same names.
    inline bool ThroughUndoSnapshot(const Write& write, const Read& read)
    {
        using Pellam::Serialization::CIncrementalMemDataObject;
        CIncrementalMemDataObject earlier(nullptr);
        earlier.WriteInt32("channelsCount", 1);
        earlier.WriteInt64("samplesCount", 3);
        const float samples[3] = {9.0f, 8.0f, 7.0f};
        earlier.WriteBytes("samples", samples, sizeof(samples));
        earlier.WriteBytes("audioChannel0Samples", samples, sizeof(samples));
        earlier.WriteInt32("audioChannel1Offset", 5);
        CIncrementalMemDataObject snapshot(&earlier, true, nullptr);
        return write(snapshot) && read(snapshot);
    }

    inline const Document kDocuments[] = {{"memory", ThroughMemory},
                                          {"xml", ThroughXml},
                                          {"incremental", ThroughIncrementalView},
                                          {"undo snapshot", ThroughUndoSnapshot}};
} // namespace AudioDataTestSupport
