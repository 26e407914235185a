/*
 * Exercises the runtime with a C++ class registered as a compiled class and with classes built on
 * it, or on NSObject, while the tests run. The usual path is to allocate a class pair, add methods
 * and variables, register the class, create an instance, send it messages and release it. The
 * fixture records the classes made through it and disposes of them afterwards, so a test must
 * release its instances first: a class with live instances is refused disposal. Method bodies are
 * lambdas without captures, so those with something to report write to globals that the test
 * resets before sending. The death tests and the thread test do without the fixture.
 */
#include "Support/RuntimeFaults.h"

#include "Platform/AppKit/NSObject.h"
#include "Platform/Foundation/NSAutoreleasePool.h"
#include "Platform/Foundation/NSGeometry.h"
#include "Platform/ObjC/Runtime.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace ObjCRuntimeTest
{
    namespace AppKit = Pellam::Platform::AppKit;
    namespace ObjC = Pellam::Platform::ObjC;
    using AppKit::NSPoint;
    using AppKit::NSRect;
    using ObjC::BOOL;
    using ObjC::Class;
    using ObjC::id;
    using ObjC::SEL;
    using ObjC::Send;
    using ObjC::SendSuper;

    // Registering the same name again gives the same selector, so a test can spell the name out
    // both where it adds a method and where it sends it.
    SEL Selector(const char* name)
    {
        return ObjC::sel_registerName(name);
    }

    // A compiled class with a method of its own ("compiledValue") and a count of its C++ destructions.
    class CCompiledBase : public AppKit::NSObject
    {
    public:
        // The local static registers the class on first use and once per process, even when
        // several threads arrive together. Run-time subclasses rely on the first callback too:
        // class_createInstance builds their compiled part through the default constructor, which
        // is why such instances start with the value 7.
        static Class ClassObject()
        {
            static const Class cls = ObjC::RegisterCompiledClass(
                "ObjCRuntimeTest_CompiledBase", NSObject::ClassObject(), sizeof(CCompiledBase),
                [](void* memory) -> NSObject* { return new (memory) CCompiledBase(); },
                [](Class made) { ObjC::AddMethod(made, Selector("compiledValue"), &CompiledValue); });
            return cls;
        }

        // Replaces the registered default construction with a constructor call that carries the
        // value, so Create(5) answers 5 where class_createInstance would give an object answering
        // 7.
        static CCompiledBase* Create(int value)
        {
            return ObjC::NewObject<CCompiledBase>(ClassObject(),
                                                  [value](void* memory) { return new (memory) CCompiledBase(value); });
        }

        int GetValue() const { return m_Value; }
        // Atomic because the thread test destroys instances on several threads at once. It is not
        // reset, so a test has to compare the count before and after its own work.
        static std::atomic<int> s_Destructions;

    private:
        // The constructors are private but still reachable from the lambdas inside ClassObject and
        // Create, which leaves those two callbacks as the ways to build the object in memory the
        // runtime hands over.
        CCompiledBase() = default;
        explicit CCompiledBase(int value) : m_Value(value) {}
        // Private, so outside code cannot delete through this type; an instance ends through
        // release and the dealloc it sends.
        ~CCompiledBase() override { ++s_Destructions; }

        // The cast holds for instances of run-time subclasses as well, because they carry a
        // complete CCompiledBase ahead of their added variables.
        static int CompiledValue(id self, SEL) { return static_cast<CCompiledBase*>(self)->m_Value; }

        int m_Value = 7;
    };
    std::atomic<int> CCompiledBase::s_Destructions{0};

    // Classes made by a test, disposed of at its end (subclasses first).
    class ObjCRuntime : public ::testing::Test
    {
    protected:
        // A superclass has to be registered before a subclass can be allocated on it, so it stands
        // earlier in the list. Walking backwards therefore removes each subclass before its
        // superclass, which would otherwise be refused. Classes that were allocated but not
        // registered are disposed of here as well.
        void TearDown() override
        {
            for (auto made = m_Classes.rbegin(); made != m_Classes.rend(); ++made)
                ObjC::objc_disposeClassPair(*made);
        }

        // The running number keeps names apart between tests in one process: base "A" may become
        // "ObjCRuntimeTest_A_1" and the next class gets 2. A refused allocation gives null and is
        // not recorded, so TearDown has no null to dispose of.
        Class Allocate(Class superclass, const char* base)
        {
            const std::string name = std::string("ObjCRuntimeTest_") + base + "_" + std::to_string(++s_Counter);
            const Class cls = ObjC::objc_allocateClassPair(superclass, name.c_str(), 0);
            if (cls != nullptr)
                m_Classes.push_back(cls);
            return cls;
        }

        // The build step runs between allocation and registration because variables are refused
        // once a class is registered. It is a plain function pointer, so the lambda passed in
        // cannot capture anything from the test.
        Class Make(Class superclass, const char* base, void (*build)(Class) = nullptr)
        {
            const Class cls = Allocate(superclass, base);
            if (build != nullptr)
                build(cls);
            ObjC::objc_registerClassPair(cls);
            return cls;
        }

        std::vector<Class> m_Classes;
        static inline int s_Counter = 0;
    };

    // A overrides the compiled method; B overrides A's and dealloc. Each reaches the one it overrides through
    // SendSuper with its own class.
    Class s_A = nullptr;
    Class s_B = nullptr;
    int s_BDeallocs = 0;

    TEST_F(ObjCRuntime, OverridesRunAndSuperReachesTheCompiledMethod)
    {
        // The override reads s_A when it is sent, not when it is added, so it does not matter that
        // Make assigns s_A only after building the class. It must name s_A and not the object's
        // own class: for an instance of B, the superclass of the object's class is A, and the
        // override would find itself again without end.
        s_A = Make(CCompiledBase::ClassObject(), "A", [](Class cls) {
            // No encoding is passed because AddMethod takes it from the function's C++ type; an
            // int method without arguments becomes "i@:". The unary plus turns the lambda into the
            // function pointer that this needs.
            ObjC::AddMethod(
                cls, Selector("compiledValue"),
                +[](id self, SEL selector) -> int { return 100 + SendSuper<int>(self, s_A, selector); });
        });
        s_B = Make(s_A, "B", [](Class cls) {
            ObjC::AddMethod(
                cls, Selector("compiledValue"),
                +[](id self, SEL selector) -> int { return 1000 + SendSuper<int>(self, s_B, selector); });
            // Passing dealloc on is essential: without the SendSuper the root's dealloc would not
            // run, the C++ destructor would be skipped and the instance would still count as live.
            ObjC::AddMethod(
                cls, Selector("dealloc"), +[](id self, SEL selector) {
                    ++s_BDeallocs;
                    SendSuper<void>(self, s_B, selector);
                });
        });

        CCompiledBase* compiled = CCompiledBase::Create(5);
        id instanceOfA = ObjC::class_createInstance(s_A, 0);
        id instanceOfB = ObjC::class_createInstance(s_B, 0);
        EXPECT_EQ(Send<int>(compiled, Selector("compiledValue")), 5);
        // Built in the compiled class's default state (7), then overridden once and twice.
        EXPECT_EQ(Send<int>(instanceOfA, Selector("compiledValue")), 107);
        // B adds 1000 to what A returns, and A adds 100 to the compiled 7: 1000 + (100 + 7) =
        // 1107.
        EXPECT_EQ(Send<int>(instanceOfB, Selector("compiledValue")), 1107);

        const int destructionsBefore = CCompiledBase::s_Destructions;
        s_BDeallocs = 0;
        compiled->release();
        instanceOfA->release();
        // The last release sends dealloc: B's override runs, then the root's, which destroys the C++ object.
        instanceOfB->release();
        EXPECT_EQ(s_BDeallocs, 1);
        // One destruction each for the compiled object, the instance of A and the instance of B.
        EXPECT_EQ(CCompiledBase::s_Destructions - destructionsBefore, 3);
        EXPECT_EQ(ObjC::GetLiveInstanceCount(s_A), 0);
        EXPECT_EQ(ObjC::GetLiveInstanceCount(s_B), 0);
    }

    // The nine signatures the toolkit's classes add methods with, each sent with its own C++ types.
    struct CNineCalls
    {
        int m_Calls = 0;
        id m_Object = nullptr;
        BOOL m_Bool = ObjC::NO;
        bool m_CppBool = false;
        NSPoint m_Point;
        NSRect m_Rect;
    };
    // Each method stores its argument in a field of its own, so a value that arrives damaged can
    // be traced to one signature.
    CNineCalls s_Nine;

    TEST_F(ObjCRuntime, TheNineEncodingsOfTheToolkitsMethodsAreAddedAndSent)
    {
        struct CCase
        {
            const char* m_Selector;
            const char* m_Types;
            ObjC::IMP m_Code;
        };
        // The cast to IMP drops the C++ type, so the encoding written beside each lambda must
        // match its signature by hand. It gives the return type, then "@" for self and ":" for the
        // selector, then the arguments: "c@:@" returns a BOOL and takes one object. BOOL is "c"
        // and C++ bool is "B", two different types to the runtime.
        const CCase cases[] = {
            {"voidObject:", "v@:@", reinterpret_cast<ObjC::IMP>(+[](id, SEL, id object) {
                 ++s_Nine.m_Calls;
                 s_Nine.m_Object = object;
             })},
            {"voidNone", "v@:", reinterpret_cast<ObjC::IMP>(+[](id, SEL) { ++s_Nine.m_Calls; })},
            {"boolNone", "c@:", reinterpret_cast<ObjC::IMP>(+[](id, SEL) -> BOOL { return ObjC::YES; })},
            {"boolObject:", "c@:@",
             reinterpret_cast<ObjC::IMP>(+[](id self, SEL, id object) -> BOOL { return self == object; })},
            {"voidBool:", "v@:c", reinterpret_cast<ObjC::IMP>(+[](id, SEL, BOOL value) { s_Nine.m_Bool = value; })},
            {"setEnabled:", "v@:B",
             reinterpret_cast<ObjC::IMP>(+[](id, SEL, bool value) { s_Nine.m_CppBool = value; })},
            {"mask:", "I@:@", reinterpret_cast<ObjC::IMP>(+[](id, SEL, id) -> unsigned int { return 0x13u; })},
            {"hitTest:", "@@:{_NSPoint=ff}", reinterpret_cast<ObjC::IMP>(+[](id self, SEL, NSPoint point) -> id {
                 s_Nine.m_Point = point;
                 return self;
             })},
            {"drawRect:", "v@:{_NSRect={_NSPoint=ff}{_NSSize=ff}}",
             reinterpret_cast<ObjC::IMP>(+[](id, SEL, NSRect rect) { s_Nine.m_Rect = rect; })},
        };
        const Class cls = Allocate(AppKit::NSObject::ClassObject(), "Nine");
        for (const CCase& entry : cases)
        {
            SCOPED_TRACE(entry.m_Selector);
            EXPECT_TRUE(ObjC::class_addMethod(cls, Selector(entry.m_Selector), entry.m_Code, entry.m_Types));
            // These encodings hold no frame offsets, so they must come back unchanged.
            EXPECT_STREQ(ObjC::method_getTypeEncoding(ObjC::class_getInstanceMethod(cls, Selector(entry.m_Selector))),
                         entry.m_Types);
        }
        // Registration has to come before class_createInstance, which gives null for a class that
        // is only allocated.
        ObjC::objc_registerClassPair(cls);

        s_Nine = CNineCalls{};
        id object = ObjC::class_createInstance(cls, 0);
        // The object is its own argument, so boolObject: can compare it with self, and the stored
        // pointer can be checked below without a second instance.
        Send<void>(object, Selector("voidObject:"), object);
        Send<void>(object, Selector("voidNone"));
        EXPECT_EQ(Send<BOOL>(object, Selector("boolNone")), ObjC::YES);
        EXPECT_EQ(Send<BOOL>(object, Selector("boolObject:"), object), ObjC::YES);
        // The C++ type of the argument matters as much as its value: this send passes a BOOL for
        // "c", the next a bool for "B". Swapping them would make the encodings unequal, which
        // stops the process.
        Send<void>(object, Selector("voidBool:"), ObjC::YES);
        Send<void>(object, Selector("setEnabled:"), true);
        EXPECT_EQ(Send<unsigned int>(object, Selector("mask:"), object), 0x13u);
        EXPECT_EQ(Send<id>(object, Selector("hitTest:"), AppKit::NSMakePoint(1.5f, 2.5f)), object);
        Send<void>(object, Selector("drawRect:"), AppKit::NSMakeRect(1, 2, 3, 4));
        // Two calls: voidObject: and voidNone are the methods that count.
        EXPECT_EQ(s_Nine.m_Calls, 2);
        EXPECT_EQ(s_Nine.m_Object, object);
        EXPECT_EQ(s_Nine.m_Bool, ObjC::YES);
        EXPECT_TRUE(s_Nine.m_CppBool);
        // Exact comparison works because 1.5 and 2.5 have exact float representations.
        EXPECT_EQ(s_Nine.m_Point.x, 1.5f);
        EXPECT_EQ(s_Nine.m_Point.y, 2.5f);
        EXPECT_EQ(s_Nine.m_Rect.origin.y, 2.0f);
        EXPECT_EQ(s_Nine.m_Rect.size.height, 4.0f);
        object->release();
    }

    TEST_F(ObjCRuntime, MethodTypesAreCheckedAndFrameOffsetsDropped)
    {
        const Class cls = Allocate(AppKit::NSObject::ClassObject(), "Types");
        // This code is not run; the test is about whether the encoding is accepted, so one body
        // serves all rows.
        const auto code = reinterpret_cast<ObjC::IMP>(+[](id, SEL) {});
        struct CCase
        {
            const char* m_Types;
            bool m_Added;
        };
        // A valid encoding needs a return type, then "@", then ":". "v" and "v@" stop too early,
        // "v:@" has the two reversed, "{_NSPoint=ff" is not closed and a lone "^" points to no
        // type. The last row shows that arrays, qualified pointers and "@?" are accepted as
        // further arguments.
        const CCase cases[] = {
            {"v16@0:8", true},     {"", false},
            {"v", false},          {"v@", false},
            {"v:@", false},        {"v@:{_NSPoint=ff", false},
            {"v@:^", false},       {"v@:^{ICommand=^^?}", true},
            {"v@:[4i]r*@?", true},
        };
        int index = 0;
        for (const CCase& entry : cases)
        {
            SCOPED_TRACE(entry.m_Types);
            // Each row gets a fresh selector, so a refusal comes from the encoding and not from a
            // method added by an earlier row. The index also advances for refused rows, which ties
            // typesCase0 to the first one.
            const SEL selector = Selector(("typesCase" + std::to_string(index++)).c_str());
            EXPECT_EQ(ObjC::class_addMethod(cls, selector, code, entry.m_Types) != ObjC::NO, entry.m_Added);
        }
        // The digits in "v16@0:8" are frame offsets: dropping 16, 0 and 8 leaves "v@:".
        EXPECT_STREQ(ObjC::method_getTypeEncoding(ObjC::class_getInstanceMethod(cls, Selector("typesCase0"))), "v@:");
        // A selector the class has already is not replaced.
        EXPECT_FALSE(ObjC::class_addMethod(cls, Selector("typesCase0"), code, "v@:"));
    }

    TEST_F(ObjCRuntime, RespondsToSelectorAndProtocolsFollowTheChain)
    {
        const Class a = Make(AppKit::NSObject::ClassObject(), "RespondsA", [](Class cls) {
            ObjC::AddMethod(
                cls, Selector("onlyA"), +[](id, SEL) {});
            ObjC::class_addProtocol(cls, ObjC::objc_getProtocol("NSDraggingSource"));
        });
        const Class b = Make(a, "RespondsB");
        // Class b adds nothing itself, so each positive answer below must have been found further
        // up, in a or in the root.
        id object = ObjC::class_createInstance(b, 0);
        EXPECT_TRUE(object->respondsToSelector(Selector("onlyA")));
        EXPECT_TRUE(object->respondsToSelector(Selector("release")));
        EXPECT_FALSE(object->respondsToSelector(Selector("neverAnywhere")));
        EXPECT_TRUE(AppKit::NSObject::instancesRespondToSelector(b, Selector("onlyA")));
        EXPECT_TRUE(object->conformsToProtocol(ObjC::objc_getProtocol("NSDraggingSource")));
        EXPECT_TRUE(object->conformsToProtocol(ObjC::objc_getProtocol("NSObject")));
        EXPECT_FALSE(object->conformsToProtocol(ObjC::objc_getProtocol("NSPasteboardItemDataProvider")));
        // An unknown protocol name gives null, and class_addProtocol refuses null, so a misspelt
        // name is not adopted silently.
        EXPECT_EQ(ObjC::objc_getProtocol("NoSuch"), nullptr);
        EXPECT_FALSE(ObjC::class_addProtocol(b, nullptr));
        EXPECT_TRUE(object->isKindOfClass(a));
        EXPECT_TRUE(object->isKindOfClass(AppKit::NSObject::ClassObject()));
        EXPECT_FALSE(object->isKindOfClass(CCompiledBase::ClassObject()));

        // A method added after the class answered "no" is found from then on, also through a subclass.
        EXPECT_FALSE(object->respondsToSelector(Selector("addedLate")));
        // Class a is registered and has a subclass with a live instance by now: unlike variables,
        // methods may still be added, since they do not change the instance layout.
        EXPECT_TRUE(ObjC::AddMethod(
            a, Selector("addedLate"), +[](id, SEL) -> int { return 42; }));
        EXPECT_TRUE(object->respondsToSelector(Selector("addedLate")));
        EXPECT_EQ(Send<int>(object, Selector("addedLate")), 42);
        object->release();
    }

    TEST_F(ObjCRuntime, InstanceVariablesArePointerSizedZeroedAndLaidAfterTheSuperclass)
    {
        const Class compiled = CCompiledBase::ClassObject();
        const Class a = Allocate(compiled, "IvarsA");
        // Pointers are 8 bytes here: a 4-byte pointer or object variable is refused.
        EXPECT_FALSE(ObjC::class_addIvar(a, "m_Short", 4, 2, "^v"));
        EXPECT_FALSE(ObjC::class_addIvar(a, "m_Object", 4, 2, "@"));
        // The fourth argument is the alignment as a power of two: 3 means 8 bytes, 2 means 4.
        EXPECT_TRUE(ObjC::class_addIvar(a, "m_Link", sizeof(void*), 3, "^{ICommand=^^?}"));
        EXPECT_TRUE(ObjC::class_addIvar(a, "m_Mask", 4, 2, "I"));
        // A name may be used once per class, and the next line shows that a variable of size zero
        // is refused.
        EXPECT_FALSE(ObjC::class_addIvar(a, "m_Link", sizeof(void*), 3, "^v"));
        EXPECT_FALSE(ObjC::class_addIvar(a, "m_Empty", 0, 0, "I"));
        ObjC::objc_registerClassPair(a);
        // Registration fixes the layout, because instances may exist from then on.
        EXPECT_FALSE(ObjC::class_addIvar(a, "m_Late", 4, 2, "I"));
        const Class b = Allocate(a, "IvarsB");
        // The name is taken by superclass a, so a lookup by name through b stays unambiguous.
        EXPECT_FALSE(ObjC::class_addIvar(b, "m_Mask", 4, 2, "I"));
        EXPECT_TRUE(ObjC::class_addIvar(b, "m_Owner", sizeof(void*), 3, "@"));
        ObjC::objc_registerClassPair(b);

        const ObjC::Ivar link = ObjC::class_getInstanceVariable(b, "m_Link");
        const ObjC::Ivar mask = ObjC::class_getInstanceVariable(b, "m_Mask");
        const ObjC::Ivar owner = ObjC::class_getInstanceVariable(b, "m_Owner");
        ASSERT_NE(link, nullptr);
        ASSERT_NE(owner, nullptr);
        // The first variable must start behind the C++ members or writing it would overwrite them.
        // With a compiled size of 24, for example, m_Link at 24, m_Mask at 32, m_Owner at 40 and
        // an instance size of 48 would meet all the checks here.
        EXPECT_GE(ObjC::ivar_getOffset(link), static_cast<std::ptrdiff_t>(sizeof(CCompiledBase)));
        EXPECT_EQ(ObjC::ivar_getOffset(link) % 8, 0);
        EXPECT_GT(ObjC::ivar_getOffset(owner), ObjC::ivar_getOffset(mask));
        EXPECT_EQ(ObjC::class_getInstanceSize(b), static_cast<std::size_t>(ObjC::ivar_getOffset(owner)) + 8);

        id object = ObjC::class_createInstance(b, 0);
        // Starts as its own address, a value that is not null, so reading null below proves that
        // the call wrote to it.
        void* value = &value;
        EXPECT_EQ(ObjC::object_getInstanceVariable(object, "m_Link", &value), link);
        EXPECT_EQ(value, nullptr);
        EXPECT_EQ(ObjC::object_getIvar(object, owner), nullptr);
        // The compiled part keeps its default state beside the variables.
        EXPECT_EQ(static_cast<CCompiledBase*>(object)->GetValue(), 7);

        int target = 0;
        EXPECT_EQ(ObjC::object_setInstanceVariable(object, "m_Link", &target), link);
        EXPECT_EQ(ObjC::object_getInstanceVariable(object, "m_Link", &value), link);
        EXPECT_EQ(value, &target);
        // The setter takes a void*, so the number 7 itself travels in the pointer. The variable is
        // just 4 bytes wide, hence the check reads it at its address as an unsigned int.
        ObjC::object_setInstanceVariable(object, "m_Mask", reinterpret_cast<void*>(std::uintptr_t{0x7}));
        EXPECT_EQ(*static_cast<unsigned int*>(ObjC::object_getIvarAddress(object, mask)), 0x7u);
        ObjC::object_setIvar(object, owner, object);
        EXPECT_EQ(ObjC::object_getIvar(object, owner), object);
        EXPECT_EQ(ObjC::object_setInstanceVariable(object, "m_NoSuch", &target), nullptr);

        // An instance of A has no variable of B.
        id onlyA = ObjC::class_createInstance(a, 0);
        // The variable's offset lies behind everything that class a lays out, so an address
        // computed from it would fall outside this smaller object; null is the answer instead.
        EXPECT_EQ(ObjC::object_getIvarAddress(onlyA, owner), nullptr);
        onlyA->release();
        object->release();
    }

    TEST_F(ObjCRuntime, AForeignObjectChangesClassOnlyToALayoutOfTheSameSize)
    {
        const Class foreign = Make(AppKit::NSObject::ClassObject(), "Foreign", [](Class cls) {
            ObjC::AddMethod(
                cls, Selector("who"), +[](id, SEL) -> int { return 1; });
        });
        // The adapter adds a method but no variable, so the memory of a foreign instance fits it
        // exactly.
        const Class adapter = Make(foreign, "Adapter", [](Class cls) {
            ObjC::AddMethod(
                cls, Selector("who"), +[](id, SEL) -> int { return 2; });
        });
        // Eight more bytes than a foreign instance was allocated with, so changing to this class
        // would let m_Extra reach past the object.
        const Class withIvars =
            Make(foreign, "WithIvars", [](Class cls) { ObjC::class_addIvar(cls, "m_Extra", 8, 3, "^v"); });
        // Its methods expect a CCompiledBase in the memory, while a foreign instance holds a plain
        // NSObject.
        const Class otherCompiled = Make(CCompiledBase::ClassObject(), "OtherCompiled");

        id object = ObjC::class_createInstance(foreign, 0);
        // A successful change returns the previous class; a refused one returns null and leaves
        // the object's class as it was.
        EXPECT_EQ(ObjC::object_setClass(object, adapter), foreign);
        EXPECT_EQ(Send<int>(object, Selector("who")), 2);
        // The live count moves with the object, so the final release is charged to the class it
        // has at that moment.
        EXPECT_EQ(ObjC::GetLiveInstanceCount(adapter), 1);
        EXPECT_EQ(ObjC::object_setClass(object, foreign), adapter);
        EXPECT_EQ(Send<int>(object, Selector("who")), 1);
        EXPECT_EQ(ObjC::object_setClass(object, withIvars), nullptr);
        EXPECT_EQ(ObjC::object_setClass(object, otherCompiled), nullptr);
        EXPECT_EQ(object->GetIsa(), foreign);
        EXPECT_EQ(ObjC::object_setClass(nullptr, foreign), nullptr);
        object->release();
        EXPECT_EQ(ObjC::GetLiveInstanceCount(foreign), 0);
    }

    TEST_F(ObjCRuntime, NilAnswersZero)
    {
        EXPECT_EQ(Send<int>(nullptr, Selector("anything")), 0);
        EXPECT_EQ(Send<id>(nullptr, Selector("anything")), nullptr);
        // A nil receiver yields the zero value of the requested return type, whatever the
        // arguments and whether or not any class has the selector. That covers structures too, as
        // the rectangle below shows.
        EXPECT_EQ(Send<double>(nullptr, Selector("anything"), 1, 2.0), 0.0);
        const NSRect rect = Send<NSRect>(nullptr, Selector("frame"));
        EXPECT_EQ(rect.size.width, 0.0f);
        Send<void>(nullptr, Selector("anything"));
        EXPECT_EQ(ObjC::object_getClass(nullptr), nullptr);
        EXPECT_STREQ(ObjC::class_getName(nullptr), "nil");
    }

    TEST_F(ObjCRuntime, ClassPairsAreRefusedForTakenNamesAndUnusableSuperclasses)
    {
        const Class made = Allocate(AppKit::NSObject::ClassObject(), "Taken");
        ASSERT_NE(made, nullptr);
        // Taken while only allocated, and once registered.
        EXPECT_EQ(ObjC::objc_allocateClassPair(AppKit::NSObject::ClassObject(), ObjC::class_getName(made), 0), nullptr);
        // Between allocation and registration the name is reserved but a lookup does not find the
        // class yet.
        EXPECT_EQ(ObjC::objc_getClass(ObjC::class_getName(made)), nullptr);
        ObjC::objc_registerClassPair(made);
        EXPECT_EQ(ObjC::objc_getClass(ObjC::class_getName(made)), made);
        EXPECT_EQ(ObjC::objc_allocateClassPair(AppKit::NSObject::ClassObject(), ObjC::class_getName(made), 0), nullptr);
        // A name used by one of the framework's own classes is taken as well.
        EXPECT_EQ(ObjC::objc_allocateClassPair(AppKit::NSObject::ClassObject(), "NSString", 0), nullptr);
        // A root of our own could not even be released; an unregistered superclass has no instances to build on.
        EXPECT_EQ(ObjC::objc_allocateClassPair(nullptr, "ObjCRuntimeTest_Root", 0), nullptr);
        // Left unregistered on purpose; the fixture disposes of it in that state.
        const Class pending = Allocate(AppKit::NSObject::ClassObject(), "Pending");
        EXPECT_EQ(ObjC::objc_allocateClassPair(pending, "ObjCRuntimeTest_UnderPending", 0), nullptr);
        EXPECT_EQ(ObjC::class_createInstance(pending, 0), nullptr);
        EXPECT_EQ(ObjC::objc_allocateClassPair(AppKit::NSObject::ClassObject(), nullptr, 0), nullptr);
        EXPECT_EQ(ObjC::objc_allocateClassPair(AppKit::NSObject::ClassObject(), "", 0), nullptr);
    }

    TEST_F(ObjCRuntime, DisposalOfAClassInUseIsRefusedAndReported)
    {
        // Collects reported faults for the rest of the test. Take hands over what has gathered and
        // empties the list, so each size below counts the faults since the previous Take.
        const PellamTest::CRuntimeFaultCapture faults;
        const Class parent = Allocate(AppKit::NSObject::ClassObject(), "Parent");
        ObjC::objc_registerClassPair(parent);
        const Class child = Make(parent, "Child");
        id object = ObjC::class_createInstance(parent, 0);

        // The parent has both an instance and a subclass here, yet one fault is reported, and it
        // names the instance. The subclass comes up once the instance has been released.
        ObjC::objc_disposeClassPair(parent);
        std::vector<std::string> reported = PellamTest::CRuntimeFaultCapture::Take();
        ASSERT_EQ(reported.size(), 1u);
        EXPECT_NE(reported[0].find("instance"), std::string::npos) << reported[0];
        // A refused disposal leaves the class registered and usable.
        EXPECT_EQ(ObjC::objc_getClass(ObjC::class_getName(parent)), parent);

        object->release();
        ObjC::objc_disposeClassPair(parent);
        reported = PellamTest::CRuntimeFaultCapture::Take();
        ASSERT_EQ(reported.size(), 1u);
        EXPECT_NE(reported[0].find("subclasses"), std::string::npos) << reported[0];

        ObjC::objc_disposeClassPair(AppKit::NSObject::ClassObject());
        EXPECT_EQ(PellamTest::CRuntimeFaultCapture::Take().size(), 1u);

        // The fixture disposes of the child, then the parent, without a fault.
        EXPECT_NE(child, nullptr);
    }

    TEST(ObjCRuntimeDeathTest, AnUnknownSelectorStopsTheProcessNamingClassAndSelector)
    {
        // The threadsafe style starts the test program afresh for the dying statement, so the
        // child does not inherit the state of threads in this process.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        // The object is created inside the statement and so exists in the child alone. The
        // expected text is a regular expression, hence the escaped parentheses; "v@:@" is what a
        // void send with one object argument encodes to.
        EXPECT_DEATH(
            {
                id object = ObjC::class_createInstance(CCompiledBase::ClassObject(), 0);
                Send<void>(object, Selector("noSuchMessage:"), object);
            },
            "class 'ObjCRuntimeTest_CompiledBase' does not answer the selector 'noSuchMessage:' \\(sent as "
            "\"v@:@\"\\)");
    }

    TEST(ObjCRuntimeDeathTest, UnequalTypesStopTheProcessNamingBothEncodings)
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        // The return type is compared too: long encodes as "q" on this platform and the method's
        // int as "i", so the send is stopped although the value would fit.
        EXPECT_DEATH(
            {
                id object = ObjC::class_createInstance(CCompiledBase::ClassObject(), 0);
                Send<long>(object, Selector("compiledValue"));
            },
            "the selector 'compiledValue' of class 'ObjCRuntimeTest_CompiledBase' takes \"i@:\" but was sent as "
            "\"q@:\"");
        // Here the return type agrees and the surplus float adds an "f", so the number of
        // arguments is checked as well.
        EXPECT_DEATH(
            {
                id object = ObjC::class_createInstance(CCompiledBase::ClassObject(), 0);
                Send<int>(object, Selector("compiledValue"), 1.0f);
            },
            "takes \"i@:\" but was sent as \"i@:f\"");
    }

    TEST(ObjCRuntimeThreads, SendsOnTwoThreadsWhileAThirdBuildsAndRegistersClasses)
    {
        // The name is fixed and no fixture cleans up, so the class has to be disposed of at the
        // end or a repeated run in the same process would find the name taken.
        const Class cls = ObjC::objc_allocateClassPair(CCompiledBase::ClassObject(), "ObjCRuntimeTest_Threads", 0);
        ObjC::AddMethod(
            cls, Selector("threadValue"),
            +[](id self, SEL) -> int { return static_cast<CCompiledBase*>(self)->GetValue(); });
        ObjC::objc_registerClassPair(cls);
        std::atomic<bool> stop{false};
        std::atomic<int> wrong{0};
        // Failures are counted in an atomic and checked after the joins. Each round sends both a
        // method of cls and one inherited from the compiled class, so lookups at both levels run
        // while the builder changes the classes.
        const auto sender = [&] {
            id object = ObjC::class_createInstance(cls, 0);
            while (!stop.load())
            {
                if (Send<int>(object, Selector("threadValue")) != 7 ||
                    Send<int>(object, Selector("compiledValue")) != 7)
                    ++wrong;
                id extra = ObjC::class_createInstance(cls, 0);
                // Creation and retain make two references, so the second release is the one that
                // destroys the object.
                extra->retain();
                extra->release();
                extra->release();
            }
            object->release();
        };
        std::thread first(sender);
        std::thread second(sender);
        std::thread builder([&] {
            for (int index = 0; index < 200; ++index)
            {
                const std::string name = "ObjCRuntimeTest_Built" + std::to_string(index);
                const Class built = ObjC::objc_allocateClassPair(cls, name.c_str(), 0);
                ObjC::AddMethod(
                    built, Selector("builtValue"), +[](id, SEL) -> int { return 3; });
                ObjC::objc_registerClassPair(built);
                // Methods added to a class in use flush its lookups and its subclasses'.
                ObjC::AddMethod(
                    cls, Selector(("extra" + std::to_string(index)).c_str()), +[](id, SEL) {});
                // An instance of the new class must answer both the inherited method and its own.
                // It is released before the disposal, which would otherwise be refused.
                id instance = ObjC::class_createInstance(built, 0);
                if (Send<int>(instance, Selector("threadValue")) != 7 ||
                    Send<int>(instance, Selector("builtValue")) != 3)
                    ++wrong;
                instance->release();
                ObjC::objc_disposeClassPair(built);
            }
            // The senders loop until this is set, so the builder must reach it before the joins of
            // the other two threads can return.
            stop = true;
        });
        builder.join();
        first.join();
        second.join();
        EXPECT_EQ(wrong.load(), 0);
        // Both senders have released their last object by now, which the disposal on the next line
        // depends on.
        EXPECT_EQ(ObjC::GetLiveInstanceCount(cls), 0);
        ObjC::objc_disposeClassPair(cls);
    }
} // namespace ObjCRuntimeTest
