#pragma once

#include "Pellam/Audio/DSP/IConstProductInfo.h"

namespace Pellam::Audio::DSP
{
    // The product record of a DSP object, with its category number: the host adapter maps 0 to 12 onto the
    // host's plug-in categories; any other number (13 for built-in modules, 14 for the product) means none.
    class IConstFilterProductInfo : public virtual DataModel::Objects::IConstProductInfo
    {
    public:
        virtual int GetNumber() const = 0;
    };
} // namespace Pellam::Audio::DSP
