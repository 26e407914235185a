#pragma once

#include "Platform/AppKit/NSObject.h"
#include "Platform/ObjC/ObjCTypes.h"
#include "Platform/PlatformAPI.h"

#include <cstdint>

// Autorelease pools: a stack per thread. autorelease puts an object into the innermost pool of the calling thread;
// draining a pool releases what it holds (and what inner pools hold) once per autorelease, newest first. Every call
// and timer callout of a run loop runs in a pool of its own; a thread's pools drain as it ends. An autorelease with
// no pool in place is reported as a fault and the object leaks.
namespace Pellam::Platform::ObjC
{
    // Pushes a pool on the calling thread and answers the token that pops it.
    PELLAM_PLATFORM_API void* objc_autoreleasePoolPush();
    // Drains and pops the pool of token and every pool pushed after it; nothing for a pool already popped.
    PELLAM_PLATFORM_API void objc_autoreleasePoolPop(void* token);
    // Answers object, now held by the innermost pool. Nil for nil.
    PELLAM_PLATFORM_API id objc_autorelease(id object);

    // A pool for the life of the scope.
    class CAutoreleaseScope
    {
    public:
        CAutoreleaseScope() : m_Token(objc_autoreleasePoolPush()) {}
        ~CAutoreleaseScope() { objc_autoreleasePoolPop(m_Token); }

        CAutoreleaseScope(const CAutoreleaseScope&) = delete;
        CAutoreleaseScope& operator=(const CAutoreleaseScope&) = delete;

    private:
        void* m_Token;
    };
} // namespace Pellam::Platform::ObjC

namespace Pellam::Platform::AppKit
{
    // A pool as an object: Create pushes it on the calling thread; its last release (drain) pops it there.
    class PELLAM_PLATFORM_API NSAutoreleasePool final : public NSObject
    {
    public:
        static Class ClassObject();

        // alloc and init: a new innermost pool, with one reference for the caller.
        static NSAutoreleasePool* Create();
        // Drains the pool and releases it; the same as release.
        void drain();

    private:
        NSAutoreleasePool() = default;
        ~NSAutoreleasePool() override;

        void* m_Token = nullptr;
    };
} // namespace Pellam::Platform::AppKit
