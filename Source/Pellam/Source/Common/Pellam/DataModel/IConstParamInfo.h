#pragma once

#include "Pellam/DataModel/IConstObjectInfo.h"
#include "Pellam/Runtime/TTypeInfo.h"

namespace Pellam::DataModel::Objects
{
    class IParamValueToText;
    class IParamPositionMapper;

    // The description of a numeric value: type, range, default, unit and its two conversions, to display text
    // and to a control's normalised position.
    class IConstParamInfo : public virtual IConstObjectInfo
    {
    public:
        // A type code of EParamType; any other code is a real parameter.
        virtual int GetType() const = 0;
        // May be null.
        virtual const char* GetUnit() const = 0;
        // Never null.
        virtual const IParamValueToText* GetValueToText() const = 0;
        // Never null.
        virtual const IParamPositionMapper* GetPositionMapper() const = 0;
        // Range and default are not checked against each other.
        virtual double GetMin() const = 0;
        virtual double GetDefault() const = 0;
        virtual double GetMax() const = 0;
    };
} // namespace Pellam::DataModel::Objects

PELLAM_DECLARE_TYPE_INFO(::Pellam::DataModel::Objects::IConstParamInfo);
