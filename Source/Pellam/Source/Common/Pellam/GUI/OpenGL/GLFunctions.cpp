#include "Pellam/GUI/OpenGL/GLFunctions.h"

#include "Platform/OpenGL/NSOpenGL.h"

namespace Pellam::GUI::OpenGL
{
    const CGLFunctions* GetGLFunctions()
    {
        static CGLFunctions s_Functions;
        static bool s_Complete = false;
        // The renderer answers the same address as long as it stays loaded; a look-up of one entry point tells
        // whether the table still holds.
        void* const begin = Platform::AppKit::NSOpenGLGetProcAddress("glBegin");
        if (begin == nullptr)
            return nullptr;
        if (reinterpret_cast<void*>(s_Functions.glBegin) == begin)
            return s_Complete ? &s_Functions : nullptr;
        s_Complete = true;
#define PELLAM_GL_RESOLVE(name)                                                                                        \
    s_Functions.name = reinterpret_cast<decltype(&::name)>(Platform::AppKit::NSOpenGLGetProcAddress(#name));           \
    s_Complete = s_Complete && s_Functions.name != nullptr;
        PELLAM_GL_ENTRY_POINTS(PELLAM_GL_RESOLVE)
#undef PELLAM_GL_RESOLVE
        return s_Complete ? &s_Functions : nullptr;
    }
} // namespace Pellam::GUI::OpenGL
