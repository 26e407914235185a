#include "Pellam/Core/CEventProvider.h"
#include "Pellam/Core/TArgEventProvider.h"
#include "Pellam/GUI/OSX/CWidget.h"
#include "Pellam/Graphics/CairoDrawSurface.h"
#include "Pellam/Graphics/I2DGraphics.h"
#include "Pellam/Graphics/IDrawSurface.h"
#include "Platform/AppKit/NSView.h"
#include "Platform/AppKit/NSWindow.h"
#include "Platform/AppKit/Testing/AppKitTesting.h"
#include "Platform/Foundation/NSAutoreleasePool.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <memory>
#include <vector>

// One 32 by 32 invalidation among 400 native widgets of 14 by 14 through the display cycle (the widget marks its
// view, a pass of the run loop redraws what is marked, each widget's drawRect: draws its graphics on a surface over
// the backing store), beside the same 400 graphics drawn on a cairo surface clipped alike: what the widgets and the
// cycle cost over the drawing they do.
namespace DisplayCycleBenchmark
{
    namespace AppKit = Pellam::Platform::AppKit;
    namespace GUI = Pellam::GUI;
    namespace Core = Pellam::Core;
    namespace Graphics = Pellam::Graphics;

    constexpr int kColumns = 20;
    constexpr int kRows = 20;
    constexpr int kCell = 16;
    constexpr int kWidgetSize = kCell - 2;
    const Core::C2DRectangle kInvalidated(Core::C2DPoint(100, 100), Core::C2DSize(32, 32));

    // Fills its size in one colour.
    class CFilledGraphics : public virtual Graphics::I2DGraphics
    {
    public:
        void Draw(Graphics::IDrawSurface& surface) const override
        {
            surface.GetSource().SetRGB(0.2, 0.3, 0.4);
            surface.GetPath().Clear();
            surface.GetPath().Rectangle(0, 0, kWidgetSize, kWidgetSize);
            surface.FillPath();
        }
        bool HitTest(const Core::C2DPoint&) const override { return true; }
        bool SetOpacity(double) override { return false; }
        Core::C2DSize GetSize() const override { return Core::C2DSize(kWidgetSize, kWidgetSize); }
        Core::IEventProvider& GetSizeChangedEvent() override { return m_SizeChanged; }
        void SetSize(const Core::C2DSize&) override {}
        Core::TIArgEventProvider<const Core::C2DRectangle&>& GetRedrawEvent() override { return m_Redraw; }
        bool IsTransparent() const override { return false; }

    private:
        Core::CEventProvider m_SizeChanged;
        Core::TArgEventProvider<const Core::C2DRectangle&> m_Redraw;
    };

    class CFilledWidget : public GUI::CWidget
    {
    public:
        bool CreateNative(GUI::IWidget& parent) override { return CreateNativeView(parent); }
        Graphics::I2DGraphics* GetGraphics() const override { return &m_Graphics; }

    private:
        mutable CFilledGraphics m_Graphics;
    };

    // A plain widget over the whole content, holding the others.
    class CPlainWidget : public GUI::CWidget
    {
    public:
        bool CreateNative(GUI::IWidget& parent) override { return CreateNativeView(parent); }
    };

    void BM_WidgetDisplayCycle(benchmark::State& state)
    {
        const Pellam::Platform::ObjC::CAutoreleaseScope pool;
        AppKit::NSWindow* window =
            AppKit::NSWindow::Create(AppKit::NSMakeRect(0, 0, kColumns * kCell, kRows * kCell), 0);
        window->setReleasedWhenClosed(Pellam::Platform::ObjC::NO);
        window->orderFront(nullptr);
        CPlainWidget root;
        root.SetSize(Core::C2DSize(kColumns * kCell, kRows * kCell));
        root.CreateNativeView(window->contentView());
        std::vector<std::unique_ptr<CFilledWidget>> widgets;
        for (int row = 0; row < kRows; ++row)
            for (int column = 0; column < kColumns; ++column)
            {
                auto widget = std::make_unique<CFilledWidget>();
                widget->SetPosition(Core::C2DPoint(column * kCell, row * kCell));
                widget->SetSize(Core::C2DSize(kWidgetSize, kWidgetSize));
                widget->CreateInWidget(root);
                widgets.push_back(std::move(widget));
            }
        AppKit::Testing::ProcessEvents();
        for (auto _ : state)
        {
            root.InvalidateRect(kInvalidated);
            AppKit::Testing::ProcessEvents();
        }
        widgets.clear();
        root.DestroySystemObject();
        window->close();
        window->release();
    }
    BENCHMARK(BM_WidgetDisplayCycle);

    void BM_GraphicsBaseline(benchmark::State& state)
    {
        cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kColumns * kCell, kRows * kCell);
        cairo_t* cairo = cairo_create(image);
        Graphics::CairoDrawSurface surface(cairo);
        cairo_destroy(cairo);
        const std::vector<CFilledGraphics> graphics(kColumns * kRows);
        for (auto _ : state)
        {
            surface.SaveState();
            surface.GetPath().Clear();
            surface.GetPath().Rectangle(kInvalidated.origin.x, kInvalidated.origin.y, kInvalidated.size.width,
                                        kInvalidated.size.height);
            surface.ClipWithPath();
            for (int index = 0; index < kColumns * kRows; ++index)
            {
                surface.SaveState();
                surface.GetTransform().Translate((index % kColumns) * kCell, (index / kColumns) * kCell);
                graphics[static_cast<std::size_t>(index)].Draw(surface);
                surface.RestoreState();
            }
            surface.RestoreState();
        }
        cairo_surface_destroy(image);
    }
    BENCHMARK(BM_GraphicsBaseline);
} // namespace DisplayCycleBenchmark
