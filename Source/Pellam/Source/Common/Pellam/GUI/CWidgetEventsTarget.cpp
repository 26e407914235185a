#include "Pellam/GUI/CWidgetEventsTarget.h"

namespace Pellam::GUI
{
    void CWidgetEventsTarget::OnSize(const ISizeEvent& event)
    {
        if (m_Next != nullptr)
            m_Next->OnSize(event);
    }

    void CWidgetEventsTarget::OnMove(const IPositionEvent& event)
    {
        if (m_Next != nullptr)
            m_Next->OnMove(event);
    }

    void CWidgetEventsTarget::OnEnable(const IEnableEvent& event)
    {
        if (m_Next != nullptr)
            m_Next->OnEnable(event);
    }

    void CWidgetEventsTarget::OnShow(const IEvent& event)
    {
        if (m_Next != nullptr)
            m_Next->OnShow(event);
    }

    bool CWidgetEventsTarget::OnCreate(const IWindowCreateEvent& event)
    {
        return m_Next == nullptr || m_Next->OnCreate(event);
    }

    void CWidgetEventsTarget::OnDestroy(const IEvent& event)
    {
        if (m_Next != nullptr)
            m_Next->OnDestroy(event);
    }

    void CWidgetEventsTarget::OnNativeWindowChanged(const IEvent& event)
    {
        if (m_Next != nullptr)
            m_Next->OnNativeWindowChanged(event);
    }
} // namespace Pellam::GUI
