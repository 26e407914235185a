#pragma once

#include "Pellam/GUI/IWidgetEventsTarget.h"

namespace Pellam::GUI
{
    // Passes every notification on to its next events target. Dialogs and panes derive from it, build their
    // contents in OnCreate and release them in OnDestroy, and call the base. Without a next target a creation is
    // accepted and the other notifications are dropped.
    class CWidgetEventsTarget : public virtual IWidgetEventsTarget
    {
    public:
        // The next target is not owned.
        explicit CWidgetEventsTarget(IWidgetEventsTarget* next = nullptr) : m_Next(next) {}

        void OnSize(const ISizeEvent& event) override;
        void OnMove(const IPositionEvent& event) override;
        void OnEnable(const IEnableEvent& event) override;
        void OnShow(const IEvent& event) override;
        bool OnCreate(const IWindowCreateEvent& event) override;
        void OnDestroy(const IEvent& event) override;
        void OnNativeWindowChanged(const IEvent& event) override;

    protected:
        IWidgetEventsTarget* GetNextTarget() const { return m_Next; }
        void SetNextTarget(IWidgetEventsTarget* next) { m_Next = next; }

    private:
        IWidgetEventsTarget* m_Next;
    };
} // namespace Pellam::GUI
