#include "Pellam/DataModel/GUIWidgets/CGUISysActionButton.h"

namespace Pellam::DataModel::GUIWidgets
{
    CGUISysActionButton::CGUISysActionButton(const Objects::IConstAction* action) : m_ActionControl(action)
    {
        m_ActionControl.GetEnabledChangedEvent().AddListener(m_EnabledListener);
        m_ActionControl.GetInfoChangedEvent().AddListener(m_InfoListener);
        OnEnabledChanged();
        OnInfoChanged();
    }

    CGUISysActionButton::~CGUISysActionButton()
    {
        m_ActionControl.GetEnabledChangedEvent().RemoveListener(m_EnabledListener);
        m_ActionControl.GetInfoChangedEvent().RemoveListener(m_InfoListener);
    }

    void CGUISysActionButton::OnClick()
    {
        const Objects::IConstAction* action = m_ActionControl.GetAction();
        if (action == nullptr || !m_ActionControl.IsEnabled())
            return;
        // Running an action changes nothing the control observes through the const view. The button may go in it:
        // the native click handles that.
        const_cast<Objects::IConstAction*>(action)->Execute();
    }

    void CGUISysActionButton::OnEnabledChanged()
    {
        SetEnabled(m_ActionControl.IsEnabled());
    }

    void CGUISysActionButton::OnInfoChanged()
    {
        if (const Objects::IConstAction* action = m_ActionControl.GetAction())
            SetText(action->GetInfo().GetName());
    }
} // namespace Pellam::DataModel::GUIWidgets
