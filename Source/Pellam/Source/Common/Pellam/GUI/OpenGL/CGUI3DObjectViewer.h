#pragma once

#include "Pellam/Core/TCommand.h"
#include "Pellam/GUI/OpenGL/COpenGLWidget.h"
#include "Pellam/GUI/OpenGL/I3DObject.h"

namespace Pellam::GUI::OpenGL
{
    // The OpenGL view of one 3-D object (in skins the group of what the view's element declares): draws it as its
    // scene while it is visible and redraws whenever the object reports a change. Interface thread.
    class CGUI3DObjectViewer : public COpenGLWidget
    {
    public:
        // Takes ownership of object (may be null: an empty scene).
        explicit CGUI3DObjectViewer(I3DObject* object);
        ~CGUI3DObjectViewer() override;
        CGUI3DObjectViewer(const CGUI3DObjectViewer&) = delete;
        CGUI3DObjectViewer& operator=(const CGUI3DObjectViewer&) = delete;

        I3DObject* GetObject() const { return m_Object; }

    protected:
        void DrawScene() override;

    private:
        void Redraw() { Invalidate(); }

        I3DObject* m_Object;
        Core::TCommand<CGUI3DObjectViewer> m_RedrawCommand{this, &CGUI3DObjectViewer::Redraw};
    };
} // namespace Pellam::GUI::OpenGL
