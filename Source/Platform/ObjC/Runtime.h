#pragma once

#include "Platform/AppKit/NSObject.h"
#include "Platform/ObjC/Encoding.h"
#include "Platform/ObjC/ObjCTypes.h"
#include "Platform/PlatformAPI.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

// The object runtime: one per process, in the platform library, whatever number of bundles share it.
//
// Classes. Every class descends from a compiled class (NSObject, NSString, NSView...), whose instances are C++
// objects. A run-time class adds methods (plain functions), instance variables and protocols to a compiled class or
// to another run-time class. Its instances are the nearest compiled ancestor, built in its default state, followed
// by the instance variables, zeroed, laid out after the superclass's instances. A class is allocated
// (objc_allocateClassPair), given its methods, instance variables and protocols, then registered
// (objc_registerClassPair); only then may it have instances, and from then on it takes no more instance variables.
// Methods and protocols may still be added to a registered class. A class is disposed only when it has neither live
// instances nor subclasses: anything else is refused and reported as a fault.
//
// Messages. Send looks the method up from the receiver's class up the chain of superclasses, SendSuper from the
// superclass of the class given. A nil receiver answers zero (nothing for void). The types of the message, encoded
// from the C++ types of its result and arguments (Encoding.h), must equal the types the method was added with; an
// unequal encoding, or a selector no class of the chain answers, stops the process with a message that names the
// class, the selector and both encodings. Objects are handed to methods as id: a method's code declares id for
// every object argument and result, and AddMethod checks that it does.
//
// Threads. Any thread may send, create and release objects, and look classes up while another builds, registers or
// extends classes: lookups of methods already used take no lock. Building one class (allocate, add, register) is
// the business of one thread. An object may be released on any thread; its dealloc runs on the thread of the last
// release.
//
// What methods may not do: throw (the runtime does not catch, and the caller may be a C callback), or dispose of
// the class of the object they run for.
//
// Faults that are refused rather than fatal (disposal of a class in use, autorelease with no pool) go to the fault
// reporter, which writes to the standard error unless a program installs its own (the test programs fail the
// running test).
namespace Pellam::Platform::ObjC
{
    // An interned type encoding: two methods of equal types hold the same pointer.
    struct CEncoding;

    struct objc_method
    {
        SEL m_Selector;
        IMP m_Imp;
        const CEncoding* m_Types;
        // Detail::HashEncoding of the types: a message compares it with its own, known when it is compiled.
        std::uint64_t m_TypesHash;
    };

    namespace Detail
    {
        // A class's cache of looked-up selectors: open addressing over a power-of-two table, filled under the
        // runtime's lock and read without it. A slot's method is written before its selector is published; a slot
        // whose method is null records a selector the class does not answer.
        struct CCacheSlot
        {
            std::atomic<SEL> m_Selector{nullptr};
            std::atomic<Method> m_Method{nullptr};
        };

        struct CMethodCache
        {
            std::size_t m_Mask;
            CCacheSlot* m_Slots;
        };

        struct CClassData;
    } // namespace Detail

    struct objc_class
    {
        objc_class(const Detail::CMethodCache* cache, Class superclass, Detail::CClassData* data)
            : m_Cache(cache), m_Superclass(superclass), m_Data(data)
        {}
        objc_class(const objc_class&) = delete;
        objc_class& operator=(const objc_class&) = delete;

        std::atomic<const Detail::CMethodCache*> m_Cache;
        const Class m_Superclass;
        Detail::CClassData* const m_Data;
    };

    // Classes.

