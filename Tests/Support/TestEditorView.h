#pragma once

#include "Platform/AppKit/NSColor.h"
#include "Platform/AppKit/NSEvent.h"
#include "Platform/AppKit/NSGraphicsContext.h"
#include "Platform/AppKit/NSView.h"
#include "Platform/AppKit/NSWindow.h"
#include "Platform/CoreGraphics/CGContext.h"
#include "Platform/HIToolbox/MacWindows.h"
#include "Platform/ObjC/Runtime.h"

#include <cstdint>
#include <cstdio>

// The editor of the hosting tests' own plug-ins, one for every format: a view of 300 x 200 points painting a
// checkerboard of 50-point squares in two colours (the first at the top left), which grows to 400 x 250 at the first
// key typed into it and tells its plug-in. A click makes it the first responder of its window. Editors of the older
// toolkit paint the same checkerboard into their window's port (PaintPort). Header only, so that each test bundle has
// the view class of its own (its name carries an address of the bundle).
namespace TestEditorView
{
    namespace AppKit = Pellam::Platform::AppKit;
    namespace ObjC = Pellam::Platform::ObjC;

    inline constexpr int kSquare = 50;
    inline constexpr int kWidth = 300;
    inline constexpr int kHeight = 200;
    inline constexpr int kGrownWidth = 400;
    inline constexpr int kGrownHeight = 250;

    // What the plug-in keeps for its view; the view points at it.
    struct CEditorState
    {
        // 0xRRGGBB: the top-left square's colour, then the other.
        std::uint32_t m_Colors[2] = {0x000000, 0xFFFFFF};
        int m_Keys = 0;
        int m_Draws = 0;
        // Called after a key made the view grow, with its new size.
        void (*m_OnResize)(void* context, int width, int height) = nullptr;
        void* m_Context = nullptr;
    };

    namespace Detail
    {
        constexpr char kStateVariable[] = "m_EditorState";

        inline CEditorState* StateOf(ObjC::id self)
        {
            void* state = nullptr;
            ObjC::object_getInstanceVariable(self, kStateVariable, &state);
            return static_cast<CEditorState*>(state);
        }

        inline void Fill(std::uint32_t color, AppKit::NSRect rect)
        {
            AppKit::NSColor::colorWithCalibratedRed(static_cast<float>((color >> 16) & 0xFF) / 255,
                                                    static_cast<float>((color >> 8) & 0xFF) / 255,
                                                    static_cast<float>(color & 0xFF) / 255, 1)
                ->setFill();
            AppKit::NSRectFill(rect);
        }

        inline void DrawRect(ObjC::id self, ObjC::SEL, AppKit::NSRect)
        {
            CEditorState* state = StateOf(self);
            if (state == nullptr)
                return;
            ++state->m_Draws;
            const AppKit::NSRect bounds = static_cast<AppKit::NSView*>(self)->bounds();
            for (int y = 0; y < static_cast<int>(bounds.size.height); y += kSquare)
                for (int x = 0; x < static_cast<int>(bounds.size.width); x += kSquare)
                    Fill(state->m_Colors[((x + y) / kSquare) % 2],
                         AppKit::NSMakeRect(static_cast<float>(x), static_cast<float>(y), kSquare, kSquare));
        }

        inline void KeyDown(ObjC::id self, ObjC::SEL, ObjC::id)
        {
            CEditorState* state = StateOf(self);
            if (state == nullptr)
                return;
            ++state->m_Keys;
            auto* view = static_cast<AppKit::NSView*>(self);
            view->setFrameSize(AppKit::NSSize{kGrownWidth, kGrownHeight});
            view->setNeedsDisplay(ObjC::YES);
            if (state->m_OnResize != nullptr)
                state->m_OnResize(state->m_Context, kGrownWidth, kGrownHeight);
        }

        inline void MouseDown(ObjC::id self, ObjC::SEL, ObjC::id)
        {
            auto* view = static_cast<AppKit::NSView*>(self);
            if (AppKit::NSWindow* window = view->window())
                window->makeFirstResponder(view);
        }

