#pragma once

#include "Pellam/Audio/MIDI/CMIDICCSetting.h"
#include "Pellam/Core/GrowthStrategies.h"
#include "Pellam/Core/TDynamicVector.h"
#include "Pellam/Serialization/TVectorDeSerializer.h"
#include "Pellam/Serialization/TVectorSerializer.h"

// The controller assignments of the input and output parameters, stored as counted lists of named records.
namespace Pellam::Audio::Plugin
{
    using CInputMIDICCSettings =
        Core::TDynamicVector<CInputMIDICCSetting, Core::CStepGrowthStrategy, Core::TEqualOperatorCopier>;
    using CMIDICCSettings = Core::TDynamicVector<CMIDICCSetting, Core::CStepGrowthStrategy, Core::TEqualOperatorCopier>;
} // namespace Pellam::Audio::Plugin

namespace Pellam::Serialization
{
    extern template class TVectorSerializer<Audio::Plugin::CInputMIDICCSettings>;
    extern template class TVectorDeSerializer<Audio::Plugin::CInputMIDICCSettings>;
    extern template class TVectorSerializer<Audio::Plugin::CMIDICCSettings>;
    extern template class TVectorDeSerializer<Audio::Plugin::CMIDICCSettings>;
} // namespace Pellam::Serialization
