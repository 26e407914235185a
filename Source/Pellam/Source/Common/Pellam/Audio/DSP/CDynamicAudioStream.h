#pragma once

#include "Pellam/Audio/DSP/IAudioStream.h"
#include "Pellam/Core/BlockPath.h"
#include "Pellam/Core/GrowthStrategies.h"
#include "Pellam/Core/TDynamicVector.h"

namespace Pellam::Audio::DSP
{
    // A contiguous stream that owns a growable buffer. The data pointer stays put while the count stays within
    // the capacity, so a scratch stream sized once at set-up never allocates during processing.
    class CDynamicAudioStream : public IAudioStream
    {
    public:
        using Samples =
            Pellam::Core::TDynamicVector<float, Pellam::Core::CStepGrowthStrategy, Pellam::Core::TMemoryCopier>;

        CDynamicAudioStream() = default;
        CDynamicAudioStream(const CDynamicAudioStream& other);
        // Keeps the buffer when it already has the room (and at most one float more).
        CDynamicAudioStream& operator=(const CDynamicAudioStream& other);
        ~CDynamicAudioStream() override = default;

        PELLAM_BLOCK_PATH const float* GetData() const override { return m_samples.GetData(); }
        PELLAM_BLOCK_PATH float* GetWritableData() override
        {
            m_silent = false;
            return m_samples.GetData();
        }
        PELLAM_BLOCK_PATH int GetSamplesCount() const override { return m_samples.GetCount(); }
        PELLAM_BLOCK_PATH int GetStride() const override { return 1; }
        PELLAM_BLOCK_PATH bool IsSilent() const override { return m_silent; }
        // Any change of the flag zeroes the samples.
        void SetSilent(bool silent) override;

        // Growing clears the silent flag first (which zeroes the samples held so far); samples beyond the old
        // count are not initialised. Capacity shrinks only with shrink. A negative count counts as 0.
        void SetSamplesCount(int count, bool shrink);

        Samples m_samples;
        bool m_silent = false;
    };
} // namespace Pellam::Audio::DSP
