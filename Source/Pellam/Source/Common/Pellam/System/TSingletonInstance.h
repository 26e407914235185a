#pragma once

#include <new>

namespace Pellam::Core
{
    // A holder's reference to one process-wide instance of T, shared by every holder of the same T and TLock.
    // The first GetInstance of a holder takes its reference; the first reference in the process creates the
    // instance, and the destructor of the holder that releases the last one deletes it. The count and the
    // instance are guarded by one process-wide TLock.
    template <class T, class TLock> class TSingletonInstance
    {
    public:
        // Builds the process-wide lock now, before any holder can need it.
        TSingletonInstance() : m_HasReference(false) { GetLock(); }

        ~TSingletonInstance()
        {
            T* doomed = nullptr;
            {
                CGuard guard(GetLock());
                if (!m_HasReference)
                    return;
                m_HasReference = false;
                if (--s_Count == 0)
                {
                    doomed = s_Instance;
                    s_Instance = nullptr;
                }
            }
            // Outside the lock: the instance may need to finish work that takes a reference of its own.
            delete doomed;
        }

        TSingletonInstance(const TSingletonInstance&) = delete;
        TSingletonInstance& operator=(const TSingletonInstance&) = delete;

        T* GetInstance()
        {
            CGuard guard(GetLock());
            if (!m_HasReference)
            {
                if (s_Count == 0)
                    s_Instance = new T();
                ++s_Count;
                m_HasReference = true;
            }
            return s_Instance;
        }

        T* operator->() { return GetInstance(); }

        bool HasReference() const { return m_HasReference; }

        // The number of holders that hold a reference now.
        static int GetReferenceCount()
        {
            CGuard guard(GetLock());
            return s_Count;
        }

    private:
        class CGuard
        {
        public:
            explicit CGuard(TLock& lock) : m_Lock(lock) { m_Lock.Lock(); }
            ~CGuard() { m_Lock.Unlock(); }

            CGuard(const CGuard&) = delete;
            CGuard& operator=(const CGuard&) = delete;

        private:
            TLock& m_Lock;
        };

        // Never destroyed: a holder inside an object that a static made before the first holder owns is destroyed
        // after every static made later, the lock included, as a bundle unloads. The lock keeps no resource that
        // outlives the process or the bundle's memory.
        static TLock& GetLock()
        {
            alignas(TLock) static unsigned char storage[sizeof(TLock)];
            static TLock* lock = new (storage) TLock();
            return *lock;
        }

        static inline T* s_Instance = nullptr;
        static inline int s_Count = 0;

        bool m_HasReference;
    };
} // namespace Pellam::Core
