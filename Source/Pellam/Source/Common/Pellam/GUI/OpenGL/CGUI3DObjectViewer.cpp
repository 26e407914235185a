#include "Pellam/GUI/OpenGL/CGUI3DObjectViewer.h"

namespace Pellam::GUI::OpenGL
{
    CGUI3DObjectViewer::CGUI3DObjectViewer(I3DObject* object) : m_Object(object)
    {
        if (m_Object != nullptr)
            m_Object->GetChangedEvent().AddListener(m_RedrawCommand);
    }

    CGUI3DObjectViewer::~CGUI3DObjectViewer()
    {
        if (m_Object != nullptr)
        {
            m_Object->GetChangedEvent().RemoveListener(m_RedrawCommand);
            delete m_Object;
            m_Object = nullptr;
        }
    }

    void CGUI3DObjectViewer::DrawScene()
    {
        if (m_Object != nullptr && m_Object->IsVisible())
            m_Object->Draw();
    }
} // namespace Pellam::GUI::OpenGL
