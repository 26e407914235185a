/*
 * Implements notifications and the center that delivers them. Registrations sit in a vector in the
 * order they were added, guarded by the center's lock. A post copies the matching ones under that
 * lock, then sends the messages with the lock released, so observers are free to call back into
 * the center. A flag on each registration, shared between the vector and the running posts, tells
 * a post that an entry was removed after it was copied.
 */
#include "Platform/Foundation/NSNotification.h"

#include "Platform/ObjC/Runtime.h"

#include <algorithm>
#include <atomic>
#include <new>

namespace Pellam::Platform::AppKit
{
    // Held through shared_ptr, so a post can still read the entry after removeObserver has erased
    // it from the vector.
    struct NSNotificationCenter::CRegistration
    {
        id m_Observer;
        SEL m_Selector;
        // Empty with m_AnyName for a registration of any name.
        std::string m_Name;
        bool m_AnyName;
        id m_Object;
        // Set under the center's lock but read by posts without it, hence atomic.
        std::atomic<bool> m_Removed{false};

        // Both filters must pass. A registration for name "A" and a null object accepts "A" about
        // any object, while one for "A" and object X accepts "A" only when it is posted about X.
        bool Matches(const NSString* name, id object) const
        {
            return (m_AnyName || (name != nullptr && name->GetText() == m_Name)) &&
                   (m_Object == nullptr || m_Object == object);
        }
    };

    NSNotification::~NSNotification()
    {
        NSRelease(m_UserInfo);
        NSRelease(m_Name);
    }

    Class NSNotification::ClassObject()
    {
        static const Class cls = ObjC::RegisterCompiledClass(
            "NSNotification", NSObject::ClassObject(), sizeof(NSNotification),
            [](void* memory) -> NSObject* { return new (memory) NSNotification(); }, nullptr);
        return cls;
    }

    NSNotification* NSNotification::Create(const NSString* name, id object, NSObject* userInfo)
    {
        if (name == nullptr)
            return nullptr;
        NSNotification* notification =
            ObjC::NewObject<NSNotification>(ClassObject(), [](void* memory) { return new (memory) NSNotification(); });
        // Makes a string of its own from the text, so the notification does not depend on the
        // caller's name object.
        notification->m_Name = NSString::Create(name->GetText());
        notification->m_Object = object;
        notification->m_UserInfo = NSRetain(userInfo);
        return notification;
    }

    NSNotificationCenter::~NSNotificationCenter() = default;

    Class NSNotificationCenter::ClassObject()
    {
        static const Class cls = ObjC::RegisterCompiledClass(
            "NSNotificationCenter", NSObject::ClassObject(), sizeof(NSNotificationCenter),
            [](void* memory) -> NSObject* { return new (memory) NSNotificationCenter(); }, nullptr);
        return cls;
    }

    NSNotificationCenter* NSNotificationCenter::defaultCenter()
    {
        // Never released: observers of modules' static objects may remove themselves at any time.
        static NSNotificationCenter* const center = ObjC::NewObject<NSNotificationCenter>(
            ClassObject(), [](void* memory) { return new (memory) NSNotificationCenter(); });
        return center;
    }

    void NSNotificationCenter::addObserver(id observer, SEL selector, const NSString* name, id object)
    {
        if (observer == nullptr || selector == nullptr)
            return;
        // Filled in before the lock is taken, so other threads never see a half-built
        // registration.
        auto registration = std::make_shared<CRegistration>();
        registration->m_Observer = observer;
        registration->m_Selector = selector;
        registration->m_AnyName = name == nullptr;
        if (name != nullptr)
            registration->m_Name = name->GetText();
        registration->m_Object = object;
        const std::lock_guard lock(m_Lock);
        m_Registrations.push_back(std::move(registration));
    }

    void NSNotificationCenter::removeObserver(id observer)
    {
        removeObserver(observer, nullptr, nullptr);
    }

    void NSNotificationCenter::removeObserver(id observer, const NSString* name, id object)
    {
        if (observer == nullptr)
            return;
        const std::lock_guard lock(m_Lock);
        // Flags each match as well as selecting it, so that posts already holding a copy skip it.
        // When a name is given, registrations of any name stay: removing "A" does not touch an
        // observer that was added with a null name.
        const auto removed = [&](const std::shared_ptr<CRegistration>& registration) {
            const bool matches =
                registration->m_Observer == observer &&
                (name == nullptr || (!registration->m_AnyName && registration->m_Name == name->GetText())) &&
                (object == nullptr || registration->m_Object == object);
            if (matches)
                registration->m_Removed.store(true, std::memory_order_release);
            return matches;
        };
        m_Registrations.erase(std::remove_if(m_Registrations.begin(), m_Registrations.end(), removed),
                              m_Registrations.end());
    }

    void NSNotificationCenter::postNotification(NSNotification* notification)
    {
        if (notification == nullptr)
            return;
        // A snapshot: a registration added by an observer during this post is first called by the
        // next one. Sending under the lock would deadlock as soon as an observer added, removed or
        // posted, because std::mutex is not recursive.
        std::vector<std::shared_ptr<CRegistration>> matching;
        {
            const std::lock_guard lock(m_Lock);
            for (const std::shared_ptr<CRegistration>& registration : m_Registrations)
                if (registration->Matches(notification->name(), notification->object()))
                    matching.push_back(registration);
        }
        // Held while the observers run: one of them may release the last other reference.
        NSRetain(notification);
        // The flag is read just before each send, so an earlier observer in this loop can still
        // cancel a later one.
        for (const std::shared_ptr<CRegistration>& registration : matching)
            if (!registration->m_Removed.load(std::memory_order_acquire))
                ObjC::Send<void>(registration->m_Observer, registration->m_Selector, notification);
        NSRelease(notification);
    }

    void NSNotificationCenter::postNotificationName(const NSString* name, id object, NSObject* userInfo)
    {
        // For a null name Create returns null, which postNotification ignores. The reference made
        // here is dropped once the synchronous post has returned.
        NSNotification* notification = NSNotification::Create(name, object, userInfo);
        postNotification(notification);
        NSRelease(notification);
    }
} // namespace Pellam::Platform::AppKit
