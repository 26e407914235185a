#include "Pellam/SkinUI/SkinUIRightClickAction.h"

#include "Pellam/Core/ICommand.h"
#include "Pellam/DataModel/CActionControl.h"
#include "Pellam/GUI/CLightWidget.h"
#include "Pellam/GUI/CMouseTarget.h"
#include "Pellam/SkinUI/CSkinUIElementsHandler.h"
#include "Pellam/SkinUI/ISkinUI.h"

namespace Pellam::AppEngine
{
    namespace RightClickAction
    {
        // Stands between the widget's mouse handler and the control plugged into it. The skin UI keeps it with its
        // close commands, which it deletes once the skin is disconnected (the action binding let go) and before
        // the skin's widgets: going, it puts the control back in its place. Closing the skin's view does nothing
        // to it, as the skin may show again.
        class CRightClickTarget : public GUI::CMouseTarget, public Core::ICommand
        {
        public:
            explicit CRightClickTarget(GUI::CLightWidget& widget)
                : CMouseTarget(widget.GetMouseHandler().GetNextTarget()), m_Widget(widget)
            {
                m_Widget.GetMouseHandler().SetNextTarget(this);
            }
            ~CRightClickTarget() override
            {
                if (m_Widget.GetMouseHandler().GetNextTarget() == this)
                    m_Widget.GetMouseHandler().SetNextTarget(GetNextTarget());
            }
            CRightClickTarget(const CRightClickTarget&) = delete;
            CRightClickTarget& operator=(const CRightClickTarget&) = delete;

            void Execute() override {}

            // Whether the gesture under way belongs to the control: decided when the right button goes down.
            bool OnRightButtonDown(const GUI::IMouseEvent& event) override
            {
                m_ControlsGesture = m_Action.GetAction() == nullptr;
                return m_ControlsGesture ? CMouseTarget::OnRightButtonDown(event) : true;
            }
            bool OnRightButtonUp(const GUI::IMouseEvent& event) override
            {
                return m_ControlsGesture ? CMouseTarget::OnRightButtonUp(event) : true;
            }
            bool OnRightDoubleClick(const GUI::IMouseEvent& event) override
            {
                return m_ControlsGesture ? CMouseTarget::OnRightDoubleClick(event) : true;
            }
            bool OnRightClick(const GUI::IMouseEvent& event) override
            {
                if (m_ControlsGesture)
                    return CMouseTarget::OnRightClick(event);
                const DataModel::Objects::IConstAction* action = m_Action.GetAction();
                // The action may unload the skin (and this target with it): nothing is touched after it ran.
                if (action != nullptr && m_Action.IsEnabled())
                    const_cast<DataModel::Objects::IConstAction*>(action)->Execute();
                return true;
            }

            DataModel::Objects::CActionControl m_Action;

        private:
            GUI::CLightWidget& m_Widget;
            bool m_ControlsGesture = true;
        };
    } // namespace RightClickAction

    void ConnectParamRightClickAction(CSkinUIElementsHandler& handler, GUI::CLightWidget& widget,
                                      const Containers::IConstNamedAttributes& attributes)
    {
        ISkinUI* skinUI = handler.GetSkinUI();
        if (skinUI == nullptr || attributes.GetValue("right_click_action_id") == nullptr)
            return;
        auto* target = new RightClickAction::CRightClickTarget(widget);
        skinUI->AddCloseCommand(target);
        handler.ConnectActionAttribute("right_click_action_id", target->m_Action, attributes, nullptr);
    }
} // namespace Pellam::AppEngine
