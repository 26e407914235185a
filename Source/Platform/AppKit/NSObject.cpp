#include "Platform/AppKit/NSObject.h"

#include "Platform/CoreFoundation/CFString.h"
#include "Platform/Foundation/NSAutoreleasePool.h"
#include "Platform/Foundation/NSThread.h"
#include "Platform/Foundation/UnicodeNormalization.h"
#include "Platform/ObjC/InstanceAccess.h"
#include "Platform/ObjC/Runtime.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

namespace Pellam::Platform::AppKit
{
    namespace
    {
        using ObjC::Detail::CInstanceAccess;

        struct CRootSelectors
        {
            SEL m_Retain = ObjC::sel_registerName("retain");
            SEL m_Release = ObjC::sel_registerName("release");
            SEL m_Autorelease = ObjC::sel_registerName("autorelease");
            SEL m_Dealloc = ObjC::sel_registerName("dealloc");
            SEL m_RetainCount = ObjC::sel_registerName("retainCount");
            SEL m_Init = ObjC::sel_registerName("init");
            SEL m_Class = ObjC::sel_registerName("class");
            SEL m_IsEqual = ObjC::sel_registerName("isEqual:");
            SEL m_Hash = ObjC::sel_registerName("hash");
            SEL m_RespondsToSelector = ObjC::sel_registerName("respondsToSelector:");
            SEL m_IsKindOfClass = ObjC::sel_registerName("isKindOfClass:");
            SEL m_IsMemberOfClass = ObjC::sel_registerName("isMemberOfClass:");
            SEL m_ConformsToProtocol = ObjC::sel_registerName("conformsToProtocol:");
            SEL m_PerformSelector = ObjC::sel_registerName("performSelector:");
            SEL m_PerformSelectorWithObject = ObjC::sel_registerName("performSelector:withObject:");
            SEL m_PerformOnThread = ObjC::sel_registerName("performSelector:onThread:withObject:waitUntilDone:");
            SEL m_PerformOnThreadModes =
                ObjC::sel_registerName("performSelector:onThread:withObject:waitUntilDone:modes:");
            SEL m_PerformOnMain = ObjC::sel_registerName("performSelectorOnMainThread:withObject:waitUntilDone:");
            SEL m_PerformOnMainModes =
                ObjC::sel_registerName("performSelectorOnMainThread:withObject:waitUntilDone:modes:");
        };

        const CRootSelectors& RootSelectors()
        {
            static const CRootSelectors selectors;
            return selectors;
        }

        id RootRetain(id self, SEL)
        {
            CInstanceAccess::RetainCount(self).fetch_add(1, std::memory_order_relaxed);
            return self;
        }

        void RootRelease(id self, SEL)
        {
            // Acquire-release, so that whatever the other holders did is seen by dealloc.
            const long before = CInstanceAccess::RetainCount(self).fetch_sub(1, std::memory_order_acq_rel);
            if (before == 1)
                ObjC::Send<void>(self, RootSelectors().m_Dealloc);
            else if (before <= 0)
                ObjC::Detail::ReportFault((std::string("release of an object of class '") +
                                           ObjC::object_getClassName(self) + "' that has no reference left")
                                              .c_str());
        }

        id RootAutorelease(id self, SEL)
        {
            return ObjC::objc_autorelease(self);
        }

        void RootDealloc(id self, SEL)
        {
            ObjC::Detail::DestroyInstance(self);
        }

        unsigned long RootRetainCount(id self, SEL)
        {
            return static_cast<unsigned long>(CInstanceAccess::RetainCount(self).load(std::memory_order_acquire));
        }

        id RootInit(id self, SEL)
        {
            return self;
        }

        Class RootClass(id self, SEL)
        {
            return self->GetIsa();
        }

        BOOL RootIsEqual(id self, SEL, id other)
        {
            return self == other ? ObjC::YES : ObjC::NO;
        }

        unsigned long RootHash(id self, SEL)
        {
            return static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(self));
        }

        BOOL RootRespondsToSelector(id self, SEL, SEL selector)
        {
            return ObjC::class_respondsToSelector(self->GetIsa(), selector);
        }

        BOOL RootIsKindOfClass(id self, SEL, Class cls)
        {
            for (Class current = self->GetIsa(); current != nullptr; current = ObjC::class_getSuperclass(current))
                if (current == cls)
                    return ObjC::YES;
            return ObjC::NO;
        }

        BOOL RootIsMemberOfClass(id self, SEL, Class cls)
        {
            return self->GetIsa() == cls ? ObjC::YES : ObjC::NO;
        }

        BOOL RootConformsToProtocol(id self, SEL, ObjC::Protocol* protocol)
        {
            for (Class current = self->GetIsa(); current != nullptr; current = ObjC::class_getSuperclass(current))
                if (ObjC::class_conformsToProtocol(current, protocol))
                    return ObjC::YES;
            return ObjC::NO;
        }

