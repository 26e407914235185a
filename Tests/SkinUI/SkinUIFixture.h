/*
 * Gives the skin tests something known to look at and a window to look at it in. The box factory
 * turns an element's attributes into a box of one flat colour, and the box draws over whatever
 * size the layout has set on it. The window fixture opens a window on a virtual clock, and a test
 * reads single pixels of the composed picture to see which box lies where. SetUp and TearDown must
 * enclose everything a skin does, because the captured runtime faults are checked at the very end
 * of TearDown.
 */
#pragma once

#include "Pellam/GUI/CustomWidgets/ICustomWidget.h"
#include "Pellam/GUI/OSXGUIUtils/CAutoreleasePool.h"
#include "Pellam/Serialization/IConstNamedAttributes.h"
#include "Pellam/Serialization/NamedAttributesUtils.h"
#include "Pellam/SkinUI/CGUISkinWidget.h"
#include "Platform/AppKit/NSView.h"
#include "Platform/AppKit/NSWindow.h"
#include "Platform/AppKit/Testing/AppKitTesting.h"
#include "Platform/CoreGraphics/CGContext.h"
#include "Platform/ObjC/Runtime.h"
#include "Platform/RunLoop/Clock.h"
#include "Support/RuntimeFaults.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// What the skin interface tests share: a custom widget that paints its element's "color" over its size, a window
// of the windowing stand-in on the virtual clock, and a skin widget to load skins into.
namespace SkinUIFixture
{
    namespace AE = Pellam::AppEngine;
    namespace AppKit = Pellam::Platform::AppKit;
    namespace ObjC = Pellam::Platform::ObjC;
    namespace Testing = Pellam::Platform::AppKit::Testing;
    namespace CG = Pellam::Platform::CoreGraphics;
    namespace Core = Pellam::Core;
    using Core::C2DPoint;
    using Core::C2DSize;
    using Texts = std::vector<std::string>;

    // Fills its whole size with one colour; hit everywhere; takes no input of its own.
    class CColorBox : public AE::ICustomWidget, public AE::ICustomWidgetView
    {
    public:
        CColorBox(double r, double g, double b) : m_Red(r), m_Green(g), m_Blue(b) {}

        Core::IMessageLog* SetMessageLog(Core::IMessageLog* log) override { return log; }
        bool Connect(const AE::IAppGuiConnect&) override { return true; }
        void Disconnect() override {}
        AE::ICustomWidgetView* GetView() override { return this; }
        // With neither a keyboard nor a mouse handler the box takes no events itself, so focus and
        // pointer tests see only what the surrounding skin widget does.
        AE::ICustomWidgetKeyboard* GetKeyboardHandler() override { return nullptr; }
        AE::ICustomWidgetMouse* GetMouseHandler() override { return nullptr; }

        // The box reports -1 for both sizes and draws with the width and height that the setters
        // stored, so the size comes from outside.
        int GetWidth() const override { return -1; }
        int GetHeight() const override { return -1; }
        void SetWidth(int width) override { m_Width = width; }
        void SetHeight(int height) override { m_Height = height; }
        void Draw(CG::CGContextRef context) override
        {
            // The colour parts run from 0 to 1 and alpha is fixed at 1, so any fading seen in a
            // pixel comes from the skin and not from the box.
            CG::CGContextSetRGBFillColor(context, m_Red, m_Green, m_Blue, 1);
            CG::CGContextFillRect(context, CG::CGRectMake(0, 0, m_Width, m_Height));
        }
        bool IsTransparent() const override { return false; }
        bool HitTest(int, int) const override { return true; }

        int m_Width = 0;
        int m_Height = 0;

    private:
        double m_Red, m_Green, m_Blue;
    };

