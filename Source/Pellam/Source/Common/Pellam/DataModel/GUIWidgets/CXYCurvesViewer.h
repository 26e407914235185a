#pragma once

#include "Pellam/DataModel/CCurveViewer.h"
#include "Pellam/DataModel/GUIWidgets/CXYCurvesGraphics.h"
#include "Pellam/GUI/CLightWidget.h"

namespace Pellam::DataModel::GUIWidgets
{
    // Plots two curves of the data model against each other. Not mouse-sensitive: clicks reach what lies below.
    class CXYCurvesViewer : public GUI::CLightWidget
    {
    public:
        CXYCurvesViewer(IConstCaptureCurve* xCurve = nullptr, IConstCaptureCurve* yCurve = nullptr);
        ~CXYCurvesViewer() override;

        Graphics::I2DGraphics& GetGraphics() override { return m_Graphics; }
        using CLightWidget::GetGraphics;
        Controls::CCurveViewer& GetXCurveViewer() { return m_XViewer; }
        Controls::CCurveViewer& GetYCurveViewer() { return m_YViewer; }
        CXYCurvesGraphics& GetXYGraphics() { return m_Graphics; }

    private:
        Controls::CCurveViewer m_XViewer;
        Controls::CCurveViewer m_YViewer;
        CXYCurvesGraphics m_Graphics;
    };
} // namespace Pellam::DataModel::GUIWidgets
