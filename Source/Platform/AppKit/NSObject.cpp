#include "Platform/AppKit/NSObject.h"

#include <cstring>

namespace Pellam::Platform::AppKit
{
    // Out of line, so that the classes' tables live in this library alone, whatever module casts or releases.
    NSObject::~NSObject() = default;
    NSString::~NSString() = default;
    NSData::~NSData() = default;

    void NSObject::retain() const
    {
        m_RetainCount.fetch_add(1, std::memory_order_relaxed);
    }

    void NSObject::release() const
    {
        // Acquire-release, so that whatever the other holders did is seen by the destructor.
        if (m_RetainCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }

    long NSObject::retainCount() const
    {
        return m_RetainCount.load(std::memory_order_acquire);
    }

    void NSRelease(const NSObject* object)
    {
        if (object != nullptr)
            object->release();
    }

    NSString* NSString::Create(const char* utf8)
    {
        return utf8 != nullptr ? new NSString(std::string(utf8)) : nullptr;
    }

    NSString* NSString::Create(const std::string& utf8)
    {
        return new NSString(utf8);
    }

    bool NSString::isEqualToString(const NSString* other) const
    {
        return other != nullptr && m_Text == other->m_Text;
    }

    NSData* NSData::Create(const void* bytes, std::size_t length)
    {
        if (bytes == nullptr && length > 0)
            return nullptr;
        std::vector<unsigned char> copy(length);
        if (length > 0)
            std::memcpy(copy.data(), bytes, length);
        return new NSData(std::move(copy));
    }

    NSArray* NSArray::Create(const std::vector<NSObject*>& objects)
    {
        auto* array = new NSArray(objects);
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
} // namespace Pellam::Platform::AppKit
