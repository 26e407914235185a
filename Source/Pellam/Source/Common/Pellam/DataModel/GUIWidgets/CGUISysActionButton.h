#pragma once

#include "Pellam/Core/TCommand.h"
#include "Pellam/DataModel/CActionControl.h"
#include "Pellam/GUI/OSX/CButton.h"

namespace Pellam::DataModel::GUIWidgets
{
    // A native push button that runs an action and shows the action's name as its caption. It is enabled while
    // its action is; without an action it stays disabled and keeps the caption it had. A click while disabled runs
    // nothing. The action is borrowed. Interface thread only.
    class CGUISysActionButton : public GUI::Widgets::CButton
    {
    public:
        // The action may be null (connected later through the control).
        explicit CGUISysActionButton(const Objects::IConstAction* action);
        ~CGUISysActionButton() override;
        CGUISysActionButton(const CGUISysActionButton&) = delete;
        CGUISysActionButton& operator=(const CGUISysActionButton&) = delete;

        // Runs the action; the button's clicked event follows.
        void OnClick() override;

        Objects::CActionControl m_ActionControl;

    private:
        void OnEnabledChanged();
        void OnInfoChanged();

        Core::TCommand<CGUISysActionButton> m_EnabledListener{this, &CGUISysActionButton::OnEnabledChanged};
        Core::TCommand<CGUISysActionButton> m_InfoListener{this, &CGUISysActionButton::OnInfoChanged};
    };
} // namespace Pellam::DataModel::GUIWidgets
