#pragma once

#include "Pellam/Audio/DSP/IAudioStream.h"
#include "Pellam/Containers/IConstVector.h"
#include "Pellam/Runtime/TTypeInfo.h"

#include <cstdint>

namespace Pellam::Audio::DSP
{
    // Multichannel sample data held in memory: a loaded file, a property's content, an impulse response. Other
    // objects expose theirs by answering this interface's identifier in GetInterface.
    class IAudioData
    {
    public:
        // 0 when not set.
        virtual double GetSampleRate() const = 0;
        // The samples in every channel.
        virtual std::int64_t GetSamplesCount() const = 0;
        // One stream per channel.
        virtual const Containers::IConstVector<IAudioStream>& GetChannels() const = 0;
        virtual Containers::IVector<IAudioStream>& GetChannels() = 0;
        virtual ~IAudioData() = default;
    };
} // namespace Pellam::Audio::DSP

PELLAM_DECLARE_TYPE_INFO(::Pellam::Audio::DSP::IAudioData);
