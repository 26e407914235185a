/*
 * Redraws the damaged parts of windows into their backing stores and hands them on for presenting.
 * Invalidating a window adds to its dirty rectangles and queues one call on the main run loop;
 * that call runs RunDisplayPass, which has DisplayWindow draw each shown window. DisplayWindow
 * takes the dirty rectangles, paints background and title bar unless an opaque view hides them,
 * and walks the views with DrawView. Views draw through the shared current graphics context, which
 * is swapped in around each drawRect: and put back after it. The Testing functions bring the same
 * stores up to date and copy them into pictures.
 */
#include "Platform/AppKit/AppKitPrivate.h"
#include "Platform/AppKit/ControlsPainting.h"
#include "Platform/AppKit/NSColor.h"
#include "Platform/AppKit/NSDragging.h"
#include "Platform/AppKit/NSGraphicsContext.h"
#include "Platform/AppKit/PresenterPrivate.h"
#include "Platform/AppKit/Testing/AppKitTesting.h"
#include "Platform/CairoQuartz/CairoQuartz.h"
#include "Platform/CoreFoundation/CFBase.h"
#include "Platform/Foundation/NSAutoreleasePool.h"
#include "Platform/RunLoop/CRunLoop.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

namespace Pellam::Platform::AppKit
{
    namespace
    {
        using CoreGraphics::CGContextRef;

        // Holds a reference of its own, kept by setCurrentContext, which is where it changes.
        NSGraphicsContext* s_CurrentContext = nullptr;
        // Set when a display call is queued, so that further invalidations before the pass add
        // rectangles but no second call.
        bool s_DisplayScheduled = false;
        std::uint64_t s_DrawnPasses = 0;
        // Sum of the dirty rectangles' areas over all drawn passes, in square points of the
        // window, not in pixels.
        double s_DrawnArea = 0;

        // The title bar's plain look.
        constexpr CGFloat kTitleBarGrey = 0.85f;
        constexpr CGFloat kTitleBarLineGrey = 0.6f;
        constexpr CGFloat kDesktopGrey = 0.5f;
        constexpr double kWindowTitleGrey = 0.15;
        // The title's size in a title bar of each height (utility windows have the lower one).
        constexpr double kTitleFontSize = 13;
        constexpr double kUtilityTitleFontSize = 11;

