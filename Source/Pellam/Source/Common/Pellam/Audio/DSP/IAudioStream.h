#pragma once

namespace Pellam::Audio::DSP
{
    // One channel of float samples. Sample i lies at index i × GetStride () from GetData (); a stride of 0 means
    // that one stored value stands for every sample. The silent flag promises that every sample is zero.
    class IAudioStream
    {
    public:
        virtual const float* GetData() const = 0;
        // Clears the silent flag: the caller is about to write.
        virtual float* GetWritableData() = 0;
        virtual int GetSamplesCount() const = 0;
        virtual int GetStride() const = 0;
        virtual bool IsSilent() const = 0;
        virtual void SetSilent(bool silent) = 0;
        virtual ~IAudioStream() = default;
    };
} // namespace Pellam::Audio::DSP
