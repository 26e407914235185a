#pragma once

#include "Pellam/GUI/IEvent.h"

namespace Pellam::GUI
{
    // Where a widget's decoded mouse events go. Every operation answers whether it handled the event; the
    // widget itself reads the answer of OnMouseDrag only (false lets a native drag start).
    //
    // The native widget calls: OnLeftButtonDown on a press with an odd click count (never on the second press of
    // a double click); on release OnLeftButtonUp, then OnLeftClick for an odd count or OnLeftDoubleClick for an
    // even one; the right button alike, OnRightDoubleClick for a count of exactly 2; OnMouseDrag while a button is
    // held; OnMouseEnter, OnMouseMove and OnMouseLeave as the pointer crosses the widget; OnMouseWheel. It never
    // sends OnMouseHover, which light widgets use.
    class IMouseTarget
    {
    public:
        virtual bool OnLeftButtonDown(const IMouseEvent& event) = 0;
        virtual bool OnLeftButtonUp(const IMouseEvent& event) = 0;
        virtual bool OnLeftClick(const IMouseEvent& event) = 0;
        virtual bool OnLeftDoubleClick(const IMouseEvent& event) = 0;
        virtual bool OnRightButtonDown(const IMouseEvent& event) = 0;
        virtual bool OnRightButtonUp(const IMouseEvent& event) = 0;
        virtual bool OnRightClick(const IMouseEvent& event) = 0;
        virtual bool OnRightDoubleClick(const IMouseEvent& event) = 0;
        virtual bool OnMouseEnter(const IMouseEvent& event) = 0;
        virtual bool OnMouseMove(const IMouseEvent& event) = 0;
        virtual bool OnMouseHover(const IMouseEvent& event) = 0;
        virtual bool OnMouseLeave(const IEvent& event) = 0;
        virtual bool OnMouseDrag(const IMouseEvent& event) = 0;
        virtual bool OnMouseWheel(const IMouseWheelEvent& event) = 0;
        virtual ~IMouseTarget() = default;
    };
} // namespace Pellam::GUI