        id RootPerformSelector(id self, SEL, SEL selector)
        {
            return ObjC::Detail::PerformMessage(self, selector, false, nullptr);
        }

        id RootPerformSelectorWithObject(id self, SEL, SEL selector, id argument)
        {
            return ObjC::Detail::PerformMessage(self, selector, true, argument);
        }

        void RootPerformOnThreadModes(id self, SEL, SEL selector, id thread, id argument, BOOL wait, id modes)
        {
            PerformSelectorOnThread(self, selector, NSObjectCast<NSThread>(thread), argument, wait != ObjC::NO,
                                    NSObjectCast<NSArray>(modes));
        }

        void RootPerformOnThread(id self, SEL, SEL selector, id thread, id argument, BOOL wait)
        {
            PerformSelectorOnThread(self, selector, NSObjectCast<NSThread>(thread), argument, wait != ObjC::NO,
                                    nullptr);
        }

        void RootPerformOnMainModes(id self, SEL, SEL selector, id argument, BOOL wait, id modes)
        {
            PerformSelectorOnThread(self, selector, NSThread::mainThread(), argument, wait != ObjC::NO,
                                    NSObjectCast<NSArray>(modes));
        }

        void RootPerformOnMain(id self, SEL, SEL selector, id argument, BOOL wait)
        {
            PerformSelectorOnThread(self, selector, NSThread::mainThread(), argument, wait != ObjC::NO, nullptr);
        }

        void AddRootMethods(Class cls)
        {
            const CRootSelectors& selectors = RootSelectors();
            ObjC::AddMethod(cls, selectors.m_Retain, &RootRetain);
            ObjC::AddMethod(cls, selectors.m_Release, &RootRelease);
            ObjC::AddMethod(cls, selectors.m_Autorelease, &RootAutorelease);
            ObjC::AddMethod(cls, selectors.m_Dealloc, &RootDealloc);
            ObjC::AddMethod(cls, selectors.m_RetainCount, &RootRetainCount);
            ObjC::AddMethod(cls, selectors.m_Init, &RootInit);
            ObjC::AddMethod(cls, selectors.m_Class, &RootClass);
            ObjC::AddMethod(cls, selectors.m_IsEqual, &RootIsEqual);
            ObjC::AddMethod(cls, selectors.m_Hash, &RootHash);
            ObjC::AddMethod(cls, selectors.m_RespondsToSelector, &RootRespondsToSelector);
            ObjC::AddMethod(cls, selectors.m_IsKindOfClass, &RootIsKindOfClass);
            ObjC::AddMethod(cls, selectors.m_IsMemberOfClass, &RootIsMemberOfClass);
            ObjC::AddMethod(cls, selectors.m_ConformsToProtocol, &RootConformsToProtocol);
            ObjC::AddMethod(cls, selectors.m_PerformSelector, &RootPerformSelector);
            ObjC::AddMethod(cls, selectors.m_PerformSelectorWithObject, &RootPerformSelectorWithObject);
            ObjC::AddMethod(cls, selectors.m_PerformOnThread, &RootPerformOnThread);
            ObjC::AddMethod(cls, selectors.m_PerformOnThreadModes, &RootPerformOnThreadModes);
            ObjC::AddMethod(cls, selectors.m_PerformOnMain, &RootPerformOnMain);
            ObjC::AddMethod(cls, selectors.m_PerformOnMainModes, &RootPerformOnMainModes);
            ObjC::class_addProtocol(cls, ObjC::objc_getProtocol("NSObject"));
        }

