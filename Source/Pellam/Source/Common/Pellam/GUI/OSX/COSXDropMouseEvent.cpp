/*
 * Works out the mouse position and modifier keys of a drag from the dragging information and the
 * view, reading both afresh on each call.
 */
#include "Pellam/GUI/OSX/COSXDropMouseEvent.h"

#include "Pellam/GUI/OSX/OSXCoordinates.h"
#include "Platform/AppKit/NSDragging.h"
#include "Platform/AppKit/NSView.h"

namespace Pellam::GUI::Private
{
    namespace AppKit = Platform::AppKit;

    Core::C2DPoint COSXDropMouseEvent::GetPosition() const
    {
        const auto* info = AppKit::NSObjectCast<AppKit::NSDraggingInfo>(m_Info);
        auto* view = AppKit::NSObjectCast<AppKit::NSView>(m_View);
        if (info == nullptr || view == nullptr)
            return Core::C2DPoint(0, 0);
        // The dragging location is in window coordinates, which is what a null view stands for in
        // this conversion; the result is then turned into the widget's coordinates.
        const AppKit::NSPoint local = view->convertPointFromView(info->draggingLocation(), nullptr);
        return OSXGUIUtils::FromNativePoint(view, local);
    }

    bool COSXDropMouseEvent::IsModifierKeyDown(int key) const
    {
        const auto* info = AppKit::NSObjectCast<AppKit::NSDraggingInfo>(m_Info);
        if (info == nullptr)
            return false;
        const AppKit::NSDragOperation mask = info->draggingSourceOperationMask();
        // The mask is compared as a whole, not bit by bit: Copy and Link offered together count as
        // no key held.
        switch (key)
        {
        case kModifierAlt:
            return mask == AppKit::NSDragOperationCopy;
        case kModifierCommand:
            return mask == AppKit::NSDragOperationGeneric;
        case kModifierControl:
            return mask == AppKit::NSDragOperationLink;
        default:
            return false;
        }
    }
} // namespace Pellam::GUI::Private
