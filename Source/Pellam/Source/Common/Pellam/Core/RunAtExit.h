#pragma once

namespace Pellam::Core
{
    // Runs a function once, when the module that calls this is unloaded or when the program exits, whichever comes
    // first, after the static objects constructed later are destroyed. std::atexit does the same only where it is
    // linked into the module itself: a sanitizer runtime that intercepts it keeps the function until the program
    // exits, and would then call into a bundle that is gone.
    void RunAtExit(void (*function)());
} // namespace Pellam::Core
