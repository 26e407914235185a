#pragma once

#include "Platform/CoreFoundation/CFBase.h"
#include "Platform/CoreFoundation/CFString.h"
#include "Platform/RunLoop/CRunLoop.h"

#include <memory>
#include <mutex>

// Run loops as the platform's C interface sees them: a CFRunLoopRef is the thread's RunLoop::CRunLoop itself, so
// whatever takes a CRunLoop takes what CFRunLoopGetCurrent answers. Modes are named by the platform's texts:
// kCFRunLoopDefaultMode, "NSModalPanelRunLoopMode", "NSEventTrackingRunLoopMode", and kCFRunLoopCommonModes for the
// three at once; any other name is refused. Absolute times are seconds on the run loops' clock, the virtual clock
// while a test has one.
namespace Pellam::Platform::CoreFoundation
{
    using CFRunLoopRef = RunLoop::CRunLoop*;
    using CFAbsoluteTime = double;
    using CFTimeInterval = double;
    using CFOptionFlags = unsigned long;

    PELLAM_PLATFORM_API extern const CFStringRef kCFRunLoopDefaultMode;
    PELLAM_PLATFORM_API extern const CFStringRef kCFRunLoopCommonModes;

    // The run-loop modes that a mode name stands for (RunLoop::EMode bits); 0 for a name that is none of them.
    PELLAM_PLATFORM_API unsigned CFRunLoopModesOfName(const char* name);

    PELLAM_PLATFORM_API CFRunLoopRef CFRunLoopGetCurrent();
    PELLAM_PLATFORM_API CFRunLoopRef CFRunLoopGetMain();

    enum : SInt32
    {
        kCFRunLoopRunFinished = 1,
        kCFRunLoopRunStopped = 2,
        kCFRunLoopRunTimedOut = 3,
        kCFRunLoopRunHandledSource = 4,
    };
    // Runs the current thread's loop in one mode, nested in whatever runs it already, for at most seconds (see
    // CRunLoop::RunInMode). kCFRunLoopRunFinished at once for the common modes or an unknown mode.
    PELLAM_PLATFORM_API SInt32 CFRunLoopRunInMode(CFStringRef mode, CFTimeInterval seconds,
                                                  Boolean returnAfterSourceHandled);

    PELLAM_PLATFORM_API CFAbsoluteTime CFAbsoluteTimeGetCurrent();

    class CRunLoopTimerObject;
    using CFRunLoopTimerRef = const CRunLoopTimerObject*;
    using CFRunLoopTimerCallBack = void (*)(CFRunLoopTimerRef timer, void* info);

    struct CFRunLoopTimerContext
    {
        CFIndex version;
        void* info;
        const void* (*retain)(const void* info);
        void (*release)(const void* info);
        CFStringRef (*copyDescription)(const void* info);
    };

    // A timer that first fires at fireDate, then every interval seconds (0: once, after which it is invalid). The
    // context's info is copied (retained with its retain callback, released with its release callback when the
    // timer goes). Null without a callout. The timer runs once it is added to a loop.
    PELLAM_PLATFORM_API CFRunLoopTimerRef CFRunLoopTimerCreate(CFAllocatorRef allocator, CFAbsoluteTime fireDate,
                                                               CFTimeInterval interval, CFOptionFlags flags,
                                                               CFIndex order, CFRunLoopTimerCallBack callout,
                                                               CFRunLoopTimerContext* context);
    // Adds the timer to the loop in the mode (the three for the common modes). A timer is in one loop at a time;
    // an invalid timer is not added.
    PELLAM_PLATFORM_API void CFRunLoopAddTimer(CFRunLoopRef loop, CFRunLoopTimerRef timer, CFStringRef mode);
    PELLAM_PLATFORM_API void CFRunLoopRemoveTimer(CFRunLoopRef loop, CFRunLoopTimerRef timer, CFStringRef mode);
    PELLAM_PLATFORM_API Boolean CFRunLoopContainsTimer(CFRunLoopRef loop, CFRunLoopTimerRef timer, CFStringRef mode);
    // Removes the timer from its loop for good; also from inside its own callout.
    PELLAM_PLATFORM_API void CFRunLoopTimerInvalidate(CFRunLoopTimerRef timer);
    PELLAM_PLATFORM_API Boolean CFRunLoopTimerIsValid(CFRunLoopTimerRef timer);
    PELLAM_PLATFORM_API CFTimeInterval CFRunLoopTimerGetInterval(CFRunLoopTimerRef timer);
    PELLAM_PLATFORM_API CFTypeID CFRunLoopTimerGetTypeID();

    // The timer's last release invalidates it and, unless made inside its callout, waits for a callout running on
    // another thread to end.
    class PELLAM_PLATFORM_API CRunLoopTimerObject final : public CTypeObject
    {
    private:
        friend CFRunLoopTimerRef CFRunLoopTimerCreate(CFAllocatorRef, CFAbsoluteTime, CFTimeInterval, CFOptionFlags,
                                                      CFIndex, CFRunLoopTimerCallBack, CFRunLoopTimerContext*);
        friend struct CRunLoopTimerAccess;

        CRunLoopTimerObject(CFRunLoopTimerCallBack callout, const CFRunLoopTimerContext& context);
        ~CRunLoopTimerObject() override;
        CFTypeID GetTypeID() const override { return kCFRunLoopTimerTypeID; }

        const CFRunLoopTimerCallBack m_Callout;
        const CFRunLoopTimerContext m_Context;
        std::shared_ptr<RunLoop::CRunLoopTimer> m_Timer;
        // The loop the timer was added to, and whether it may still fire.
        mutable std::mutex m_Lock;
        mutable CFRunLoopRef m_Loop = nullptr;
        mutable bool m_Valid = true;
    };
} // namespace Pellam::Platform::CoreFoundation
