#pragma once

namespace Pellam::Audio::DSP
{
    // Paces the publication of a processor's output values (meters, curves, ...): after each block its owner asks
    // whether a publication is due and, when it is, restarts it and publishes. Used on the audio thread only.
    class IOutputDataSync
    {
    public:
        virtual bool IsDue() const = 0;
        virtual void Restart() = 0;
        // Publications per second.
        virtual void SetRefreshRate(double rate) = 0;
        virtual double GetRefreshRate() const = 0;
        virtual ~IOutputDataSync() = default;
    };
} // namespace Pellam::Audio::DSP
