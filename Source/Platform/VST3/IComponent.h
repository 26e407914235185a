#pragma once

#include "Platform/VST3/IPluginBase.h"

// The processing component of a plug-in: its buses, its activation and its state.
namespace Pellam::Platform::VST3
{
    using MediaType = int32;
    using BusDirection = int32;
    using BusType = int32;
    using IoMode = int32;

    enum EMediaTypes : MediaType
    {
        kAudio = 0,
        kEvent = 1,
    };

    enum EBusDirections : BusDirection
    {
        kInput = 0,
        kOutput = 1,
    };

    enum EBusTypes : BusType
    {
        kMain = 0,
        kAux = 1,
    };

    enum EIoModes : IoMode
    {
        kSimple = 0,
        kAdvanced = 1,
    };

    struct BusInfo
    {
        enum EBusFlags : uint32
        {
            // The bus is active unless the host deactivates it.
            kDefaultActive = 1 << 0,
        };

        MediaType mediaType;
        BusDirection direction;
        // Audio: channels under the current arrangement; events: MIDI channels.
        int32 channelCount;
        String128 name;
        BusType busType;
        uint32 flags;
    };

    struct RoutingInfo
    {
        MediaType mediaType;
        int32 busIndex;
        int32 channel;
    };

    class IComponent : public IPluginBase
    {
    public:
        // The class of its controller when the component is not one itself.
        virtual tresult getControllerClassId(TUID classId) = 0;
        virtual tresult setIoMode(IoMode mode) = 0;
        virtual int32 getBusCount(MediaType type, BusDirection dir) = 0;
        virtual tresult getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus) = 0;
        virtual tresult getRoutingInfo(RoutingInfo& inInfo, RoutingInfo& outInfo) = 0;
        virtual tresult activateBus(MediaType type, BusDirection dir, int32 index, TBool state) = 0;
        virtual tresult setActive(TBool state) = 0;
        virtual tresult setState(IBStream* state) = 0;
        virtual tresult getState(IBStream* state) = 0;

        static constexpr TUID iid = {char8(0x86), char8(0x13), char8(0x55), char8(0xC7), char8(0x6D), char8(0xFA),
                                     char8(0x41), char8(0x8B), char8(0x8E), char8(0x33), char8(0x86), char8(0xB2),
                                     char8(0xE3), char8(0x87), char8(0x3B), char8(0x55)};
    };
} // namespace Pellam::Platform::VST3
