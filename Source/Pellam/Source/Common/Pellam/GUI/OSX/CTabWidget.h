#pragma once

#include "Pellam/Core/TArgCommand.h"
#include "Pellam/GUI/OSX/CWidget.h"

namespace Pellam::GUI::Widgets
{
    // Pages of widgets in a tab view; it keeps the index of the selected tab, which the user's clicks change. No
    // event is raised: owners read GetSelectedTab. A tab selected before the tab view exists is selected when it
    // is made. Interface thread only.
    class CTabWidget : public CWidget
    {
    public:
        // 200 x 200, may become the key view, no tab selected.
        CTabWidget();
        ~CTabWidget() override;

        bool CreateNative(IWidget& parent) override;

        // Adds the page (made inside the tab widget when it has no view yet) under a tab with the label (null reads
        // as empty); the first tab added is selected.
        void AddTab(IWidget& page, const char* label);
        // Removes every tab without telling anyone; the selected index stays as it was.
        void RemoveAllTabs();
        // Stores the index; selects the tab when it exists.
        void SelectTab(int index);
        // The tab view's selected tab; the stored index when none is selected.
        int GetSelectedTab();

    private:
        void OnTabSelected(int index) { m_SelectedTab = index; }

        int m_SelectedTab = -1;
        Core::TArgCommand<CTabWidget, int> m_TabCommand;
        // Owned; "m_callbackMember" is the tab command.
        Platform::ObjC::id m_Delegate;
    };
} // namespace Pellam::GUI::Widgets
