#pragma once

#include "Pellam/DataModel/IConstObjectInfo.h"

namespace Pellam::Math
{
    class IFunction;
}

namespace Pellam::DataModel::Objects
{
    class IConstParamInfo;

    // The description of a curve value y = f(x): the descriptions of its two axes and the curve a new value
    // starts with.
    class IConstCurveInfo : public virtual IConstObjectInfo
    {
    public:
        virtual const IConstParamInfo& GetXInfo() const = 0;
        virtual const IConstParamInfo& GetYInfo() const = 0;
        // Without an explicit default, a flat curve at the y axis's default.
        virtual const Math::IFunction& GetDefaultValue() const = 0;
    };
} // namespace Pellam::DataModel::Objects
