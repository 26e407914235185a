#pragma once

#include "Pellam/DataModel/IConstSurfaceInfo.h"
#include "Pellam/DataModel/IObjectInfo.h"

namespace Pellam::DataModel::Objects
{
    class IParamInfo;

    // The writable side of a surface description.
    class ISurfaceInfo : public virtual IConstSurfaceInfo, public virtual IObjectInfo
    {
    public:
        using IConstSurfaceInfo::GetXInfo;
        using IConstSurfaceInfo::GetYInfo;
        using IConstSurfaceInfo::GetZInfo;
        using IObjectInfo::CopyFrom;

        // The axes themselves: a change made through them is announced by the surface description.
        virtual IParamInfo& GetXInfo() = 0;
        virtual IParamInfo& GetYInfo() = 0;
        virtual IParamInfo& GetZInfo() = 0;
        virtual void SetXInfo(const IConstParamInfo& info) = 0;
        virtual void SetYInfo(const IConstParamInfo& info) = 0;
        virtual void SetZInfo(const IConstParamInfo& info) = 0;
        // Holds a clone.
        virtual void SetDefaultFunction(const Math::IBinaryFunction& function) = 0;
        virtual void CopyFrom(const IConstSurfaceInfo& source) = 0;
    };
} // namespace Pellam::DataModel::Objects