        CoreGraphics::CGRect ToCGRect(const NSRect& rect)
        {
            return CoreGraphics::CGRectMake(rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
        }

        // The current context for the scope of a view's drawing.
        class CCurrentContextScope
        {
        public:
            // The new context comes autoreleased and lives on through the reference
            // setCurrentContext takes. The previous one is retained here, since replacing it drops
            // the reference that kept it alive.
            CCurrentContextScope(CGContextRef port, bool flipped)
            {
                NSGraphicsContext* context = NSGraphicsContext::graphicsContextWithGraphicsPort(port, flipped);
                m_Previous = NSRetain(NSGraphicsContext::currentContext());
                NSGraphicsContext::setCurrentContext(context);
            }
            // Puts the previous context back before giving up this scope's reference, so it stays
            // alive throughout. Scopes nest: a view that draws another view tree from its
            // drawRect: finds its own context current again afterwards.
            ~CCurrentContextScope()
            {
                NSGraphicsContext::setCurrentContext(m_Previous);
                NSRelease(m_Previous);
            }
            CCurrentContextScope(const CCurrentContextScope&) = delete;
            CCurrentContextScope& operator=(const CCurrentContextScope&) = delete;

        private:
            NSGraphicsContext* m_Previous = nullptr;
        };

        // Pairs a save of the graphics state with its restore on every way out of a scope, early
        // returns included. Clips can only be narrowed and transforms pile up, so without the
        // restore one view's settings would spoil what is drawn after it.
        class CGStateScope
        {
        public:
            explicit CGStateScope(CGContextRef context) : m_Context(context)
            {
                CoreGraphics::CGContextSaveGState(context);
            }
            ~CGStateScope() { CoreGraphics::CGContextRestoreGState(m_Context); }
            CGStateScope(const CGStateScope&) = delete;
            CGStateScope& operator=(const CGStateScope&) = delete;

        private:
            CGContextRef m_Context;
        };

        // An image surface over a context's pixels, for compositing by the display cycle and the presenter.
        cairo_surface_t* SurfaceOver(CGContextRef context)
        {
            // Drawing still pending in the context has to reach the pixels before cairo reads or
            // writes them directly.
            CoreGraphics::CGContextFlush(context);
            // The surface borrows the pixels without copying or owning them, so it must be
            // destroyed before the context's last reference goes.
            return cairo_image_surface_create_for_data(
                static_cast<unsigned char*>(CoreGraphics::CGBitmapContextGetData(context)), CAIRO_FORMAT_ARGB32,
                static_cast<int>(CoreGraphics::CGBitmapContextGetWidth(context)),
                static_cast<int>(CoreGraphics::CGBitmapContextGetHeight(context)),
                static_cast<int>(CoreGraphics::CGBitmapContextGetBytesPerRow(context)));
        }

        // Where a view tree is drawn, handed down through the recursion. The size and scale let
        // DrawViewGroup make a second context whose pixels match this one's, and m_Base lets it
        // take window coordinates in the same way.
        struct CDrawTarget
        {
            CGContextRef m_Context;
            CGFloat m_Scale;
            std::size_t m_PixelWidth;
            std::size_t m_PixelHeight;
            // From window coordinates to the context's user space.
            CoreGraphics::CGAffineTransform m_Base;
        };

        // The views from a window's content view down to the deepest opaque one that covers every dirty rectangle,
        // each the frontmost of its siblings that does: what lies behind that view never shows there, so the
        // window's background, the views on the way and their subviews behind the path are not drawn. Empty when
        // no opaque view covers them all.
        using CCoverPath = std::vector<NSView*>;

        // Declared ahead because DrawView and DrawViewGroup call each other. The dirty rectangles
        // and the clip are in window coordinates, whatever the view's own orientation; applyAlpha
        // is false when the view is drawn into its own group; depth is the view's index in the
        // cover path.
        void DrawView(NSView* view, const CDrawTarget& target, const std::vector<NSRect>& dirty, const NSRect& clip,
                      bool applyAlpha, const CCoverPath& cover = {}, std::size_t depth = 0);

        // Shared edges count as inside, so a view exactly as large as the dirty rectangle covers
        // it.
        bool Contains(const NSRect& outer, const NSRect& inner)
        {
            return inner.origin.x >= outer.origin.x && inner.origin.y >= outer.origin.y &&
                   inner.origin.x + inner.size.width <= outer.origin.x + outer.size.width &&
                   inner.origin.y + inner.size.height <= outer.origin.y + outer.size.height;
        }

        CCoverPath FindOpaqueCover(NSView* content, const std::vector<NSRect>& dirty, const NSRect& clip)
        {
            CCoverPath path;
            // Narrowed at each level by the view's bounds, as a subview shows no further than the
            // views that contain it. It starts as the window's content area, so a dirty rectangle
            // that touches the title bar gives an empty path and the bar gets painted.
            NSRect within = clip;
            for (NSView* view = content; view != nullptr;)
            {
                const Detail::CViewState& state = Detail::StateOf(view);
                // A view drawn with its alpha is laid over what is below it.
                if (state.m_Hidden || view->isHidden() != ObjC::NO || state.m_Alpha < 1)
                    break;
                within = Detail::IntersectRects(Detail::GetViewTransform(view).Apply(view->bounds()), within);
                // One rectangle left uncovered is enough to stop, and no subview can do better
                // within the smaller area.
                if (!std::all_of(dirty.begin(), dirty.end(),
                                 [&](const NSRect& rect) { return Contains(within, rect); }))
                    break;
                path.push_back(view);
                NSView* next = nullptr;
                // Subviews are stored back to front, so the search runs from the end to meet the
                // frontmost first. If that one turns out translucent, the next round stops there
                // and does not try the siblings behind it, which show through and need drawing.
                for (auto it = state.m_Subviews.rbegin(); it != state.m_Subviews.rend() && next == nullptr; ++it)
                {
                    const Detail::CViewState& sub = Detail::StateOf(*it);
                    // Passes over entries that no longer name this view as their superview;
                    // DrawView skips those as well.
                    if (sub.m_Superview != view || sub.m_Hidden || (*it)->isHidden() != ObjC::NO)
                        continue;
                    const NSRect area = Detail::GetViewTransform(*it).Apply((*it)->bounds());
                    if (std::all_of(dirty.begin(), dirty.end(),
                                    [&](const NSRect& rect) { return Contains(area, rect); }))
                        next = *it;
                }
                view = next;
            }
            // From the deepest up, as most views on the way are not opaque.
            while (!path.empty() && path.back()->isOpaque() == ObjC::NO)
                path.pop_back();
            return path;
        }

        // A view drawn with its alpha below 1: the subtree is drawn apart and laid over what is below as one.
        void DrawViewGroup(NSView* view, const CDrawTarget& target, const std::vector<NSRect>& rects,
                           const NSRect& clip, CGFloat alpha)
        {
            // The same pixel size as the target, so the two line up one to one and the group can
            // be laid over at 0, 0.
            CGContextRef group =
                CoreGraphics::CreateBackingStoreContext(target.m_PixelWidth, target.m_PixelHeight, target.m_Scale);
            if (group == nullptr)
                return;
            // The new context has none of the target's transform, so the base is applied again;
            // DrawView then works in window coordinates on both.
            CoreGraphics::CGContextConcatCTM(group, target.m_Base);
            // Window coordinates to the pixels of both.
            const CoreGraphics::CGAffineTransform device =
                CoreGraphics::CGContextGetUserSpaceToDeviceSpaceTransform(group);
            CDrawTarget groupTarget = target;
            groupTarget.m_Context = group;
            // With applyAlpha true DrawView would find the alpha below 1 again and come straight
            // back here without end.
            DrawView(view, groupTarget, rects, clip, false);
            cairo_surface_t* source = SurfaceOver(group);
            cairo_surface_t* destination = SurfaceOver(target.m_Context);
            cairo_t* cairo = cairo_create(destination);
            for (const NSRect& rect : rects)
            {
                // Two opposite corners are enough, as the transform scales and mirrors but does
                // not turn. Mirroring swaps them, hence the minimum and absolute values below:
                // with d = -2 and ty = 200, a rectangle at y 10 and 20 high gives y0 = 180 and y1
                // = 140, so it starts at 140 and is 40 high.
                const double x0 = device.a * rect.origin.x + device.c * rect.origin.y + device.tx;
                const double y0 = device.b * rect.origin.x + device.d * rect.origin.y + device.ty;
                const double x1 = device.a * (rect.origin.x + rect.size.width) +
                                  device.c * (rect.origin.y + rect.size.height) + device.tx;
                const double y1 = device.b * (rect.origin.x + rect.size.width) +
                                  device.d * (rect.origin.y + rect.size.height) + device.ty;
                cairo_rectangle(cairo, std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0));
            }
            // The clip is the union of the rectangles: all have positive sizes and so wind the
            // same way, and under cairo's default rule an overlap still counts as inside. Pixels
            // outside the dirty area must not be blended a second time.
            cairo_clip(cairo);
            cairo_set_source_surface(cairo, source, 0, 0);
            cairo_paint_with_alpha(cairo, alpha);
            cairo_destroy(cairo);
            cairo_surface_flush(destination);
            cairo_surface_mark_dirty(destination);
            cairo_surface_destroy(destination);
            cairo_surface_destroy(source);
            // Released last, since the source surface looks at the group's pixels until it is
            // destroyed.
            CoreGraphics::CGContextRelease(group);
        }

