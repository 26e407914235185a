#include "Pellam/GUI/OSX/CWindowAdapter.h"

#include "Pellam/GUI/OSX/COSXNativeEvent.h"
#include "Pellam/GUI/OSX/OSXNativeLinks.h"
#include "Pellam/GUI/OSX/OSXWindowServices.h"
#include "Pellam/GUI/OSXRuntime/CObjectAdapterRegistry.h"
#include "Pellam/GUI/OSXRuntime/OSXConversions.h"
#include "Pellam/GUI/OSXRuntime/OSXRuntimeClasses.h"
#include "Platform/ObjC/Runtime.h"

namespace Pellam::GUI
{
    namespace
    {
        namespace ObjC = Platform::ObjC;
        namespace Native = OSXGUIUtils;

        constexpr char kWindowAdapterBaseName[] = "GUIWindowAdapter";

        // Whether the window's class already has the toolkit's window handlers, of this module or another one (a
        // second bundle built from this code). Such a window is another module's: a class derived on top of its
        // class would outlive that class when its module unloads, and the module would give the window back a
        // class that drops this one.
        bool CarriesAnyModulesHandlers(ObjC::id window)
        {
            static const ObjC::SEL marker = ObjC::sel_registerName("CWindowBase_GetOwningWindow");
            return window->respondsToSelector(marker) != ObjC::NO;
        }
    } // namespace

    CWindowAdapter::CWindowAdapter(ObjC::id window)
    {
        if (window != nullptr && Native::AsNSWindow(window) != nullptr &&
            Native::WindowFromNativeHandle(window) == nullptr && !CarriesAnyModulesHandlers(window))
        {
            const ObjC::Class cls = GetNativeClass(ObjC::object_getClass(window), kWindowAdapterBaseName);
            if (cls != nullptr && Native::SetClass(window, cls) != nullptr)
            {
                m_NativeHandle = window;
                AttachToCurrentThread();
                StartNativeObservation();
                Native::AddAdoptedWindow(window, this);
            }
            else
                m_NativeSuperclass = nullptr;
        }
        CObjectAdapterRegistry::GetInstance().Add(this);
    }

    CWindowAdapter::~CWindowAdapter()
    {
        // Always: an adapter deleted by hand must not stay listed.
        CObjectAdapterRegistry::GetInstance().Remove(this);
        // The window must not keep leading here once this object is gone; it is closed by the window base.
        if (m_NativeHandle != nullptr)
            Release();
    }

    void CWindowAdapter::Release()
    {
        ObjC::id window = m_NativeHandle;
        StopNativeObservation();
        if (Native::AsNSWindow(window) != nullptr && m_NativeSuperclass != nullptr)
            Native::SetClass(window, m_NativeSuperclass);
        Native::RemoveAdoptedWindow(window);
    }

    void CWindowAdapter::Detach()
    {
        if (m_NativeHandle == nullptr)
            return;
        Release();
        m_NativeHandle = nullptr;
        m_NativeSuperclass = nullptr;
    }

    void CWindowAdapter::OnNativeDealloc(Private::COSXNativeEvent& event)
    {
        const CLifetimeToken alive = GetLifetimeToken();
        Release();
        // Ends with the window's own dealloc, from the class it has back.
        CWindowBase::OnNativeDealloc(event);
        if (!IsAlive(alive))
            return;
        delete this;
    }

    IWindow* AdoptNativeWindow(ObjC::id window)
    {
        if (window == nullptr || Native::AsNSWindow(window) == nullptr)
            return nullptr;
        if (IWindow* linked = CWindowRoot::FromNativeHandle(window))
            return linked;
        auto* adapter = new CWindowAdapter(window);
        if (adapter->GetNativeHandle() != nullptr)
            return adapter;
        // Another module's window: not to be adopted here.
        delete adapter;
        return nullptr;
    }
} // namespace Pellam::GUI
