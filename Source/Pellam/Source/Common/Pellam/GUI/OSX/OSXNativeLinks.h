#pragma once

#include "Platform/ObjC/ObjCTypes.h"

namespace Pellam::GUI
{
    class CWidgetRoot;
    class CWindowRoot;
} // namespace Pellam::GUI

// How a system view or window finds its framework object: the link variable of the toolkit's run-time classes (its
// name carries the bundle's suffix), else the registry of adopted foreign objects. The registries are process-wide
// maps guarded by one lock each; an insertion keeps an existing entry of the same object. Interface thread for the
// link variables; any thread for the registries.
namespace Pellam::GUI::OSXGUIUtils
{
    // The names of the link variables before the bundle's suffix.
    inline constexpr char kWidgetLinkBaseName[] = "m_GUIWidgetBaseMember";
    inline constexpr char kWindowLinkBaseName[] = "m_GUIWindowBaseMember";
    inline constexpr char kNullWindowVariable[] = "m_PellamGuiIsNullWindow";

    // The link variable's name with this bundle's suffix.
    const char* GetWidgetLinkName();
    const char* GetWindowLinkName();

    // Sets or clears (null) a view's link to its widget; nothing for nil or a view without the variable.
    void SetNativeWidget(Platform::ObjC::id view, CWidgetRoot* widget);

    void AddAdoptedView(Platform::ObjC::id view, CWidgetRoot* widget);
    void RemoveAdoptedView(Platform::ObjC::id view);
    CWidgetRoot* FindAdoptedView(Platform::ObjC::id view);
    void AddAdoptedWindow(Platform::ObjC::id window, CWindowRoot* framework);
    void RemoveAdoptedWindow(Platform::ObjC::id window);
    CWindowRoot* FindAdoptedWindow(Platform::ObjC::id window);

    // The marker of a native window under which no framework window may be made.
    bool IsNullWindow(Platform::ObjC::id window);
    void SetNullWindow(Platform::ObjC::id window, bool isNull);
} // namespace Pellam::GUI::OSXGUIUtils
