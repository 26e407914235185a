// Properties of widgets, windows and layout cells seen as model values through the value wrappers, with the
// toolkit's own accessors as skins publish them.

#include "Fixtures/LightWidgetFixtures.h"
#include "Fixtures/TestObjects.h"

#include "Pellam/Core/Align.h"
#include "Pellam/DataModel/CParamInfo.h"
#include "Pellam/DataModel/CStringInfo.h"
#include "Pellam/DataModel/TCaptureValueSubStructWrapper.h"
#include "Pellam/DataModel/TCaptureValueWrapper.h"
#include "Pellam/GUI/CDragDropSourceBase.h"
#include "Pellam/GUI/CDragDropTargetBase.h"
#include "Pellam/GUI/CLightWidgetLayoutCell.h"
#include "Pellam/Layout/CGroupLayoutCell.h"

#include <gtest/gtest.h>

#include <limits>

namespace ToolkitValueWrappersTest
{
    using namespace LightWidgetFixtures;
    using DataModel::TCaptureValueSubStructWrapper;
    using DataModel::TCaptureValueWrapper;
    using DataModel::TConstCaptureValueSubStructWrapper;
    using DataModel::TConstCaptureValueWrapper;
    using DataModel::Objects::CParamInfo;
    using DataModel::Objects::CStringInfo;
    using DataModel::Objects::IConstParamInfo;
    using DataModel::Objects::IConstStringInfo;
    using Layout::CGroupLayoutCell;
    using Layout::CLayoutOptions;
    using Layout::ELayoutType;
    using Layout::IGroupLayoutCell;
    using Layout::ILayoutCell;
    using Layout::ILayoutOptions;

    // Shows a getter and setter pair as a numeric parameter. Values cross the wrapper as double
    // whatever TGet is, so the tests below also pin down the conversion to each property type.
    // TSet is separate for setters whose argument type differs from what the getter returns.
    template <class Object, class TGet, class TSet = TGet>
    using TParam = TCaptureValueWrapper<Object, IConstParamInfo, CParamInfo, TGet, TSet>;
    // Takes a getter and no setter, so the property can be read and watched but not written.
    template <class Object, class TGet>
    using TConstParam = TConstCaptureValueWrapper<Object, IConstParamInfo, CParamInfo, TGet>;
    // Addresses one member of a property whose type is a struct. It needs four accessors because a
    // write has to fetch the whole struct, change the one member and hand the struct back to the
    // object's setter.
    template <class Object, class Struct>
    using TMember = TCaptureValueSubStructWrapper<Object, IConstParamInfo, CParamInfo, Struct>;

    struct CCounter
    {
        void Count() { ++m_Count; }
        int m_Count = 0;
    };

    TEST(ToolkitValueWrappers, OpacityFocusAndHoverOfAWidget)
    {
        FakeSystemSide::Reset();
        CTestLightWidget widget(C2DSize(40, 20));
        TParam<GUI::IObject, float> opacity(&widget, &GUI::IObject::GetOpacity, &GUI::IObject::SetOpacity,
                                            &widget.GetOpacityChangedEvent());
        CCounter changes;
        Core::TCommand<CCounter> count(&changes, &CCounter::Count);
        opacity.GetValueChangedEvent().AddListener(count);

        opacity.SetValue(0.3);
        EXPECT_EQ(widget.GetOpacity(), 0.3f);
        // 0.3 has no exact float form, so the round trip returns the float widened to double,
        // about 0.3000000119, and a comparison with plain 0.3 would fail.
        EXPECT_EQ(opacity.GetValue(), static_cast<double>(0.3f));
        opacity.SetValue(std::numeric_limits<double>::quiet_NaN());
        // Had the NaN been stored, this call would be a real change and the counter would go past
        // 1.
        opacity.SetValue(0.3);
        EXPECT_EQ(widget.GetOpacity(), 0.3f) << "the widget refuses NaN and ignores the value it holds";
        EXPECT_EQ(changes.m_Count, 1) << "the widget's own event, raised once by the one change";
        // The command is declared after the widget and is destroyed first, so it is taken off the
        // event while both still exist.
        opacity.GetValueChangedEvent().RemoveListener(count);

        TParam<GUI::IObject, bool> focus(&widget, &GUI::IObject::HasFocus, &GUI::IObject::SetFocus,
                                         &widget.GetFocusChangedEvent());
        // Flags read as 0.0 for false and 1.0 for true.
        EXPECT_EQ(focus.GetValue(), 0.0);
        TConstParam<GUI::IWidgetBase, bool> mouseOver(&widget, &GUI::IWidgetBase::IsMouseOver,
                                                      &widget.GetMouseOverChangedEvent());
        EXPECT_EQ(mouseOver.GetValue(), 0.0);
        FakeSystemSide::Reset();
    }

