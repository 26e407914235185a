#include "Pellam/GUI/OSX/CShowHideNotifier.h"

#include "Pellam/GUI/GUIUtils.h"
#include "Pellam/GUI/OSXRuntime/OSXRuntimeClasses.h"
#include "Platform/AppKit/NSWindow.h"
#include "Platform/Foundation/NSNotification.h"

#include <utility>

namespace Pellam::GUI
{
    namespace
    {
        namespace AppKit = Platform::AppKit;
        namespace ObjC = Platform::ObjC;
        using ObjC::id;
        using ObjC::SEL;

        constexpr const char* kShowHideTrackerClassName = "CShowHideNotifier_ObjCShowHideTrackerClass";
        constexpr const char* kShowHideUpdateSelector = "CShowHideNotifier_OnUpdateNotification:";
        constexpr const char* kShowHideWillCloseSelector = "CShowHideNotifier_OnWindowWillClose:";
        // Pointer-sized: it holds the notifier's address.
        constexpr const char* kShowHideNotifierVariable = "m_CShowHideNotifier_notifier";
        constexpr const char* kShowHideNotifierVariableType = "^v";

        SEL ShowHideSelector(const char* name)
        {
            return ObjC::sel_registerName(name);
        }

        CShowHideNotifier* ShowHideNotifierOf(id tracker)
        {
            void* notifier = nullptr;
            ObjC::object_getInstanceVariable(tracker, kShowHideNotifierVariable, &notifier);
            return static_cast<CShowHideNotifier*>(notifier);
        }

        void OnShowHideUpdateNotification(id self, SEL, id)
        {
            if (CShowHideNotifier* notifier = ShowHideNotifierOf(self))
                notifier->Update();
        }

        // Stop releases the tracker running this: nothing of it is touched afterwards.
        void OnShowHideWindowWillClose(id self, SEL, id)
        {
            if (CShowHideNotifier* notifier = ShowHideNotifierOf(self))
                notifier->Stop();
        }

        void BuildShowHideTrackerClass(ObjC::Class cls)
        {
            OSXGUIUtils::AddPointerIvar(cls, kShowHideNotifierVariable, kShowHideNotifierVariableType);
            OSXGUIUtils::AddVoidObjectMethod(cls, ShowHideSelector(kShowHideUpdateSelector),
                                             &OnShowHideUpdateNotification);
            OSXGUIUtils::AddVoidObjectMethod(cls, ShowHideSelector(kShowHideWillCloseSelector),
                                             &OnShowHideWindowWillClose);
        }
    } // namespace

    CShowHideNotifier::CShowHideNotifier() = default;

    CShowHideNotifier::~CShowHideNotifier()
    {
        Stop();
    }

    void CShowHideNotifier::Attach(id window)
    {
        Stop();
        m_Window = window;
        m_Shown = false;
        if (window == nullptr)
            return;
        m_Shown = GUIUtils::IsWindowVisible(window);
        const ObjC::Class cls = OSXGUIUtils::GetFixedClass(kShowHideTrackerClassName, &BuildShowHideTrackerClass);
        m_Tracker = cls != nullptr ? ObjC::class_createInstance(cls, 0) : nullptr;
        if (m_Tracker == nullptr)
            return;
        ObjC::object_setInstanceVariable(m_Tracker, kShowHideNotifierVariable, this);
        AppKit::NSNotificationCenter* center = AppKit::NSNotificationCenter::defaultCenter();
        center->addObserver(m_Tracker, ShowHideSelector(kShowHideUpdateSelector), AppKit::NSWindowDidUpdateNotification,
                            window);
        center->addObserver(m_Tracker, ShowHideSelector(kShowHideWillCloseSelector),
                            AppKit::NSWindowWillCloseNotification, window);
    }

    void CShowHideNotifier::Stop()
    {
        if (id tracker = std::exchange(m_Tracker, nullptr))
        {
            AppKit::NSNotificationCenter* center = AppKit::NSNotificationCenter::defaultCenter();
            center->removeObserver(tracker, AppKit::NSWindowDidUpdateNotification, m_Window);
            center->removeObserver(tracker, AppKit::NSWindowWillCloseNotification, m_Window);
            ObjC::object_setInstanceVariable(tracker, kShowHideNotifierVariable, nullptr);
            tracker->release();
        }
        m_Window = nullptr;
        m_Shown = false;
    }

    void CShowHideNotifier::Update()
    {
        if (m_Window == nullptr)
            return;
        const bool shown = GUIUtils::IsWindowVisible(m_Window);
        if (shown == m_Shown)
            return;
        m_Shown = shown;
        m_ShowHideEvent.Notify();
    }
} // namespace Pellam::GUI
