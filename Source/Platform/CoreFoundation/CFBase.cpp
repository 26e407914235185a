#include "Platform/CoreFoundation/CFBase.h"

#include <mutex>

namespace Pellam::Platform::CoreFoundation
{
    namespace
    {
        std::recursive_mutex& ObjectsMutex()
        {
            // Recursive, so that a registry holding it can retain what it hands out. Never destroyed: objects kept
            // alive until the process ends may be released by late destructors.
            static auto* mutex = new std::recursive_mutex;
            return *mutex;
        }
    } // namespace

    CTypeObject::~CTypeObject() = default;

    CObjectsLock::CObjectsLock()
    {
        ObjectsMutex().lock();
    }

    CObjectsLock::~CObjectsLock()
    {
        ObjectsMutex().unlock();
    }

    CFTypeRef CFRetain(CFTypeRef object)
    {
        if (object != nullptr)
        {
            const CObjectsLock lock;
            ++object->m_RetainCount;
        }
        return object;
    }

    void CFRelease(CFTypeRef object)
    {
        if (object == nullptr)
            return;
        {
            const CObjectsLock lock;
            if (--object->m_RetainCount > 0)
                return;
            object->Unregister();
        }
        // Outside the lock: deleting may unload code whose destructors use these services.
        delete object;
    }

    CFTypeID CFGetTypeID(CFTypeRef object)
    {
        return object != nullptr ? object->GetTypeID() : 0;
    }

    bool CFEqual(CFTypeRef a, CFTypeRef b)
    {
        if (a == nullptr || b == nullptr)
            return false;
        if (a == b)
            return true;
        return a->GetTypeID() == b->GetTypeID() && a->IsEqualTo(*b);
    }

    long CFGetRetainCount(CFTypeRef object)
    {
        if (object == nullptr)
            return 0;
        const CObjectsLock lock;
        return object->m_RetainCount;
    }
} // namespace Pellam::Platform::CoreFoundation
