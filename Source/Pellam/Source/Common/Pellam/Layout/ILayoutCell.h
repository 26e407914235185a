#pragma once

#include "Pellam/Core/C2DPoint.h"
#include "Pellam/Core/I2DSize.h"
#include "Pellam/Core/IEventProvider.h"

namespace Pellam::Layout
{
    class IGroupLayoutCell;
    class ILayoutOptions;

    // A rectangle in the layout tree, measured in layout units of its own; its absolute scale (the product of the
    // scales from the root down) turns them into device units. Used on the interface thread.
    //
    // Relayout protocol: every setter that changes the layout calls InvalidateLayout, which measures the cell again
    // and either re-arranges it where it stands or, when its size or visibility changed, hands the work to its
    // parent. While layout is disabled the request stays pending until SetLayoutEnabled(true, true).
    class ILayoutCell : public virtual Core::I2DSize
    {
    public:
        // Removes every child (groups; the whole subtree).
        virtual void Clear() = 0;
        // Measures the cell, then arranges it at a device position as a root (placed position (0, 0)).
        virtual void Place(const Core::C2DDoublePoint& position) = 0;
        // Place at the device position the cell was last arranged at.
        virtual void UpdateLayout() = 0;
        virtual void UpdateSize() = 0;
        // Pushes the cells' visibility to the objects they place.
        virtual void UpdateVisibility() = 0;
        // position: device position of the cell's origin; placedPosition: where its parent put it, in the
        // parent's units.
        virtual void Arrange(const Core::C2DDoublePoint& position, const Core::C2DPoint& placedPosition) = 0;
        virtual ILayoutCell* GetParent() const = 0;
        // Only a group's AddCell calls it; the options are those of the cell's record in that group.
        virtual void SetParent(IGroupLayoutCell* parent, ILayoutOptions* options) = 0;
        // Leaves the parent group, which keeps the cell alive.
        virtual void Detach() = 0;
        virtual void SetDisplayed(bool displayed) = 0;
        virtual bool IsDisplayed() const = 0;
        // Displayed here and in every ancestor.
        virtual bool IsVisible() const = 0;
        virtual void SetScale(double scale) = 0;
        virtual double GetScale() const = 0;
        virtual double GetAbsoluteScale() const = 0;
        virtual void SetLayoutEnabled(bool enable, bool apply) = 0;
        virtual bool IsLayoutEnabled() const = 0;
        virtual void InvalidateLayout() = 0;
        // Suspends or resumes the size and position events; returns the previous state. Resuming notifies each
        // event once when its value changed meanwhile.
        virtual bool EnableNotifications(bool enable) = 0;
        // Where the parent placed the cell, in the parent's units.
        virtual Core::C2DPoint GetPosition() const = 0;
        virtual Core::IEventProvider& GetPositionChangedEvent() = 0;
        virtual void SetFixedSize(const Core::C2DSize& size) = 0;
        // Fixes the height at the argument's height.
        virtual void SetFixedHeight(const Core::C2DSize& size) = 0;
        // Fixes the width at the argument's width.
        virtual void SetFixedWidth(const Core::C2DSize& size) = 0;
        // -1 in a dimension: no limit.
        virtual void SetMaxSize(const Core::C2DSize& size) = 0;
        virtual Core::C2DSize GetMaxSize() const = 0;
        virtual void SetMinSize(const Core::C2DSize& size) = 0;
        virtual Core::C2DSize GetMinSize() const = 0;
        // Displacement from the laid-out place, in the parent's units.
        virtual Core::C2DVector GetOffset() const = 0;
        virtual void SetOffset(const Core::C2DVector& offset) = 0;
    };
} // namespace Pellam::Layout
