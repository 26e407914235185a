#pragma once

#include "Pellam/GUI/CDummyEvent.h"
#include "Pellam/GUI/IEvent.h"

namespace Pellam::GUI::Private
{
    // The mouse as a dragging-destination message of a view tells it: where the drag is in the view, and the
    // modifier keys as the source mask the system cut by them shows them (exactly Copy with Alt, Link with Control,
    // Generic with Command). It has no system event behind it. Lives on the stack of the message.
    class COSXDropMouseEvent : public IMouseEvent
    {
    public:
        // info: the NSDraggingInfo; view: the destination view. Neither is retained.
        COSXDropMouseEvent(NativeObject info, NativeObject view, bool buttonDown)
            : m_Info(info), m_View(view), m_ButtonDown(buttonDown)
        {}

        INativeEvent& GetNativeEvent() const override { return m_Native.GetNativeEvent(); }
        // (0, 0) without dragging information or a view.
        Core::C2DPoint GetPosition() const override;
        bool IsModifierKeyDown(int key) const override;
        bool IsButtonDown(int button) const override { return button == kLeftButton && m_ButtonDown; }
        bool IsAnyButtonDown() const override { return m_ButtonDown; }

    private:
        CDummyEvent m_Native;
        NativeObject m_Info;
        NativeObject m_View;
        bool m_ButtonDown;
    };
} // namespace Pellam::GUI::Private
