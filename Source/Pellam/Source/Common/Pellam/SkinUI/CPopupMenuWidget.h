#pragma once

#include "Pellam/Core/CCapture.h"
#include "Pellam/DataModel/IDisconnect.h"
#include "Pellam/GUI/IChildCreate.h"
#include "Pellam/GUI/OSX/CPopupMenu.h"

namespace Pellam::AppEngine
{
    // A skin's context menu: the menu, the place in the skin it was opened in (known once the skin opens) and a
    // capture held while the menu shows, so that the skin data follows the choice as one gesture. Owned by the skin
    // model. Interface thread only.
    class CPopupMenuWidget : public GUI::IChildCreate, public Core::IDisconnect
    {
    public:
        CPopupMenuWidget() = default;
        CPopupMenuWidget(const CPopupMenuWidget&) = delete;
        CPopupMenuWidget& operator=(const CPopupMenuWidget&) = delete;
        ~CPopupMenuWidget() override;

        // Each remembers its parent and forgets the other two.
        bool CreateInLightWidget(GUI::ILightWidget& parent) override;
        bool CreateInWidget(GUI::IWidget& parent) override;
        bool CreateInWindow(GUI::IWindow& parent) override;
        // Lets go of the actions of the items, sub-menus included.
        void Disconnect() override;

        // Shows the menu at the mouse over the widget it was opened in (nothing before the skin opened) and returns
        // once the choice, whose item runs its own action, is made or the menu dismissed. The widget may be deleted
        // by the chosen action.
        void Popup();

        GUI::CPopupMenu& GetMenu() { return m_Menu; }
        Core::CCapture& GetCapture() { return m_Capture; }

    private:
        GUI::CPopupMenu m_Menu;
        Core::CCapture m_Capture;
        GUI::ILightWidget* m_ParentLightWidget = nullptr;
        GUI::IWidget* m_ParentWidget = nullptr;
        GUI::IWindow* m_ParentWindow = nullptr;
        // Set by the destructor while Popup runs.
        bool* m_Deleted = nullptr;
    };
} // namespace Pellam::AppEngine
