#pragma once

#include "Pellam/AppEngineAngelScript/CASProxyBase.h"
#include "Pellam/DataModel/DataModelTypeInfo.h"

namespace Pellam::AppEngineAngelScript
{
    // A read-only surface: scripts evaluate its current function of two variables (script type "ConstSurface").
    class CASConstCaptureSurfaceProxy : public CASProxyBase
    {
    public:
        CASConstCaptureSurfaceProxy(CASProxySet* set, DataModel::IConstCaptureSurface* surface);

        void Disconnect() override;

        // Null once disconnected.
        DataModel::IConstCaptureSurface* GetConstSurface() const { return m_pConstSurface; }

        static const char* GetScriptTypeName() { return "ConstSurface"; }
        static bool Register(AngelScript::asIScriptEngine* engine, const char* typeName, const char* nameSpace);

    protected:
        CASConstCaptureSurfaceProxy(CASProxySet* set, DataModel::IConstCaptureSurface* surface, int typeIndex);

    private:
        static double ScriptCall(const CASConstCaptureSurfaceProxy* self, double x, double y);

        DataModel::IConstCaptureSurface* m_pConstSurface;
    };

    // A writable surface (script type "Surface"): assigning another surface copies its function.
    class CASCaptureSurfaceProxy : public CASConstCaptureSurfaceProxy
    {
    public:
        CASCaptureSurfaceProxy(CASProxySet* set, DataModel::ICaptureSurface* surface);

        void Disconnect() override;

        static const char* GetScriptTypeName() { return "Surface"; }
        static bool Register(AngelScript::asIScriptEngine* engine, const char* typeName, const char* nameSpace);

    private:
        static CASCaptureSurfaceProxy& ScriptAssign(CASCaptureSurfaceProxy* self,
                                                    const CASConstCaptureSurfaceProxy& other);

        DataModel::ICaptureSurface* m_pSurface;
    };
} // namespace Pellam::AppEngineAngelScript
