#pragma once

#include "Pellam/DataModel/IConstStringInfo.h"
#include "Pellam/DataModel/IObjectInfo.h"

namespace Pellam::DataModel::Objects
{
    // The writable side of a string description.
    class IStringInfo : public virtual IConstStringInfo, public virtual IObjectInfo
    {
    public:
        using IObjectInfo::CopyFrom;

        // Null stores the empty text. Notifies also when the text did not change.
        virtual void SetDefaultValue(const char* text) = 0;
        virtual void CopyFrom(const IConstStringInfo& source) = 0;
    };
} // namespace Pellam::DataModel::Objects
