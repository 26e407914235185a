#pragma once

#include "Pellam/Core/TIReturnCommand.h"
#include "Pellam/GUI/ICreatableWidget.h"
#include "Pellam/GUI/ILightWidget.h"
#include "Pellam/GUI/IWidget.h"
#include "Pellam/GUI/IWindow.h"

namespace Pellam::AppEngine
{
    namespace OpenCommands
    {
        inline bool CreateIn(GUI::IChildCreate& child, GUI::ILightWidget& parent)
        {
            return child.CreateInLightWidget(parent);
        }
        inline bool CreateIn(GUI::IChildCreate& child, GUI::IWidget& parent) { return child.CreateInWidget(parent); }
        inline bool CreateIn(GUI::IChildCreate& child, GUI::IWindow& parent) { return child.CreateInWindow(parent); }
    } // namespace OpenCommands

    // The deferred opening of a native widget: creates its native object in the parent, then stacks it above the
    // anchor (at the back without one). Everything is borrowed. The result is the creation's. The z-order is set
    // whenever the widget has its native view, whatever creation answered; an anchor without a view leaves the
    // widget where creation put it.
    template <class Parent> class TOpenWidgetCommand : public Core::TIReturnCommand<bool>
    {
    public:
        TOpenWidgetCommand(GUI::IWidget& widget, Parent& parent, GUI::IWidget* anchor)
            : m_Widget(widget), m_Parent(parent), m_Anchor(anchor)
        {}

        bool Execute() override
        {
            auto* child = dynamic_cast<GUI::IChildCreate*>(&m_Widget);
            if (child == nullptr)
                return false;
            const bool created = m_Widget.IsCreated() || OpenCommands::CreateIn(*child, m_Parent);
            if (m_Widget.GetNativeHandle() == nullptr)
                return created;
            if (m_Anchor == nullptr)
                m_Widget.SendToBack();
            else if (m_Anchor->GetNativeHandle() != nullptr)
                m_Widget.MoveAbove(*m_Anchor);
            return created;
        }

    private:
        GUI::IWidget& m_Widget;
        Parent& m_Parent;
        GUI::IWidget* m_Anchor;
    };

    // The deferred opening of a window, tooltip or menu in its parent.
    template <class Parent> class TOpenWindowCommand : public Core::TIReturnCommand<bool>
    {
    public:
        TOpenWindowCommand(GUI::IChildCreate& object, Parent& parent) : m_Object(object), m_Parent(parent) {}

        bool Execute() override { return OpenCommands::CreateIn(m_Object, m_Parent); }

    private:
        GUI::IChildCreate& m_Object;
        Parent& m_Parent;
    };
} // namespace Pellam::AppEngine
