#pragma once

#include "Pellam/AppEngine/CAppModelConnect.h"
#include "Pellam/Core/C2DSize.h"
#include "Pellam/Core/CCharString.h"
#include "Pellam/Core/TIReturnCommand.h"
#include "Pellam/Core/TOwnership.h"
#include "Pellam/GUI/CustomWidgets/ICustomWidget.h"
#include "Pellam/Runtime/TTypeInfo.h"

namespace Pellam::GUI
{
    class IWidget;
}

namespace Pellam::AppEngine
{
    class CCustomWidgetWrapper;
    class IAppObjectsDictionary;
    class ICustomActionHost;

    // The identifier under which a connecting custom widget finds the native widget that hosts it, for as long as
    // its Connect runs.
    inline constexpr const char* kCurrentWidgetId = "pellamUI.current_widget";

    // The model of the link step as a custom widget sees it, with the wrapper that shows it. Built on the stack for
    // one Connect call; both are borrowed.
    class CLinkGuiConnect : public CLinkAppModel, public virtual IAppGuiConnect
    {
    public:
        CLinkGuiConnect(ICustomActionHost& host, IAppGuiNotifier& widget) : CLinkAppModel(host), m_Widget(&widget) {}
        ~CLinkGuiConnect() override = default;

        IAppGuiNotifier* GetSkinWidget() const override { return m_Widget; }

    private:
        IAppGuiNotifier* m_Widget;
    };

    // The same in the pre-parse pass: every identifier asked for is marked as used, and nothing is found.
    class CPreProGuiConnect : public CPreProAppModel, public virtual IAppGuiConnect
    {
    public:
        CPreProGuiConnect(ICustomActionHost& host, IAppGuiNotifier& widget) : CPreProAppModel(host), m_Widget(&widget)
        {}
        ~CPreProGuiConnect() override = default;

        IAppGuiNotifier* GetSkinWidget() const override { return m_Widget; }

    private:
        IAppGuiNotifier* m_Widget;
    };

    // The deferred connect step of one custom widget, run among the link commands once the skin is built: while the
    // widget connects (its messages going to the loading log), its host widget is published in objects under
    // kCurrentWidgetId. Everything is borrowed; objects may be null (nothing is published then).
    class CCustomWidgetConnect : public Core::TIReturnCommand<bool>
    {
    public:
        CCustomWidgetConnect(ICustomActionHost& host, IAppObjectsDictionary* objects, CCustomWidgetWrapper& wrapper)
            : m_Host(&host), m_Objects(objects), m_Wrapper(&wrapper)
        {}
        ~CCustomWidgetConnect() override = default;

        // The widget's Connect; false without a widget.
        bool Execute() override;

    private:
        ICustomActionHost* m_Host;
        IAppObjectsDictionary* m_Objects;
        CCustomWidgetWrapper* m_Wrapper;
    };

    // What the user-interface pass hands on to its common set-up of a light widget for one custom element.
    struct CCustomWidgetPlacement
    {
        // The element's "width" and "height", else the view's preferred ones, else 0.
        Core::C2DSize m_Size;
        // Neither the element nor the view gave the side.
        bool m_WidthUnset = false;
        bool m_HeightUnset = false;
        // The view prefers no extent for the side.
        bool m_NoPreferredWidth = false;
        bool m_NoPreferredHeight = false;
        // The default of the widget's mouse sensitivity: whether the custom widget takes the mouse.
        bool m_MouseSensitive = false;
    };

    // The registration of one element name: its factory (owned or not) and what the loaders do with its elements.
    class CCustomWidgetParser
    {
    public:
        CCustomWidgetParser(const char* elementName, const ICustomWidgetFactory* factory, bool owned)
            : m_Factory(factory, owned ? 1 : 0), m_ElementName(elementName != nullptr ? elementName : "")
        {}
        CCustomWidgetParser(const CCustomWidgetParser&) = delete;
        CCustomWidgetParser& operator=(const CCustomWidgetParser&) = delete;

        const char* GetElementName() const { return m_ElementName.GetCString(); }
        const ICustomWidgetFactory* GetFactory() const { return m_Factory.Get(); }

        // The user-interface pass: a new wrapper (owned by the caller) around the factory's widget for the element,
        // its connect step queued with the host, and its placement; null when the factory makes no widget.
        CCustomWidgetWrapper* CreateWrapper(const Containers::IConstNamedAttributes& attributes,
                                            ICustomActionHost& host, IAppObjectsDictionary* objects,
                                            CCustomWidgetPlacement& placement) const;
        // The pre-parse pass: a temporary widget connects once, silently, so that what it asks for is marked as
        // used, and goes. False when the factory makes no widget.
        bool PreParse(const Containers::IConstNamedAttributes& attributes, ICustomActionHost& host) const;

    private:
        Core::TOwnership<const ICustomWidgetFactory> m_Factory;
        Core::CCharString m_ElementName;
    };
} // namespace Pellam::AppEngine

// The native widget as the dynamic object published under kCurrentWidgetId offers it.
PELLAM_DECLARE_TYPE_INFO(::Pellam::GUI::IWidget);
