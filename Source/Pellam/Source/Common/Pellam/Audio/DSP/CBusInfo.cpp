/*
 * Copies a bus description, either from another CBusInfo through its fields or from any IBusInfo
 * through its getters, handing the object-info part to CObjectInfo each time.
 */
#include "Pellam/Audio/DSP/CBusInfo.h"

namespace Pellam::Audio::DSP
{
    CBusInfo::CBusInfo() = default;

    CBusInfo::CBusInfo(const char* name, int channelsCount) : CObjectInfo(name), m_ChannelsCount(channelsCount) {}

    // The interface bases are default-constructed; what gets copied travels through CObjectInfo
    // and the two integers.
    CBusInfo::CBusInfo(const CBusInfo& source)
        : IConstObjectInfo(), IObjectInfo(), IBusInfo(), CObjectInfo(source), m_FirstChannel(source.m_FirstChannel),
          m_ChannelsCount(source.m_ChannelsCount)
    {}

    CBusInfo& CBusInfo::operator=(const CBusInfo& source)
    {
        Assign(source);
        m_FirstChannel = source.m_FirstChannel;
        m_ChannelsCount = source.m_ChannelsCount;
        return *this;
    }

    CBusInfo::~CBusInfo() = default;

    void CBusInfo::CopyFrom(const IBusInfo& source)
    {
        CObjectInfo::CopyFrom(source);
        m_FirstChannel = source.GetFirstChannel();
        m_ChannelsCount = source.GetChannelsCount();
    }
} // namespace Pellam::Audio::DSP
