// Linked into every loadable bundle, never into the platform library or a program.
#include "Platform/RunLoop/CRunLoop.h"

namespace Pellam::Platform::Bundle
{
    namespace
    {
        // Runs as the bundle unloads (and at process exit), after the destructors of its static objects, while
        // its code is still mapped: whatever it left queued on a run loop, the main one above all, goes now
        // rather than being performed later by code that is gone.
        __attribute__((destructor(101))) void DiscardBundleWorkAtUnload()
        {
            RunLoop::DiscardModuleWork(reinterpret_cast<const void*>(&DiscardBundleWorkAtUnload));
        }
    } // namespace
} // namespace Pellam::Platform::Bundle
