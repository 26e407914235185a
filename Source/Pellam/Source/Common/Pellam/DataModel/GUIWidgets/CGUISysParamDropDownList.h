#pragma once

#include "Pellam/Core/TCommand.h"
#include "Pellam/DataModel/CParamControl.h"
#include "Pellam/DataModel/CParamTextViewer.h"
#include "Pellam/DataModel/GUIWidgets/ParamPositionsList.h"
#include "Pellam/GUI/IDropDownListEventsHandler.h"
#include "Pellam/GUI/OSX/CDropDownListWidgetBase.h"

#include <memory>

namespace Pellam::DataModel::GUIWidgets
{
    // A native drop-down list bound to a parameter: it selects the item of the parameter's position, and a choice
    // of the user sets the position of the chosen item in one edit. Filled from the parameter, it lists every
    // position with the parameter's display text and rebuilds the items when the control's configuration or the
    // text format changes; otherwise its owner adds the items, which stand for evenly spaced positions. The
    // parameter side writes the native selection only when it differs and the handler reacts to the user's choices
    // only, so neither echoes the other. Interface thread only.
    class CGUISysParamDropDownList : public GUI::Widgets::CDropDownListWidgetBase
    {
    public:
        // Receives the user's choices for the list; does nothing while disabled.
        class CGUISysParamDropDownListEventsHandler : public IDropDownListEventsHandler
        {
        public:
            explicit CGUISysParamDropDownListEventsHandler(CGUISysParamDropDownList* list) : m_List(list) {}

            void OnBeginSelection() override;
            void OnItemSelected(int index) override;
            void OnEndSelection() override;

            void SetEnabled(bool enabled) { m_Enabled = enabled; }
            bool IsEnabled() const { return m_Enabled; }

        private:
            CGUISysParamDropDownList* m_List;
            bool m_Enabled = true;
        };

        // The parameter is borrowed and may be null (the control and the text viewer are connected later).
        CGUISysParamDropDownList(ICaptureParam* param, bool fillFromParam);
        ~CGUISysParamDropDownList() override;

        // Makes the native list, then fills it when it follows the parameter.
        bool CreateNative(GUI::IWidget& parent) override;
        // Brings the native selection in line with the parameter, then repaints.
        void Invalidate() override;
        IDropDownListEventsHandler& GetEventsHandler() override { return m_EventsHandler; }

        // Lists the parameter's positions again (only when filled from the parameter and made); a parameter without
        // positions leaves the items as they are.
        void Rebuild();

        // A parameter with more positions gets an empty list, and a warning.
        void SetMaxItemCount(int count) { m_MaxItemCount = count; }
        int GetMaxItemCount() const { return m_MaxItemCount; }
        bool IsFillFromParam() const { return m_FillFromParam; }

        Controls::CParamControl m_Control;
        // Formats the item texts: the skin sets its converter's format.
        Controls::CParamTextViewer m_TextViewer;

    private:
        void SyncSelection();
        void OnBeginSelection();
        void OnItemSelected(int index);
        void OnEndSelection();

        Core::TCommand<CGUISysParamDropDownList> m_RebuildCommand{this, &CGUISysParamDropDownList::Rebuild};
        Core::TCommand<CGUISysParamDropDownList> m_RepaintCommand{this, &CGUISysParamDropDownList::Invalidate};
        CGUISysParamDropDownListEventsHandler m_EventsHandler{this};
        bool m_FillFromParam;
        int m_MaxItemCount = ParamPositionsList::kDefaultMaxItems;
        // Expires with the widget: a listener of the parameter may delete it while a choice sets the parameter.
        std::shared_ptr<int> m_LifeToken = std::make_shared<int>(0);
    };
} // namespace Pellam::DataModel::GUIWidgets
