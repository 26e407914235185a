#pragma once

#include "Pellam/Core/C2DRectangle.h"
#include "Pellam/Core/IEventProvider.h"
#include "Platform/ObjC/ObjCTypes.h"

namespace Pellam::System
{
    class ITimerProvider;
    class IThreadInvoker;
} // namespace Pellam::System

namespace Pellam::GUI
{
    class ISystemObjectDestroy
    {
    public:
        // Destroys the native object; the framework object stays and may create it again.
        virtual void DestroySystemObject() = 0;
        virtual ~ISystemObjectDestroy() = default;
    };

    // Something that is handed a native handle.
    class INativeHandleVisitor
    {
    public:
        virtual void VisitNativeHandle(Platform::ObjC::id handle) = 0;
        virtual ~INativeHandleVisitor() = default;
    };

    // A framework object with a native counterpart (a view or a window) that it creates and destroys.
    class ISystemObject : public virtual ISystemObjectDestroy
    {
    public:
        virtual Core::IEventProvider& GetCreatedEvent() = 0;
        virtual Core::IEventProvider& GetDestroyedEvent() = 0;
        virtual bool IsCreated() const = 0;
        virtual Core::C2DSize GetClientSize() const = 0;
        virtual Core::C2DRectangle GetClientRect() const = 0;
        // Timers and work of the object's interface thread.
        virtual System::ITimerProvider& GetTimerProvider() = 0;
        virtual System::IThreadInvoker& GetThreadInvoker() = 0;
        // Hands the native handle to the visitor when there is one.
        virtual void VisitNativeHandle(INativeHandleVisitor& visitor) = 0;
    };
} // namespace Pellam::GUI
