#pragma once

#include "Pellam/Core/IConstCapture.h"
#include "Pellam/DataModel/DataModelTypeInfo.h"

namespace Pellam::DataModel::Controls
{
    class IParamViewerConfig;

    // How a surface widget sees one surface: an axis mapping for x, y and z, where the surface lies on the z axis
    // at a point of the (x, y) plane, and the events that tell the widget to repaint. The capture state is the
    // surface's.
    class ISurfaceViewer : public virtual Core::IConstCapture
    {
    public:
        virtual IParamViewerConfig& GetXConfig() = 0;
        virtual const IParamViewerConfig& GetXConfig() const = 0;
        virtual IParamViewerConfig& GetYConfig() = 0;
        virtual const IParamViewerConfig& GetYConfig() const = 0;
        virtual IParamViewerConfig& GetZConfig() = 0;
        virtual const IParamViewerConfig& GetZConfig() const = 0;
        // The z position of the surface at an (x, y) position, all in the zoomed windows of their axes; unclamped it
        // may lie outside 0..1 or be infinite. 0 without a surface.
        virtual double GetZPosition(double xPosition, double yPosition, bool clamp) const = 0;
        // The three axes back to their descriptions' own positions counts, x first.
        virtual void ResetPositionsCount() = 0;
        // The surface's value or an axis mapping changed: repaint.
        virtual Core::IEventProvider& GetChangedEvent() = 0;
        // An axis mapping changed.
        virtual Core::IEventProvider& GetConfigChangedEvent() = 0;
        // The zoom of any axis changed.
        virtual Core::IEventProvider& GetZoomChangedEvent() = 0;
        // Null when no surface is connected.
        virtual IConstCaptureSurface* GetSurface() const = 0;
    };
} // namespace Pellam::DataModel::Controls
