#pragma once

#include "Pellam/Core/CEventProvider.h"
#include "Pellam/GUI/OSX/CDropDownListWidgetBase.h"

namespace Pellam::GUI::Widgets
{
    // The plain native drop-down list: every choice of the user, the item already selected included, raises the
    // selection-changed event once, after the list shows the chosen item; listeners read the selected index from
    // the list. SelectItem raises nothing. Interface thread only.
    class CDropDownList : public CDropDownListWidgetBase
    {
    public:
        // Turns a choice into the selection event; the index is not passed on.
        class CDropDownListEventsHandler : public IDropDownListEventsHandler
        {
        public:
            void OnBeginSelection() override {}
            void OnItemSelected(int) override { m_SelectionEvent.Notify(); }
            void OnEndSelection() override {}

            Core::CEventProvider m_SelectionEvent;
        };

        CDropDownList() = default;

        IDropDownListEventsHandler& GetEventsHandler() override { return m_EventsHandler; }
        Core::IEventProvider& GetSelectionChangedEvent() { return m_EventsHandler.m_SelectionEvent; }

    private:
        CDropDownListEventsHandler m_EventsHandler;
    };
} // namespace Pellam::GUI::Widgets