        // Draws the view within the dirty rectangles, then its subviews over it. On a cover path
        // of three views, those at depths 0 and 1 are passed through without drawing themselves,
        // and the one at depth 2 is drawn in full with its subviews. Drawing runs the view's own
        // code, which may change the tree, so views are retained and their place in it is checked
        // again on the way.
        void DrawView(NSView* view, const CDrawTarget& target, const std::vector<NSRect>& dirty, const NSRect& clip,
                      bool applyAlpha, const CCoverPath& cover, std::size_t depth)
        {
            // On the way to the opaque view that covers it all: only the subview on the path and those in front of
            // it are drawn.
            const bool passing = depth + 1 < cover.size() && cover[depth] == view;
            Detail::CViewState& state = Detail::StateOf(view);
            if (state.m_Hidden || view->isHidden() != ObjC::NO)
                return;
            const Detail::CViewTransform transform = Detail::GetViewTransform(view);
            // The view's bounds in window coordinates, cut by what its superviews leave visible.
            // This becomes the clip of the subviews, so they cannot paint outside their parent.
            const NSRect visible = Detail::IntersectRects(transform.Apply(view->bounds()), clip);
            if (Detail::IsEmptyRect(visible))
                return;
            std::vector<NSRect> rects;
            for (const NSRect& rect : dirty)
            {
                const NSRect piece = Detail::IntersectRects(rect, visible);
                if (!Detail::IsEmptyRect(piece))
                    rects.push_back(piece);
            }
            if (rects.empty())
                return;
            // Both cases return: an alpha of 0 shows nothing, subviews included, and for one
            // between 0 and 1 the group has drawn the whole subtree.
            if (applyAlpha && state.m_Alpha < 1)
            {
                if (state.m_Alpha > 0)
                    DrawViewGroup(view, target, rects, clip, state.m_Alpha);
                return;
            }
            // Keeps the view and its state alive if its own drawing removes it from the tree.
            const Detail::CRetainScope hold(view);
            if (!passing)
            {
                // Ends with this block, before the subviews are drawn: their transforms also start
                // from window coordinates and must not add to this one.
                const CGStateScope saved(target.m_Context);
                std::vector<CoreGraphics::CGRect> clipRects;
                for (const NSRect& rect : rects)
                    clipRects.push_back(ToCGRect(rect));
                // Clipped before the transform changes, because these rectangles are still in
                // window coordinates.
                CoreGraphics::CGContextClipToRects(target.m_Context, clipRects.data(), clipRects.size());
                CoreGraphics::CGContextTranslateCTM(target.m_Context, transform.m_TX, transform.m_TY);
                CoreGraphics::CGContextScaleCTM(target.m_Context, 1, transform.m_Flip);
                state.m_RectsBeingDrawn.clear();
                // The smallest rectangle round all pieces, for drawRect:, while the pieces
                // themselves are kept for GetRectsBeingDrawn. Pieces of 10 by 10 at 0, 0 and at
                // 30, 20 unite to 40 by 30 at 0, 0, a good deal more than needs drawing.
                NSRect united{};
                for (const NSRect& rect : rects)
                {
                    const NSRect local = transform.Invert(rect);
                    state.m_RectsBeingDrawn.push_back(local);
                    if (Detail::IsEmptyRect(united))
                        united = local;
                    else
                    {
                        const CGFloat left = std::min(united.origin.x, local.origin.x);
                        const CGFloat bottom = std::min(united.origin.y, local.origin.y);
                        const CGFloat right =
                            std::max(united.origin.x + united.size.width, local.origin.x + local.size.width);
                        const CGFloat top =
                            std::max(united.origin.y + united.size.height, local.origin.y + local.size.height);
                        united = NSMakeRect(left, bottom, right - left, top - bottom);
                    }
                }
                const CCurrentContextScope current(target.m_Context, transform.m_Flip < 0);
                ObjC::Send<void>(view, PELLAM_SEL("lockFocus"));
                // Set just around drawRect:, so GetRectsBeingDrawn reports no rectangles during
                // lockFocus and unlockFocus.
                state.m_Drawing = true;
                ObjC::Send<void>(view, PELLAM_SEL("drawRect:"), united);
                state.m_Drawing = false;
                ObjC::Send<void>(view, PELLAM_SEL("unlockFocus"));
                state.m_RectsBeingDrawn.clear();
            }
            // Subviews back to front; a copy, as drawing may change the tree.
            std::vector<NSView*> subviews = state.m_Subviews;
            if (passing)
            {
                // Drops the siblings behind the path: of A, B and C with B on the path, A is
                // skipped, B goes on along the path and C is drawn in full over it. If the path's
                // subview is not found, all are drawn.
                const auto next = std::find(subviews.begin(), subviews.end(), cover[depth + 1]);
                if (next != subviews.end())
                    subviews.erase(subviews.begin(), next);
            }
            // All are retained before the first is drawn, as drawing one may remove another that
            // is still to come.
            for (NSView* subview : subviews)
                subview->retain();
            for (NSView* subview : subviews)
            {
                // A subview that has been moved elsewhere or removed since the copy was made is
                // left out, but its reference is still released below.
                if (Detail::StateOf(subview).m_Superview == view)
                {
                    if (passing && subview == cover[depth + 1])
                        DrawView(subview, target, rects, visible, true, cover, depth + 1);
                    else
                        DrawView(subview, target, rects, visible, true);
                }
                subview->release();
            }
        }

