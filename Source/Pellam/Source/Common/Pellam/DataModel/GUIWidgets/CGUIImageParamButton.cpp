#include "Pellam/DataModel/GUIWidgets/CGUIImageParamButton.h"

namespace Pellam::DataModel::GUIWidgets
{
    CGUIImageParamButton::CGUIImageParamButton(ICaptureParam* param)
        : m_Control(param), m_UserControl(nullptr, nullptr, this, &m_Control, &m_State)
    {
        GetMouseHandler().SetNextTarget(&m_UserControl);
        GetKeyboardHandler().SetNextTarget(&m_UserControl);
        SetAutoFocus(true);
        ConnectGraphics();
    }

    CGUIImageParamButton::~CGUIImageParamButton()
    {
        DisconnectGraphics();
        GetMouseHandler().SetNextTarget(nullptr);
        GetKeyboardHandler().SetNextTarget(nullptr);
    }
} // namespace Pellam::DataModel::GUIWidgets
