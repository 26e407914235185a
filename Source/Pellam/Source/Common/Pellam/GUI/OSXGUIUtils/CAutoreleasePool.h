#pragma once

#include "Platform/Foundation/NSAutoreleasePool.h"

namespace Pellam::GUI::OSXGUIUtils
{
    // A scope for temporary system objects: those autoreleased within it are released when it ends, on the thread
    // that made it. Callers put their system calls inside one, also on a host thread that has no pool of its own.
    class CAutoreleasePool
    {
    public:
        CAutoreleasePool() : m_Token(Platform::ObjC::objc_autoreleasePoolPush()) {}
        ~CAutoreleasePool() { Platform::ObjC::objc_autoreleasePoolPop(m_Token); }

        CAutoreleasePool(const CAutoreleasePool&) = delete;
        CAutoreleasePool& operator=(const CAutoreleasePool&) = delete;

    private:
        void* m_Token;
    };
} // namespace Pellam::GUI::OSXGUIUtils