        // The title, one line centred in the bar, or from beside the close box when it is wider than the room
        // centring leaves; cut at the bar's right end.
        void DrawTitle(const NSWindow* window, CGContextRef context, const NSRect& bar, const NSRect& closeBox)
        {
            const NSString* title = Detail::StateOf(window).m_Title;
            const std::string text = title != nullptr ? title->GetText() : std::string();
            if (text.empty())
                return;
            const CGStateScope saved(context);
            // cairo wants y downwards from the bar's top left.
            CoreGraphics::CGContextTranslateCTM(context, bar.origin.x, bar.origin.y + bar.size.height);
            CoreGraphics::CGContextScaleCTM(context, 1, -1);
            cairo_surface_t* surface = CairoQuartz::cairo_quartz_surface_create_for_cg_context(
                context, static_cast<unsigned>(std::ceil(bar.size.width)),
                static_cast<unsigned>(std::ceil(bar.size.height)));
            // cairo reports failure with an error surface instead of null, and that needs
            // destroying too.
            if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
            {
                cairo_surface_destroy(surface);
                return;
            }
            cairo_t* cairo = cairo_create(surface);
            // The style mask decides the bar's height, and a bar below 20 points gets the smaller
            // title.
            const bool utility = Detail::TitleBarHeight(Detail::StateOf(window).m_StyleMask) < 20;
            CoreText::CTFontRef font = Detail::CreateControlFont(utility ? kUtilityTitleFontSize : kTitleFontSize);
            Detail::SelectFont(cairo, font);
            CoreFoundation::CFRelease(font);
            cairo_font_extents_t metrics{};
            cairo_font_extents(cairo, &metrics);
            cairo_text_extents_t extents{};
            cairo_text_extents(cairo, text.c_str(), &extents);
            // The title's smallest distance from the bar's left. With a close box 12 wide at 8 it
            // is 8 + 12 + 6 = 26; without one it is 4.
            const double room =
                Detail::IsEmptyRect(closeBox) ? 4 : closeBox.origin.x - bar.origin.x + closeBox.size.width + 6;
            // In a bar of 200 a title of 100 is centred at 50. One of 180 would start at 10, under
            // the close box, and is moved to 26.
            const double left = std::max((bar.size.width - extents.x_advance) / 2, room);
            // Leaves 4 points free at the right: with a room of 26 in a bar of 200 the clip is 170
            // wide and ends at 196. A bar too narrow for that gets an empty clip and no title.
            cairo_rectangle(cairo, room, 0, std::max(bar.size.width - room - 4, 0.0), bar.size.height);
            cairo_clip(cairo);
            Detail::SetGrey(cairo, kWindowTitleGrey);
            // Rounded to whole points to keep the glyphs from being smeared between pixels: a
            // height of 22 with an ascent of 12 and a descent of 3 gives 15.5, drawn at 16.
            cairo_move_to(cairo, std::round(left),
                          std::round((bar.size.height + metrics.ascent - metrics.descent) / 2));
            cairo_show_text(cairo, text.c_str());
            cairo_destroy(cairo);
            // Flushed while the mirrored transform is still set; the saved state comes back when
            // the function returns.
            cairo_surface_flush(surface);
            cairo_surface_destroy(surface);
        }

