#pragma once

#include "Pellam/Containers/I2WaysIterator.h"
#include "Pellam/DataModel/TIValue.h"
#include "Pellam/GUI/IWidgetBase.h"

namespace Pellam::GUI
{
    class CKeyboardTarget;
    class CMouseTarget;
    class IInputManager;
    class IKeyboardTarget;
    class IMouseTarget;
    class IWidget;

    // A widget without a native view. Light widgets form a tree whose top is hosted by one native widget, which
    // draws the tree through the top's recursive graphics and routes its input into the tree. A light widget's
    // position is relative to its parent's top-left corner; its size is the size of its graphics (the I2DSize
    // operations). The top of a tree sits at the host's origin. Interface thread.
    class ILightWidget : public virtual IWidgetBase
    {
    public:
        // The parent's host, else the host given to this widget; null when the tree is not hosted.
        virtual IWidget* GetHostWidget() const = 0;
        // The parent's input manager, else the one given to this widget.
        virtual IInputManager* GetInputManager() const = 0;
        // Makes this widget the top of a tree hosted by host (it leaves its parent).
        virtual void SetHost(IWidget* host, IInputManager* manager) = 0;
        // The top-left corner on screen; (0, 0) without host.
        virtual Core::C2DPoint GetScreenPosition() const = 0;
        // Raised when the shown state may have changed.
        virtual Core::IEventProvider& GetShownChangedEvent() = 0;
        // Raise the event here and in every descendant, depth first.
        virtual void NotifyShownChanged() = 0;
        virtual void NotifyPositionChanged() = 0;

        // Null for the top of a tree.
        virtual ILightWidget* GetParent() const = 0;
        // Moves the widget under parent (null: none), directly above sibling when given; ownership 1 lets the
        // parent delete it, 0 lends it.
        virtual void SetParent(ILightWidget* parent, int ownership, ILightWidget* sibling) = 0;
        // Inserts child directly above sibling, or on top when sibling is null or no child; a child already here
        // only takes the new ownership.
        virtual void AddChild(ILightWidget* child, int ownership, ILightWidget* sibling) = 0;
        // Returns the child's ownership (0 for a widget that is no child); the child is never deleted.
        virtual int RemoveChild(ILightWidget* child) = 0;
        // Owned children are deleted.
        virtual void RemoveAllChildren() = 0;
        // The children from the bottom (first) to the top (last); deleted by the caller.
        virtual Containers::I2WaysIterator<ILightWidget>* CreateChildrenIterator() = 0;

        // What paints the widget itself.
        virtual Graphics::I2DGraphics& GetGraphics() = 0;
        virtual const Graphics::I2DGraphics& GetGraphics() const = 0;
        // What paints the widget with its whole subtree.
        virtual Graphics::I2DGraphics& GetRecursiveGraphics() = 0;
        virtual const Graphics::I2DGraphics& GetRecursiveGraphics() const = 0;

        // Where the host routes the widget's input.
        virtual IKeyboardTarget& GetKeyboardTarget() = 0;
        virtual IMouseTarget& GetMouseTarget() = 0;

        // The first registered source (target) that offers a drag (takes drops) at the point, when the widget's own
        // hit test passes there; null otherwise.
        virtual IDragDropSource* FindDragSource(const Core::C2DPoint& point) = 0;
        virtual IDragDropTarget* FindDropTarget(const Core::C2DPoint& point) = 0;

        virtual Core::TIValue<IWidgetBase::EWidgetState>& GetWidgetState() = 0;

        // Keeps the painted subtree in an offscreen bitmap, repainted only after an invalidation.
        virtual void SetCacheEnabled(bool enabled) = 0;
        virtual bool IsCacheEnabled() const = 0;
        // The draw surface's compositing operator the subtree is painted with; 2 (over) is the normal mode.
        virtual void SetBlendMode(int mode) = 0;
        virtual int GetBlendMode() const = 0;

        // Raised after each invalidation that notifies, and with its rectangle in the widget's coordinates.
        virtual Core::IEventProvider& GetInvalidatedEvent() = 0;
        virtual Core::TIArgEventProvider<const Core::C2DRectangle&>& GetInvalidateRectEvent() = 0;

        // The targets a derived widget points at its keyboard and mouse controls.
        virtual CKeyboardTarget& GetKeyboardHandler() = 0;
        virtual CMouseTarget& GetMouseHandler() = 0;
    };

    // Whether widget is ancestor itself or lies below it; false for a null widget.
    inline bool IsInLightSubtree(const ILightWidget* widget, const ILightWidget* ancestor)
    {
        for (const ILightWidget* w = widget; w != nullptr; w = w->GetParent())
            if (w == ancestor)
                return true;
        return false;
    }
} // namespace Pellam::GUI
