#pragma once

#include "Platform/AppKit/NSObject.h"
#include "Platform/PlatformAPI.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Pellam::Platform::AppKit
{
    // A named event about an object (which it holds no reference to), with optional details.
    class PELLAM_PLATFORM_API NSNotification final : public NSObject
    {
    public:
        static Class ClassObject();

        // alloc and init: one reference for the caller. Null for a null name.
        static NSNotification* Create(const NSString* name, id object, NSObject* userInfo = nullptr);

        NSString* name() const { return m_Name; }
        id object() const { return m_Object; }
        NSObject* userInfo() const { return m_UserInfo; }

    private:
        NSNotification() = default;
        ~NSNotification() override;

        NSString* m_Name = nullptr;
        id m_Object = nullptr;
        NSObject* m_UserInfo = nullptr;
    };

    // The process's notification center. A post calls, synchronously on the posting thread and in the order they
    // were added, the observers whose name and object match (a nil name or object in the registration matches
    // any), sending each its selector ("v@:@") with the notification. Observers and objects are not retained: an
    // observer removes itself before it goes. A registration removed while a post runs, by the post's own
    // observers or another thread, is not called from then on. Any thread may add, remove and post.
    class PELLAM_PLATFORM_API NSNotificationCenter final : public NSObject
    {
    public:
        static Class ClassObject();

        static NSNotificationCenter* defaultCenter();

        // Nothing for a nil observer or selector. Adding the same registration twice calls it twice.
        void addObserver(id observer, SEL selector, const NSString* name, id object);
        // Every registration of the observer.
        void removeObserver(id observer);
        // The observer's registrations of that name and object; nil matches any.
        void removeObserver(id observer, const NSString* name, id object);
        void postNotification(NSNotification* notification);
        // Posts a notification made for the purpose; nothing for a null name.
        void postNotificationName(const NSString* name, id object, NSObject* userInfo = nullptr);

    private:
        struct CRegistration;

        NSNotificationCenter() = default;
        ~NSNotificationCenter() override;

        std::mutex m_Lock;
        std::vector<std::shared_ptr<CRegistration>> m_Registrations;
    };
} // namespace Pellam::Platform::AppKit