        // An address of the module that includes this header.
        inline const int s_ModuleMarker = 0;
    } // namespace Detail

    inline ObjC::Class ViewClass()
    {
        static const ObjC::Class cls = [] {
            char name[64];
            std::snprintf(name, sizeof name, "TestEditorView_%p", static_cast<const void*>(&Detail::s_ModuleMarker));
            ObjC::Class made = ObjC::objc_allocateClassPair(AppKit::NSView::ClassObject(), name, 0);
            ObjC::class_addIvar(made, Detail::kStateVariable, sizeof(void*), 3, "^v");
            ObjC::AddMethod(made, ObjC::sel_registerName("drawRect:"), &Detail::DrawRect);
            ObjC::AddMethod(made, ObjC::sel_registerName("keyDown:"), &Detail::KeyDown);
            ObjC::AddMethod(made, ObjC::sel_registerName("mouseDown:"), &Detail::MouseDown);
            ObjC::AddMethod(
                made, ObjC::sel_registerName("isFlipped"),
                +[](ObjC::id, ObjC::SEL) -> ObjC::BOOL { return ObjC::YES; });
            ObjC::AddMethod(
                made, ObjC::sel_registerName("acceptsFirstResponder"),
                +[](ObjC::id, ObjC::SEL) -> ObjC::BOOL { return ObjC::YES; });
            ObjC::objc_registerClassPair(made);
            return made;
        }();
        return cls;
    }

    // A new view, one reference for the caller; it draws and grows with state.
    inline AppKit::NSView* Create(CEditorState* state, int width = kWidth, int height = kHeight)
    {
        AppKit::NSView* view = AppKit::NSView::Create(
            AppKit::NSMakeRect(0, 0, static_cast<float>(width), static_cast<float>(height)), ViewClass());
        ObjC::object_setInstanceVariable(view, Detail::kStateVariable, state);
        return view;
    }

    // The checkerboard over the whole content of a window of the older toolkit, through its port's Quartz context
    // (origin at the bottom left, y up).
    inline void PaintPort(Pellam::Platform::HIToolbox::WindowRef window, const CEditorState& state)
    {
        namespace HI = Pellam::Platform::HIToolbox;
        namespace CG = Pellam::Platform::CoreGraphics;
        HI::CGrafPtr port = HI::GetWindowPort(window);
        HI::Rect bounds{};
        if (port == nullptr || HI::GetPortBounds(port, &bounds) == nullptr)
            return;
        const int width = bounds.right - bounds.left;
        const int height = bounds.bottom - bounds.top;
        CG::CGContextRef context = nullptr;
        if (HI::QDBeginCGContext(port, &context) != 0)
            return;
        for (int y = 0; y < height; y += kSquare)
            for (int x = 0; x < width; x += kSquare)
            {
                const std::uint32_t color = state.m_Colors[((x + y) / kSquare) % 2];
                CG::CGContextSetRGBFillColor(context, static_cast<float>((color >> 16) & 0xFF) / 255,
                                             static_cast<float>((color >> 8) & 0xFF) / 255,
                                             static_cast<float>(color & 0xFF) / 255, 1);
                CG::CGContextFillRect(
                    context,
                    CG::CGRectMake(static_cast<float>(x), static_cast<float>(height - y - kSquare), kSquare, kSquare));
            }
        HI::QDEndCGContext(port, &context);
    }

    // Puts the view at the top left of parent (flipped or not).
    inline void AddTo(AppKit::NSView* view, AppKit::NSView* parent)
    {
        parent->addSubview(view);
        const AppKit::NSRect bounds = parent->bounds();
        const float top = parent->isFlipped() != ObjC::NO ? 0.0f : bounds.size.height - view->frame().size.height;
        view->setFrameOrigin(AppKit::NSPoint{0.0f, top});
    }
} // namespace TestEditorView
