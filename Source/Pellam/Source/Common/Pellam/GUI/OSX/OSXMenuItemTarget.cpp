/*
 * Connects the system's target-action call of a menu item to a toolkit command.
 * CreateMenuItemTarget makes an instance of a run-time class and stores the command and the menu
 * in two pointer variables; when an item fires, MenuItemSelected reads both back and executes the
 * command with the item's index. Neither pointer is owned, so both must outlive the target's use
 * or, for the menu, be replaced through SetMenuItemTargetMenu.
 */
#include "Pellam/GUI/OSX/OSXMenuItemTarget.h"

#include "Pellam/GUI/OSXRuntime/OSXRuntimeClasses.h"
#include "Platform/AppKit/NSMenu.h"
#include "Platform/ObjC/Runtime.h"

namespace Pellam::GUI::OSXGUIUtils
{
    namespace
    {
        namespace AppKit = Platform::AppKit;
        namespace ObjC = Platform::ObjC;

        constexpr char kMenuItemTargetClassName[] = "CPopupMenu_CMenuItemTarget";
        constexpr char kMenuItemCallbackMember[] = "m_callbackMember";
        constexpr char kMenuItemMenuMember[] = "m_hMenuMember";

        void MenuItemSelected(id self, SEL, id sender)
        {
            void* menu = nullptr;
            void* callback = nullptr;
            ObjC::object_getInstanceVariable(self, kMenuItemMenuMember, &menu);
            ObjC::object_getInstanceVariable(self, kMenuItemCallbackMember, &callback);
            auto* nativeMenu = AppKit::NSObjectCast<AppKit::NSMenu>(static_cast<AppKit::NSObject*>(menu));
            // A target whose menu is still nil ignores the selection.
            if (nativeMenu == nullptr || callback == nullptr)
                return;
            // indexOfItem: answers -1 for an item that is not directly in this menu, and the
            // command then receives -1.
            const long index = nativeMenu->indexOfItem(AppKit::NSObjectCast<AppKit::NSMenuItem>(sender));
            // The command may delete this target's owner: nothing of the target is read afterwards.
            static_cast<Core::TIArgCommand<int>*>(callback)->Execute(static_cast<int>(index));
        }

        void BuildMenuItemTargetClass(Class cls)
        {
            // The runtime accepts new instance variables only before a class is registered, so
            // they are added here in the builder.
            AddPointerIvar(cls, kMenuItemCallbackMember, "^{TIArgCommand<int>=^^?}");
            AddPointerIvar(cls, kMenuItemMenuMember, "@");
            AddVoidObjectMethod(cls, g_MenuItemSelectedSelector, &MenuItemSelected);
        }
    } // namespace

    // Initialised at load and read by the builder, so no target may be created from another file's
    // static initialisers.
    const SEL g_MenuItemSelectedSelector = ObjC::sel_registerName("menuItemSelected:");

    id CreateMenuItemTarget(Core::TIArgCommand<int>* command, id menu)
    {
        const Class cls = GetFixedClass(kMenuItemTargetClassName, &BuildMenuItemTargetClass);
        id target = cls != nullptr ? ObjC::class_createInstance(cls, 0) : nullptr;
        if (target == nullptr)
            return nullptr;
        ObjC::object_setInstanceVariable(target, kMenuItemCallbackMember, command);
        SetMenuItemTargetMenu(target, menu);
        return target;
    }

    void SetMenuItemTargetMenu(id target, id menu)
    {
        ObjC::object_setInstanceVariable(target, kMenuItemMenuMember, menu);
    }
} // namespace Pellam::GUI::OSXGUIUtils
