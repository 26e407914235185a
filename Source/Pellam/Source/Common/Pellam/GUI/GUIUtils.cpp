#include "Pellam/GUI/GUIUtils.h"

#include "Pellam/GUI/CWidgetRoot.h"
#include "Pellam/GUI/CWindowRoot.h"
#include "Pellam/GUI/OSX/OSXSystemServices.h"
#include "Pellam/GUI/OSX/OSXViewServices.h"
#include "Pellam/GUI/OSX/OSXWindowServices.h"

namespace Pellam::GUI::GUIUtils
{
    void ShowInformationMessage(Platform::ObjC::id nativeParent, const char* informativeText, const char* messageText)
    {
        OSXGUIUtils::ShowInformationMessage(nativeParent, informativeText, messageText);
    }

    void ShowWarningMessage(Platform::ObjC::id nativeParent, const char* informativeText, const char* messageText)
    {
        OSXGUIUtils::ShowWarningMessage(nativeParent, informativeText, messageText);
    }

    void ShowErrorMessage(Platform::ObjC::id nativeParent, const char* informativeText, const char* messageText)
    {
        OSXGUIUtils::ShowErrorMessage(nativeParent, informativeText, messageText);
    }

    Core::C2DPoint GetMousePosition(Platform::ObjC::id)
    {
        return OSXGUIUtils::GetMousePosition();
    }

    Core::CColor GetSystemColor(int index)
    {
        return OSXGUIUtils::GetSystemColor(index);
    }

    bool IsWindowVisible(Platform::ObjC::id nativeWindow)
    {
        if (const IWindow* window = CWindowRoot::FromNativeHandle(nativeWindow))
            return window->IsShown();
        return OSXGUIUtils::IsWindowVisible(nativeWindow);
    }

    Core::C2DSize GetWindowSize(Platform::ObjC::id nativeView)
    {
        if (const CWidgetRoot* widget = CWidgetRoot::FromNativeHandle(nativeView))
            return widget->GetSize();
        return OSXGUIUtils::GetViewSize(nativeView);
    }

    Core::C2DPoint GetRectPosition(const Core::C2DRectangle& rectangle)
    {
        return rectangle.origin;
    }
} // namespace Pellam::GUI::GUIUtils