        void DrawTitleBar(NSWindow* window, CGContextRef context)
        {
            const NSRect bar = Detail::GetTitleBarRect(window);
            if (Detail::IsEmptyRect(bar))
                return;
            CoreGraphics::CGContextSetRGBFillColor(context, kTitleBarGrey, kTitleBarGrey, kTitleBarGrey, 1);
            CoreGraphics::CGContextFillRect(context, ToCGRect(bar));
            CoreGraphics::CGContextSetRGBFillColor(context, kTitleBarLineGrey, kTitleBarLineGrey, kTitleBarLineGrey, 1);
            // Window coordinates grow upwards, so the bar's origin is its lower edge and this
            // one-point line parts it from the content.
            CoreGraphics::CGContextFillRect(context,
                                            ToCGRect(NSMakeRect(bar.origin.x, bar.origin.y, bar.size.width, 1)));
            const NSRect closeBox = Detail::GetCloseBoxRect(window);
            if (!Detail::IsEmptyRect(closeBox))
            {
                CoreGraphics::CGContextSetRGBFillColor(context, 0.85f, 0.3f, 0.25f, 1);
                CoreGraphics::CGContextFillRect(context, ToCGRect(closeBox));
            }
            DrawTitle(window, context, bar, closeBox);
        }

        bool IsShown(const NSWindow* window)
        {
            return window->isVisible() != ObjC::NO;
        }

        // Makes sure the window's backing store matches its size and screen; false when it has no pixels.
        bool PrepareBackingStore(NSWindow* window)
        {
            Detail::CWindowState& state = Detail::StateOf(window);
            const CGFloat scale = Detail::GetWindowScale(window);
            // Rounded up so that a partly covered last pixel has room: 101 points at a scale of
            // 1.5 are 151.5 pixels, stored as 152.
            const auto width = static_cast<std::size_t>(std::ceil(state.m_Frame.size.width * scale));
            const auto height = static_cast<std::size_t>(std::ceil(state.m_Frame.size.height * scale));
            if (state.m_BackingStore != nullptr && state.m_BackingScale == scale && state.m_BackingWidth == width &&
                state.m_BackingHeight == height)
                return true;
            // Done before the checks below, so a failure leaves no store and zero sizes, and the
            // next display tries again.
            Detail::ReleaseBackingStore(window);
            if (width == 0 || height == 0)
                return false;
            state.m_BackingStore = CoreGraphics::CreateBackingStoreContext(width, height, scale);
            if (state.m_BackingStore == nullptr)
                return false;
            state.m_BackingScale = scale;
            state.m_BackingWidth = width;
            state.m_BackingHeight = height;
            // A new store holds nothing of the window, so the whole of it replaces the earlier
            // dirty rectangles.
            state.m_Dirty.Clear();
            state.m_Dirty.Add(NSRect{NSPoint{}, state.m_Frame.size});
            return true;
        }

        class CDisplayCall final : public RunLoop::ICall
        {
        public:
            void Perform() override { Detail::RunDisplayPass(); }
            // Clears the flag for a call dropped without having run as well; otherwise it would
            // stay set and no later display would be queued.
            ~CDisplayCall() override { s_DisplayScheduled = false; }
        };
    } // namespace

    // Graphics contexts.

    struct CGraphicsContextAccess
    {
        static NSGraphicsContext* Make(CGContextRef port, bool flipped)
        {
            NSGraphicsContext* context = ObjC::NewObject<NSGraphicsContext>(
                NSGraphicsContext::ClassObject(), [](void* memory) { return new (memory) NSGraphicsContext(); });
            // The port is stored without a retain, so whoever makes the context keeps the port
            // alive while it is in use. DisplayWindow holds a reference to the backing store for
            // this reason.
            context->m_Port = port;
            context->m_Flipped = flipped;
            return context;
        }
    };

    NSGraphicsContext::~NSGraphicsContext() = default;

    Class NSGraphicsContext::ClassObject()
    {
        // A static local, so the class is registered once, on first use, and later calls return
        // the same one.
        static const Class cls = ObjC::RegisterCompiledClass(
            "NSGraphicsContext", NSObject::ClassObject(), sizeof(NSGraphicsContext),
            [](void* memory) -> NSObject* { return new (memory) NSGraphicsContext(); }, nullptr);
        return cls;
    }

    NSGraphicsContext* NSGraphicsContext::currentContext()
    {
        return s_CurrentContext;
    }

    void NSGraphicsContext::setCurrentContext(NSGraphicsContext* context)
    {
        // Retained before the old one is released, so that setting the context that is already
        // current does not free it.
        NSRetain(context);
        NSRelease(std::exchange(s_CurrentContext, context));
    }

    NSGraphicsContext* NSGraphicsContext::graphicsContextWithGraphicsPort(CoreGraphics::CGContextRef port, BOOL flipped)
    {
        // No port gives no context; made current, that null turns the drawing functions below into
        // no-ops.
        if (port == nullptr)
            return nullptr;
        NSGraphicsContext* context = CGraphicsContextAccess::Make(port, flipped != ObjC::NO);
        // The caller gets no reference to release, but a pool must be open. DisplayWindow and
        // DrawViewTreeInto each open one, so the contexts of a pass go when it ends.
        context->autorelease();
        return context;
    }

    void NSGraphicsContext::saveGraphicsState()
    {
        // Saves the port's clip, transform and colours, but not which context is current. The
        // matching restore acts on whatever context is current then, so the same one must be
        // current for both.
        if (s_CurrentContext != nullptr)
            CoreGraphics::CGContextSaveGState(s_CurrentContext->m_Port);
    }

