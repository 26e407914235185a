#pragma once

#include <angelscript.h>

// The 2-D drawing interface of skin scripts, in the script namespace "Pn::Graphics": bitmaps (loaded, made, saved),
// patterns and gradients, and drawing contexts over a bitmap or over the surface a canvas is drawing on.
//
// Scripts are outside input, so every handle they hold stays safe: the parts of a context (its path, settings...)
// and its patterns keep the context alive, a context borrowed from a canvas answers "Dead object access" once the
// canvas has put its previous surface back, bitmaps a surface samples stay alive while it may sample them, and
// numbers or enumeration values that would put the shared cairo context into its sticky error state (or make it
// spin) raise "Invalid argument" before they reach it. Image files go through the engine's file roots.
namespace Pellam::AngelScriptEngine
{
    class CASFileRoots;

    // Registers the interface, then leaves the engine's default namespace at the global one. Nothing is registered
    // when libraryOptions (the script library's option text) holds "AS_MAX_PORTABILITY": native calls are not
    // available there. roots must outlive the engine's use of the interface.
    void RegisterGraphicsScriptAPI(AngelScript::asIScriptEngine* engine, const CASFileRoots& roots,
                                   const char* libraryOptions);
    // With the option text of the library this program runs with.
    void RegisterGraphicsScriptAPI(AngelScript::asIScriptEngine* engine, const CASFileRoots& roots);

    // The text of the script exception raised for a number or an enumeration value the drawing cannot take.
    inline constexpr const char* ASGraphicsInvalidArgument = "Invalid argument";
} // namespace Pellam::AngelScriptEngine
