#pragma once

#include "Pellam/DataModel/IConstObjectInfo.h"

namespace Pellam::Math
{
    class IBinaryFunction;
}

namespace Pellam::DataModel::Objects
{
    class IConstParamInfo;

    // The description of a surface value z = f(x, y): the descriptions of its three axes and the function a new
    // value starts with.
    class IConstSurfaceInfo : public virtual IConstObjectInfo
    {
    public:
        virtual const IConstParamInfo& GetXInfo() const = 0;
        virtual const IConstParamInfo& GetYInfo() const = 0;
        virtual const IConstParamInfo& GetZInfo() const = 0;
        // Without an explicit default, a flat surface at the z axis's default.
        virtual const Math::IBinaryFunction& GetDefaultFunction() const = 0;
    };
} // namespace Pellam::DataModel::Objects
