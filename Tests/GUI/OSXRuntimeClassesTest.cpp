/*
 * Checks the helpers that build Objective-C classes at run time, together with the registries that
 * hold those classes and the native object adapters. A builder callback fills a new class with
 * ivars, protocols or methods; the tests then read the class back through the runtime and send
 * messages to an instance. Classes can outlive the test that made them, so ViewClass looks a name
 * up before making it. Plain function callbacks have nowhere to keep what they see, so counters
 * and received arguments live in file-level variables, which a test resets or compares with an
 * earlier reading.
 */
#include "Pellam/GUI/OSXRuntime/OSXRuntimeClasses.h"
#include "Pellam/GUI/OSXRuntime/CObjectAdapterRegistry.h"
#include "Pellam/GUI/OSXRuntime/CRuntimeClassRegistry.h"
#include "Pellam/GUI/OSXRuntime/IObjectAdapter.h"
#include "Pellam/System/CModuleInfo.h"
#include "Platform/AppKit/NSObject.h"
#include "Platform/ObjC/Runtime.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace OSXRuntimeClassesTest
{
    namespace AppKit = Pellam::Platform::AppKit;
    namespace ObjC = Pellam::Platform::ObjC;
    namespace OSXGUIUtils = Pellam::GUI::OSXGUIUtils;
    using ObjC::BOOL;
    using ObjC::Class;
    using ObjC::id;
    using ObjC::SEL;
    using OSXGUIUtils::NSPoint;
    using OSXGUIUtils::NSRect;

    SEL Selector(const char* name)
    {
        // Registering a name twice yields the same selector, so building a class and messaging it
        // later can each ask by name.
        return ObjC::sel_registerName(name);
    }

    // Takes ownership of an array made with new[] and frees it on return. Null becomes "(null)",
    // because building a std::string from a null pointer is undefined.
    std::string Owned(char* text)
    {
        const std::unique_ptr<char[]> held(text);
        return held != nullptr ? std::string(held.get()) : std::string("(null)");
    }

    // Two stand-ins for system view classes the widget class derives from.
    Class ViewClass(const char* name)
    {
        // Two tests ask for the same view name, and the runtime refuses to allocate a second class
        // under a name in use, so an existing class is handed back.
        if (const Class found = ObjC::objc_getClass(name); found != nullptr)
            return found;
        const Class made = ObjC::objc_allocateClassPair(AppKit::NSObject::ClassObject(), name, 0);
        // Until it is registered, the class can't be found by name and must not be instantiated.
        ObjC::objc_registerClassPair(made);
        return made;
    }

    TEST(OSXRuntimeClasses, NamesCarryTheModulesLoadAddress)
    {
        char expected[64] = {};
        // The address of a function in this test locates the module it was linked into. With a
        // load address of 0x1000 the suffix would be "_0x1000" and the full name below
        // "COSXActionTarget_0x1000".
        std::snprintf(
            expected, sizeof(expected), "_%p",
            Pellam::System::CModuleInfo::GetModuleOf(reinterpret_cast<const void*>(&ViewClass)).GetBaseAddress());
        EXPECT_STREQ(OSXGUIUtils::GetUniqueClassSuffix(), expected);
        EXPECT_EQ(Owned(OSXGUIUtils::MakeUniqueClassName("COSXActionTarget")),
                  std::string("COSXActionTarget") + expected);
        // No name means no allocation, so there is nothing to free here.
        EXPECT_EQ(OSXGUIUtils::MakeUniqueClassName(nullptr), nullptr);
    }

    TEST(OSXRuntimeClasses, NullAndUnknownNamesGiveNil)
    {
        // It is the null name that is refused; a null superclass alone is accepted, as the
        // registry test further down relies on.
        EXPECT_EQ(OSXGUIUtils::AllocateClass(nullptr, nullptr), nullptr);
        // An unknown superclass would make a root class that could not even be released.
        EXPECT_EQ(OSXGUIUtils::AllocateClass("OSXRuntimeClassesTest_Orphan", "OSXRuntimeClassesTest_NoSuchSuper"),
                  nullptr);
        EXPECT_EQ(OSXGUIUtils::CreateInstance("OSXRuntimeClassesTest_NoSuchClass"), nullptr);
        EXPECT_EQ(OSXGUIUtils::CreateInstance(nullptr), nullptr);
        EXPECT_EQ(OSXGUIUtils::FindClass(nullptr), nullptr);
        EXPECT_FALSE(OSXGUIUtils::ClassExists("OSXRuntimeClassesTest_NoSuchClass"));
        EXPECT_FALSE(OSXGUIUtils::RegisterClass(nullptr));
        EXPECT_EQ(OSXGUIUtils::GetClassName(nullptr), nullptr);
        EXPECT_EQ(OSXGUIUtils::SetClass(nullptr, AppKit::NSObject::ClassObject()), nullptr);
        EXPECT_FALSE(OSXGUIUtils::AddProtocol(nullptr, "NSObject"));
        // No result to check: the call only has to return.
        OSXGUIUtils::DisposeClass(nullptr);
    }

    TEST(OSXRuntimeClasses, CastsAnswerTheObjectOnlyForItsKind)
    {
        const Class view = ViewClass("OSXRuntimeClassesTest_View");
        // The instance comes with one reference, which the release at the end gives up.
        id object = ObjC::class_createInstance(view, 0);
        AppKit::NSString* text = AppKit::NSString::Create("unrelated");
        EXPECT_EQ(OSXGUIUtils::NSObjectCast(object, view), object);
        // A superclass counts as the object's kind too, not just its exact class.
        EXPECT_EQ(OSXGUIUtils::NSObjectCast(object, AppKit::NSObject::ClassObject()), object);
        EXPECT_EQ(OSXGUIUtils::NSObjectCast(text, view), nullptr);
        EXPECT_EQ(OSXGUIUtils::NSObjectCast(nullptr, view), nullptr);
        EXPECT_EQ(OSXGUIUtils::NSObjectCast(object, nullptr), nullptr);
        text->release();
        object->release();
    }

    // Runs on for the whole process, so a test must take a reading first and look at the
    // difference.
    int s_WidgetBuilds = 0;

    void BuildWidgetClass(Class cls)
    {
        ++s_WidgetBuilds;
        // The runtime accepts new ivars only between allocating a class and registering it, so
        // this builder has to run inside that window.
        OSXGUIUtils::AddPointerIvar(cls, "m_GUIWidgetBaseMember", "^v");
    }

    TEST(OSXRuntimeClasses, TheWidgetClassOfASuperclassIsMadeOnceAndNamedAfterIt)
    {
        const Class view = ViewClass("OSXRuntimeClassesTest_View");
        const Class otherView = ViewClass("OSXRuntimeClassesTest_OtherView");
        const int before = s_WidgetBuilds;
        // The key is the base name together with the superclass: the second call below gets the
        // cached class, while the third makes a new one.
        const Class first = OSXGUIUtils::GetDerivedClass("CWidget", view, &BuildWidgetClass);
        const Class again = OSXGUIUtils::GetDerivedClass("CWidget", view, &BuildWidgetClass);
        const Class other = OSXGUIUtils::GetDerivedClass("CWidget", otherView, &BuildWidgetClass);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first, again);
        EXPECT_NE(first, other);
        // Three calls but two builds, since the repeated call must not run the builder again.
        EXPECT_EQ(s_WidgetBuilds - before, 2);
        EXPECT_EQ(ObjC::class_getSuperclass(first), view);

        const std::string name = ObjC::class_getName(first);
        const std::string otherName = ObjC::class_getName(other);
        // The superclass name has an underscore of its own, so the last one splits
        // "CWidget_0x1000_OSXRuntimeClassesTest_View" just before "View". What stands to the left
        // is the same for both classes.
        const std::size_t cut = name.rfind('_');
        EXPECT_EQ(name.substr(0, cut), otherName.substr(0, otherName.rfind('_')));
        EXPECT_EQ(name.substr(cut + 1), "View");
        EXPECT_EQ(otherName.substr(otherName.rfind('_') + 1), "OtherView");
        EXPECT_EQ(name, std::string("CWidget") + OSXGUIUtils::GetUniqueClassSuffix() + "_OSXRuntimeClassesTest_View");
        EXPECT_EQ(Pellam::GUI::CRuntimeClassRegistry::GetInstance().Find(name.c_str()), first);
        // The single pointer ivar is all that the derived class adds to its superclass's size.
        EXPECT_EQ(ObjC::class_getInstanceSize(first), ObjC::class_getInstanceSize(view) + sizeof(void*));
    }

    TEST(OSXRuntimeClasses, AFixedClassHasItsProtocolsAndAnUnknownProtocolIsRefused)
    {
        // A name of its own: the toolkit's dragging-source class of this program is made by the drag-and-drop
        // helper.
        const Class target = OSXGUIUtils::GetFixedClass("OSXRuntimeClassesTest_DraggingSource", [](Class cls) {
            EXPECT_TRUE(OSXGUIUtils::AddProtocol(cls, "NSDraggingSource"));
            // A refused protocol doesn't spoil the class: the ivars after it are still added and
            // the class is still delivered.
            EXPECT_FALSE(OSXGUIUtils::AddProtocol(cls, "NoSuch"));
            EXPECT_TRUE(OSXGUIUtils::AddPointerIvar(cls, "ObjCDraggingSourceClass_source", "^v"));
            // The runtime takes alignment as a power of two, so 2 means 4-byte alignment for this
            // 4-byte unsigned int.
            EXPECT_TRUE(ObjC::class_addIvar(cls, "ObjCDraggingSourceClass_allowedOperations", 4, 2, "I"));
        });
        ASSERT_NE(target, nullptr);
        // A null builder is fine here because the class already exists and no builder is needed.
        EXPECT_EQ(OSXGUIUtils::GetFixedClass("OSXRuntimeClassesTest_DraggingSource", nullptr), target);
        // The name is read from the class itself, so the lookup doesn't depend on how the helper
        // formed it.
        EXPECT_TRUE(OSXGUIUtils::ClassExists(ObjC::class_getName(target)));
        id instance = OSXGUIUtils::CreateInstance(ObjC::class_getName(target));
        ASSERT_NE(instance, nullptr);
        EXPECT_TRUE(instance->conformsToProtocol(ObjC::objc_getProtocol("NSDraggingSource")));
        instance->release();
    }

    // What the nine method-adding operations' methods received.
    struct CReceived
    {
        int m_Calls = 0;
        BOOL m_Bool = ObjC::NO;
        // Kept apart from m_Bool because the two types are encoded differently: BOOL as "c", C++
        // bool as "B".
        bool m_CppBool = false;
        float m_X = 0;
        float m_Width = 0;
    };
    // The method bodies are captureless lambdas, so this is the one place where they can leave
    // what they were given.
    CReceived s_Received;

    void BuildNineMethods(Class cls)
    {
        EXPECT_TRUE(
            OSXGUIUtils::AddVoidObjectMethod(cls, Selector("onAction:"), [](id, SEL, id) { ++s_Received.m_Calls; }));
        EXPECT_TRUE(OSXGUIUtils::AddVoidMethod(cls, Selector("OnCallback"), [](id, SEL) { ++s_Received.m_Calls; }));
        EXPECT_TRUE(OSXGUIUtils::AddBoolMethod(cls, Selector("isFlipped"), [](id, SEL) -> BOOL { return ObjC::YES; }));
        // Answers YES only if the receiver and the argument are the same object; the test passes
        // the object to itself, which shows that both arrive intact.
        EXPECT_TRUE(OSXGUIUtils::AddBoolObjectMethod(cls, Selector("acceptsFirstMouse:"),
                                                     [](id self, SEL, id event) -> BOOL { return self == event; }));
        EXPECT_TRUE(OSXGUIUtils::AddVoidBoolMethod(cls, Selector("setHidden:"),
                                                   [](id, SEL, BOOL value) { s_Received.m_Bool = value; }));
        EXPECT_TRUE(OSXGUIUtils::AddVoidCppBoolMethod(cls, Selector("setEnabled:"),
                                                      [](id, SEL, bool value) { s_Received.m_CppBool = value; }));
        EXPECT_TRUE(OSXGUIUtils::AddUIntObjectMethod(cls, Selector("draggingEntered:"),
                                                     [](id, SEL, id) -> unsigned int { return 16u; }));
        EXPECT_TRUE(OSXGUIUtils::AddObjectPointMethod(cls, Selector("hitTest:"), [](id self, SEL, NSPoint point) -> id {
            s_Received.m_X = point.x;
            return self;
        }));
        EXPECT_TRUE(OSXGUIUtils::AddVoidRectMethod(cls, Selector("drawRect:"),
                                                   [](id, SEL, NSRect rect) { s_Received.m_Width = rect.size.width; }));
    }

    TEST(OSXRuntimeClasses, TheNineMethodKindsAddTheirEncodingsAndAnswerMessages)
    {
        const Class cls = OSXGUIUtils::GetFixedClass("OSXRuntimeClassesTest_Nine", &BuildNineMethods);
        ASSERT_NE(cls, nullptr);
        // An encoding lists the return type, then "@" for self and ":" for the selector, then the
        // arguments. "c@:@" thus returns a BOOL and takes one object, and "{_NSPoint=ff}" is a
        // structure of two floats passed by value.
        const struct
        {
            const char* m_Selector;
            const char* m_Types;
        } expected[] = {
            {"onAction:", "v@:@"},
            {"OnCallback", "v@:"},
            {"isFlipped", "c@:"},
            {"acceptsFirstMouse:", "c@:@"},
            {"setHidden:", "v@:c"},
            {"setEnabled:", "v@:B"},
            {"draggingEntered:", "I@:@"},
            {"hitTest:", "@@:{_NSPoint=ff}"},
            {"drawRect:", "v@:{_NSRect={_NSPoint=ff}{_NSSize=ff}}"},
        };
        for (const auto& entry : expected)
        {
            SCOPED_TRACE(entry.m_Selector);
            EXPECT_STREQ(ObjC::method_getTypeEncoding(ObjC::class_getInstanceMethod(cls, Selector(entry.m_Selector))),
                         entry.m_Types);
        }

        // Everything starts at zero, NO or false, so each value checked at the end can only come
        // from a message sent below.
        s_Received = CReceived{};
        id object = ObjC::class_createInstance(cls, 0);
        // The template argument must match the return type of the method body, since the call is
        // made through a function of that type.
        ObjC::Send<void>(object, Selector("onAction:"), object);
        ObjC::Send<void>(object, Selector("OnCallback"));
        EXPECT_EQ(ObjC::Send<BOOL>(object, Selector("isFlipped")), ObjC::YES);
        EXPECT_EQ(ObjC::Send<BOOL>(object, Selector("acceptsFirstMouse:"), object), ObjC::YES);
        ObjC::Send<void>(object, Selector("setHidden:"), ObjC::YES);
        ObjC::Send<void>(object, Selector("setEnabled:"), true);
        EXPECT_EQ(ObjC::Send<unsigned int>(object, Selector("draggingEntered:"), object), 16u);
        EXPECT_EQ(ObjC::Send<id>(object, Selector("hitTest:"), AppKit::NSMakePoint(3, 4)), object);
        ObjC::Send<void>(object, Selector("drawRect:"), AppKit::NSMakeRect(0, 0, 20, 10));
        // "onAction:" and "OnCallback" share this counter, one call each.
        EXPECT_EQ(s_Received.m_Calls, 2);
        EXPECT_EQ(s_Received.m_Bool, ObjC::YES);
        EXPECT_TRUE(s_Received.m_CppBool);
        EXPECT_EQ(s_Received.m_X, 3.0f);
        EXPECT_EQ(s_Received.m_Width, 20.0f);
        object->release();
    }

    TEST(RuntimeClassRegistry, RegisteringAgainKeepsTheFirstAndRemovedNamesAreGone)
    {
        Pellam::GUI::CRuntimeClassRegistry& registry = Pellam::GUI::CRuntimeClassRegistry::GetInstance();
        // Allocated but not yet registered; Register below makes it known to the registry and the
        // runtime lookup.
        const Class cls = OSXGUIUtils::AllocateClass("OSXRuntimeClassesTest_Removed", nullptr);
        ASSERT_NE(cls, nullptr);
        EXPECT_TRUE(registry.Register(cls));
        // Repeating the registration still reports success and leaves the same class in place.
        EXPECT_TRUE(registry.Register(cls));
        EXPECT_EQ(registry.Find("OSXRuntimeClassesTest_Removed"), cls);
        EXPECT_EQ(OSXGUIUtils::FindClass("OSXRuntimeClassesTest_Removed"), cls);
        EXPECT_EQ(registry.Find(nullptr), nullptr);
        // Takes the class out of the registry and the runtime alike, so cls must not be used from
        // here on.
        registry.Remove("OSXRuntimeClassesTest_Removed");
        EXPECT_EQ(registry.Find("OSXRuntimeClassesTest_Removed"), nullptr);
        EXPECT_EQ(ObjC::objc_getClass("OSXRuntimeClassesTest_Removed"), nullptr);
        // An absent name and a null one are both quietly ignored.
        registry.Remove("OSXRuntimeClassesTest_Removed");
        registry.Remove(nullptr);
        // The name is free again.
        const Class again = OSXGUIUtils::AllocateClass("OSXRuntimeClassesTest_Removed", nullptr);
        ASSERT_NE(again, nullptr);
        // This second class was never registered, so it is disposed of directly instead of through
        // the registry.
        OSXGUIUtils::DisposeClass(again);
    }

    // Adapters that record what happens to them; each removes itself from the registry as it is destroyed.
    std::vector<std::string> s_AdapterLog;

    // Instances must come from new, because DetachAll deletes the ones it still holds.
    class CTestAdapter final : public Pellam::GUI::IObjectAdapter
    {
    public:
        explicit CTestAdapter(std::string name) : m_Name(std::move(name))
        {
            Pellam::GUI::CObjectAdapterRegistry::GetInstance().Add(this);
        }
        ~CTestAdapter() override
        {
            // Logged before the removal, so the entry appears whether the test or the registry
            // does the deleting.
            s_AdapterLog.push_back("delete " + m_Name);
            Pellam::GUI::CObjectAdapterRegistry::GetInstance().Remove(this);
        }
        // A copy would skip the registering constructor yet still remove itself when destroyed.
        CTestAdapter(const CTestAdapter&) = delete;
        CTestAdapter& operator=(const CTestAdapter&) = delete;

        // Only records the call; deleting the adapter is left to the registry.
        void Detach() override { s_AdapterLog.push_back("detach " + m_Name); }

    private:
        std::string m_Name;
    };

    TEST(ObjectAdapterRegistry, DetachAllDetachesAndDeletesTheLiveAdaptersInOrder)
    {
        s_AdapterLog.clear();
        // The pointer is dropped on purpose: the registry holds the adapter until DetachAll
        // deletes it.
        new CTestAdapter("first");
        auto* gone = new CTestAdapter("gone");
        new CTestAdapter("last");
        // Destroyed before unload: never touched again.
        delete gone;
        // Each deletion calls back into Remove while this is still running, so the registry has to
        // cope with entries leaving during its walk.
        Pellam::GUI::CObjectAdapterRegistry::GetInstance().DetachAll();
        // Every adapter is detached and deleted before the next one is touched, in the order they
        // were added.
        EXPECT_EQ(s_AdapterLog, (std::vector<std::string>{"delete gone", "detach first", "delete first", "detach last",
                                                          "delete last"}));
        s_AdapterLog.clear();
        // A second run finds an empty registry and must touch nothing.
        Pellam::GUI::CObjectAdapterRegistry::GetInstance().DetachAll();
        EXPECT_TRUE(s_AdapterLog.empty());
    }
} // namespace OSXRuntimeClassesTest
