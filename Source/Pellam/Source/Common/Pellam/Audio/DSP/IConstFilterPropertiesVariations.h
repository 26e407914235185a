#pragma once

#include "Pellam/Audio/DSP/IConstFilterProperties.h"

namespace Pellam::Audio::DSP
{
    // The input values of one block: those valid at its first sample, those valid after its last one, and per
    // kind the entries that say how the values move in between.
    class IConstFilterPropertiesVariations
    {
    public:
        virtual const IConstFilterProperties& GetStartProperties() const = 0;
        virtual const IConstFilterProperties& GetEndProperties() const = 0;
        // No entry when no value of the kind changed in the block. Parameters: entry value i is the change of
        // parameter i per sample. Other kinds: 1 / samplesCount for an object that changed, else 0. A kind
        // outside 0 to 4 gives no entry.
        virtual const Containers::IConstVector<Containers::IConstValueVector<double>>&
        GetVariations(int kind) const = 0;
        virtual ~IConstFilterPropertiesVariations() = default;
    };
} // namespace Pellam::Audio::DSP
