#pragma once

#include "Pellam/DataModel/IConstStringInfo.h"
#include "Pellam/DataModel/TCaptureObjectLink.h"
#include "Pellam/DataModel/TICaptureObject.h"

namespace Pellam::DataModel::Objects
{
    // Copies one string value into another.
    class CCaptureStringLink : public TCaptureObjectLink<IConstCaptureString, ICaptureString>
    {
    public:
        CCaptureStringLink(IConstCaptureString* source, ICaptureString* destination)
            : TCaptureObjectLink<IConstCaptureString, ICaptureString>(source, destination)
        {}
    };
} // namespace Pellam::DataModel::Objects
