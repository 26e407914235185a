#include "Pellam/GUI/OSX/OSXCoordinates.h"
#include "Pellam/GUI/OSXGUIUtils/CAutoreleasePool.h"
#include "Platform/AppKit/NSView.h"
#include "Platform/AppKit/NSWindow.h"
#include "Platform/ObjC/Runtime.h"

#include <gtest/gtest.h>

#include <limits>

namespace OSXCoordinatesTest
{
    namespace AppKit = Pellam::Platform::AppKit;
    namespace ObjC = Pellam::Platform::ObjC;
    namespace OSXGUIUtils = Pellam::GUI::OSXGUIUtils;
    using Pellam::Core::C2DPoint;
    using Pellam::Core::C2DRectangle;
    using Pellam::Core::C2DSize;

    ObjC::Class FlippedViewClass()
    {
        static const ObjC::Class cls = [] {
            ObjC::Class made =
                ObjC::objc_allocateClassPair(AppKit::NSView::ClassObject(), "OSXCoordinatesTestFlipped", 0);
            ObjC::AddMethod(
                made, ObjC::sel_registerName("isFlipped"),
                +[](ObjC::id, ObjC::SEL) -> ObjC::BOOL { return ObjC::YES; });
            ObjC::objc_registerClassPair(made);
            return made;
        }();
        return cls;
    }

    TEST(OSXCoordinates, FlipsRowsAgainstTheReferenceHeight)
    {
        const OSXGUIUtils::CAutoreleasePool pool;
        AppKit::NSView* plain = AppKit::NSView::Create(AppKit::NSMakeRect(0, 0, 50, 100));
        AppKit::NSView* flipped = AppKit::NSView::Create(AppKit::NSMakeRect(0, 0, 50, 100), FlippedViewClass());
        AppKit::NSView* empty = AppKit::NSView::Create(AppKit::NSMakeRect(0, 0, 50, 0));
        struct CCase
        {
            const char* m_Name;
            ObjC::id m_Reference;
            int m_Y;
            float m_NativeY;
            float m_NativeRectY;
        };
        const CCase cases[] = {
            {"unflipped", plain, 0, 99, 90},
            {"flipped", flipped, 0, 0, 0},
            {"nil", nullptr, 7, 7, 7},
            {"height 0", empty, 5, -5, -14},
        };
        for (const CCase& test : cases)
        {
            SCOPED_TRACE(test.m_Name);
            const AppKit::NSPoint native = OSXGUIUtils::ToNativePoint(test.m_Reference, C2DPoint(3, test.m_Y));
            EXPECT_EQ(native.x, 3);
            EXPECT_EQ(native.y, test.m_NativeY);
            EXPECT_EQ(OSXGUIUtils::FromNativePoint(test.m_Reference, native), C2DPoint(3, test.m_Y));
            const AppKit::NSRect rect = OSXGUIUtils::ToNativeRect(test.m_Reference, C2DRectangle(3, test.m_Y, 10, 10));
            EXPECT_EQ(rect.origin.y, test.m_NativeRectY);
            EXPECT_EQ(OSXGUIUtils::FromNativeRect(test.m_Reference, rect), C2DRectangle(3, test.m_Y, 10, 10));
        }
        // A window flips with its frame's height, as does an explicit height.
        AppKit::NSWindow* window = AppKit::NSWindow::Create(AppKit::NSMakeRect(0, 0, 10, 30), 0);
        EXPECT_EQ(OSXGUIUtils::ToNativePoint(window, C2DPoint(0, 0)).y, 29);
        EXPECT_EQ(OSXGUIUtils::ToNativePoint(900.0f, C2DPoint(100, 0)).y, 899);
        window->close();
        empty->release();
        flipped->release();
        plain->release();
    }

    TEST(OSXCoordinates, FloatsBecomeIntegersWithinRange)
    {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        EXPECT_EQ(OSXGUIUtils::FromNativeSize(AppKit::NSSize{10.4f, 10.6f}), C2DSize(10, 11));
        EXPECT_EQ(OSXGUIUtils::FromNativeRect(nullptr, AppKit::NSMakeRect(1.9f, -1.9f, 10.4f, 10.6f)),
                  C2DRectangle(1, -1, 10, 11));
        EXPECT_EQ(OSXGUIUtils::FromNativePoint(nullptr, AppKit::NSPoint{nan, 1e30f}),
                  C2DPoint(0, std::numeric_limits<int>::max()));
        EXPECT_EQ(OSXGUIUtils::FromNativePoint(100.0f, AppKit::NSPoint{-1e30f, nan}),
                  C2DPoint(std::numeric_limits<int>::min(), 99));
        EXPECT_EQ(OSXGUIUtils::RoundToInt(-0.4), 0);
        EXPECT_EQ(OSXGUIUtils::TruncateToInt(2.7), 2);
    }
} // namespace OSXCoordinatesTest
