/*
 * Derives from a given view class a run-time subclass whose isFlipped returns YES, which makes
 * FlipHeight in the coordinate code leave its y alone; GetDerivedClass receives the builder that
 * adds the method.
 */
#include "Pellam/GUI/OSX/OSXFlippedClass.h"

#include "Pellam/GUI/OSXRuntime/OSXRuntimeClasses.h"
#include "Platform/ObjC/Runtime.h"

namespace Pellam::GUI::OSXGUIUtils
{
    namespace
    {
        namespace ObjC = Platform::ObjC;

        constexpr char kFlippedClassBaseName[] = "OSXGUIUtils_Flipped";

        void BuildFlippedClass(Class cls)
        {
            AddBoolMethod(
                cls, ObjC::sel_registerName("isFlipped"), +[](id, SEL) -> BOOL { return ObjC::YES; });
        }
    } // namespace

    Class GetFlippedClass(Class baseClass)
    {
        return GetDerivedClass(kFlippedClassBaseName, baseClass, &BuildFlippedClass);
    }
} // namespace Pellam::GUI::OSXGUIUtils