    TEST(ToolkitValueWrappers, TheTitleOfAWindowIsAWritableString)
    {
        FakeSystemSide::Reset();
        Tests::TestObjects::CTestWindow window;
        TCaptureValueWrapper<GUI::IWindow, IConstStringInfo, CStringInfo, const char*> title(
            &window, &GUI::IWindow::GetTitle, &GUI::IWindow::SetTitle);
        title.SetValue("Mixer");
        EXPECT_STREQ(window.GetTitle(), "Mixer");
        EXPECT_STREQ(title.GetValue(), "Mixer");

        // With no object bound there is nothing to call the getter on; a read must still return a
        // usable string and not a null pointer.
        TCaptureValueWrapper<GUI::IWindow, IConstStringInfo, CStringInfo, const char*> noWindow(
            nullptr, &GUI::IWindow::GetTitle, &GUI::IWindow::SetTitle);
        EXPECT_STREQ(noWindow.GetValue(), "");
        FakeSystemSide::Reset();
    }

    // A column of 200 x 100 with one 40 x 20 light widget's cell, as a skin's layout element makes them.
    class LayoutCellWrappers : public ::testing::Test
    {
    protected:
        LayoutCellWrappers()
        {
            FakeSystemSide::Reset();
            // The root hands out the options that go with this cell. The fixture keeps only the
            // raw pointer and does not delete it.
            m_Options = m_Root.AddCell(&m_Cell, CLayoutOptions(), 0);
            m_Root.SetLayoutEnabled(true, true);
        }
        ~LayoutCellWrappers() override
        {
            // The cell is declared after the root and is destroyed before it, so it is taken out
            // here and the root is not left pointing at a dead cell.
            m_Root.RemoveCell(&m_Cell, false);
            FakeSystemSide::Reset();
        }

        // The cell is built from a reference to this widget, so the widget must stay declared
        // above it: constructed earlier, destroyed later.
        CTestLightWidget m_Widget{C2DSize(40, 20)};
        CGroupLayoutCell m_Root{C2DSize(200, 100), 0, 0, 0, ELayoutType::Column};
        GUI::CLightWidgetLayoutCell m_Cell{m_Widget, 0, 0, 0, ELayoutType::Column};
        ILayoutOptions* m_Options = nullptr;
    };

    TEST_F(LayoutCellWrappers, SizesAndOffsetsByOneMember)
    {
        TMember<ILayoutCell, C2DSize> minWidth(&m_Cell, &ILayoutCell::GetMinSize, &C2DSize::GetWidth,
                                               &ILayoutCell::SetMinSize, &C2DSize::SetWidth);
        // The fraction is cut off, so 60.9 becomes 60 and not 61. The new minimum is wider than
        // the widget's 40, which makes the layout stretch it to 60.
        minWidth.SetValue(60.9);
        EXPECT_EQ(m_Cell.GetMinSize().width, 60);
        EXPECT_EQ(m_Widget.GetSize().width, 60) << "the layout ran again";

        // The size getter is declared by a virtual base of the cell's interface.
        TMember<ILayoutCell, C2DSize> height(&m_Cell, &Core::IConst2DSize::GetSize, &C2DSize::GetHeight,
                                             &Core::I2DSize::SetSize, &C2DSize::SetHeight);
        // Still the widget's original height: writing the minimum width did not disturb the other
        // dimension.
        EXPECT_EQ(height.GetValue(), 20.0);

        TMember<ILayoutCell, C2DVector> dx(&m_Cell, &ILayoutCell::GetOffset, &C2DVector::GetDX,
                                           &ILayoutCell::SetOffset, &C2DVector::SetDX);
        // Truncation goes toward zero: -7.5 becomes -7, where rounding down would give -8. The
        // vertical part keeps its 0 because only one member is replaced.
        dx.SetValue(-7.5);
        EXPECT_EQ(m_Cell.GetOffset(), C2DVector(-7, 0));

        TConstCaptureValueSubStructWrapper<ILayoutCell, IConstParamInfo, CParamInfo, C2DPoint> y(
            &m_Cell, &ILayoutCell::GetPosition, &C2DPoint::GetY, &m_Cell.GetPositionChangedEvent());
        // Compared with the cell's own answer and not a fixed number, so the check does not depend
        // on where the column places the cell.
        EXPECT_EQ(y.GetValue(), static_cast<double>(m_Cell.GetPosition().y));
    }

