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

    // Forgets the requests, admits no multisampling and refuses no format; no context is left current.
    PELLAM_PLATFORM_API void ResetOpenGL();
} // namespace Pellam::Platform::AppKit::Testing
