#include "Pellam/DataModel/GUIWidgets/CGUIGrid.h"

namespace Pellam::DataModel::GUIWidgets
{
    CGUIGrid::CGUIGrid(const Objects::IConstParamInfo* xInfo, const Objects::IConstParamInfo* yInfo)
        : m_XConfig(xInfo), m_YConfig(yInfo), m_Graphics(m_XConfig, m_YConfig)
    {
        ConnectGraphics();
        SetMouseSensitive(false);
    }

    CGUIGrid::~CGUIGrid()
    {
        DisconnectGraphics();
    }

    CGUIImageGroupBox::CGUIImageGroupBox()
    {
        ConnectGraphics();
        SetMouseSensitive(false);
    }

    CGUIImageGroupBox::~CGUIImageGroupBox()
    {
        DisconnectGraphics();
    }
} // namespace Pellam::DataModel::GUIWidgets
