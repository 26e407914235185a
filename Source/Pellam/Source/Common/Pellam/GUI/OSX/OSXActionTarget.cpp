#include "Pellam/GUI/OSX/OSXActionTarget.h"

#include "Pellam/GUI/OSXRuntime/OSXRuntimeClasses.h"
#include "Platform/ObjC/Runtime.h"

namespace Pellam::GUI::OSXGUIUtils
{
    namespace
    {
        namespace ObjC = Platform::ObjC;

        constexpr char kActionTargetClassName[] = "COSXActionTarget";
        constexpr char kActionCallbackMember[] = "m_callbackMember";

        void OnAction(id self, SEL, id)
        {
            void* command = nullptr;
            ObjC::object_getInstanceVariable(self, kActionCallbackMember, &command);
            // The command may delete this target's owner: nothing of the target is read afterwards.
            if (command != nullptr)
                static_cast<Core::ICommand*>(command)->Execute();
        }

        void BuildActionTargetClass(Class cls)
        {
            AddPointerIvar(cls, kActionCallbackMember, "^{ICommand=^^?}");
            AddVoidObjectMethod(cls, g_OnActionSelector, &OnAction);
        }
    } // namespace

    const SEL g_OnActionSelector = ObjC::sel_registerName("onAction:");

    id CreateActionTarget(Core::ICommand* command)
    {
        const Class cls = GetFixedClass(kActionTargetClassName, &BuildActionTargetClass);
        id target = cls != nullptr ? ObjC::class_createInstance(cls, 0) : nullptr;
        SetActionTargetCommand(target, command);
        return target;
    }

    void SetActionTargetCommand(id target, Core::ICommand* command)
    {
        if (target != nullptr)
            ObjC::object_setInstanceVariable(target, kActionCallbackMember, command);
    }
} // namespace Pellam::GUI::OSXGUIUtils
