#pragma once

#include "Pellam/Core/CEventProvider.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/GUI/OpenGL/I3DObject.h"

#include <vector>

namespace Pellam::GUI::OpenGL
{
    // The state every scene node shares: visibility, opacity, position, the changed event and the owned children,
    // whose changes climb through this node while it is visible. Derived nodes draw their own content.
    class C3DObjectBase : public I3DObject
    {
    public:
        C3DObjectBase(const C3DObjectBase&) = delete;
        C3DObjectBase& operator=(const C3DObjectBase&) = delete;
        ~C3DObjectBase() override;

        // Raises the changed event when the value changes, also when the node becomes hidden.
        void SetVisible(bool visible) override;
        bool IsVisible() const override { return m_Visible; }
        // Clamped to 0..1; a change is told only while the node is visible.
        void SetOpacity(float opacity) override;
        float GetOpacity() const override { return m_Opacity; }
        // Always told, visible or not.
        void SetPosition(float x, float y, float z) override;
        void Draw() override;
        void AddChild(I3DObject* child, I3DObject* before) override;
        Core::IEventProvider& GetChangedEvent() override { return m_ChangedEvent; }

    protected:
        C3DObjectBase() = default;

        // The node's own drawing, in its own coordinates.
        virtual void DrawContent() = 0;
        // Raises the changed event if the node is visible; setters of derived nodes call it.
        void OnChanged();
        // Runs OnChanged: what derived nodes listen to their sources with (not owned by them).
        Core::ICommand& GetChangeCommand() { return m_ChangeCommand; }

    private:
        Core::TCommand<C3DObjectBase> m_ChangeCommand{this, &C3DObjectBase::OnChanged};
        float m_Opacity = 1.0f;
        bool m_Visible = true;
        float m_Position[3] = {0, 0, 0};
        Core::CEventProvider m_ChangedEvent;
        std::vector<I3DObject*> m_Children;
    };

    // A group of nodes with nothing of its own to draw; a scene's root is one.
    class C3DCompositeObject : public C3DObjectBase
    {
    protected:
        void DrawContent() override {}
    };
} // namespace Pellam::GUI::OpenGL
