// A bundle holding the native window code, built twice from this unit (PELLAM_TEST_BUNDLE_NAME tells them apart), so
// that two copies of the toolkit share the process's one runtime and window system as two plug-ins would.
#include "WindowsBundleAPI.h"

#include "Pellam/GUI/IKeyboardTarget.h"
#include "Pellam/GUI/OSX/CFrameWindow.h"
#include "Pellam/GUI/OSX/CWindowAdapter.h"

namespace WindowsBundle
{
    namespace GUI = Pellam::GUI;
    namespace Core = Pellam::Core;
    using Pellam::Platform::ObjC::id;

    constexpr const char* kName = PELLAM_TEST_BUNDLE_NAME;

    // Only presses are counted. Releases are answered with true as well, while characters and
    // focus changes are answered with false and leave the count alone.
    class CKeyCounter : public GUI::IKeyboardTarget
    {
    public:
        bool OnKeyDown(const GUI::IKeyEvent&) override
        {
            ++m_Presses;
            return true;
        }
        bool OnKeyUp(const GUI::IKeyEvent&) override { return true; }
        bool OnKeyChar(const GUI::IKeyEvent&) override { return false; }
        bool WantsKey(const GUI::IKeyEvent&) override { return true; }
        bool OnFocusGained(const GUI::IEvent&) override { return false; }
        bool OnFocusLost(const GUI::IEvent&) override { return false; }

        int m_Presses = 0;
    };

    // Replaces the frame window's keyboard target with its own counter, which GetKeyCount reads.
    class CBundleWindow : public GUI::CFrameWindow
    {
    public:
        GUI::IKeyboardTarget& GetKeyboardTarget() override { return m_Keys; }

        CKeyCounter m_Keys;
    };

    const char* GetName()
    {
        return kName;
    }

    // The size is fixed at 120 x 80, and the null parent makes it a window of its own. A window
    // that fails to be created is deleted here; one that is returned belongs to the caller until
    // DeleteWindow.
    void* CreateWindow(int x, int y)
    {
        auto* window = new CBundleWindow;
        window->SetPosition(Core::C2DPoint(x, y));
        window->SetSize(Core::C2DSize(120, 80));
        if (!window->CreateWithNativeParent(nullptr))
        {
            delete window;
            return nullptr;
        }
        return window;
    }

    // Here and in the functions below, a parameter named window must come from CreateWindow, since
    // the cast is unchecked; one named nativeWindow is the native object itself.
    void* GetNativeWindow(void* window)
    {
        return static_cast<CBundleWindow*>(window)->GetNativeHandle();
    }

    int GetKeyCount(void* window)
    {
        return static_cast<CBundleWindow*>(window)->m_Keys.m_Presses;
    }

    void DeleteWindow(void* window)
    {
        delete static_cast<CBundleWindow*>(window);
    }

    // Checks the handle as well as the result, so that an adapter for a different window is not
    // taken for success.
    bool Adopt(void* nativeWindow)
    {
        GUI::IWindow* adopted = GUI::AdoptNativeWindow(static_cast<id>(nativeWindow));
        return adopted != nullptr && adopted->GetNativeHandle() == nativeWindow;
    }

    // Only looks the window up and adopts nothing. The -1 cannot be mistaken for a real width, so
    // a host can tell whether this bundle knows the window.
    int GetWidth(void* nativeWindow)
    {
        const GUI::IWindow* window = GUI::CWindowRoot::FromNativeHandle(static_cast<id>(nativeWindow));
        return window != nullptr ? window->GetSize().width : -1;
    }

    // Matched to CTable by position. GetKeyCount and GetWidth share one signature, so the compiler
    // would accept them swapped.
    const WindowsBundleAPI::CTable s_Table = {&GetName,      &CreateWindow, &GetNativeWindow, &GetKeyCount,
                                              &DeleteWindow, &Adopt,        &GetWidth};
} // namespace WindowsBundle

extern "C" __attribute__((visibility("default"))) const WindowsBundleAPI::CTable* GUIWindowsBundleGetTable()
{
    return &WindowsBundle::s_Table;
}
