#pragma once

#include "Pellam/Core/TCommand.h"
#include "Pellam/DataModel/CObjectInfo.h"
#include "Pellam/DataModel/CParamInfo.h"
#include "Pellam/DataModel/ISurfaceInfo.h"

namespace Pellam::DataModel::Objects
{
    // The surface description. It listens to its three axes: any axis change drops the cached flat default and
    // is announced as a change of the surface description.
    class CSurfaceInfo : public CObjectInfo, public virtual ISurfaceInfo
    {
    public:
        // Default axes (real, range 0 to 0), no default function.
        explicit CSurfaceInfo(const char* name = nullptr, const char* description = nullptr);
        CSurfaceInfo(const char* name, const char* description, const IConstParamInfo& x, const IConstParamInfo& y,
                     const IConstParamInfo& z);
        // Takes the source's explicit default function only, so the copy's default follows its own z axis when
        // the source had none.
        CSurfaceInfo(const CSurfaceInfo& source);
        // Always holds a clone of the source's GetDefaultFunction afterwards.
        explicit CSurfaceInfo(const IConstSurfaceInfo& source);
        CSurfaceInfo& operator=(const CSurfaceInfo& source);
        CSurfaceInfo& operator=(const IConstSurfaceInfo& source);
        ~CSurfaceInfo() override;

        const IConstParamInfo& GetXInfo() const override { return m_xInfo; }
        const IConstParamInfo& GetYInfo() const override { return m_yInfo; }
        const IConstParamInfo& GetZInfo() const override { return m_zInfo; }
        IParamInfo& GetXInfo() override { return m_xInfo; }
        IParamInfo& GetYInfo() override { return m_yInfo; }
        IParamInfo& GetZInfo() override { return m_zInfo; }
        const Math::IBinaryFunction& GetDefaultFunction() const override;

        void SetXInfo(const IConstParamInfo& info) override;
        void SetYInfo(const IConstParamInfo& info) override;
        void SetZInfo(const IConstParamInfo& info) override;
        void SetDefaultFunction(const Math::IBinaryFunction& function) override;
        using CObjectInfo::CopyFrom;
        // Notifies twice: once for the object-info part, once at the end. Takes a clone of the source's
        // GetDefaultFunction.
        void CopyFrom(const IConstSurfaceInfo& source) override;

    private:
        void OnAxisChanged();
        void AttachAxisListener();
        void DetachAxisListener();
        void DropConstantDefault() const;

        CParamInfo m_xInfo;
        CParamInfo m_yInfo;
        CParamInfo m_zInfo;
        Core::TCommand<CSurfaceInfo> m_axisChangedCommand;
        // Owned; null when none was set.
        const Math::IBinaryFunction* m_defaultFunction = nullptr;
        // Owned; built on demand at the z default, dropped on every axis change.
        mutable const Math::IBinaryFunction* m_constantDefault = nullptr;
    };
} // namespace Pellam::DataModel::Objects