    // A new class of that name under superclass, or Nil: for a null or empty name, a name already allocated or
    // registered, a superclass that is Nil or not registered. extraBytes must be 0.
    PELLAM_PLATFORM_API Class objc_allocateClassPair(Class superclass, const char* name, std::size_t extraBytes);
    // From then on the class may have instances and is found by name. Nothing for Nil or a registered class.
    PELLAM_PLATFORM_API void objc_registerClassPair(Class cls);
    // Frees the class (allocated or registered). Refused, and reported, for a compiled class and for a class that
    // has live instances or subclasses.
    PELLAM_PLATFORM_API void objc_disposeClassPair(Class cls);
    // The registered class of that name; Nil for none or a null name.
    PELLAM_PLATFORM_API Class objc_getClass(const char* name);
    PELLAM_PLATFORM_API Class objc_lookUpClass(const char* name);

    // "nil" for Nil.
    PELLAM_PLATFORM_API const char* class_getName(Class cls);
    PELLAM_PLATFORM_API Class class_getSuperclass(Class cls);
    PELLAM_PLATFORM_API std::size_t class_getInstanceSize(Class cls);
    // Adds a method to the class itself, overriding one of a superclass. NO for Nil, a null selector or code,
    // types that are not a valid encoding, or a selector the class itself has already.
    PELLAM_PLATFORM_API BOOL class_addMethod(Class cls, SEL name, IMP imp, const char* types);
    // The method the class answers the selector with (its own or a superclass's); null for none.
    PELLAM_PLATFORM_API Method class_getInstanceMethod(Class cls, SEL name);
    PELLAM_PLATFORM_API BOOL class_respondsToSelector(Class cls, SEL name);
    // alignment is the base-2 logarithm of the alignment in bytes (at most 4). NO for a registered or compiled
    // class, a null or taken name (here or in a superclass), size 0, and a pointer ("^...") or object ("@") type
    // whose size is not a pointer's.
    PELLAM_PLATFORM_API BOOL class_addIvar(Class cls, const char* name, std::size_t size, std::uint8_t alignment,
                                           const char* types);
    // The variable of that name in the class or a superclass; null for none.
    PELLAM_PLATFORM_API Ivar class_getInstanceVariable(Class cls, const char* name);
    // NO for Nil, a null protocol, or one the class lists already.
    PELLAM_PLATFORM_API BOOL class_addProtocol(Class cls, Protocol* protocol);
    // Whether the class itself lists the protocol (conformsToProtocol: asks the superclasses too).
    PELLAM_PLATFORM_API BOOL class_conformsToProtocol(Class cls, Protocol* protocol);
    // A new instance with one reference for the caller, built as the header says; init is not sent. Nil for Nil, a
    // class not registered, extra bytes, or a compiled ancestor that cannot be built in a default state.
    PELLAM_PLATFORM_API id class_createInstance(Class cls, std::size_t extraBytes);

    // Objects.

    inline Class object_getClass(id object);
    // Changes the object's class and answers the previous one. Only between registered classes of equal instance
    // size and the same nearest compiled ancestor (a subclass that adds no instance variables, and back); otherwise
    // nothing changes and the answer is Nil. Nil for nil.
    PELLAM_PLATFORM_API Class object_setClass(id object, Class cls);
    PELLAM_PLATFORM_API const char* object_getClassName(id object);
    // Write or read the variable of that name of the object's class: its bytes, up to a pointer's, from or into
    // value. Null, doing nothing (outValue set to null), when the object has no such variable.
    PELLAM_PLATFORM_API Ivar object_setInstanceVariable(id object, const char* name, void* value);
    PELLAM_PLATFORM_API Ivar object_getInstanceVariable(id object, const char* name, void** outValue);
    // An object variable ("@"); nil, or nothing, for a variable of another type or not the object's.
    PELLAM_PLATFORM_API id object_getIvar(id object, Ivar ivar);
    PELLAM_PLATFORM_API void object_setIvar(id object, Ivar ivar, id value);
    // Where the variable lies in the object; null when it is not one of the object's class.
    PELLAM_PLATFORM_API void* object_getIvarAddress(id object, Ivar ivar);

