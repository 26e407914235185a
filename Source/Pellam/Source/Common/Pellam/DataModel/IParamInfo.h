#pragma once

#include "Pellam/DataModel/IConstParamInfo.h"
#include "Pellam/DataModel/IObjectInfo.h"

namespace Pellam::DataModel::Objects
{
    // The writable side of a parameter description.
    class IParamInfo : public virtual IConstParamInfo, public virtual IObjectInfo
    {
    public:
        using IObjectInfo::CopyFrom;

        virtual void SetType(int type) = 0;
        // Null is allowed; GetUnit then returns null.
        virtual void SetUnit(const char* unit) = 0;
        virtual void SetMin(double min) = 0;
        virtual void SetDefault(double value) = 0;
        virtual void SetMax(double max) = 0;
        // With owned, the description deletes the converter when it lets it go.
        virtual void SetValueToText(IParamValueToText* converter, bool owned) = 0;
        virtual void SetPositionMapper(IParamPositionMapper* mapper, bool owned) = 0;
        // Every field, converter and mapper cloned; one notification.
        virtual void CopyFrom(const IConstParamInfo& source) = 0;
    };
} // namespace Pellam::DataModel::Objects
