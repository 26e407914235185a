#pragma once

#include "Pellam/Core/TCommand.h"
#include "Pellam/GUI/ILightWidget.h"
#include "Pellam/GUI/OSX/CLightWidgetAdapter.h"
#include "Pellam/GUI/OSXGUIUtils/CAutoreleasePool.h"
#include "Platform/AppKit/NSEvent.h"
#include "Platform/AppKit/NSView.h"
#include "Platform/AppKit/NSWindow.h"
#include "Platform/AppKit/Testing/AppKitTesting.h"
#include "Platform/ObjC/Runtime.h"
#include "Platform/RunLoop/Clock.h"
#include "Support/RuntimeFaults.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One window on the headless windowing stand-in with one light widget in it, driven by input at points of the
// window: what the model-widget tests share. The light widget sits in a native widget that hosts its tree (its
// graphics paints the view, its input goes through the light widgets' own routing); this host is the one place to
// change when the tree moves into another kind of host.
namespace WidgetHostFixture
{
    namespace AppKit = Pellam::Platform::AppKit;
    namespace ObjC = Pellam::Platform::ObjC;
    namespace Testing = Pellam::Platform::AppKit::Testing;
    namespace GUI = Pellam::GUI;
    namespace Core = Pellam::Core;
    using Core::C2DPoint;
    using Core::C2DRectangle;
    using Core::C2DSize;

    // The native widget that hosts the light-widget tree: the light-widget adapter, borrowing the widget.
    class CLightTreeHost : public GUI::CLightWidgetAdapter
    {
    public:
        explicit CLightTreeHost(GUI::ILightWidget& root) : CLightWidgetAdapter(&root, 0) {}

        bool Create(ObjC::id parentView, const C2DRectangle& frame)
        {
            SetPosition(frame.origin);
            SetSize(frame.size);
            return CreateNativeView(parentView);
        }

        GUI::CLightWidgetInputManager& GetManager() { return GetInputManager(); }
    };

    // Counts the notifications of an event for its lifetime.
    class CCounter
    {
    public:
        explicit CCounter(Core::IEventProvider& provider) : m_Provider(provider) { m_Provider.AddListener(m_Command); }
        ~CCounter() { m_Provider.RemoveListener(m_Command); }
        CCounter(const CCounter&) = delete;
        CCounter& operator=(const CCounter&) = delete;

        int m_Count = 0;

    private:
        void Count() { ++m_Count; }

        Core::IEventProvider& m_Provider;
        Core::TCommand<CCounter> m_Command{this, &CCounter::Count};
    };

    // The modifier flags of the driver.
    inline constexpr unsigned long kShift = AppKit::NSEventModifierFlagShift;
    inline constexpr unsigned long kControl = AppKit::NSEventModifierFlagControl;
    inline constexpr unsigned long kOption = AppKit::NSEventModifierFlagOption;

    // A window of 300 x 200 points at (100, 200) on the screen, key and in front, on the virtual clock; the widget
    // under test goes in at a place of its content. Runtime faults fail the test.
    class CWidgetHostTest : public ::testing::Test
    {
    public:
        void SetUp() override { OpenWindow(1); }
        void TearDown() override
        {
            CloseWindow();
            Testing::Reset();
            EXPECT_TRUE(m_Faults.Take().empty());
        }

        // Reopens the window on a screen of that scale (1 or 2); the widget must be placed again.
        void OpenWindow(double scale)
        {
            CloseWindow();
            Testing::Reset();
            if (scale != 1)
                Testing::SetScreens({{AppKit::NSMakeRect(0, 0, 1440, 900), static_cast<AppKit::CGFloat>(scale)}});
            m_Window = AppKit::NSWindow::Create(AppKit::NSMakeRect(100, 200, 300, 200), 3);
            m_Window->setReleasedWhenClosed(ObjC::NO);
            m_Window->makeKeyAndOrderFront(nullptr);
        }
        void CloseWindow()
        {
            m_Host.reset();
            if (m_Window != nullptr)
            {
                m_Window->close();
                m_Window->release();
                m_Window = nullptr;
            }
        }