    PELLAM_PLATFORM_API const char* ivar_getName(Ivar ivar);
    PELLAM_PLATFORM_API const char* ivar_getTypeEncoding(Ivar ivar);
    PELLAM_PLATFORM_API std::ptrdiff_t ivar_getOffset(Ivar ivar);

    PELLAM_PLATFORM_API SEL method_getName(Method method);
    PELLAM_PLATFORM_API IMP method_getImplementation(Method method);
    PELLAM_PLATFORM_API const char* method_getTypeEncoding(Method method);

    // Selectors live as long as the process. Null for a null name.
    PELLAM_PLATFORM_API SEL sel_registerName(const char* name);
    PELLAM_PLATFORM_API const char* sel_getName(SEL selector);
    inline bool sel_isEqual(SEL first, SEL second)
    {
        return first == second;
    }

    // Protocols: the platform's own ("NSObject", "NSDraggingSource", "NSPasteboardItemDataProvider", the Audio Unit
    // view factories' "AUCocoaUIBase") and any a program registers. They live as long as the process.
    PELLAM_PLATFORM_API Protocol* objc_getProtocol(const char* name);
    // A new protocol, found by name once registered; null for a null or taken name.
    PELLAM_PLATFORM_API Protocol* objc_allocateProtocol(const char* name);
    PELLAM_PLATFORM_API void objc_registerProtocol(Protocol* protocol);
    PELLAM_PLATFORM_API const char* protocol_getName(Protocol* protocol);

    // Faults: a reporter receives the message; null restores the default (the standard error). Answers the
    // previous reporter. The reporter may be called on any thread.
    using FaultReporter = void (*)(const char* message);
    PELLAM_PLATFORM_API FaultReporter SetFaultReporter(FaultReporter reporter);

    // The live instances whose class is cls (subclasses' not counted).
    PELLAM_PLATFORM_API long GetLiveInstanceCount(Class cls);

    // Adds a method whose encoding is made from its code's type, so the two always agree. Objects are id.
    template <class R, class... Args> BOOL AddMethod(Class cls, SEL name, R (*imp)(id, SEL, Args...))
    {
        static_assert(std::is_same_v<Detail::TCanonical<R>, R> &&
                          (std::is_same_v<Detail::TCanonical<Args>, Args> && ...),
                      "a method's code takes and returns objects as id");
        return class_addMethod(cls, name, reinterpret_cast<IMP>(imp), kMessageEncoding<R, Args...>.m_Chars);
    }

    namespace Detail
    {
        PELLAM_PLATFORM_API const CEncoding* InternEncoding(const char* types);
        PELLAM_PLATFORM_API const char* GetEncodingText(const CEncoding* encoding);
        // Fills the class's cache with the selector; null when no class of the chain answers it.
        PELLAM_PLATFORM_API Method LookUpMethodSlow(Class cls, SEL selector);
        [[noreturn]] PELLAM_PLATFORM_API void DieUnknownSelector(Class cls, SEL selector, const CEncoding* sent);
        [[noreturn]] PELLAM_PLATFORM_API void DieMismatchedTypes(Class cls, SEL selector, Method method,
                                                                 const CEncoding* sent);
        PELLAM_PLATFORM_API void ReportFault(const char* message);

        inline Method LookUpMethod(Class cls, SEL selector)
        {
            const CMethodCache* cache = cls->m_Cache.load(std::memory_order_acquire);
            // Selectors are separate allocations: their address bits above the alignment spread well.
            std::size_t index = (reinterpret_cast<std::uintptr_t>(selector) >> 4) & cache->m_Mask;
            for (;;)
            {
                const CCacheSlot& slot = cache->m_Slots[index];
                const SEL cached = slot.m_Selector.load(std::memory_order_acquire);
                if (cached == selector)
                    return slot.m_Method.load(std::memory_order_relaxed);
                if (cached == nullptr)
                    return LookUpMethodSlow(cls, selector);
                index = (index + 1) & cache->m_Mask;
            }
        }

