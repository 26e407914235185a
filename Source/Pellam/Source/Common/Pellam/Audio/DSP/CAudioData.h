#pragma once

#include "Pellam/Audio/DSP/CAudioStream.h"
#include "Pellam/Audio/DSP/IAudioData.h"
#include "Pellam/Containers/TVectorAdapter.h"
#include "Pellam/Core/Array.h"
#include "Pellam/Core/TIdentityConverter.h"

#include <cstdint>

namespace Pellam::Serialization
{
    class IReadDataStream;
    class IWriteDataStream;
} // namespace Pellam::Serialization

namespace Pellam::Audio::DSP
{
    // Audio data in one of two layouts. Separate: every channel owns an array holding samplesCount × stride floats
    // from its first sample. Shared block: one array holds every channel, each viewing it with its own offset and
    // stride; channel 0 owns it, the others only view it.
    //
    // Whoever fills the members keeps these true: every channel's m_samplesCount equals m_samplesCount (its low
    // 32 bits), and the float at offset + (samplesCount - 1) × stride lies inside the channel's buffer.
    class CAudioData : public virtual IAudioData
    {
    public:
        using Channels = Core::Array<CAudioStream>;
        using ChannelsView = Containers::TVectorAdapter<CAudioStream, IAudioStream, Channels,
                                                        Core::TIdentityConverter<IAudioStream, CAudioStream>>;

        // No channels, rate 0, no samples.
        CAudioData();
        // An independent deep copy in the separate layout, honouring the source's strides, offsets and silent
        // flags.
        explicit CAudioData(const IAudioData& source);
        CAudioData(const CAudioData& source);
        // The view points into this object: no assignment.
        CAudioData& operator=(const CAudioData&) = delete;
        ~CAudioData() override;

        double GetSampleRate() const override { return m_sampleRate; }
        std::int64_t GetSamplesCount() const override { return m_samplesCount; }
        const Containers::IConstVector<IAudioStream>& GetChannels() const override { return m_channelsView; }
        Containers::IVector<IAudioStream>& GetChannels() override { return m_channelsView; }

        // Grows or shrinks the channel array: new channels are default streams (no buffer, offset 0, stride 1,
        // not owning); surplus ones are destroyed with what they own. Growing copies the kept streams, so do it
        // before any channel views a shared block.
        void SetChannelsCount(int count) { m_channels.SetCount(count, CAudioStream()); }

        double m_sampleRate;
        std::int64_t m_samplesCount;
        Channels m_channels;
        // Both GetChannels: every element of m_channels, whatever its count.
        ChannelsView m_channelsView;
    };

    // Writes data as named attributes at the level of stream: "channelsCount", "samplesCount", "sampleRate",
    // "interleaved", then either the shared block as "samples" or each channel's own "audioChannel<i>Samples",
    // with every channel's "audioChannel<i>Increment" (and "audioChannel<i>Offset" for a shared block). Every
    // attribute is attempted; true when every write succeeded.
    bool WriteAudioData(Serialization::IWriteDataStream& stream, const IAudioData& data);

    // New audio data from the attributes of stream, owned by the caller; null when the read fails. current is
    // the data held now (null when none): an incremental stream takes what it lacks from it. current is never
    // changed. Stored counts, offsets, strides and sizes that do not fit together are refused; a channel whose
    // samples are not stored is taken from current only when current holds every one of them, within a stride
    // no wider than current's.
    CAudioData* ReadAudioData(const Serialization::IReadDataStream& stream, const IAudioData* current);
} // namespace Pellam::Audio::DSP
