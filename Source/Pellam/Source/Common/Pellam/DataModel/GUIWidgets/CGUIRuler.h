#pragma once

#include "Pellam/DataModel/CCurveViewer.h"
#include "Pellam/DataModel/CParamViewerConfig.h"
#include "Pellam/DataModel/GUIWidgets/CGUIRulerGraphics.h"
#include "Pellam/GUI/CLightWidget.h"

namespace Pellam::DataModel::GUIWidgets
{
    // Labels the values of one parameter description through an axis configuration of its own. Not
    // mouse-sensitive: clicks reach what lies below.
    class CGUIRuler : public GUI::CLightWidget
    {
    public:
        explicit CGUIRuler(const Objects::IConstParamInfo* info = nullptr);
        ~CGUIRuler() override;

        Graphics::I2DGraphics& GetGraphics() override { return m_Graphics; }
        using CLightWidget::GetGraphics;
        Controls::CParamViewerConfig& GetConfig() { return m_Config; }
        CGUIRulerGraphics& GetRulerGraphics() { return m_Graphics; }

    private:
        Controls::CParamViewerConfig m_Config;
        CGUIRulerGraphics m_Graphics;
    };

    // Labels the x axis of a curve, horizontally.
    class CGUIXCurveRuler : public GUI::CLightWidget
    {
    public:
        explicit CGUIXCurveRuler(IConstCaptureCurve* curve = nullptr);
        ~CGUIXCurveRuler() override;

        Graphics::I2DGraphics& GetGraphics() override { return m_Graphics; }
        using CLightWidget::GetGraphics;
        Controls::CCurveViewer& GetCurveViewer() { return m_Viewer; }
        CGUIRulerGraphics& GetRulerGraphics() { return m_Graphics; }

    private:
        Controls::CCurveViewer m_Viewer;
        CGUIRulerGraphics m_Graphics;
    };

    // Labels the y axis of a curve, vertically.
    class CGUIYCurveRuler : public GUI::CLightWidget
    {
    public:
        explicit CGUIYCurveRuler(IConstCaptureCurve* curve = nullptr);
        ~CGUIYCurveRuler() override;

        Graphics::I2DGraphics& GetGraphics() override { return m_Graphics; }
        using CLightWidget::GetGraphics;
        Controls::CCurveViewer& GetCurveViewer() { return m_Viewer; }
        CGUIRulerGraphics& GetRulerGraphics() { return m_Graphics; }

    private:
        Controls::CCurveViewer m_Viewer;
        CGUIRulerGraphics m_Graphics;
    };
} // namespace Pellam::DataModel::GUIWidgets
