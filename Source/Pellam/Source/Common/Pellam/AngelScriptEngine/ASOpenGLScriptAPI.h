#pragma once

#include <angelscript.h>

#include <string>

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
    // Registers the interface and answers true. The GL library is loaded by the first call, not with the script
    // engine, and its entry points taken from it then; when it cannot be loaded or lacks one, nothing registers
    // (scripts that call GL then fail to compile), false comes back and error (when not null) says why. Nothing
    // registers either when libraryOptions (the script library's option text) holds "AS_MAX_PORTABILITY": native
    // calls are not available there. Registration results are not examined.
    bool RegisterOpenGLScriptAPI(AngelScript::asIScriptEngine* engine, const char* libraryOptions,
                                 std::string* error = nullptr);
    // With the option text of the library this program runs with.
    bool RegisterOpenGLScriptAPI(AngelScript::asIScriptEngine* engine, std::string* error = nullptr);

    // The GL library loaded from then on, by its file name (null: the renderer's, the default); whatever the last
    // load found is forgotten. A library loaded before stays loaded, so engines given its entry points keep them.
    // For tests.
    void SetOpenGLLibraryName(const char* name);
} // namespace Pellam::AngelScriptEngine
