/*
 * Checks that a generic window turns its own style flags into the right kind of native window. One
 * window object is created, examined and destroyed, then created again with other flags, so the
 * test also shows that it can be reused. The first round expects an ordinary window, the second a
 * panel.
 */
#include "Pellam/GUI/OSX/CGenericWindow.h"
#include "Pellam/GUI/OSXGUIUtils/CAutoreleasePool.h"
#include "Platform/AppKit/NSView.h"
#include "Platform/AppKit/NSWindow.h"
#include "Platform/AppKit/Testing/AppKitTesting.h"
#include "Platform/ObjC/Runtime.h"
#include "Platform/RunLoop/Clock.h"

#include <gtest/gtest.h>

namespace GenericWindowTest
{
    namespace AppKit = Pellam::Platform::AppKit;
    namespace ObjC = Pellam::Platform::ObjC;
    namespace Testing = Pellam::Platform::AppKit::Testing;
    namespace GUI = Pellam::GUI;

    // Resets the simulated AppKit on both sides of a test, so that no windows or state pass from
    // one to the next.
    class GenericWindowTest : public ::testing::Test
    {
    protected:
        void SetUp() override { Testing::Reset(); }
        void TearDown() override { Testing::Reset(); }

        Pellam::Platform::RunLoop::CVirtualClock m_Clock{1000000000};
        GUI::OSXGUIUtils::CAutoreleasePool m_Pool;
    };

    TEST_F(GenericWindowTest, MadeFromItsStyleFlags)
    {
        GUI::CGenericWindow window;
        EXPECT_EQ(window.GetStyleFlags(), 0u);
        // What a WINDOW element without attributes asks: close, minimise, zoom, system menu and title bar.
        window.SetStyleFlags(0x37);
        window.SetSize(Pellam::Core::C2DSize(120, 80));
        ASSERT_TRUE(window.CreateWithNativeParent(nullptr));
        auto* native = static_cast<AppKit::NSWindow*>(window.GetNativeHandle());
        // The native mask has its own bits: flags of 0x37 (55) come out as 1 + 2 + 4 + 8 = 15.
        EXPECT_EQ(native->styleMask(), 15u) << "titled, closable, minimisable, resizable";
        EXPECT_EQ(native->isKindOfClass(AppKit::NSPanel::ClassObject()), ObjC::NO);
        AppKit::NSView* zoom = native->standardWindowButton(AppKit::NSWindowZoomButton);
        ASSERT_NE(zoom, nullptr);
        EXPECT_NE(ObjC::Send<ObjC::BOOL>(zoom, ObjC::sel_registerName("isEnabled")), ObjC::NO) << "zoom kept";
        // The native window goes before the flags change, so that the next creation starts from
        // the new ones.
        window.DestroySystemObject();

        window.SetStyleFlags(0x40 | 0x20);
        ASSERT_TRUE(window.CreateWithNativeParent(nullptr));
        // Fetched again, because the old pointer belonged to the window just destroyed.
        native = static_cast<AppKit::NSWindow*>(window.GetNativeHandle());
        EXPECT_NE(native->isKindOfClass(AppKit::NSPanel::ClassObject()), ObjC::NO) << "floating: a utility panel";
        window.DestroySystemObject();
    }
} // namespace GenericWindowTest
