#pragma once

#include "Pellam/DataModel/DataModelTypeInfo.h"
#include "Pellam/DataModel/IDisconnect.h"
#include "Pellam/DataModel/TIConstCaptureValue.h"

namespace Pellam::DataModel::Controls
{
    // The display text of a parameter as an observable text, with the parameter's gesture state.
    class IParamTextViewer : public virtual TIConstCaptureValue<const char*>, public virtual Core::IDisconnect
    {
    public:
        // Null when nothing is viewed.
        virtual IConstCaptureParam* GetParam() const = 0;
    };
} // namespace Pellam::DataModel::Controls
