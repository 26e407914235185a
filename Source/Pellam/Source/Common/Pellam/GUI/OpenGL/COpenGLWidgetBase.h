#pragma once

#include "Pellam/Core/CCharString.h"
#include "Pellam/GUI/OSX/CWidget.h"

namespace Pellam::Platform::AppKit
{
    class NSOpenGLContext;
}

namespace Pellam::GUI::OpenGL
{
    // A widget drawn with OpenGL instead of the 2-D surface. It owns one OpenGL context, attached to its view when the
    // view is first prepared for drawing and kept up to date with the view's frame and window; every drawing and
    // every reshape runs with the context current, and no context stays current after any of its operations.
    // Derived classes set up the view (OnGLReshape) and draw it (OnGLDraw). Interface thread.
    class COpenGLWidgetBase : public CWidget
    {
    public:
        ~COpenGLWidgetBase() override;

        // Makes the widget's context current, for reading GL state outside drawing; nothing without a context.
        void MakeCurrentContext();
        // No context is current on the calling thread afterwards.
        static void ClearCurrentContext();

        // What GL answers for GL_VENDOR, GL_RENDERER and GL_VERSION; empty before the view exists or without a
        // context.
        const char* GetVendor() const { return m_Vendor.GetCString(); }
        const char* GetRenderer() const { return m_Renderer.GetCString(); }
        const char* GetVersion() const { return m_Version.GetCString(); }

        // The view: an instance of the class built under the base name "COpenGLWidgetBase".
        bool CreateNative(IWidget& parent) override;

    protected:
        COpenGLWidgetBase() = default;

        // Sets up the viewport, the projection and fixed GL state; the context is current. Runs when the context is
        // first attached to the view and after every change of the view's frame.
        virtual void OnGLReshape() = 0;
        // Draws the whole content; the context is current. Runs in the view's drawing.
        virtual void OnGLDraw() = 0;

        Platform::AppKit::NSOpenGLContext* GetContext() const { return m_Context; }

        // Overrides.
        Platform::ObjC::Class BuildNativeClass(Platform::ObjC::Class superclass, const char* name) override;
        // Makes the pixel format, the context and reads the renderer's texts before CWidget's.
        bool NotifyCreate(const IWindowCreateEvent& event) override;
        void OnNativeDraw(Private::COSXNativeDrawEvent& event) override;
        void OnNativeFrameChanged() override;
        void OnNativeWindowChanged(INativeEvent& event) override;

    private:
        friend struct COpenGLWidgetMethods;

        void CreateContext();
        // The view is about to draw: the context is attached to it on first use and follows its size.
        void OnLockFocus(Platform::ObjC::id view, Platform::ObjC::SEL selector);

        // Owned; null until the view is made, or when no pixel format could be made.
        Platform::AppKit::NSOpenGLContext* m_Context = nullptr;
        Core::CCharString m_Vendor;
        Core::CCharString m_Version;
        Core::CCharString m_Renderer;
    };
} // namespace Pellam::GUI::OpenGL
