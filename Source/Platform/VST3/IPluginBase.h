#pragma once

#include "Platform/VST3/FUnknown.h"

// What every created class shares: initialisation with the host's context, and the messages that a component and
// its controller exchange through their connection points.
namespace Pellam::Platform::VST3
{
    class IPluginBase : public FUnknown
    {
    public:
        // context: the host application object; the plug-in asks it for what it needs.
        virtual tresult initialize(FUnknown* context) = 0;
        virtual tresult terminate() = 0;

        static constexpr TUID iid = {char8(0x31), char8(0xEF), char8(0x37), char8(0xE8), char8(0x86), char8(0xCC),
                                     char8(0x47), char8(0x90), char8(0xBA), char8(0x84), char8(0x5F), char8(0x81),
                                     char8(0x3A), char8(0x83), char8(0xF1), char8(0x1C)};
    };

    // The host as its plug-ins see it.
    class IHostApplication : public FUnknown
    {
    public:
        virtual tresult getName(String128 name) = 0;
        // An object of the host's class cid (16 bytes) as interface iid; kNoInterface when the host makes none.
        virtual tresult createInstance(TUID cid, TUID iid, void** obj) = 0;

        static constexpr TUID iid = {char8(0xE2), char8(0x99), char8(0x70), char8(0x3E), char8(0xF3), char8(0x3A),
                                     char8(0x48), char8(0x3B), char8(0x84), char8(0xF2), char8(0x3A), char8(0xB7),
                                     char8(0xFD), char8(0x59), char8(0x14), char8(0x30)};
    };

    using AttrID = const char8*;

    class IAttributeList : public FUnknown
    {
    public:
        virtual tresult setInt(AttrID id, int64 value) = 0;
        virtual tresult getInt(AttrID id, int64& value) = 0;
        virtual tresult setFloat(AttrID id, double value) = 0;
        virtual tresult getFloat(AttrID id, double& value) = 0;
        virtual tresult setString(AttrID id, const TChar* string) = 0;
        virtual tresult getString(AttrID id, TChar* string, uint32 sizeInBytes) = 0;
        virtual tresult setBinary(AttrID id, const void* data, uint32 sizeInBytes) = 0;
        virtual tresult getBinary(AttrID id, const void*& data, uint32& sizeInBytes) = 0;

        static constexpr TUID iid = {char8(0x0D), char8(0x12), char8(0x91), char8(0x57), char8(0x4A), char8(0x04),
                                     char8(0x43), char8(0xEB), char8(0xA1), char8(0xF4), char8(0x6F), char8(0xCA),
                                     char8(0xE0), char8(0xEC), char8(0x34), char8(0xF0)};
    };

    class IMessage : public FUnknown
    {
    public:
        virtual FIDString getMessageID() = 0;
        virtual void setMessageID(FIDString id) = 0;
        virtual IAttributeList* getAttributes() = 0;

        static constexpr TUID iid = {char8(0x07), char8(0xEC), char8(0x93), char8(0x45), char8(0x61), char8(0x44),
                                     char8(0x49), char8(0x45), char8(0xB9), char8(0x47), char8(0x3D), char8(0x87),
                                     char8(0xFD), char8(0x21), char8(0xA5), char8(0xEC)};
    };

    // Component and controller each offer one; the host connects them both ways and disconnects them before
    // terminating either.
    class IConnectionPoint : public FUnknown
    {
    public:
        virtual tresult connect(IConnectionPoint* other) = 0;
        virtual tresult disconnect(IConnectionPoint* other) = 0;
        virtual tresult notify(IMessage* message) = 0;

        static constexpr TUID iid = {char8(0x36), char8(0xB8), char8(0x21), char8(0x17), char8(0xE5), char8(0xEC),
                                     char8(0x41), char8(0x2D), char8(0xB3), char8(0x98), char8(0x7D), char8(0xA4),
                                     char8(0xE0), char8(0x81), char8(0xB4), char8(0x7C)};
    };
} // namespace Pellam::Platform::VST3
