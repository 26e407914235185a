#pragma once

#include "Platform/AppKit/NSView.h"
#include "Platform/PlatformAPI.h"

namespace Pellam::Platform::AppKit
{
    // The view through which a scroll view shows its document: the document is its one subview, and scrolling moves
    // its bounds' origin over the document, held so that the document fills as much of it as it can. It follows
    // the document's frame (NSViewFrameDidChangeNotification) and has its scroll view tile again. A subclass may
    // answer isFlipped with YES (the document then starts at the top).
    class PELLAM_PLATFORM_API NSClipView : public NSView
    {
    public:
        static Class ClassObject();

        // Not retained for the caller; nil for none.
        NSView* documentView() const;
        // Retains the view (nil removes the document); the bounds go back to the origin.
        void setDocumentView(NSView* view);
        // Moves the bounds' origin, held within the document.
        void scrollToPoint(NSPoint point);
        // The part of the document shown, in the document's coordinates.
        NSRect documentVisibleRect() const;

    protected:
        NSClipView() = default;
        ~NSClipView() override;

    private:
        friend struct CScrollViewAccess;

        NSView* m_ObservedDocument = nullptr;
    };

    // A view that shows a document through its clip view (contentView), with a vertical scroller on the right and
    // a horizontal one at the bottom, each 15 points wide, when asked for; with autohidesScrollers a scroller shows
    // only while the document does not fit. The wheel scrolls deltaY (deltaX) times the line scroll, held within
    // the document. The presenter paints the scrollers plainly: a grey track and a darker knob. Messages a
    // run-time subclass may override: scrollWheel:, drawRect:, setFrameSize:, tile.
    class PELLAM_PLATFORM_API NSScrollView : public NSView
    {
    public:
        static Class ClassObject();

        // initWithFrame: of the class (NSScrollView or a run-time subclass); one reference for the caller.
        static NSScrollView* Create(NSRect frame, Class cls = nullptr);

        // A scroller's width.
        static constexpr CGFloat kScrollerWidth = 15;

        // Not retained for the caller; never nil once initialised.
        NSClipView* contentView() const;
        // Retains the clip view (an NSClipView or subclass) in place of the current one, whose document stays with
        // it; nothing for nil or another kind of view.
        void setContentView(NSClipView* clipView);
        NSView* documentView() const;
        void setDocumentView(NSView* view);
        NSRect documentVisibleRect() const;

        void setHasVerticalScroller(BOOL has);
        BOOL hasVerticalScroller() const;
        void setHasHorizontalScroller(BOOL has);
        BOOL hasHorizontalScroller() const;
        void setAutohidesScrollers(BOOL autohides);
        BOOL autohidesScrollers() const;
        // Points per wheel line; 10 at first.
        void setVerticalLineScroll(CGFloat points);
        CGFloat verticalLineScroll() const;
        void setHorizontalLineScroll(CGFloat points);
        CGFloat horizontalLineScroll() const;
        // Whether a scroller shows now (asked for, and not hidden because the document fits).
        bool IsVerticalScrollerShown() const { return m_VerticalShown; }
        bool IsHorizontalScrollerShown() const { return m_HorizontalShown; }
        // Lays the clip view and the scrollers out again.
        void tile();

    protected:
        NSScrollView() = default;
        ~NSScrollView() override;

    private:
        friend struct CScrollViewAccess;

        NSClipView* m_ClipView = nullptr;
        CGFloat m_VerticalLineScroll = 10;
        CGFloat m_HorizontalLineScroll = 10;
        bool m_HasVertical = false;
        bool m_HasHorizontal = false;
        bool m_Autohides = false;
        bool m_VerticalShown = false;
        bool m_HorizontalShown = false;
    };
} // namespace Pellam::Platform::AppKit
