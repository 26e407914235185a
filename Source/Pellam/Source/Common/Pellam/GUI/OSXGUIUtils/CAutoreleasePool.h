#pragma once

namespace Pellam::GUI::OSXGUIUtils
{
    // A scope for temporary system objects: those made within it are released when it ends, on whatever thread
    // it runs. Callers put their system calls inside one.
    class CAutoreleasePool
    {
    public:
        CAutoreleasePool() = default;
        ~CAutoreleasePool() = default;

        CAutoreleasePool(const CAutoreleasePool&) = delete;
        CAutoreleasePool& operator=(const CAutoreleasePool&) = delete;
    };
} // namespace Pellam::GUI::OSXGUIUtils
