#pragma once

#include "Pellam/Core/TIArgCommand.h"
#include "Pellam/DataModel/TIConnect.h"

namespace Pellam::DataModel::Objects
{
    class IConstCustomPropertyInfo;
    class IDynamicPropertyValue;

    // Prepares every new content of one custom property before it is stored: Connect names the property's
    // description once, Execute receives each new content (a clone the property is about to own).
    class ICustomPropertyInit : public virtual Core::TIConnect<const IConstCustomPropertyInfo>,
                                public virtual Core::TIArgCommand<IDynamicPropertyValue*>
    {};
} // namespace Pellam::DataModel::Objects