    void NSGraphicsContext::restoreGraphicsState()
    {
        if (s_CurrentContext != nullptr)
            CoreGraphics::CGContextRestoreGState(s_CurrentContext->m_Port);
    }

    void NSRectFill(NSRect rect)
    {
        // Fills with the colour last set on the port, so setFill has to come first, with the same
        // context current.
        if (s_CurrentContext != nullptr)
            CoreGraphics::CGContextFillRect(s_CurrentContext->graphicsPort(), ToCGRect(Detail::SaneRect(rect)));
    }

    void NSColorSetFill(const NSColor* color)
    {
        if (color != nullptr)
            color->setFill();
    }

    namespace Detail
    {
        void InvalidateWindow(NSWindow* window, const NSRect& rectInWindow)
        {
            // An empty rectangle would add nothing to draw, so no pass is queued for it.
            if (IsEmptyRect(rectInWindow))
                return;
            StateOf(window).m_Dirty.Add(rectInWindow);
            ScheduleDisplay();
        }

        void InvalidateWholeWindow(NSWindow* window)
        {
            // Window coordinates start at the frame's own corner, so the rectangle has a zero
            // origin and not the frame's place on the screen.
            InvalidateWindow(window, NSRect{NSPoint{}, StateOf(window).m_Frame.size});
        }

        void ScheduleDisplay()
        {
            if (s_DisplayScheduled)
                return;
            std::unique_ptr<RunLoop::ICall> call = std::make_unique<CDisplayCall>();
            s_DisplayScheduled = true;
            // When the run loop does not take the call, the flag is cleared so that the next
            // invalidation tries again.
            if (!RunLoop::GetMainRunLoop().Perform(call, RunLoop::kCommonModes))
                s_DisplayScheduled = false;
        }

        void RunDisplayPass()
        {
            // Cleared before any drawing, so that a view invalidated from drawRect: queues another
            // pass instead of being forgotten.
            s_DisplayScheduled = false;
            std::vector<NSWindow*> windows = GetAllWindows();
            // All windows are held first, since drawing one may close another later in the list.
            for (NSWindow* window : windows)
                window->retain();
            for (NSWindow* window : windows)
            {
                // Asked just before drawing, so a window hidden by an earlier one's drawing is
                // skipped. Its dirty rectangles stay for when it is shown.
                if (IsShown(window))
                    DisplayWindow(window);
                window->release();
            }
        }

        void DisplayWindow(NSWindow* window)
        {
            CWindowState& state = StateOf(window);
            // Comes before the dirty check, because a new store marks the whole window dirty.
            if (!PrepareBackingStore(window))
                return;
            // Rectangles marked before the window shrank may reach past its present frame.
            state.m_Dirty.Intersect(NSRect{NSPoint{}, state.m_Frame.size});
            if (state.m_Dirty.IsEmpty())
                return;
            const CRetainScope hold(window);
            const ObjC::CAutoreleaseScope pool;
            // Taken first: what drawRect: marks is drawn on the next pass.
            const std::vector<NSRect> dirty = state.m_Dirty.GetRects();
            state.m_Dirty.Clear();
            CGContextRef context = state.m_BackingStore;
            // Drawing may resize the window and so release its store; this reference keeps the
            // pixels valid to the end of the pass.
            CoreFoundation::CFRetain(context);
            const NSRect content =
                NSWindow::contentRectForFrameRect(NSRect{NSPoint{}, state.m_Frame.size}, state.m_StyleMask);
            // A non-empty path means one opaque view hides everything behind it in the dirty area,
            // so the clearing, background and title bar below can be skipped.
            const CCoverPath cover =
                state.m_ContentView != nullptr ? FindOpaqueCover(state.m_ContentView, dirty, content) : CCoverPath();
            if (cover.empty())
            {
                const CGStateScope saved(context);
                std::vector<CoreGraphics::CGRect> clipRects;
                for (const NSRect& rect : dirty)
                    clipRects.push_back(ToCGRect(rect));
                CoreGraphics::CGContextClipToRects(context, clipRects.data(), clipRects.size());
                const NSRect whole{NSPoint{}, state.m_Frame.size};
                // Cleared first, as a translucent background colour would otherwise blend with the
                // pixels of the last pass and grow denser each time.
                CoreGraphics::CGContextClearRect(context, ToCGRect(whole));
                {
                    const CCurrentContextScope current(context, false);
                    window->backgroundColor()->setFill();
                    NSRectFill(whole);
                }
                DrawTitleBar(window, context);
            }
            if (state.m_ContentView != nullptr)
            {
                // The store's user space is already that of the window, hence the identity as
                // base.
                const CDrawTarget target{context, state.m_BackingScale, state.m_BackingWidth, state.m_BackingHeight,
                                         CoreGraphics::CGAffineTransformIdentity};
                DrawView(state.m_ContentView, target, dirty, content, true, cover);
            }
            CoreGraphics::CGContextFlush(context);
            CoreGraphics::CGContextRelease(context);
            ++s_DrawnPasses;
            for (const NSRect& rect : dirty)
                s_DrawnArea += static_cast<double>(rect.size.width) * rect.size.height;
            // The same rectangles that were drawn, after the flush has brought the drawing into
            // the store.
            PresentDrawnRects(window, dirty);
        }

