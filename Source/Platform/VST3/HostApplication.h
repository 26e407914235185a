#pragma once

#include "Platform/VST3/IPluginBase.h"

namespace Pellam::Platform::VST3
{
    // The host object handed to a plug-in's initialize. It lives as long as the host keeps it: its reference count
    // counts nothing, and the host deletes it after the plug-in has been terminated.
    class HostApplication : public IHostApplication
    {
    public:
        HostApplication() = default;
        HostApplication(const HostApplication&) = delete;
        HostApplication& operator=(const HostApplication&) = delete;
        virtual ~HostApplication() = default;

        tresult queryInterface(const TUID iid, void** obj) override;
        uint32 addRef() override { return 1; }
        uint32 release() override { return 1; }
        tresult getName(String128 name) override;
        // Messages (IMessage) with their attribute lists, for component and controller to talk through their
        // connection points.
        tresult createInstance(TUID cid, TUID iid, void** obj) override;
    };
} // namespace Pellam::Platform::VST3
