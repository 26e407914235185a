#include "Pellam/GUI/CWidgetLayoutCell.h"

#include "Pellam/Core/IntegerConversions.h"

namespace Pellam::GUI
{
    void CWidgetLayoutCell::OnMeasured()
    {
        const double scale = GetAbsoluteScale();
        const Core::C2DRectangle client = m_Widget.GetClientRect();
        const Core::C2DSize widget = m_Widget.GetSize();
        const Core::C2DSize cell(Core::RoundToInt(m_Size.width * scale), Core::RoundToInt(m_Size.height * scale));
        const auto outside = [](int content, int whole, int clientSide, int clientOrigin) {
            return Core::SaturateToInt(static_cast<long long>(content) + whole - clientSide - clientOrigin);
        };
        const int width =
            IsAutoWidth() ? outside(cell.width, widget.width, client.size.width, client.origin.x) : cell.width;
        const int height =
            IsAutoHeight() ? outside(cell.height, widget.height, client.size.height, client.origin.y) : cell.height;
        SetSize(ToCellUnits(Core::C2DSize(width, height)));
    }
} // namespace Pellam::GUI
