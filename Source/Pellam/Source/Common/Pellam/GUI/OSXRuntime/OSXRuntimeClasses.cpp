#include "Pellam/GUI/OSXRuntime/OSXRuntimeClasses.h"

#include "Pellam/Core/CAutoLock.h"
#include "Pellam/Core/CCharString.h"
#include "Pellam/GUI/OSXRuntime/CRuntimeClassRegistry.h"
#include "Pellam/System/CModuleInfo.h"
#include "Platform/AppKit/NSObject.h"

#include <cstdint>
#include <initializer_list>

namespace Pellam::GUI::OSXGUIUtils
{
    namespace ObjC = Platform::ObjC;

    namespace
    {
        // Room for "_0x" and the digits of any address.
        constexpr int kSuffixCapacity = 50;

        // The module holding this code: the bundle it is linked into, or the program.
        void RuntimeClassesAnchor() {}

        // Makes sure NSObject's class exists before the first class is put under it.
        void EnsureRootClass()
        {
            static const bool ready = [] {
                Platform::AppKit::NSObject::ClassObject();
                Platform::AppKit::NSRelease(ObjC::class_createInstance(Platform::AppKit::NSObject::ClassObject(), 0));
                return true;
            }();
            static_cast<void>(ready);
        }

        // Allocates name under superclass, builds and registers it, and answers the class that serves the name.
        Class BuildClass(const char* name, const char* superclassName, BuildClassFunction build)
        {
            Class cls = AllocateClass(name, superclassName);
            if (cls == nullptr)
                return nullptr;
            if (build != nullptr)
                build(cls);
            RegisterClass(cls);
            return FindClass(name);
        }
    } // namespace

    const char* GetUniqueClassSuffix()
    {
        static const Core::CCharString suffix = [] {
            Core::CCharString text;
            text.Reserve(kSuffixCapacity, false);
            text.Format("_%p",
                        System::CModuleInfo(reinterpret_cast<const void*>(&RuntimeClassesAnchor)).GetBaseAddress());
            return text;
        }();
        return suffix.GetCString();
    }

    char* MakeUniqueClassName(const char* baseName)
    {
        if (baseName == nullptr)
            return nullptr;
        Core::CCharString name(baseName);
        name.Append(GetUniqueClassSuffix(), false);
        return name.Detach();
    }

    Class AllocateClass(const char* className, const char* superclassName)
    {
        if (className == nullptr)
            return nullptr;
        EnsureRootClass();
        const Class superclass =
            superclassName != nullptr ? ObjC::objc_getClass(superclassName) : Platform::AppKit::NSObject::ClassObject();
        // An unknown superclass would make a root class, which nothing could even release.
        if (superclass == nullptr)
            return nullptr;
        return ObjC::objc_allocateClassPair(superclass, className, 0);
    }

    bool RegisterClass(Class cls)
    {
        return CRuntimeClassRegistry::GetInstance().Register(cls);
    }

    Class FindClass(const char* className)
    {
        if (className == nullptr)
            return nullptr;
        if (const Class cls = ObjC::objc_getClass(className); cls != nullptr)
            return cls;
        return CRuntimeClassRegistry::GetInstance().Find(className);
    }

    bool ClassExists(const char* className)
    {
        return FindClass(className) != nullptr;
    }

    void DisposeClass(Class cls)
    {
        if (cls == nullptr)
            return;
        CRuntimeClassRegistry& registry = CRuntimeClassRegistry::GetInstance();
        if (registry.Find(ObjC::class_getName(cls)) == cls)
            registry.Remove(ObjC::class_getName(cls));
        else
            ObjC::objc_disposeClassPair(cls);
    }

    const char* GetClassName(Class cls)
    {
        return cls != nullptr ? ObjC::class_getName(cls) : nullptr;
    }

    id CreateInstance(const char* className)
    {
        if (className == nullptr)
            return nullptr;
        return ObjC::class_createInstance(ObjC::objc_getClass(className), 0);
    }

    Class SetClass(id object, Class cls)
    {
        return object != nullptr ? ObjC::object_setClass(object, cls) : nullptr;
    }

    id NSObjectCast(id object, Class cls)
    {
        if (object == nullptr || cls == nullptr)
            return nullptr;
        return object->isKindOfClass(cls) ? object : nullptr;
    }

