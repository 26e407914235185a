// A bundle for the toolkit's run-time class tests, built twice from this unit (PELLAM_TEST_BUNDLE_NAME tells them
// apart): its classes are made with the class helpers linked into it.
#include "ClassesBundleAPI.h"

#include "Pellam/GUI/OSXRuntime/CObjectAdapterRegistry.h"
#include "Pellam/GUI/OSXRuntime/CRuntimeClassRegistry.h"
#include "Pellam/GUI/OSXRuntime/IObjectAdapter.h"
#include "Pellam/GUI/OSXRuntime/OSXRuntimeClasses.h"
#include "Platform/ObjC/Runtime.h"

namespace ClassesBundle
{
    namespace ObjC = Pellam::Platform::ObjC;
    namespace OSXGUIUtils = Pellam::GUI::OSXGUIUtils;
    using ObjC::Class;
    using ObjC::id;
    using ObjC::SEL;

    constexpr const char* kName = PELLAM_TEST_BUNDLE_NAME;

    // Installed as the method body for both "providerTag" and "who". It ignores the receiver and
    // selector that the runtime passes in, so the answer depends only on whose copy was installed:
    // bundle "A" answers 65, the code of its letter.
    int BundleLetter(id, SEL)
    {
        return kName[0];
    }

    void BuildDataProviderClass(Class cls)
    {
        OSXGUIUtils::AddPointerIvar(cls, "ObjCDataProviderClass_provider", "^{IClipboardDataProvider=^^?}");
        OSXGUIUtils::AddProtocol(cls, "NSPasteboardItemDataProvider");
        ObjC::AddMethod(cls, ObjC::sel_registerName("providerTag"), &BundleLetter);
    }

    void BuildAdapterClass(Class cls)
    {
        ObjC::AddMethod(cls, ObjC::sel_registerName("who"), &BundleLetter);
    }

    // Gives the foreign object its class back when the bundle unloads.
    class CAdapter final : public Pellam::GUI::IObjectAdapter
    {
    public:
        // The object is not retained here. The body lists the adapter in the registry and the
        // destructor takes it off again, so the list keeps no pointer to a deleted adapter.
        CAdapter(id object, Class previous) : m_Object(object), m_Previous(previous)
        {
            Pellam::GUI::CObjectAdapterRegistry::GetInstance().Add(this);
        }
        ~CAdapter() override { Pellam::GUI::CObjectAdapterRegistry::GetInstance().Remove(this); }
        CAdapter(const CAdapter&) = delete;
        CAdapter& operator=(const CAdapter&) = delete;

        // Clearing m_Object makes a second call do nothing, so the class is put back at most once.
        void Detach() override
        {
            if (m_Object != nullptr)
                OSXGUIUtils::SetClass(m_Object, m_Previous);
            m_Object = nullptr;
        }

    private:
        id m_Object;
        Class m_Previous;
    };

    const char* GetName()
    {
        return kName;
    }

    void* GetDataProviderClass()
    {
        return OSXGUIUtils::GetFixedClass("ObjCDataProviderClass", &BuildDataProviderClass);
    }

    void* FindInRegistry(const char* name)
    {
        return Pellam::GUI::CRuntimeClassRegistry::GetInstance().Find(name);
    }

    void* CreateProvider()
    {
        // Name and builder must stay the same as in GetDataProviderClass, so that the instance is
        // of the class handed out there. The 0 asks for no extra bytes behind the instance
        // variables.
        return ObjC::class_createInstance(OSXGUIUtils::GetFixedClass("ObjCDataProviderClass", &BuildDataProviderClass),
                                          0);
    }

    bool Adopt(void* object)
    {
        const id foreign = static_cast<id>(object);
        // Read before the class is changed: it is both the base of the derived class and what
        // Detach restores later.
        const Class previous = ObjC::object_getClass(foreign);
        const Class adapter = OSXGUIUtils::GetDerivedClass("GUIWidgetAdapter", previous, &BuildAdapterClass);
        // A null answer counts as failure, and no adapter is made for the object.
        if (OSXGUIUtils::SetClass(foreign, adapter) == nullptr)
            return false;
        new CAdapter(foreign, previous);
        return true;
    }

    // Filled by position, so the order must follow CTable. GetDataProviderClass and CreateProvider
    // have the same signature, and the compiler would not notice if they were swapped.
    const ClassesBundleAPI::CTable s_Table = {&GetName, &GetDataProviderClass, &FindInRegistry, &CreateProvider,
                                              &Adopt};
} // namespace ClassesBundle

// C linkage keeps the name unmangled, so a lookup by kGetTableName finds it; default visibility
// keeps it exported in a build that hides symbols. The table lives in the bundle, so its pointer
// is good only while the bundle is loaded.
extern "C" __attribute__((visibility("default"))) const ClassesBundleAPI::CTable* GUIClassesBundleGetTable()
{
    return &ClassesBundle::s_Table;
}
