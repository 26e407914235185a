#pragma once

#include "Pellam/Core/IEventProvider.h"

namespace Pellam::GUI::OpenGL
{
    // A node of a 3-D scene, drawn with OpenGL while its viewer's context is current and the viewer's transform is
    // set. Each node is translated by its position, draws its own content and its visible children, and reports any
    // change of itself or of its children through its changed event. Interface thread.
    class I3DObject
    {
    public:
        virtual void SetVisible(bool visible) = 0;
        virtual bool IsVisible() const = 0;
        // 0 to 1: the alpha of the node's own colours; not passed on to its children.
        virtual void SetOpacity(float opacity) = 0;
        virtual float GetOpacity() const = 0;
        virtual void SetPosition(float x, float y, float z) = 0;
        // The node's own visibility is tested by whoever draws it.
        virtual void Draw() = 0;
        // Takes ownership of child; it goes in front of before, or at the end when before is null or not a child.
        virtual void AddChild(I3DObject* child, I3DObject* before) = 0;
        virtual Core::IEventProvider& GetChangedEvent() = 0;
        // Deletes the children.
        virtual ~I3DObject() = default;
    };
} // namespace Pellam::GUI::OpenGL
