#pragma once

#include "Pellam/Core/CColor.h"
#include "Pellam/DataModel/CCurveViewer.h"
#include "Pellam/GUI/OpenGL/C3DObjectBase.h"

namespace Pellam::DataModel::GUIWidgets
{
    // A curve through a 3-D view: two curves run over their input axes together give x and y, the mean of the two
    // inputs gives z; a translucent curtain hangs from the curve to the vertical line through the two curves'
    // default outputs. Interface thread.
    class C3DXYZCurves : public GUI::OpenGL::C3DObjectBase
    {
    public:
        static constexpr int kDefaultPositionsCount = 1024;
        // Points drawn at most by default, however many positions are asked for.
        static constexpr int kDefaultMaxPositionsCount = 65536;

        // Each curve may be null (bound later through the viewers).
        C3DXYZCurves(IConstCaptureCurve* xCurve, IConstCaptureCurve* yCurve);
        ~C3DXYZCurves() override;

        Controls::CCurveViewer& GetXCurveViewer() { return m_XCurveViewer; }
        Controls::CCurveViewer& GetYCurveViewer() { return m_YCurveViewer; }
        void SetColor(const Core::CColor& color);
        const Core::CColor& GetColor() const { return m_Color; }
        // Points along the curve; below 2 draws nothing.
        void SetPositionsCount(int count);
        int GetPositionsCount() const { return m_PositionsCount; }
        // A larger positions count draws this many points between the same ends; at least 2.
        void SetMaxPositionsCount(int count);
        int GetMaxPositionsCount() const { return m_MaxPositionsCount; }

    protected:
        void DrawContent() override;

    private:
        Controls::CCurveViewer m_XCurveViewer;
        Controls::CCurveViewer m_YCurveViewer;
        Core::CColor m_Color{0, 0, 0};
        int m_PositionsCount = kDefaultPositionsCount;
        int m_MaxPositionsCount = kDefaultMaxPositionsCount;
    };
} // namespace Pellam::DataModel::GUIWidgets
