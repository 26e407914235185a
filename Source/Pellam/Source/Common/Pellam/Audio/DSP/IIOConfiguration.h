#pragma once

#include "Pellam/Containers/IConstVector.h"
#include "Pellam/DataModel/IConstObjectInfo.h"

namespace Pellam::Audio::DSP
{
    // The description of one input channel; nothing beyond its name, description and metadata.
    class IInputInfo : public virtual DataModel::IConstObjectInfo
    {};

    // The description of one output channel.
    class IOutputInfo : public virtual DataModel::IConstObjectInfo
    {};

    // A named run of consecutive channels of one side of a configuration (a main input, a side chain...).
    class IBusInfo : public virtual DataModel::IConstObjectInfo
    {
    public:
        // Index of the bus's first channel in the channel list of its side.
        virtual int GetFirstChannel() const = 0;
        virtual int GetChannelsCount() const = 0;
    };

    // One arrangement of channels that a processor can work in: a record per channel of each side and the
    // buses that group them. The lists are read only; a configuration changes by assignment as a whole.
    class IIOConfiguration : public virtual DataModel::IConstObjectInfo
    {
    public:
        // The count of a channel list is the channel count of that side.
        virtual const Containers::IVector<IInputInfo>& GetInputsInfo() const = 0;
        virtual const Containers::IVector<IOutputInfo>& GetOutputsInfo() const = 0;
        virtual const Containers::IVector<IBusInfo>& GetInputBuses() const = 0;
        virtual const Containers::IVector<IBusInfo>& GetOutputBuses() const = 0;
    };
} // namespace Pellam::Audio::DSP
