#pragma once

#include "Pellam/Audio/DSP/IIOConfiguration.h"

namespace Pellam::Audio::DSP
{
    // Every configuration a processor supports: itself the main configuration, plus the alternatives. A
    // processor set up for index i works in alternative i when i is in the list, else in the main one.
    class IProcessInfo : public virtual IIOConfiguration
    {
    public:
        virtual const Containers::IVector<IIOConfiguration>& GetIOConfigurations() const = 0;
        // -1 names the main configuration; an index outside the list is read the same way.
        virtual int GetDefaultIOConfigurationIndex() const = 0;
    };
} // namespace Pellam::Audio::DSP
