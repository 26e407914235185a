#pragma once

#include "Pellam/Audio/MIDI/IMIDICCSetting.h"
#include "Pellam/Containers/IConstVector.h"

namespace Pellam::Audio::Plugin
{
    // Copies the first min(source count, target count) assignments through the target's setters (type, channel,
    // MIDI enabled, automation enabled, number, curve, max, min), so each target item notifies only when one of
    // its fields changes. Further target items are untouched.
    void CopyMIDICCSettings(const Containers::IConstVector<IMIDICCSetting>& source,
                            Containers::IVector<IMIDICCSetting>& target);
} // namespace Pellam::Audio::Plugin
