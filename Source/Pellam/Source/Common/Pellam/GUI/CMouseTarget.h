#pragma once

#include "Pellam/GUI/IMouseTarget.h"

namespace Pellam::GUI
{
    // Forwards every call to its next target and answers its answer; without one it accepts every call and
    // answers false. Mouse controls derive from it, override single operations and call the base for the rest.
    class CMouseTarget : public virtual IMouseTarget
    {
    public:
        // The next target is not owned.
        explicit CMouseTarget(IMouseTarget* next = nullptr) : m_Next(next) {}

        bool OnLeftButtonDown(const IMouseEvent& event) override;
        bool OnLeftButtonUp(const IMouseEvent& event) override;
        bool OnLeftClick(const IMouseEvent& event) override;
        bool OnLeftDoubleClick(const IMouseEvent& event) override;
        bool OnRightButtonDown(const IMouseEvent& event) override;
        bool OnRightButtonUp(const IMouseEvent& event) override;
        bool OnRightClick(const IMouseEvent& event) override;
        bool OnRightDoubleClick(const IMouseEvent& event) override;
        bool OnMouseEnter(const IMouseEvent& event) override;
        bool OnMouseMove(const IMouseEvent& event) override;
        bool OnMouseHover(const IMouseEvent& event) override;
        bool OnMouseLeave(const IEvent& event) override;
        bool OnMouseDrag(const IMouseEvent& event) override;
        bool OnMouseWheel(const IMouseWheelEvent& event) override;

        // A widget plugs its control in here; not owned, null for none.
        void SetNextTarget(IMouseTarget* next) { m_Next = next; }
        IMouseTarget* GetNextTarget() const { return m_Next; }

    private:
        IMouseTarget* m_Next;
    };
} // namespace Pellam::GUI
