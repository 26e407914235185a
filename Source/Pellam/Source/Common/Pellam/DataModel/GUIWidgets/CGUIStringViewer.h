#pragma once

#include "Pellam/DataModel/CStringViewer.h"
#include "Pellam/GUI/CLightWidget.h"
#include "Pellam/Graphics/CTextDrawer.h"

namespace Pellam::DataModel::GUIWidgets
{
    // Shows the text of a model string, following its changes; the string is connected by identifier later.
    class CGUIStringViewer : public GUI::CLightWidget
    {
    public:
        // The string is borrowed and may be null. transparent: no background is painted.
        explicit CGUIStringViewer(IConstCaptureString* string = nullptr, bool transparent = true);
        ~CGUIStringViewer() override;

        Graphics::I2DGraphics& GetGraphics() override { return m_Drawer; }
        using GUI::CLightWidget::GetGraphics;

        Controls::CStringViewer m_Viewer;
        Graphics::CTextDrawer m_Drawer{m_Viewer};
    };
} // namespace Pellam::DataModel::GUIWidgets
