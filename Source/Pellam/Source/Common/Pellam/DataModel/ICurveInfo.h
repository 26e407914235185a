#pragma once

#include "Pellam/DataModel/IConstCurveInfo.h"
#include "Pellam/DataModel/IObjectInfo.h"

namespace Pellam::DataModel::Objects
{
    // The writable side of a curve description. Each operation notifies the description's event once.
    class ICurveInfo : public virtual IConstCurveInfo, public virtual IObjectInfo
    {
    public:
        using IObjectInfo::CopyFrom;

        virtual void SetXInfo(const IConstParamInfo& info) = 0;
        virtual void SetYInfo(const IConstParamInfo& info) = 0;
        // Holds a clone.
        virtual void SetDefaultValue(const Math::IFunction& function) = 0;
        virtual void CopyFrom(const IConstCurveInfo& source) = 0;
    };
} // namespace Pellam::DataModel::Objects
