#pragma once

#include <angelscript.h>

// The OpenGL 1.1 interface of skin scripts, in the global namespace: the scalar types as aliases, the constants as
// read-only globals, and every entry point whose parameters and result are plain values, bound straight to the GL
// library; four entry points that take a parameter array take a script array instead. The calls act on the context
// current on the calling thread.
//
// Scripts are outside input, so nothing they pass makes GL read memory that is not theirs: an array shorter than
// what GL reads for its parameter name raises a script exception naming that name and calls nothing, and so do
// glDrawArrays and glArrayElement while a client array is enabled (scripts cannot set the arrays' pointers, so GL
// would read through a stale or null one).
namespace Pellam::AngelScriptEngine
{
    // Registers the interface; nothing when libraryOptions (the script library's option text) holds
    // "AS_MAX_PORTABILITY": native calls are not available there. Registration results are not examined.
    void RegisterOpenGLScriptAPI(AngelScript::asIScriptEngine* engine, const char* libraryOptions);
    // With the option text of the library this program runs with.
    void RegisterOpenGLScriptAPI(AngelScript::asIScriptEngine* engine);
} // namespace Pellam::AngelScriptEngine
