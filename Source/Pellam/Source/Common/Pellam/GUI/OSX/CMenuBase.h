#pragma once

#include "Pellam/Core/CEventProvider.h"
#include "Pellam/Core/TArgCommand.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/Core/TOwnership.h"
#include "Pellam/GUI/IMenu.h"

#include <vector>

namespace Pellam::GUI
{
    // A menu on the system's menu: items are appended to the system menu and, index for index, to a table of records
    // that tie each action item to its action and each sub-menu item to its sub-menu. Every item's target is one
    // instance of the toolkit's menu-item target, which hands the chosen index to OnItemSelected and then fires the
    // item-selected event. Interface thread only.
    //
    // An item's action may clear or delete the menu that runs it: the records (and with them the running action)
    // are deleted only once the choice has returned.
    class CMenuBase : public virtual IMenu
    {
    public:
        explicit CMenuBase(const char* title);
        CMenuBase(const CMenuBase&) = delete;
        CMenuBase& operator=(const CMenuBase&) = delete;
        // Clears without recursion: borrowed sub-menus survive it.
        ~CMenuBase() override;

        const char* GetTitle() override;
        // -1, adding nothing, for a null action.
        int AddItem(const DataModel::Objects::IConstAction* action, int ownership, const char* keyEquivalent) override;
        int AddItem(const char* title, const char* keyEquivalent) override;
        int AddSeparator() override;
        // -1, adding nothing, for a null sub-menu, this menu or one that holds it (which would close a loop), and a
        // menu that is a sub-menu already.
        int AddSubMenu(IMenu* subMenu, int ownership) override;
        void Clear(bool recursive) override;
        void Disconnect(bool recursive) override;
        int GetItemCount() override;
        // Indexes out of range are ignored.
        void SetItemChecked(int index, bool on) override;
        void SetItemEnabled(int index, bool enabled) override;
        Core::IEventProvider& GetItemSelectedEvent() override { return m_ItemSelectedEvent; }
        Platform::ObjC::id GetNativeHandle() override { return m_NativeMenu; }

        // What runs the item's action; null when the index has no action.
        Core::ICommand* GetItemAction(int index) const;

        // The choice of the item at index of this menu (not of a sub-menu).
        virtual void OnItemSelected(int index) = 0;

    protected:
        class CItemData;

        // Executes the item's action, when it has one; false when the menu was deleted meanwhile (then nothing of
        // it may be touched).
        bool RunItemAction(int index);

        // While a choice runs: the records to delete once it returns, and whether the menu went meanwhile. One per
        // nested choice, on the stack, innermost first; records wait for the outermost.
        class CChoiceGuard
        {
        public:
            explicit CChoiceGuard(CMenuBase& menu);
            ~CChoiceGuard();
            CChoiceGuard(const CChoiceGuard&) = delete;
            CChoiceGuard& operator=(const CChoiceGuard&) = delete;

            bool IsMenuGone() const { return m_MenuGone; }

        private:
            friend class CMenuBase;

            CMenuBase* m_Menu;
            CChoiceGuard* m_Outer;
            bool m_MenuGone = false;
            std::vector<CItemData*> m_Retired;
        };

    private:
        void OnItemChosen(int index);
        void OnSubMenuSelected();
        // Lets go of the record now, or once the running choice returns.
        void DestroyRecord(CItemData* record);

        Core::CEventProvider m_ItemSelectedEvent;
        Platform::ObjC::id m_NativeMenu = nullptr;
        Core::TArgCommand<CMenuBase, int> m_ItemCommand;
        Platform::ObjC::id m_ItemTarget = nullptr;
        std::vector<CItemData*> m_Items;
        Core::TCommand<CMenuBase> m_SubMenuListener;
        CChoiceGuard* m_ChoiceGuard = nullptr;
    };
} // namespace Pellam::GUI