    TEST_F(LayoutCellWrappers, GroupSettingsAlignmentsAndFlags)
    {
        TParam<IGroupLayoutCell, int> hMargin(&m_Root, &IGroupLayoutCell::GetHMargin, &IGroupLayoutCell::SetHMargin);
        // Cut to 4, not rounded to 5, by the same conversion as the sizes.
        hMargin.SetValue(4.9);
        EXPECT_EQ(m_Root.GetHMargin(), 4);

        // Enum properties travel as their underlying number, so 2.0 goes in and 2.0 comes back.
        TParam<IGroupLayoutCell, Core::Align::EHAlign> hAlign(&m_Root, &IGroupLayoutCell::GetInternalHAlign,
                                                              &IGroupLayoutCell::SetInternalHAlign);
        hAlign.SetValue(2.0);
        EXPECT_EQ(hAlign.GetValue(), 2.0);

        TParam<CGroupLayoutCell, ELayoutType> type(&m_Root, &CGroupLayoutCell::GetLayoutType,
                                                   &CGroupLayoutCell::SetLayoutType);
        // An enum is truncated like an int: 2.7 gives 2, which is LayerStack, where rounding would
        // give 3.
        type.SetValue(2.7);
        EXPECT_EQ(m_Root.GetLayoutType(), ELayoutType::LayerStack);
        TParam<CGroupLayoutCell, bool> reflow(&m_Root, &CGroupLayoutCell::GetReflow, &CGroupLayoutCell::SetReflow);
        // The conversion to bool compares with zero and does not pass through an integer: 0.5
        // gives true, although cutting it to an int first would give false.
        reflow.SetValue(0.5);
        EXPECT_TRUE(m_Root.GetReflow());

        TParam<ILayoutOptions, float> flex(m_Options, &ILayoutOptions::GetFlex, &ILayoutOptions::SetFlex);
        // 1.5 is exact in a float, so this comparison needs none of the care that 0.3 does.
        flex.SetValue(1.5);
        EXPECT_EQ(m_Options->GetFlex(), 1.5f);

        TParam<ILayoutCell, bool> display(&m_Cell, &ILayoutCell::IsDisplayed, &ILayoutCell::SetDisplayed);
        // The accessors here are members of a base class of the wrapped type, which the wrapper
        // has to accept.
        TParam<GUI::CLightWidgetLayoutCell, bool> visible(&m_Cell, &GUI::CObjectLayoutCell::IsShown,
                                                          &GUI::CObjectLayoutCell::SetShown);
        visible.SetValue(0.0);
        EXPECT_FALSE(m_Cell.IsShown());
        EXPECT_EQ(display.GetValue(), 1.0) << "hiding the widget keeps the cell displayed";
        // The property is a double already, so the value passes through without any conversion.
        TParam<ILayoutCell, double> scaling(&m_Cell, &ILayoutCell::GetScale, &ILayoutCell::SetScale);
        scaling.SetValue(2.0);
        EXPECT_EQ(m_Cell.GetScale(), 2.0);
    }

    TEST(ToolkitValueWrappers, DragAndDropStatesAreReadOnly)
    {
        GUI::CDragDropSourceBase source;
        GUI::CDragDropTargetBase target;
        // No event is passed for this one; the wrapper can be built without it and still be read.
        TConstParam<GUI::CDragDropSourceBase, bool> dragging(&source, &GUI::CDragDropSourceBase::IsDragging);
        TConstParam<GUI::CDragDropSourceBase, GUI::DragDropOperation> operation(
            &source, &GUI::CDragDropSourceBase::GetOperation, &source.GetOperationChangedEvent());
        TConstParam<GUI::CDragDropTargetBase, bool> dropping(&target, &GUI::CDragDropTargetBase::IsDragOver,
                                                             &target.GetDragOverChangedEvent());
        EXPECT_EQ(dragging.GetValue(), 0.0);
        // The operation is an enum, yet before any drag it reads as plain zero, just like the two
        // flags.
        EXPECT_EQ(operation.GetValue(), 0.0);
        EXPECT_EQ(dropping.GetValue(), 0.0);
    }
} // namespace ToolkitValueWrappersTest
