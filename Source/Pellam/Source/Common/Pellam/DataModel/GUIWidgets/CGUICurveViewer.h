#pragma once

#include "Pellam/DataModel/CCurveViewer.h"
#include "Pellam/DataModel/GUIWidgets/CCurveGraphics.h"
#include "Pellam/DataModel/GUIWidgets/CGridGraphics.h"
#include "Pellam/GUI/CLightWidget.h"

namespace Pellam::DataModel::GUIWidgets
{
    // Draws a curve of the data model. Not mouse-sensitive: clicks reach what lies below.
    class CGUICurveViewer : public GUI::CLightWidget
    {
    public:
        explicit CGUICurveViewer(IConstCaptureCurve* curve = nullptr);
        ~CGUICurveViewer() override;

        Graphics::I2DGraphics& GetGraphics() override { return m_Graphics; }
        using CLightWidget::GetGraphics;
        Controls::CCurveViewer& GetCurveViewer() { return m_Viewer; }
        CCurveGraphics& GetCurveGraphics() { return m_Graphics; }

    private:
        Controls::CCurveViewer m_Viewer;
        CCurveGraphics m_Graphics;
    };

    // Draws a grid on the two axes of a curve, aligned with the curve graph of the same curve. Not
    // mouse-sensitive.
    class CGUICurveGridViewer : public GUI::CLightWidget
    {
    public:
        explicit CGUICurveGridViewer(IConstCaptureCurve* curve = nullptr);
        ~CGUICurveGridViewer() override;

        Graphics::I2DGraphics& GetGraphics() override { return m_Graphics; }
        using CLightWidget::GetGraphics;
        Controls::CCurveViewer& GetCurveViewer() { return m_Viewer; }
        CGridGraphics& GetGridGraphics() { return m_Graphics; }

    private:
        Controls::CCurveViewer m_Viewer;
        CGridGraphics m_Graphics;
    };
} // namespace Pellam::DataModel::GUIWidgets
