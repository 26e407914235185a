#pragma once

#include "Pellam/Core/TCommand.h"
#include "Pellam/DataModel/CParamControl.h"
#include "Pellam/GUI/IButton.h"
#include "Pellam/GUI/OSX/CCheckBoxBase.h"

#include <memory>

namespace Pellam::DataModel::GUIWidgets
{
    // A native check box (or on/off push button) bound to a parameter: checked while the parameter's position is
    // above one half; a click sets the maximum or the minimum position in one edit. The parameter side writes the
    // native state only when it differs, and the native side tells the parameter only of the user's clicks, so
    // neither echoes the other. An edit still open when the box goes is closed. Interface thread only.
    class CGUISysParamCheckBox : public GUI::Widgets::CCheckBoxBase
    {
    public:
        // Receives the native button's clicks for the check box.
        class CGUISysParamCheckBoxEventsHandler : public GUI::IButtonEventsHandler
        {
        public:
            explicit CGUISysParamCheckBoxEventsHandler(CGUISysParamCheckBox* checkBox) : m_CheckBox(checkBox) {}
            void OnClicked() override;

        private:
            CGUISysParamCheckBox* m_CheckBox;
        };

        // The parameter is borrowed and may be null (connected later through the control).
        explicit CGUISysParamCheckBox(ICaptureParam* param);
        ~CGUISysParamCheckBox() override;

        // Brings the native state in line with the parameter, then repaints.
        void Invalidate() override;
        GUI::IButtonEventsHandler& GetEventsHandler() override { return m_EventsHandler; }

        Controls::CParamControl m_Control;

    private:
        void OnClicked();
        void SyncChecked();

        Core::TCommand<CGUISysParamCheckBox> m_RepaintCommand{this, &CGUISysParamCheckBox::Invalidate};
        CGUISysParamCheckBoxEventsHandler m_EventsHandler{this};
        // Expires with the widget: a listener of the parameter may delete it while a click sets the parameter.
        std::shared_ptr<int> m_LifeToken = std::make_shared<int>(0);
    };
} // namespace Pellam::DataModel::GUIWidgets