        // Takes the widget out of its host when it goes; made after the widget, so that it goes first.
        class CPlacement
        {
        public:
            explicit CPlacement(std::unique_ptr<CLightTreeHost>& host) : m_Host(host) {}
            ~CPlacement() { m_Host.reset(); }
            CPlacement(const CPlacement&) = delete;
            CPlacement& operator=(const CPlacement&) = delete;

        private:
            std::unique_ptr<CLightTreeHost>& m_Host;
        };

        // Hosts the widget at a place of the window's content, at its own size, until the placement goes.
        [[nodiscard]] std::unique_ptr<CPlacement> Place(GUI::ILightWidget& widget, const C2DPoint& origin)
        {
            m_Host = std::make_unique<CLightTreeHost>(widget);
            m_Origin = origin;
            EXPECT_TRUE(m_Host->Create(m_Window->contentView(), C2DRectangle(origin, widget.GetSize())));
            Testing::ProcessEvents();
            return std::make_unique<CPlacement>(m_Host);
        }

        // Input at points of the widget (its top-left corner is (0, 0)).
        AppKit::NSPoint At(double x, double y) const
        {
            return AppKit::NSPoint{static_cast<AppKit::CGFloat>(m_Origin.x + x),
                                   static_cast<AppKit::CGFloat>(m_Origin.y + y)};
        }
        // A press or a click starts a new click sequence: the clock moves on past the double-click interval first.
        void Down(double x, double y, int button = 0, unsigned long flags = 0)
        {
            m_Clock.Advance(1000);
            Testing::MouseDown(m_Window, At(x, y), button, flags);
        }
        void Up(double x, double y, int button = 0, unsigned long flags = 0)
        {
            Testing::MouseUp(m_Window, At(x, y), button, flags);
        }
        void Move(double x, double y, unsigned long flags = 0) { Testing::MouseMove(m_Window, At(x, y), flags); }
        void Click(double x, double y, int button = 0, unsigned long flags = 0)
        {
            m_Clock.Advance(1000);
            Testing::Click(m_Window, At(x, y), button, flags);
        }
        void DoubleClick(double x, double y, int button = 0)
        {
            Click(x, y, button);
            Testing::Click(m_Window, At(x, y), button);
        }

        // The window as the screen shows it, and one pixel of it at a point of the widget (in points) as
        // 0xAARRGGBB.
        std::uint32_t PixelAt(double x, double y)
        {
            Testing::ProcessEvents();
            cairo_surface_t* picture = Testing::ComposeWindow(m_Window);
            if (picture == nullptr)
                return 0;
            cairo_surface_flush(picture);
            const int width = cairo_image_surface_get_width(picture);
            const double scale = width / 300.0;
            // The title bar lies above the content.
            const int titleBar = cairo_image_surface_get_height(picture) - static_cast<int>(200 * scale + 0.5);
            const int px = static_cast<int>((m_Origin.x + x) * scale);
            const int py = titleBar + static_cast<int>((m_Origin.y + y) * scale);
            std::uint32_t pixel = 0;
            if (px >= 0 && py >= 0 && px < width && py < cairo_image_surface_get_height(picture))
            {
                const unsigned char* row =
                    cairo_image_surface_get_data(picture) + py * cairo_image_surface_get_stride(picture);
                pixel = reinterpret_cast<const std::uint32_t*>(row)[px];
            }
            cairo_surface_destroy(picture);
            return pixel;
        }

        Pellam::Platform::RunLoop::CVirtualClock m_Clock{1000000000};
        GUI::OSXGUIUtils::CAutoreleasePool m_Pool;
        PellamTest::CRuntimeFaultCapture m_Faults;
        AppKit::NSWindow* m_Window = nullptr;
        std::unique_ptr<CLightTreeHost> m_Host;
        C2DPoint m_Origin;
    };
} // namespace WidgetHostFixture