        id Mutable(const NSObject* object)
        {
            return const_cast<NSObject*>(object);
        }
    } // namespace

    // Out of line, so that the classes' tables live in this library alone, whatever module casts or releases.
    NSObject::~NSObject() = default;
    NSString::~NSString() = default;
    NSNumber::~NSNumber() = default;
    NSData::~NSData() = default;
    NSMutableArray::~NSMutableArray() = default;

    Class NSObject::ClassObject()
    {
        static const Class cls = ObjC::RegisterCompiledClass(
            "NSObject", nullptr, sizeof(NSObject), [](void* memory) -> NSObject* { return new (memory) NSObject(); },
            &AddRootMethods);
        return cls;
    }

    void NSObject::retain() const
    {
        ObjC::Send<id>(Mutable(this), RootSelectors().m_Retain);
    }

    void NSObject::release() const
    {
        ObjC::Send<void>(Mutable(this), RootSelectors().m_Release);
    }

    NSObject* NSObject::autorelease() const
    {
        return ObjC::Send<id>(Mutable(this), RootSelectors().m_Autorelease);
    }

    long NSObject::retainCount() const
    {
        return static_cast<long>(ObjC::Send<unsigned long>(Mutable(this), RootSelectors().m_RetainCount));
    }

    BOOL NSObject::respondsToSelector(SEL selector) const
    {
        return ObjC::Send<BOOL>(Mutable(this), RootSelectors().m_RespondsToSelector, selector);
    }

    BOOL NSObject::isKindOfClass(Class cls) const
    {
        return ObjC::Send<BOOL>(Mutable(this), RootSelectors().m_IsKindOfClass, cls);
    }

    BOOL NSObject::conformsToProtocol(ObjC::Protocol* protocol) const
    {
        return ObjC::Send<BOOL>(Mutable(this), RootSelectors().m_ConformsToProtocol, protocol);
    }

    id NSObject::performSelector(SEL selector) const
    {
        return ObjC::Send<id>(Mutable(this), RootSelectors().m_PerformSelector, selector);
    }

    id NSObject::performSelector(SEL selector, id argument) const
    {
        return ObjC::Send<id>(Mutable(this), RootSelectors().m_PerformSelectorWithObject, selector, argument);
    }

    void NSObject::performSelectorOnThread(SEL selector, NSThread* thread, id argument, BOOL wait,
                                           const NSArray* modes) const
    {
        ObjC::Send<void>(Mutable(this), RootSelectors().m_PerformOnThreadModes, selector, thread, argument, wait,
                         modes);
    }

    void NSObject::performSelectorOnMainThread(SEL selector, id argument, BOOL wait, const NSArray* modes) const
    {
        ObjC::Send<void>(Mutable(this), RootSelectors().m_PerformOnMainModes, selector, argument, wait, modes);
    }

    BOOL NSObject::instancesRespondToSelector(Class cls, SEL selector)
    {
        return ObjC::class_respondsToSelector(cls, selector);
    }

    void NSRelease(const NSObject* object)
    {
        if (object != nullptr)
            object->release();
    }

    Class NSString::ClassObject()
    {
        static const Class cls = ObjC::RegisterCompiledClass(
            "NSString", NSObject::ClassObject(), sizeof(NSString),
            [](void* memory) -> NSObject* { return new (memory) NSString(); }, nullptr);
        return cls;
    }

    NSString* NSString::Create(const char* utf8)
    {
        return utf8 != nullptr ? Create(std::string(utf8)) : nullptr;
    }

    NSString* NSString::Create(const std::string& utf8)
    {
        return ObjC::NewObject<NSString>(ClassObject(), [&utf8](void* memory) { return new (memory) NSString(utf8); });
    }

    NSString* NSString::CreateWithUTF8String(const char* utf8)
    {
        if (utf8 == nullptr || !CoreFoundation::CFStringIsValidUTF8(utf8, std::strlen(utf8)))
            return nullptr;
        return Create(utf8);
    }

    std::u16string NSString::GetUTF16() const
    {
        std::u16string units;
        const std::string& bytes = m_Text;
        for (std::size_t index = 0; index < bytes.size();)
        {
            const auto lead = static_cast<unsigned char>(bytes[index]);
            char32_t code = lead;
            std::size_t length = 1;
            if (lead >= 0xF0)
            {
                code = lead & 0x07;
                length = 4;
            }
            else if (lead >= 0xE0)
            {
                code = lead & 0x0F;
                length = 3;
            }
            else if (lead >= 0xC0)
            {
                code = lead & 0x1F;
                length = 2;
            }
            for (std::size_t next = 1; next < length && index + next < bytes.size(); ++next)
                code = (code << 6) | (static_cast<unsigned char>(bytes[index + next]) & 0x3F);
            index += length;
            if (code >= 0x10000)
            {
                code -= 0x10000;
                units.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
                units.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
            }
            else
                units.push_back(static_cast<char16_t>(code));
        }
        return units;
    }

    bool NSString::isEqualToString(const NSString* other) const
    {
        return other != nullptr && m_Text == other->m_Text;
    }

    NSString* NSString::precomposedStringWithCanonicalMapping() const
    {
        std::string composed;
        if (!Foundation::PrecomposeUTF8(m_Text.data(), m_Text.size(), composed))
            return nullptr;
        NSString* result = Create(composed);
        result->autorelease();
        return result;
    }

    Class NSNumber::ClassObject()
    {
        static const Class cls = ObjC::RegisterCompiledClass(
            "NSNumber", NSObject::ClassObject(), sizeof(NSNumber),
            [](void* memory) -> NSObject* { return new (memory) NSNumber(); }, nullptr);
        return cls;
    }

    NSNumber* NSNumber::numberWithInt(int value)
    {
        return numberWithDouble(value);
    }

    NSNumber* NSNumber::numberWithDouble(double value)
    {
        NSNumber* number =
            ObjC::NewObject<NSNumber>(ClassObject(), [value](void* memory) { return new (memory) NSNumber(value); });
        number->autorelease();
        return number;
    }

    int NSNumber::intValue() const
    {
        // Saturated: a double beyond int (or NaN) must not be converted as it is.
        if (!(m_Value > -2147483649.0))
            return m_Value != m_Value ? 0 : -2147483647 - 1;
        if (!(m_Value < 2147483648.0))
            return 2147483647;
        return static_cast<int>(m_Value);
    }

    long NSNumber::longValue() const
    {
        if (m_Value != m_Value)
            return 0;
        if (m_Value <= -9223372036854775808.0)
            return -9223372036854775807L - 1;
        if (m_Value >= 9223372036854775808.0)
            return 9223372036854775807L;
        return static_cast<long>(m_Value);
    }

    double NSNumber::doubleValue() const
    {
        return m_Value;
    }

    bool NSNumber::isEqualToNumber(const NSNumber* other) const
    {
        return other != nullptr && m_Value == other->m_Value;
    }

    Class NSData::ClassObject()
    {
        static const Class cls = ObjC::RegisterCompiledClass(
            "NSData", NSObject::ClassObject(), sizeof(NSData),
            [](void* memory) -> NSObject* { return new (memory) NSData(); }, nullptr);
        return cls;
    }

    NSData* NSData::Create(const void* bytes, std::size_t length)
    {
        if (bytes == nullptr && length > 0)
            return nullptr;
        std::vector<unsigned char> copy(length);
        if (length > 0)
            std::memcpy(copy.data(), bytes, length);
        return ObjC::NewObject<NSData>(ClassObject(),
                                       [&copy](void* memory) { return new (memory) NSData(std::move(copy)); });
    }

    Class NSArray::ClassObject()
    {
        static const Class cls = ObjC::RegisterCompiledClass(
            "NSArray", NSObject::ClassObject(), sizeof(NSArray),
            [](void* memory) -> NSObject* { return new (memory) NSArray(); }, nullptr);
        return cls;
    }

    NSArray* NSArray::Create(const std::vector<NSObject*>& objects)
    {
        auto* array =
            ObjC::NewObject<NSArray>(ClassObject(), [&objects](void* memory) { return new (memory) NSArray(objects); });
        for (NSObject* object : objects)
            NSRetain(object);
        return array;
    }

    NSArray::~NSArray()
    {
        for (NSObject* object : m_Objects)
            NSRelease(object);
    }

    NSObject* NSArray::objectAtIndex(std::size_t index) const
    {
        return index < m_Objects.size() ? m_Objects[index] : nullptr;
    }

    std::size_t NSArray::indexOfObject(const NSObject* object) const
    {
        const auto found = std::find(m_Objects.begin(), m_Objects.end(), object);
        return found != m_Objects.end() ? static_cast<std::size_t>(found - m_Objects.begin()) : NSNotFound;
    }

    Class NSMutableArray::ClassObject()
    {
        static const Class cls = ObjC::RegisterCompiledClass(
            "NSMutableArray", NSArray::ClassObject(), sizeof(NSMutableArray),
            [](void* memory) -> NSObject* { return new (memory) NSMutableArray(); }, nullptr);
        return cls;
    }

    NSMutableArray* NSMutableArray::Create()
    {
        return ObjC::NewObject<NSMutableArray>(ClassObject(),
                                               [](void* memory) { return new (memory) NSMutableArray(); });
    }

    void NSMutableArray::addObject(NSObject* object)
    {
        insertObject(object, m_Objects.size());
    }

    void NSMutableArray::insertObject(NSObject* object, std::size_t index)
    {
        if (object == nullptr)
            return;
        m_Objects.insert(m_Objects.begin() + static_cast<std::ptrdiff_t>(std::min(index, m_Objects.size())),
                         NSRetain(object));
    }

    void NSMutableArray::removeObjectAtIndex(std::size_t index)
    {
        if (index >= m_Objects.size())
            return;
        NSObject* removed = m_Objects[index];
        m_Objects.erase(m_Objects.begin() + static_cast<std::ptrdiff_t>(index));
        NSRelease(removed);
    }

    void NSMutableArray::removeObject(const NSObject* object)
    {
        // Released once the array no longer holds them: a release may run code that looks at the array.
        std::vector<NSObject*> removed;
        for (auto entry = m_Objects.begin(); entry != m_Objects.end();)
        {
            if (*entry == object)
            {
                removed.push_back(*entry);
                entry = m_Objects.erase(entry);
            }
            else
                ++entry;
        }
        for (NSObject* gone : removed)
            NSRelease(gone);
    }

    void NSMutableArray::removeAllObjects()
    {
        std::vector<NSObject*> removed;
        removed.swap(m_Objects);
        for (NSObject* gone : removed)
            NSRelease(gone);
    }
} // namespace Pellam::Platform::AppKit
