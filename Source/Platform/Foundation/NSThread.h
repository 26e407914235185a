#pragma once

#include "Platform/AppKit/NSObject.h"
#include "Platform/CoreFoundation/CFRunLoop.h"
#include "Platform/PlatformAPI.h"

#include <thread>

namespace Pellam::Platform::AppKit
{
    // One object per thread of the process, made when the thread first asks for it and kept by the thread until it
    // ends (currentThread gives no reference to the caller). The main thread is the main run loop's thread.
    // Messages performed on a thread are queued on its run loop (CFRunLoopGetCurrent on that thread): a thread
    // that ended, or whose loop stopped, takes none.
    class PELLAM_PLATFORM_API NSThread final : public NSObject
    {
    public:
        static Class ClassObject();

        static NSThread* currentThread();
        static NSThread* mainThread();

        BOOL isMainThread() const { return m_IsMain ? ObjC::YES : ObjC::NO; }
        // Whether the calling thread is this one.
        bool IsCurrent() const;

    private:
        friend struct CThreadAccess;

        NSThread() = default;
        ~NSThread() override;

        bool m_IsMain = false;
        std::thread::id m_Thread;
    };

    // Inside the platform library: the work of performSelector:onThread:... (see NSObject).
    void PerformSelectorOnThread(id target, SEL selector, NSThread* thread, id argument, bool wait,
                                 const NSArray* modes);

    // The names of the run-loop modes, as NSRunLoop and performSelector take them.
    PELLAM_PLATFORM_API extern NSString* const NSDefaultRunLoopMode;
    PELLAM_PLATFORM_API extern NSString* const NSModalPanelRunLoopMode;
    PELLAM_PLATFORM_API extern NSString* const NSEventTrackingRunLoopMode;
    PELLAM_PLATFORM_API extern NSString* const NSRunLoopCommonModes;

    // The run loop of a thread as an object: one per thread, kept by the thread (currentRunLoop gives no reference
    // to the caller).
    class PELLAM_PLATFORM_API NSRunLoop final : public NSObject
    {
    public:
        static Class ClassObject();

        static NSRunLoop* currentRunLoop();
        static NSRunLoop* mainRunLoop();

        CoreFoundation::CFRunLoopRef getCFRunLoop() const { return m_Loop; }
        // runMode:beforeDate:: on the loop's own thread, runs it once in the mode, nested, until limitDate (an
        // absolute time, CFAbsoluteTimeGetCurrent) at the latest; never waits under a virtual clock. NO for a mode
        // that is not one of the three single modes, or on another thread.
        BOOL runMode(const NSString* mode, CoreFoundation::CFAbsoluteTime limitDate);

    private:
        friend struct CThreadAccess;

        NSRunLoop() = default;
        ~NSRunLoop() override;

        CoreFoundation::CFRunLoopRef m_Loop = nullptr;
    };
} // namespace Pellam::Platform::AppKit
