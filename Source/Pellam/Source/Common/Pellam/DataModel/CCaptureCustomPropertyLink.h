#pragma once

#include "Pellam/DataModel/TCaptureObjectLink.h"
#include "Pellam/DataModel/TICaptureObject.h"

namespace Pellam::DataModel::Objects
{
    // Copies one custom property into another. The destination stores its own clone, and decides by the
    // contents' own equality whether the copy is a change.
    class CCaptureCustomPropertyLink : public TCaptureObjectLink<IConstCaptureCustomProperty, ICaptureCustomProperty>
    {
    public:
        CCaptureCustomPropertyLink(IConstCaptureCustomProperty* source, ICaptureCustomProperty* destination)
            : TCaptureObjectLink<IConstCaptureCustomProperty, ICaptureCustomProperty>(source, destination)
        {}
    };
} // namespace Pellam::DataModel::Objects
