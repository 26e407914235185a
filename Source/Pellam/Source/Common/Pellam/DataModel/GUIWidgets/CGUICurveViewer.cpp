#include "Pellam/DataModel/GUIWidgets/CGUICurveViewer.h"

namespace Pellam::DataModel::GUIWidgets
{
    CGUICurveViewer::CGUICurveViewer(IConstCaptureCurve* curve) : m_Viewer(curve), m_Graphics(m_Viewer)
    {
        ConnectGraphics();
        SetMouseSensitive(false);
    }

    CGUICurveViewer::~CGUICurveViewer()
    {
        DisconnectGraphics();
    }

    CGUICurveGridViewer::CGUICurveGridViewer(IConstCaptureCurve* curve)
        : m_Viewer(curve), m_Graphics(m_Viewer.GetXConfig(), m_Viewer.GetYConfig())
    {
        ConnectGraphics();
        SetMouseSensitive(false);
    }

    CGUICurveGridViewer::~CGUICurveGridViewer()
    {
        DisconnectGraphics();
    }
} // namespace Pellam::DataModel::GUIWidgets
