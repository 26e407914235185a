#pragma once

#include "Pellam/Core/C2DRectangle.h"
#include "Pellam/Core/CColor.h"
#include "Platform/ObjC/ObjCTypes.h"

#include <string>
#include <vector>

namespace Pellam::GUI
{
    class CWidgetRoot;
    class CWindowRoot;
} // namespace Pellam::GUI

// A small stand-in for the toolkit's system side, behind the view, window and system services the portable side
// calls: views and windows are plain records with top-left geometry, looked up by handle, and every call that
// changes something is logged. A handle the fake did not make is not a view or window: the services ignore it.
namespace Pellam::Tests::FakeSystemSide
{
    using Platform::ObjC::id;

    struct CFakeWindow;

    struct CFakeView
    {
        // In the superview's coordinates (top-left, y down).
        Core::C2DRectangle m_Frame;
        CFakeView* m_Superview = nullptr;
        std::vector<CFakeView*> m_Subviews;
        // Set on a window's content view only.
        CFakeWindow* m_ContentOf = nullptr;
        bool m_Hidden = false;
        bool m_Enabled = true;
        bool m_AnswersSetEnabled = true;
        bool m_Opaque = true;
        // Whether hit tests inside the frame find a view.
        bool m_Hits = true;
        GUI::CWidgetRoot* m_Widget = nullptr;
        int m_Redraws = 0;
        std::vector<Core::C2DRectangle> m_InvalidRects;
    };

    struct CFakeWindow
    {
        // On screen, top-left; the content lies below a title bar.
        Core::C2DRectangle m_Frame;
        int m_TitleBar = 22;
        bool m_Visible = false;
        float m_Alpha = 1.0f;
        long m_Level = 0;
        std::string m_Title;
        CFakeWindow* m_Parent = nullptr;
        CFakeView* m_Content = nullptr;
        CFakeView* m_FirstResponder = nullptr;
        GUI::CWindowRoot* m_Framework = nullptr;
        bool m_Closed = false;
    };

    struct CAlert
    {
        int m_Style;
        std::string m_InformativeText;
        std::string m_MessageText;
    };

    // Forgets every view, window, log entry and setting.
    void Reset();

    CFakeView* MakeView(const Core::C2DRectangle& frame, CFakeView* superview = nullptr);
    // A window with a content view the size of its content area.
    CFakeWindow* MakeWindow(const Core::C2DRectangle& frame);
    id Handle(CFakeView* view);
    id Handle(CFakeWindow* window);
    CFakeView* View(id handle);
    CFakeWindow* Window(id handle);

    // The calls that changed something, in order ("SetViewPosition", "ShowWindow 1", ...).
    std::vector<std::string>& Calls();
    int CountCalls(const std::string& prefix);

    CFakeWindow*& KeyWindow();
    Core::C2DPoint& MousePosition();
    std::vector<CAlert>& Alerts();
    // The native cursors of the kinds: one object per table entry, kept for the whole run.
    id SystemCursorObject(const char* name);
} // namespace Pellam::Tests::FakeSystemSide
