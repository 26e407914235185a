#include "Pellam/Core/RunAtExit.h"

// The C++ runtime's registration of exit functions, per module, and the handle of the module this unit is linked
// into.
extern "C" int __cxa_atexit(void (*function)(void*), void* argument, void* module);
extern "C" void* __dso_handle;

namespace Pellam::Core
{
    namespace
    {
        void CallExitFunction(void* function)
        {
            reinterpret_cast<void (*)()>(function)();
        }
    } // namespace

    void RunAtExit(void (*function)())
    {
        __cxa_atexit(&CallExitFunction, reinterpret_cast<void*>(function), &__dso_handle);
    }
} // namespace Pellam::Core
