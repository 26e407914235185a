#pragma once

#include "Pellam/Core/C2DSize.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/GUI/OSX/CWindow.h"
#include "Platform/ObjC/ObjCTypes.h"
#include "Platform/RTAS/CEffectProcess.h"

namespace Pellam::Audio::Plugin
{
    class IPluginGUI;
}

namespace Pellam::Platform::HIToolbox
{
    class OpaqueWindowPtr;
}

namespace PellamExt::RTASPlugin
{
    // The custom view the host asks for: it stands for the plug-in's GUI, which draws itself in its own window.
    class CRTASPluginView : public Pellam::Platform::RTAS::CCustomView
    {
    public:
        explicit CRTASPluginView(Pellam::Audio::Plugin::IPluginGUI* gui) : m_GUI(gui) {}

        void Draw(const Pellam::Platform::RTAS::SRect& area) override;

    private:
        // The GUI draws itself; the view only stands for it.
        [[maybe_unused]] Pellam::Audio::Plugin::IPluginGUI* m_GUI;
    };

    // The framework window holding the plug-in's GUI: a borderless child above the host's window. Keys its GUI does
    // not take go to the host's front document window, so that the host's shortcuts keep working while the plug-in
    // window is key.
    class CMyRTASWindow : public Pellam::GUI::CWindow
    {
    public:
        // Marks the plug-in's own windows, which key forwarding skips.
        static constexpr const char* kTitle = "__QMACMyRTASWindow";

        // Titles the window, creates its borderless native window as a child ordered directly above the parent;
        // false when the native window cannot be made.
        bool CreateAsChild(Pellam::Platform::ObjC::id parent);

    protected:
        bool CreateNative(Pellam::Platform::ObjC::id parent) override { return CreateAsChild(parent); }
        void OnNativeKeyEvent(Pellam::GUI::Private::COSXNativeNSEvent& event) override;

    private:
        // A key-down goes to the host's front document window that is neither titled as ours nor at or above our
        // level; a key-down arriving while one is forwarded is dropped. Every other event is the window's.
        void HandleNativeEvent(Pellam::GUI::Private::COSXNativeNSEvent& event);
        bool IsOwnOrAbove(Pellam::Platform::HIToolbox::OpaqueWindowPtr* window) const;

        bool m_Forwarding = false;
    };

    // The plug-in's GUI in the host's window: opened in a parking view for a size asked before any window, placed
    // in a framework window that is a child of the host's window once the host gives a port, sizes kept in step
    // both ways, the GUI's opacity applied. Host's main thread.
    class CRTASPluginViewHelper
    {
    public:
        // Sides of the GUI beyond this (and below 0) are held at it before they reach the host's 16-bit rectangles.
        static constexpr int kDefaultMaxViewSide = 16384;

        CRTASPluginViewHelper(Pellam::Audio::Plugin::IPluginGUI* gui, Pellam::Platform::RTAS::CEffectProcess* process);
        CRTASPluginViewHelper(const CRTASPluginViewHelper&) = delete;
        CRTASPluginViewHelper& operator=(const CRTASPluginViewHelper&) = delete;
        ~CRTASPluginViewHelper();

        // {0, 0, height, width} of the GUI, opening it in the parking view first while detached.
        void GetSize(Pellam::Platform::RTAS::SRect* out);
        // A port of the host's window attaches the GUI there; null closes it.
        void SetViewPort(void* port);

        void SetMaxViewSide(int side) { m_MaxViewSide = side < 0 ? 0 : side; }
        bool IsAttached() const { return m_Attached; }
        CMyRTASWindow& GetWindow() { return *m_Window; }
        // The host's window as this toolkit sees it; nil while detached.
        Pellam::Platform::ObjC::id GetHostWindowWrapper() const { return m_HostWindow; }

    private:
        void OnGUISizeChanged();
        void OnGUIOpacityChanged();
        Pellam::Core::C2DSize GetGUISize() const;
        void ApplyOpacity();
        // The window's top-left corner to the host window's content origin plus the port's offset.
        void PlaceWindow();
        void DestroyNativeWindow();

        Pellam::Core::TCommand<CRTASPluginViewHelper> m_SizeListener;
        Pellam::Audio::Plugin::IPluginGUI* m_GUI;
        Pellam::Platform::RTAS::CEffectProcess* m_Process;
        Pellam::Platform::ObjC::id m_ParkingView = nullptr;
        std::unique_ptr<CMyRTASWindow> m_Window;
        Pellam::Platform::ObjC::id m_HostWindow = nullptr;
        // The port while attached.
        void* m_Port = nullptr;
        Pellam::Core::C2DSize m_LastSize;
        Pellam::Core::TCommand<CRTASPluginViewHelper> m_OpacityListener;
        bool m_Attached = false;
        int m_MaxViewSide = kDefaultMaxViewSide;
    };

    // Asks the host to fit its window to the process's view (command 38).
    void RequestHostWindowResize(Pellam::Platform::RTAS::CEffectProcess& process);
} // namespace PellamExt::RTASPlugin
