#pragma once

#include "Pellam/Core/IConstCapture.h"
#include "Pellam/DataModel/DataModelTypeInfo.h"

namespace Pellam::DataModel::Controls
{
    class IParamViewerConfig;

    // How a curve widget sees one curve: an axis mapping for x and one for y, where the curve lies on the y axis at
    // a position of the x axis, and the events that tell the widget to repaint. The capture state is the curve's.
    class ICurveViewer : public virtual Core::IConstCapture
    {
    public:
        // false: x runs left to right; true: top to bottom. An unchanged value does nothing.
        virtual void SetVertical(bool vertical) = 0;
        virtual bool IsVertical() const = 0;
        virtual IParamViewerConfig& GetXConfig() = 0;
        virtual const IParamViewerConfig& GetXConfig() const = 0;
        virtual IParamViewerConfig& GetYConfig() = 0;
        virtual const IParamViewerConfig& GetYConfig() const = 0;
        // Null when no curve is connected.
        virtual IConstCaptureCurve* GetCurve() const = 0;
        // The y position of the curve at an x position, both in the zoomed windows of their axes; unclamped it may
        // lie outside 0..1 or be infinite. 0 without a curve.
        virtual double GetYPosition(double xPosition, bool clamp) const = 0;
        // Both axes back to their descriptions' own positions counts.
        virtual void ResetPositionsCount() = 0;
        // The curve's value, an axis mapping, the orientation or the connection changed: repaint.
        virtual Core::IEventProvider& GetChangedEvent() = 0;
        // An axis mapping or the orientation changed.
        virtual Core::IEventProvider& GetConfigChangedEvent() = 0;
        // The zoom of either axis changed.
        virtual Core::IEventProvider& GetZoomChangedEvent() = 0;
    };
} // namespace Pellam::DataModel::Controls
