#pragma once

#include "Platform/PlatformAPI.h"

#include <atomic>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

// The shared objects that pasteboards take and hand out: texts, byte strings and lists of them.
namespace Pellam::Platform::AppKit
{
    // Base of the shared objects. An object starts with one reference, which belongs to whoever made it; the last
    // release deletes it. Objects are immutable once made, so threads may share them freely.
    class PELLAM_PLATFORM_API NSObject
    {
    public:
        NSObject(const NSObject&) = delete;
        NSObject& operator=(const NSObject&) = delete;

        void retain() const;
        void release() const;
        long retainCount() const;

    protected:
        NSObject() = default;
        virtual ~NSObject();

    private:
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
        // A copy of the text, with one reference for the caller; null for null.
        static NSString* Create(const char* utf8);
        static NSString* Create(const std::string& utf8);

        const char* UTF8String() const { return m_Text.c_str(); }
        const std::string& GetText() const { return m_Text; }
        bool isEqualToString(const NSString* other) const;

    private:
        explicit NSString(std::string text) : m_Text(std::move(text)) {}
        ~NSString() override;

        const std::string m_Text;
    };

    class PELLAM_PLATFORM_API NSData final : public NSObject
    {
    public:
        // A copy of length bytes, with one reference for the caller; null for null bytes with a length.
        static NSData* Create(const void* bytes, std::size_t length);

        // Null when empty.
        const void* bytes() const { return m_Bytes.empty() ? nullptr : m_Bytes.data(); }
        std::size_t length() const { return m_Bytes.size(); }

    private:
        explicit NSData(std::vector<unsigned char> bytes) : m_Bytes(std::move(bytes)) {}
        ~NSData() override;

        const std::vector<unsigned char> m_Bytes;
    };

    class PELLAM_PLATFORM_API NSArray final : public NSObject
    {
    public:
        // Holds a reference to each object (null entries are kept as null); one reference for the caller.
        static NSArray* Create(const std::vector<NSObject*>& objects);

        std::size_t count() const { return m_Objects.size(); }
        // Null past the end.
        NSObject* objectAtIndex(std::size_t index) const;

    private:
        explicit NSArray(std::vector<NSObject*> objects) : m_Objects(std::move(objects)) {}
        ~NSArray() override;

        const std::vector<NSObject*> m_Objects;
    };
} // namespace Pellam::Platform::AppKit
