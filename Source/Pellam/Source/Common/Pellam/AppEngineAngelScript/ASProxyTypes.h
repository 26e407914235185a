#pragma once

// The table that maps a model object to the kind of proxy that stands for it in scripts: the first of fifteen
// interfaces it answers, tested in index order, so that a writable object gets its writable kind.
//
//  1 Param      "ICaptureParam"                 9 Property      "ICaptureCustomProperty"
//  2 ConstParam "IConstCaptureParam"           10 ConstProperty "IConstCaptureCustomProperty"
//  3 String     "ICaptureString"               11 Group         "IObjectsGroup"
//  4 ConstString "IConstCaptureString"         12 ConstGroup    "IConstObjectsGroup"
//  5 Curve      "ICaptureCurve"                13 Action        "IConstAction"
//  6 ConstCurve "IConstCaptureCurve"           14 Collection    "IConstCollection"
//  7 Surface    "ICaptureSurface"              15 Event         "IEventProvider"
//  8 ConstSurface "IConstCaptureSurface"        0 Object        none of them, or no object

#include <angelscript.h>

#include <cstddef>

namespace Pellam::Runtime
{
    class IDynamicObject;
}

namespace Pellam::AppEngineAngelScript
{
    inline constexpr int ASProxyTypeCount = 16;
    inline constexpr int ASCollectionProxyType = 14;

    int GetProxyTypeIndex(const Runtime::IDynamicObject* object);
    // "Object" for any index outside 1 .. 15.
    const char* GetProxyTypeName(int index);
    // The storage of that kind's proxy class (the plain proxy's outside 1 .. 15); member handle slots follow it.
    std::size_t GetProxySize(int index);
    // The kind's proxy class registers its script type under typeName in nameSpace; elementDeclaration serves
    // collections only.
    bool RegisterProxyType(int index, AngelScript::asIScriptEngine* engine, const char* typeName, const char* nameSpace,
                           const char* elementDeclaration);
} // namespace Pellam::AppEngineAngelScript
