#pragma once

#include "Platform/ObjC/ObjCTypes.h"
#include "Platform/PlatformAPI.h"

#include <atomic>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

// The root of the object runtime and the Foundation objects that pasteboards, notifications and the toolkit pass
// around: texts, numbers, byte strings and arrays.
//
// References. An object starts with one reference, which belongs to whoever made it; the last release sends
// dealloc, which destroys it. The C++ factory functions named Create give one reference to the caller. Functions
// named after the platform's messages follow the platform's rule: those whose name begins with alloc, new, copy or
// init give one reference, every other one answers an object autoreleased into the thread's current pool (or one
// it keeps, such as a shared instance).
//
// Messages. retain, release, dealloc and every other operation that a run-time subclass may override are sent
// through the runtime (ObjC::Send), so the override runs; the C++ functions here are the senders. Classes are not
// objects here: alloc is class_createInstance (or a compiled class's own factory), and what the platform's classes
// answer as class methods are the compiled classes' static functions.
//
// Threads: any thread may retain, release and send; the last release runs dealloc on its thread. A compiled
// class's constructor and destructor send nothing to the object being built or destroyed.
namespace Pellam::Platform::AppKit
{
    using ObjC::BOOL;
    using ObjC::Class;
    using ObjC::id;
    using ObjC::SEL;

    class NSThread;
    class NSArray;

    class PELLAM_PLATFORM_API NSObject
    {
    public:
        NSObject(const NSObject&) = delete;
        NSObject& operator=(const NSObject&) = delete;

        // The class of the compiled class NSObject, the root of every class.
        static Class ClassObject();

        // The object's class (object_getClass), read without a message.
        Class GetIsa() const { return m_Isa.load(std::memory_order_relaxed); }

        void retain() const;
        void release() const;
        // Answers the object; the pool releases it as it drains.
        NSObject* autorelease() const;
        long retainCount() const;
        BOOL respondsToSelector(SEL selector) const;
        BOOL isKindOfClass(Class cls) const;
        BOOL conformsToProtocol(ObjC::Protocol* protocol) const;
        // Sends the selector with no argument or one object argument; the method must take exactly that and
        // answer an object or nothing (nil then).
        id performSelector(SEL selector) const;
        id performSelector(SEL selector, id argument) const;
        // Queues the message (one object argument, nothing or an object answered) on the thread's run loop in
        // the given modes (NSString names; null for the common modes), and with wait returns once it ran, or
        // once the thread's loop dropped it. On the thread itself with wait it runs at once. The receiver and
        // the argument are retained until then.
        void performSelectorOnThread(SEL selector, NSThread* thread, id argument, BOOL wait,
                                     const NSArray* modes = nullptr) const;
        void performSelectorOnMainThread(SEL selector, id argument, BOOL wait, const NSArray* modes = nullptr) const;

        // Whether instances of cls answer the selector.
        static BOOL instancesRespondToSelector(Class cls, SEL selector);

    protected:
        NSObject() = default;
        virtual ~NSObject();

    private:
        friend struct ObjC::Detail::CInstanceAccess;

        std::atomic<Class> m_Isa{nullptr};
        mutable std::atomic<long> m_RetainCount{1};
    };

    // Null-safe forms; NSRetain returns its argument.
    template <class T> T* NSRetain(T* object)
    {
        if (object != nullptr)
            object->retain();
        return object;
    }
    PELLAM_PLATFORM_API void NSRelease(const NSObject* object);

    // The object when it is a kind of T, else null (also for null).
    template <class T> T* NSObjectCast(NSObject* object)
    {
        return dynamic_cast<T*>(object);
    }
    template <class T> const T* NSObjectCast(const NSObject* object)
    {
        return dynamic_cast<const T*>(object);
    }

    class PELLAM_PLATFORM_API NSString final : public NSObject
    {
    public:
        static Class ClassObject();

        // A copy of the bytes, with one reference for the caller; null for null.
        static NSString* Create(const char* utf8);
        static NSString* Create(const std::string& utf8);
        // alloc and initWithUTF8String:: as Create, and null for a text that is not valid UTF-8.
        static NSString* CreateWithUTF8String(const char* utf8);

        const char* UTF8String() const { return m_Text.c_str(); }
        const std::string& GetText() const { return m_Text; }
        bool isEqualToString(const NSString* other) const;
        // The text's UTF-16 units, as characterAtIndex: counts them (a character past the BMP is two).
        std::u16string GetUTF16() const;
        // The text in Unicode normalisation form C, autoreleased; null when the text cannot be converted.
        NSString* precomposedStringWithCanonicalMapping() const;

    private:
        NSString() = default;
        explicit NSString(std::string text) : m_Text(std::move(text)) {}
        ~NSString() override;

        std::string m_Text;
    };

    class PELLAM_PLATFORM_API NSNumber final : public NSObject
    {
    public:
        static Class ClassObject();

        // Autoreleased.
        static NSNumber* numberWithInt(int value);
        static NSNumber* numberWithDouble(double value);

        int intValue() const;
        long longValue() const;
        double doubleValue() const;
        bool boolValue() const { return m_Value != 0.0; }
        bool isEqualToNumber(const NSNumber* other) const;

    private:
        NSNumber() = default;
        explicit NSNumber(double value) : m_Value(value) {}
        ~NSNumber() override;

        // Doubles hold every int exactly.
        double m_Value = 0.0;
    };

    class PELLAM_PLATFORM_API NSData final : public NSObject
    {
    public:
        static Class ClassObject();

        // A copy of length bytes, with one reference for the caller; null for null bytes with a length.
        static NSData* Create(const void* bytes, std::size_t length);

        // Null when empty.
        const void* bytes() const { return m_Bytes.empty() ? nullptr : m_Bytes.data(); }
        std::size_t length() const { return m_Bytes.size(); }

    private:
        NSData() = default;
        explicit NSData(std::vector<unsigned char> bytes) : m_Bytes(std::move(bytes)) {}
        ~NSData() override;

        std::vector<unsigned char> m_Bytes;
    };

    // An ordered list of objects, each held with a reference. An NSArray never changes once made, so threads may
    // share it; an NSMutableArray belongs to one thread at a time.
    class PELLAM_PLATFORM_API NSArray : public NSObject
    {
    public:
        static Class ClassObject();

        // Holds a reference to each object (null entries are kept as null); one reference for the caller.
        static NSArray* Create(const std::vector<NSObject*>& objects);

        std::size_t count() const { return m_Objects.size(); }
        // Null past the end.
        NSObject* objectAtIndex(std::size_t index) const;
        // The first index holding object (by identity); NSNotFound when none does.
        std::size_t indexOfObject(const NSObject* object) const;

    protected:
        NSArray() = default;
        explicit NSArray(std::vector<NSObject*> objects) : m_Objects(std::move(objects)) {}
        ~NSArray() override;

        std::vector<NSObject*> m_Objects;
    };

    inline constexpr std::size_t NSNotFound = static_cast<std::size_t>(-1) >> 1;

    class PELLAM_PLATFORM_API NSMutableArray final : public NSArray
    {
    public:
        static Class ClassObject();

        // Empty, with one reference for the caller.
        static NSMutableArray* Create();

        // Null objects are refused.
        void addObject(NSObject* object);
        // An index past the end (count included) appends.
        void insertObject(NSObject* object, std::size_t index);
        // Nothing past the end.
        void removeObjectAtIndex(std::size_t index);
        // Every entry holding object.
        void removeObject(const NSObject* object);
        void removeAllObjects();

    private:
        NSMutableArray() = default;
        ~NSMutableArray() override;
    };
} // namespace Pellam::Platform::AppKit