        void ReleaseBackingStore(NSWindow* window)
        {
            CWindowState& state = StateOf(window);
            if (state.m_BackingStore != nullptr)
                CoreGraphics::CGContextRelease(std::exchange(state.m_BackingStore, nullptr));
            // The sizes go with the store, so none of the old values can be taken for those of the
            // next one.
            state.m_BackingScale = 0;
            state.m_BackingWidth = 0;
            state.m_BackingHeight = 0;
        }

        void DrawViewTreeInto(NSView* view, const NSRect& rect, CoreGraphics::CGContextRef context, CGFloat scale)
        {
            const NSRect area = SaneRect(rect);
            if (view == nullptr || context == nullptr || IsEmptyRect(area))
                return;
            const CRetainScope hold(view);
            const ObjC::CAutoreleaseScope pool;
            // Window coordinates w to the context's points b: b.x = w.x - tx - x; b.y grows upwards from the
            // bottom of the area whichever way the view counts.
            const CViewTransform transform = GetViewTransform(view);
            const bool flipped = view->isFlipped() != ObjC::NO;
            const CGFloat sign = flipped ? -1 : 1;
            // Takes the area's lower edge to 0. For a flipped view with m_Flip -1, m_TY 100 and an
            // area at y 10 and 20 high, the offset is 30 and the base's y shift 30 - 100 = -70.
            // The view's y 10 is the window's 90 and lands on 20, the top; y 30 is the window's 70
            // and lands on 0.
            const CGFloat offset = flipped ? area.size.height + area.origin.y : -area.origin.y;
            const CoreGraphics::CGAffineTransform base =
                CoreGraphics::CGAffineTransformMake(1, 0, 0, sign * transform.m_Flip, -(transform.m_TX + area.origin.x),
                                                    offset - sign * transform.m_Flip * transform.m_TY);
            const CDrawTarget target{context, scale, CoreGraphics::CGBitmapContextGetWidth(context),
                                     CoreGraphics::CGBitmapContextGetHeight(context), base};
            const CGStateScope saved(context);
            // The same base is kept in the target, so a translucent view's group can repeat it on
            // a context of its own.
            CoreGraphics::CGContextConcatCTM(context, base);
            const NSRect inWindow = transform.Apply(area);
            // The area serves as both dirty rectangle and clip, so the bounds of superviews do not
            // cut it. No cover is given, and the window's store and dirty rectangles are left as
            // they are.
            DrawView(view, target, {inWindow}, inWindow, true);
            CoreGraphics::CGContextFlush(context);
        }

        // Gives the pieces drawRect: was called for, in the view's own coordinates, finer than the
        // united rectangle it receives. The pointer leads into the view's state and holds until
        // drawRect: returns, when the list is cleared.
        bool GetRectsBeingDrawn(const NSView* view, const NSRect** rects, long* count)
        {
            const CViewState& state = StateOf(view);
            if (!state.m_Drawing)
            {
                *rects = nullptr;
                *count = 0;
                return false;
            }
            *rects = state.m_RectsBeingDrawn.data();
            *count = static_cast<long>(state.m_RectsBeingDrawn.size());
            return true;
        }
    } // namespace Detail

    namespace Testing
    {
        std::uint64_t GetDrawnPassCount()
        {
            return s_DrawnPasses;
        }

        double GetDrawnArea()
        {
            return s_DrawnArea;
        }

        cairo_surface_t* ComposeWindow(NSWindow* window)
        {
            if (window == nullptr)
                return nullptr;
            // Draws what is still dirty without waiting for the run loop, and without asking
            // whether the window is shown, so a hidden window can be pictured as well.
            Detail::DisplayWindow(window);
            CGContextRef store = Detail::StateOf(window).m_BackingStore;
            if (store == nullptr)
                return nullptr;
            cairo_surface_t* source = SurfaceOver(store);
            cairo_surface_t* picture = cairo_image_surface_create(
                CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(source), cairo_image_surface_get_height(source));
            cairo_t* cairo = cairo_create(picture);
            cairo_set_source_surface(cairo, source, 0, 0);
            // Copies the pixels with their alpha instead of blending them. The picture does not
            // share the store's memory, so later drawing leaves it unchanged; the caller destroys
            // it.
            cairo_set_operator(cairo, CAIRO_OPERATOR_SOURCE);
            cairo_paint(cairo);
            cairo_destroy(cairo);
            cairo_surface_destroy(source);
            return picture;
        }

