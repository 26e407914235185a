// The widgets that only display (rulers, grids, graphs, colour maps, group boxes) take no mouse: hosted in a window
// over a widget that does, a click at their place reaches the widget below through the light widgets' own routing.

#include "Fixtures/WidgetHostFixture.h"

#include "Pellam/DataModel/CParamInfo.h"
#include "Pellam/DataModel/EParamType.h"
#include "Pellam/DataModel/GUIWidgets/CGUIColorScaleViewer.h"
#include "Pellam/DataModel/GUIWidgets/CGUICurveOverTimeColorMap.h"
#include "Pellam/DataModel/GUIWidgets/CGUICurveViewer.h"
#include "Pellam/DataModel/GUIWidgets/CGUIGrid.h"
#include "Pellam/DataModel/GUIWidgets/CGUIRuler.h"
#include "Pellam/DataModel/GUIWidgets/CGUISurfaceColorMap.h"
#include "Pellam/DataModel/GUIWidgets/CXYCurvesViewer.h"
#include "Pellam/GUI/CMouseTarget.h"
#include "Pellam/GUI/LightWidgets/CGraphicsLightWidget.h"
#include "Pellam/Graphics/C2DGraphicsBase.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace DisplayWidgetsInputTest
{
    using namespace WidgetHostFixture;
    using namespace Pellam::DataModel::GUIWidgets;
    using Pellam::DataModel::eParamTypeReal;
    using Pellam::DataModel::Objects::CParamInfo;
    using Pellam::GUI::LightWidgets::CGraphicsLightWidget;

    // Counts the presses that reach it.
    class CPressCounter : public GUI::CMouseTarget
    {
    public:
        bool OnLeftButtonDown(const GUI::IMouseEvent&) override
        {
            ++m_Presses;
            return true;
        }

        int m_Presses = 0;
    };

    using DisplayWidgetsInputTest = CWidgetHostTest;

    // Each widget runs twice. Left insensitive, it must let the press through. Made sensitive, it
    // must keep the press, which shows that the widget really lay under the click: a click that
    // missed it would count one press in both runs.
    TEST_F(DisplayWidgetsInputTest, ClicksPassThroughToTheWidgetBelow)
    {
        // The factories below hand out the address of info, so it is declared ahead of them and
        // outlives each widget made in the loops.
        const CParamInfo info(eParamTypeReal, 0.0, 1.0, 0.5);
        struct Row
        {
            const char* name;
            // A factory and not a finished widget, because each row needs a new one for each of
            // its two passes.
            std::function<GUI::CLightWidget*()> make;
        };
        const Row rows[] = {
            {"ruler", [&] { return new CGUIRuler(&info); }},
            {"x scale", [] { return new CGUIXCurveRuler(); }},
            {"y scale", [] { return new CGUIYCurveRuler(); }},
            {"grid", [&] { return new CGUIGrid(&info, &info); }},
            {"group box", [] { return new CGUIImageGroupBox(); }},
            {"curve graph", [] { return new CGUICurveViewer(); }},
            {"curve grid", [] { return new CGUICurveGridViewer(); }},
            {"xy curves", [] { return new CXYCurvesViewer(); }},
            {"colour scale", [&] { return new CGUIColorScaleViewer(&info); }},
            {"surface map", [] { return new CGUISurfaceColorMap(); }},
            {"curve over time", [] { return new CGUICurveOverTimeColorMap(nullptr); }},
        };
        for (const Row& row : rows)
        {
            for (bool sensitive : {false, true})
            {
                // Declared before root, so that it outlives the tree, whose lower widget keeps a
                // pointer to it.
                CPressCounter counter;
                CGraphicsLightWidget root(new Pellam::Graphics::C2DEmptyGraphics(), 1);
                root.SetSize(C2DSize(200, 100));
                auto* below = new CGraphicsLightWidget(new Pellam::Graphics::CColorDrawer(Core::CColor(0, 0, 0), true), 1);
                // As large as root, so a click that the display lets go cannot fall beside it.
                below->SetSize(C2DSize(200, 100));
                below->GetMouseHandler().SetNextTarget(&counter);
                root.AddChild(below, 1, nullptr);
                GUI::CLightWidget* display = row.make();
                display->SetSize(C2DSize(100, 50));
                // The display covers x 20 to 120 and y 20 to 70 of root, so the click at (40, 40)
                // falls on its own point (20, 20).
                display->SetPosition(C2DPoint(20, 20));
                if (sensitive)
                    display->SetMouseSensitive(true);
                // Added after the lower widget, which puts it on top; in the other order the lower
                // widget would get the press in either run.
                root.AddChild(display, 1, nullptr);
                // Must stay a named variable: it takes the tree out of the window when it goes,
                // and it goes before root does.
                const auto placement = Place(root, C2DPoint(10, 10));
                Down(40, 40);
                Up(40, 40);
                if (!sensitive)
                {
                    EXPECT_EQ(counter.m_Presses, 1) << row.name << ": the click reaches the widget below";
                }
                else if (display->HitTest(C2DPoint(20, 20)))
                {
                    // Asked only of a widget whose hit test accepts its own point (20, 20), which
                    // is the click at (40, 40) less the position (20, 20). One that refuses the
                    // point has no claim to the click.
                    EXPECT_EQ(counter.m_Presses, 0) << row.name << ": made sensitive, it takes the click itself";
                }
            }
        }
    }
} // namespace DisplayWidgetsInputTest
