#pragma once

#include "Pellam/Core/ICapture.h"
#include "Pellam/Core/IConstCapture.h"
#include "Pellam/Core/IEventProvider.h"
#include "Pellam/DataModel/DataModelTypeInfo.h"
#include "Pellam/DataModel/IParamViewerConfig.h"

namespace Pellam::DataModel::Controls
{
    // What a widget draws of a parameter: its value as a normalised position, and a gesture state.
    class IParamViewer : public virtual Core::IConstCapture, public virtual IParamViewerConfig
    {
    public:
        virtual Core::IEventProvider& GetPositionChangedEvent() = 0;
        // Null when nothing is viewed.
        virtual IConstCaptureParam* GetParam() const = 0;
        // 0..1.
        virtual double GetPosition() const = 0;
        // The capture state that a gesture on the widget follows.
        virtual Core::ICapture& GetCapture() = 0;
    };
} // namespace Pellam::DataModel::Controls