        cairo_surface_t* ComposeScreen(std::size_t screenIndex)
        {
            NSArray* screens = NSScreen::screens();
            const auto* screen = NSObjectCast<NSScreen>(screens->objectAtIndex(screenIndex));
            if (screen == nullptr)
                return nullptr;
            const NSRect area = screen->frame();
            const CGFloat scale = screen->backingScaleFactor();
            cairo_surface_t* picture =
                cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(std::ceil(area.size.width * scale)),
                                           static_cast<int>(std::ceil(area.size.height * scale)));
            cairo_t* cairo = cairo_create(picture);
            cairo_set_source_rgb(cairo, kDesktopGrey, kDesktopGrey, kDesktopGrey);
            cairo_paint(cairo);
            std::vector<NSWindow*> ordered = Detail::GetOrderedWindows();
            // Painted from the back, so that windows in front land over those behind.
            std::reverse(ordered.begin(), ordered.end());
            for (NSWindow* window : ordered)
            {
                Detail::DisplayWindow(window);
                const Detail::CWindowState& state = Detail::StateOf(window);
                if (state.m_BackingStore == nullptr)
                    continue;
                cairo_surface_t* source = SurfaceOver(state.m_BackingStore);
                cairo_save(cairo);
                // Three steps lead to the store's pixels: to screen points, to the window's top
                // left, then down by the store's own scale. A store 200 pixels wide at scale 2
                // thus covers 100 pixels on a screen of scale 1.
                cairo_scale(cairo, scale, scale);
                // Screen coordinates grow upwards and cairo's downwards: on a screen 600 high at
                // 0, a window at y 100 and 200 high starts 300 below the top.
                const CGFloat top =
                    area.origin.y + area.size.height - state.m_Frame.origin.y - state.m_Frame.size.height;
                cairo_translate(cairo, state.m_Frame.origin.x - area.origin.x, top);
                cairo_scale(cairo, 1 / state.m_BackingScale, 1 / state.m_BackingScale);
                cairo_set_source_surface(cairo, source, 0, 0);
                cairo_paint_with_alpha(cairo, state.m_Alpha);
                cairo_restore(cairo);
                cairo_surface_destroy(source);
            }
            // Comes after all windows, so dragged images lie over them.
            Detail::DrawDraggedImages(cairo, area, scale);
            cairo_destroy(cairo);
            cairo_surface_flush(picture);
            return picture;
        }

        cairo_surface_t* ComposeWindowWithChildren(NSWindow* window)
        {
            cairo_surface_t* picture = ComposeWindow(window);
            if (picture == nullptr)
                return nullptr;
            // Read after ComposeWindow, which settles the backing scale used below.
            const Detail::CWindowState& own = Detail::StateOf(window);
            // Follows the parents upwards, so children of children count too, while the window
            // itself does not.
            const auto isDescendant = [window](const NSWindow* other) {
                for (const NSWindow* parent = Detail::StateOf(other).m_Parent; parent != nullptr;
                     parent = Detail::StateOf(parent).m_Parent)
                    if (parent == window)
                        return true;
                return false;
            };
            std::vector<NSWindow*> ordered = Detail::GetOrderedWindows();
            std::reverse(ordered.begin(), ordered.end());
            // The picture keeps the window's size, so parts of children beyond its frame are cut.
            // Children come over the window wherever it stands in the order, as it is already
            // painted.
            cairo_t* cairo = cairo_create(picture);
            for (NSWindow* child : ordered)
            {
                if (!isDescendant(child))
                    continue;
                Detail::DisplayWindow(child);
                const Detail::CWindowState& state = Detail::StateOf(child);
                if (state.m_BackingStore == nullptr)
                    continue;
                cairo_surface_t* source = SurfaceOver(state.m_BackingStore);
                cairo_save(cairo);
                cairo_scale(cairo, own.m_BackingScale, own.m_BackingScale);
                // Top-left offsets of the child's frame from the window's, in points.
                const CGFloat dx = state.m_Frame.origin.x - own.m_Frame.origin.x;
                // Measured between top edges: a window at y 100 and 300 high ends at 400, a child
                // at 150 and 200 high at 350, so the child starts 50 down.
                const CGFloat dy = (own.m_Frame.origin.y + own.m_Frame.size.height) -
                                   (state.m_Frame.origin.y + state.m_Frame.size.height);
                cairo_translate(cairo, dx, dy);
                cairo_scale(cairo, 1 / state.m_BackingScale, 1 / state.m_BackingScale);
                cairo_set_source_surface(cairo, source, 0, 0);
                cairo_paint_with_alpha(cairo, state.m_Alpha);
                cairo_restore(cairo);
                cairo_surface_destroy(source);
            }
            cairo_destroy(cairo);
            cairo_surface_flush(picture);
            return picture;
        }

        bool WriteWindowWithChildrenPNG(NSWindow* window, const std::string& path)
        {
            cairo_surface_t* picture = ComposeWindowWithChildren(window);
            // False stands for a window without pixels here, and for a failed write below; the
            // picture is destroyed whether or not the write succeeds.
            if (picture == nullptr)
                return false;
            const bool written = cairo_surface_write_to_png(picture, path.c_str()) == CAIRO_STATUS_SUCCESS;
            cairo_surface_destroy(picture);
            return written;
        }

        bool WriteWindowPNG(NSWindow* window, const std::string& path)
        {
            cairo_surface_t* picture = ComposeWindow(window);
            if (picture == nullptr)
                return false;
            const bool written = cairo_surface_write_to_png(picture, path.c_str()) == CAIRO_STATUS_SUCCESS;
            cairo_surface_destroy(picture);
            return written;
        }
    } // namespace Testing
} // namespace Pellam::Platform::AppKit
