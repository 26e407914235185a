#pragma once

#include "Pellam/Core/IEventProvider.h"
#include "Platform/ObjC/ObjCTypes.h"

namespace Pellam::DataModel::Objects
{
    class IConstAction;
}

namespace Pellam::GUI
{
    // A menu of items bound to actions, of titles, separators and sub-menus. Indexes count every item from 0, dense
    // and stable until Clear; -1 means none. Ownership arguments: 1 the menu deletes the object when the item goes,
    // 0 it borrows it. Texts are UTF-8; a null text reads as "". Interface thread only.
    class IMenu
    {
    public:
        virtual const char* GetTitle() = 0;
        // An item titled with the action's name, enabled while the action is, that executes it when chosen.
        virtual int AddItem(const DataModel::Objects::IConstAction* action, int ownership,
                            const char* keyEquivalent) = 0;
        // An item that runs nothing; choosing it still fires the item-selected event.
        virtual int AddItem(const char* title, const char* keyEquivalent) = 0;
        virtual int AddSeparator() = 0;
        // A choice anywhere in the sub-menu fires this menu's item-selected event too.
        virtual int AddSubMenu(IMenu* subMenu, int ownership) = 0;
        // Removes every item (owned actions and sub-menus are deleted); recursive first empties the sub-menus.
        virtual void Clear(bool recursive) = 0;
        // Stops following the actions' enabled states and the sub-menus' choices; the items stay.
        virtual void Disconnect(bool recursive) = 0;
        virtual int GetItemCount() = 0;
        virtual void SetItemChecked(int index, bool on) = 0;
        virtual void SetItemEnabled(int index, bool enabled) = 0;
        virtual Core::IEventProvider& GetItemSelectedEvent() = 0;
        // The system menu.
        virtual Platform::ObjC::id GetNativeHandle() = 0;
        virtual ~IMenu() = default;
    };
} // namespace Pellam::GUI
