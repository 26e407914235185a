#pragma once

#include "Pellam/Audio/DSP/IIOConfiguration.h"
#include "Pellam/DataModel/CObjectInfo.h"

namespace Pellam::Audio::DSP
{
    class CIOConfiguration;

    // A bus as built by its processor: a name and a channels count. The configuration that takes the bus lays
    // it over its channels, so code that builds one leaves the first channel at 0.
    class CBusInfo : public DataModel::CObjectInfo, public virtual IBusInfo
    {
    public:
        // Name "", no channel.
        CBusInfo();
        // Empty description, no metadata, first channel 0.
        CBusInfo(const char* name, int channelsCount);
        CBusInfo(const CBusInfo& source);
        // The object-info part through Assign (the target notifies once), then both integers.
        CBusInfo& operator=(const CBusInfo& source);
        ~CBusInfo() override;

        using CObjectInfo::CopyFrom;
        // The object-info CopyFrom (one notification), then both integers without a further one.
        virtual void CopyFrom(const IBusInfo& source);

        int GetFirstChannel() const override { return m_FirstChannel; }
        int GetChannelsCount() const override { return m_ChannelsCount; }

    private:
        // Only a configuration decides where its buses start.
        friend class CIOConfiguration;

        int m_FirstChannel = 0;
        int m_ChannelsCount = 0;
    };
} // namespace Pellam::Audio::DSP
