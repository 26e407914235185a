#pragma once

#include "Pellam/DataModel/CParamViewerConfig.h"
#include "Pellam/DataModel/GUIWidgets/CGridGraphics.h"
#include "Pellam/DataModel/GUIWidgets/CImageGroupBoxGraphics.h"
#include "Pellam/GUI/CLightWidget.h"

namespace Pellam::DataModel::GUIWidgets
{
    // A grid on the positions of two parameter descriptions, each through an axis configuration of its own. Not
    // mouse-sensitive: clicks reach what lies below.
    class CGUIGrid : public GUI::CLightWidget
    {
    public:
        CGUIGrid(const Objects::IConstParamInfo* xInfo = nullptr, const Objects::IConstParamInfo* yInfo = nullptr);
        ~CGUIGrid() override;

        Graphics::I2DGraphics& GetGraphics() override { return m_Graphics; }
        using CLightWidget::GetGraphics;
        Controls::CParamViewerConfig& GetXConfig() { return m_XConfig; }
        Controls::CParamViewerConfig& GetYConfig() { return m_YConfig; }
        CGridGraphics& GetGridGraphics() { return m_Graphics; }

    private:
        Controls::CParamViewerConfig m_XConfig;
        Controls::CParamViewerConfig m_YConfig;
        CGridGraphics m_Graphics;
    };

    // A frame of nine images that grows with the widget. Not mouse-sensitive.
    class CGUIImageGroupBox : public GUI::CLightWidget
    {
    public:
        CGUIImageGroupBox();
        ~CGUIImageGroupBox() override;

        Graphics::I2DGraphics& GetGraphics() override { return m_Graphics; }
        using CLightWidget::GetGraphics;
        CImageGroupBoxGraphics& GetGroupBoxGraphics() { return m_Graphics; }

    private:
        CImageGroupBoxGraphics m_Graphics;
    };
} // namespace Pellam::DataModel::GUIWidgets
