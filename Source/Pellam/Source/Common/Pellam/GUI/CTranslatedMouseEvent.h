#pragma once

#include "Pellam/GUI/IEvent.h"

namespace Pellam::GUI::Private
{
    // A mouse event seen from a child: the wrapped event's position moved by an offset; everything else is the
    // wrapped event's. It refers to the wrapped event, which must outlive it (both live on the stack of one call).
    class CTranslatedMouseEvent : public virtual IMouseEvent
    {
    public:
        CTranslatedMouseEvent(const Core::C2DVector& offset, const IMouseEvent& event)
            : m_Offset(offset), m_Event(event)
        {}

        CTranslatedMouseEvent(const CTranslatedMouseEvent&) = delete;
        CTranslatedMouseEvent& operator=(const CTranslatedMouseEvent&) = delete;

        INativeEvent& GetNativeEvent() const override { return m_Event.GetNativeEvent(); }

        Core::C2DPoint GetPosition() const override
        {
            Core::C2DPoint position = m_Event.GetPosition();
            position += m_Offset;
            return position;
        }

        bool IsModifierKeyDown(int key) const override { return m_Event.IsModifierKeyDown(key); }
        bool IsButtonDown(int button) const override { return m_Event.IsButtonDown(button); }
        bool IsAnyButtonDown() const override { return m_Event.IsAnyButtonDown(); }

    private:
        Core::C2DVector m_Offset;
        const IMouseEvent& m_Event;
    };
} // namespace Pellam::GUI::Private
