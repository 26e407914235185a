#pragma once

#include "Platform/OpenGL/NSOpenGL.h"
#include "Platform/PlatformAPI.h"

#include <vector>

// What tests set and read of the OpenGL stand-in. Interface thread only.
namespace Pellam::Platform::AppKit::Testing
{
    // The sample count (2 or 4) a pixel format with one sample buffer is accepted with; 0 (the default, and any
    // other value) refuses multisampling.
    PELLAM_PLATFORM_API void SetAdmittedSampleCount(int samples);

    // Every pixel format is refused (a machine without OpenGL), or taken as usual (the default).
    PELLAM_PLATFORM_API void SetEveryPixelFormatRefused(bool refused);

    // The attribute lists pixel formats were asked for since the last reset, oldest first, each without its 0.
    PELLAM_PLATFORM_API std::vector<std::vector<NSOpenGLPixelFormatAttribute>> GetPixelFormatRequests();

    // The renderer's library loaded from then on, by its file name (null: the usual one); the last load's outcome
    // is forgotten. One that cannot be loaded, or lacks an entry point, refuses every pixel format. Renderers
    // loaded before stay loaded for the contexts they made.
    PELLAM_PLATFORM_API void SetOpenGLLibraryName(const char* name);

    // Forgets the requests, admits no multisampling, refuses no format and loads the usual renderer; no context is
    // left current.
    PELLAM_PLATFORM_API void ResetOpenGL();
} // namespace Pellam::Platform::AppKit::Testing