    bool AddProtocol(Class cls, const char* protocolName)
    {
        ObjC::Protocol* protocol = ObjC::objc_getProtocol(protocolName);
        return cls != nullptr && protocol != nullptr && ObjC::class_addProtocol(cls, protocol);
    }

    bool AddPointerIvar(Class cls, const char* name, const char* types)
    {
        static_assert((sizeof(void*) & (sizeof(void*) - 1)) == 0);
        std::uint8_t alignment = 0;
        while ((std::size_t{1} << alignment) < alignof(void*))
            ++alignment;
        return ObjC::class_addIvar(cls, name, sizeof(void*), alignment, types);
    }

    namespace
    {
        // Joins the pieces of a method's encoding, as the platform's interface spells them.
        template <class Implementation>
        bool AddJoined(Class cls, SEL selector, Implementation implementation,
                       std::initializer_list<const char*> pieces)
        {
            if (cls == nullptr || selector == nullptr || implementation == nullptr)
                return false;
            Core::CCharString types;
            for (const char* piece : pieces)
                types.Append(piece, false);
            return ObjC::class_addMethod(cls, selector, reinterpret_cast<ObjC::IMP>(implementation),
                                         types.GetCString());
        }
    } // namespace

    bool AddVoidObjectMethod(Class cls, SEL selector, void (*implementation)(id, SEL, id))
    {
        return AddJoined(cls, selector, implementation, {"v", "@:", "@"});
    }

    bool AddVoidMethod(Class cls, SEL selector, void (*implementation)(id, SEL))
    {
        return AddJoined(cls, selector, implementation, {"v", "@:"});
    }

    bool AddBoolMethod(Class cls, SEL selector, BOOL (*implementation)(id, SEL))
    {
        return AddJoined(cls, selector, implementation, {"c", "@:"});
    }

    bool AddBoolObjectMethod(Class cls, SEL selector, BOOL (*implementation)(id, SEL, id))
    {
        return AddJoined(cls, selector, implementation, {"c", "@:", "@"});
    }

    bool AddVoidBoolMethod(Class cls, SEL selector, void (*implementation)(id, SEL, BOOL))
    {
        return AddJoined(cls, selector, implementation, {"v", "@:", "c"});
    }

    bool AddVoidCppBoolMethod(Class cls, SEL selector, void (*implementation)(id, SEL, bool))
    {
        return AddJoined(cls, selector, implementation, {"v", "@:", "B"});
    }

    bool AddUIntObjectMethod(Class cls, SEL selector, unsigned int (*implementation)(id, SEL, id))
    {
        return AddJoined(cls, selector, implementation, {"I", "@:", "@"});
    }

    bool AddObjectPointMethod(Class cls, SEL selector, id (*implementation)(id, SEL, NSPoint))
    {
        return AddJoined(cls, selector, implementation, {"@", "@:", "{_NSPoint=ff}"});
    }

    bool AddVoidRectMethod(Class cls, SEL selector, void (*implementation)(id, SEL, NSRect))
    {
        return AddJoined(cls, selector, implementation, {"v", "@:", "{_NSRect={_NSPoint=ff}{_NSSize=ff}}"});
    }

    Class GetFixedClass(const char* baseName, BuildClassFunction build)
    {
        char* name = MakeUniqueClassName(baseName);
        if (name == nullptr)
            return nullptr;
        const Core::CCharString held(name, true);
        CRuntimeClassRegistry& registry = CRuntimeClassRegistry::GetInstance();
        const Core::CAutoLock lock(registry.GetLock());
        if (const Class found = FindClass(held.GetCString()); found != nullptr)
            return found;
        return BuildClass(held.GetCString(), nullptr, build);
    }

    Class GetDerivedClass(const char* baseName, Class superclass, BuildClassFunction build)
    {
        if (baseName == nullptr || superclass == nullptr)
            return nullptr;
        const Core::CCharString held(MakeUniqueClassName(baseName), true);
        Core::CCharString name(held);
        name.Append("_", false);
        name.Append(ObjC::class_getName(superclass), false);
        CRuntimeClassRegistry& registry = CRuntimeClassRegistry::GetInstance();
        const Core::CAutoLock lock(registry.GetLock());
        if (const Class found = FindClass(name.GetCString()); found != nullptr)
            return found;
        return BuildClass(name.GetCString(), ObjC::class_getName(superclass), build);
    }
} // namespace Pellam::GUI::OSXGUIUtils