        template <class R, class... Args> const CEncoding* MessageEncodingId()
        {
            return InternEncoding(kMessageEncoding<R, Args...>.m_Chars);
        }

        template <class R> R NilAnswer()
        {
            if constexpr (!std::is_void_v<R>)
                return R{};
        }

        template <class R, class... Args> R Invoke(Class cls, Method method, id receiver, SEL selector, Args... args)
        {
            if (method == nullptr) [[unlikely]]
                DieUnknownSelector(cls, selector, MessageEncodingId<R, Args...>());
            if (method->m_TypesHash != kMessageEncodingHash<R, Args...>) [[unlikely]]
                DieMismatchedTypes(cls, selector, method, MessageEncodingId<R, Args...>());
            using Function = TCanonical<R> (*)(id, SEL, TCanonical<Args>...);
            const auto function = reinterpret_cast<Function>(method->m_Imp);
            if constexpr (std::is_void_v<R>)
                function(receiver, selector, ToCanonical(args)...);
            else if constexpr (kIsObjectPointer<R>)
                return static_cast<R>(function(receiver, selector, ToCanonical(args)...));
            else
                return function(receiver, selector, ToCanonical(args)...);
        }

        using ConstructFunction = AppKit::NSObject* (*)(void* memory, void* context);
        // Builds an instance of cls over memory of its instance size with construct, which must build a C++ object
        // of cls's nearest compiled ancestor (of compiledSize bytes) at the start of memory.
        PELLAM_PLATFORM_API id NewInstance(Class cls, std::size_t compiledSize, ConstructFunction construct,
                                           void* context);
    } // namespace Detail

    inline Class object_getClass(id object)
    {
        return object != nullptr ? object->GetIsa() : Nil;
    }

    // A message to receiver. R and Args are the message's C++ types; the method's encoding must equal theirs.
    template <class R = void, class... Args> R Send(id receiver, SEL selector, Args... args)
    {
        if (receiver == nullptr)
            return Detail::NilAnswer<R>();
        const Class cls = receiver->GetIsa();
        return Detail::Invoke<R, Args...>(cls, Detail::LookUpMethod(cls, selector), receiver, selector, args...);
    }

    // A message to receiver's implementation in the superclass of cls: the method that overrides it in cls calls
    // this to run the inherited one.
    template <class R = void, class... Args> R SendSuper(id receiver, Class cls, SEL selector, Args... args)
    {
        if (receiver == nullptr)
            return Detail::NilAnswer<R>();
        const Class superclass = cls != nullptr ? cls->m_Superclass : Nil;
        if (superclass == nullptr)
            Detail::DieUnknownSelector(cls, selector, Detail::MessageEncodingId<R, Args...>());
        return Detail::Invoke<R, Args...>(superclass, Detail::LookUpMethod(superclass, selector), receiver, selector,
                                          args...);
    }

    // Registers a compiled class: its name, its compiled superclass (Nil only for the root), the size of its C++
    // objects, how to build one in the default state (null when it has none, so class_createInstance refuses it)
    // and its methods. Called once per class, from the class's ClassObject.
    PELLAM_PLATFORM_API Class RegisterCompiledClass(const char* name, Class superclass, std::size_t size,
                                                    AppKit::NSObject* (*constructDefault)(void* memory),
                                                    void (*addMethods)(Class cls));

    // A new instance of cls (the compiled class T or a run-time subclass of it) built by construct(memory), which
    // placement-constructs a T and returns it. One reference for the caller.
    template <class T, class F> T* NewObject(Class cls, F&& construct)
    {
        const Detail::ConstructFunction trampoline = [](void* memory, void* context) -> AppKit::NSObject* {
            return (*static_cast<std::remove_reference_t<F>*>(context))(memory);
        };
        return static_cast<T*>(Detail::NewInstance(cls, sizeof(T), trampoline, &construct));
    }
} // namespace Pellam::Platform::ObjC