    // "color" is "#RRGGBB"; "fail" makes no widget.
    class CColorBoxFactory : public AE::ICustomWidgetFactory
    {
    public:
        AE::ICustomWidget* CreateWidget(const Pellam::Containers::IConstNamedAttributes& attributes) const override
        {
            // Returns before the counter, so a refused box is not counted. The value does not
            // matter: fail="0" refuses as well.
            if (attributes.GetValue("fail") != nullptr)
                return nullptr;
            // Red stands in when the element has no "color".
            const Core::CColor c =
                Pellam::Containers::GetColorAttribute(attributes, "color", Core::CColor(255, 0, 0));
            ++m_Created;
            // Scales bytes to the 0 to 1 range of the drawing calls: 255 becomes 1.0 and 0 stays
            // 0. The caller receives a new object that the factory does not keep.
            return new CColorBox(c.r / 255.0, c.g / 255.0, c.b / 255.0);
        }

        // Mutable because CreateWidget is const. It is never reset, so it adds up over all passes
        // and loads of a test.
        mutable int m_Created = 0;
    };

    // The texts of the messages of the last load.
    inline Texts MessagesOf(AE::CGUISkinWidget& widget, int type = -1)
    {
        // The texts are copied into strings, so the result stays valid when a later load replaces
        // the log. A negative type lets every message through.
        Texts texts;
        for (const auto& message : widget.GetLastLoadMessages())
            if (type < 0 || message.m_Type == type)
                texts.emplace_back(message.m_Text.GetCString());
        return texts;
    }

    inline bool Contains(const Texts& texts, const std::string& text)
    {
        // Whole texts are compared, not parts of them, so a test has to give the complete message.
        for (const std::string& t : texts)
            if (t == text)
                return true;
        return false;
    }

    inline int CountOf(const Texts& texts, const std::string& text)
    {
        int count = 0;
        for (const std::string& t : texts)
            count += t == text ? 1 : 0;
        return count;
    }

    // A borderless window of 300 x 200 points, key and in front, on the virtual clock; runtime faults fail the test.
    class CSkinWindowTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            Testing::Reset();
            m_Window = AppKit::NSWindow::Create(AppKit::NSMakeRect(100, 200, 300, 200), 0);
            // Otherwise closing the window would release it, and the explicit release in TearDown
            // would be one too many.
            m_Window->setReleasedWhenClosed(ObjC::NO);
            m_Window->makeKeyAndOrderFront(nullptr);
        }
        void TearDown() override
        {
            m_Window->close();
            m_Window->release();
            Testing::Reset();
            // Comes after the window has gone, so faults raised by closing and releasing it count
            // too.
            EXPECT_TRUE(m_Faults.Take().empty());
        }

        AppKit::NSView* Content() const { return m_Window->contentView(); }
        AppKit::NSPoint At(double x, double y) const
        {
            return AppKit::NSPoint{static_cast<float>(x), static_cast<float>(y)};
        }
        // The colour of a point of the composed window, 0xRRGGBB.
        std::uint32_t PixelAt(int x, int y)
        {
            cairo_surface_t* picture = Testing::ComposeWindow(m_Window);
            // Masked pixels never use the top byte, so this value equals no colour and a missing
            // picture cannot pass for a white one.
            if (picture == nullptr)
                return 0xFFFFFFFFu;
            cairo_surface_flush(picture);
            const unsigned char* row =
                cairo_image_surface_get_data(picture) + y * cairo_image_surface_get_stride(picture);
            // Rows are found by the stride in bytes, since cairo may pad them, and only then is x
            // counted in whole 32-bit pixels. The mask drops the top byte and leaves red, green
            // and blue.
            const std::uint32_t pixel = reinterpret_cast<const std::uint32_t*>(row)[x] & 0xFFFFFFu;
            cairo_surface_destroy(picture);
            return pixel;
        }

        // Declared first and so destroyed last: the pool that follows it is emptied while the
        // virtual clock is still there.
        Pellam::Platform::RunLoop::CVirtualClock m_Clock{1000000000};
        Pellam::GUI::OSXGUIUtils::CAutoreleasePool m_Pool;
        PellamTest::CRuntimeFaultCapture m_Faults;
        AppKit::NSWindow* m_Window = nullptr;
    };
} // namespace SkinUIFixture
