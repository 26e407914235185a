#include "Pellam/GUI/OSX/CWidgetAdapter.h"

#include "Pellam/GUI/OSX/OSXNativeLinks.h"
#include "Pellam/GUI/OSXRuntime/CObjectAdapterRegistry.h"
#include "Pellam/GUI/OSXRuntime/OSXRuntimeClasses.h"
#include "Platform/AppKit/NSView.h"
#include "Platform/AppKit/NSWindow.h"
#include "Platform/ObjC/Runtime.h"

namespace Pellam::GUI
{
    namespace
    {
        namespace AppKit = Platform::AppKit;
        namespace ObjC = Platform::ObjC;

        constexpr char kAdapterClassBaseName[] = "GUIWidgetAdapter";
    } // namespace

    CWidgetAdapter::CWidgetAdapter(ObjC::id object)
    {
        auto* view = AppKit::NSObjectCast<AppKit::NSView>(object);
        if (view != nullptr && FromNativeHandle(view) == nullptr)
        {
            static const ObjC::SEL canBecomeKeyView = ObjC::sel_registerName("canBecomeKeyView");
            if (view->respondsToSelector(canBecomeKeyView) != ObjC::NO)
                SetCanBecomeKeyView(ObjC::Send<ObjC::BOOL>(view, canBecomeKeyView) != ObjC::NO);
            const ObjC::Class adapterClass = GetNativeClass(ObjC::object_getClass(view), kAdapterClassBaseName);
            // A view whose class cannot be switched is left alone: without the handlers nothing could observe it.
            if (adapterClass != nullptr && OSXGUIUtils::SetClass(view, adapterClass) != nullptr)
            {
                m_NativeHandle = view;
                m_OwningWindow = view->window();
                BindToCurrentThread();
                StartNativeObservation();
                OSXGUIUtils::AddAdoptedView(view, this);
                CacheFrame();
            }
        }
        CObjectAdapterRegistry::GetInstance().Add(this);
    }

    CWidgetAdapter::~CWidgetAdapter()
    {
        CObjectAdapterRegistry::GetInstance().Remove(this);
        if (m_NativeHandle != nullptr)
            Detach();
    }

    void CWidgetAdapter::Detach()
    {
        ObjC::id view = m_NativeHandle;
        if (view == nullptr)
            return;
        StopNativeObservation();
        OSXGUIUtils::SetClass(view, GetNativeSuperclass());
        OSXGUIUtils::RemoveAdoptedView(view);
        ForgetView();
    }

    void CWidgetAdapter::OnNativeDealloc(Private::COSXNativeEvent& event)
    {
        ObjC::id view = m_NativeHandle;
        const CWatch watch(*this);
        OSXGUIUtils::SetClass(view, GetNativeSuperclass());
        OSXGUIUtils::RemoveAdoptedView(view);
        CWidgetBase::OnNativeDealloc(event);
        if (!watch.IsAlive())
            return;
        ForgetView();
        CObjectAdapterRegistry::GetInstance().Remove(this);
        delete this;
    }

    IWidget* AdoptNativeView(ObjC::id view)
    {
        if (view == nullptr)
            return nullptr;
        if (CWidgetBase* widget = CWidgetBase::FromNativeHandle(view))
            return widget;
        return new CWidgetAdapter(view);
    }
} // namespace Pellam::GUI
