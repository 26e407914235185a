#pragma once

#include "Pellam/Runtime/TTypeInfo.h"

namespace Pellam::Audio::DSP
{
    // Offered by objects that follow the processing sample rate; the plug-in core sets the current rate on every
    // connected object that answers this interface's identifier.
    class ISampleRate
    {
    public:
        virtual void SetSampleRate(double rate) = 0;
        virtual double GetSampleRate() const = 0;
        virtual ~ISampleRate() = default;
    };
} // namespace Pellam::Audio::DSP

PELLAM_DECLARE_TYPE_INFO(::Pellam::Audio::DSP::ISampleRate);
