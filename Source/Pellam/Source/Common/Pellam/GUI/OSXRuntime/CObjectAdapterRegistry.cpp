#include "Pellam/GUI/OSXRuntime/CObjectAdapterRegistry.h"

#include "Pellam/Core/CAutoLock.h"
#include "Pellam/Core/RunAtExit.h"

#include <algorithm>
#include <mutex>
#include <utility>

namespace Pellam::GUI
{
    namespace
    {
        std::mutex s_AdapterRegistryInstanceLock;
        CObjectAdapterRegistry* s_AdapterRegistryInstance = nullptr;
    } // namespace

    CObjectAdapterRegistry& CObjectAdapterRegistry::GetInstance()
    {
        const std::lock_guard guard(s_AdapterRegistryInstanceLock);
        if (s_AdapterRegistryInstance == nullptr)
        {
            s_AdapterRegistryInstance = new CObjectAdapterRegistry;
            Core::RunAtExit(&CObjectAdapterRegistry::DestroyInstance);
        }
        return *s_AdapterRegistryInstance;
    }

    void CObjectAdapterRegistry::DetachAllLive()
    {
        CObjectAdapterRegistry* instance = nullptr;
        {
            const std::lock_guard guard(s_AdapterRegistryInstanceLock);
            instance = s_AdapterRegistryInstance;
        }
        if (instance != nullptr)
            instance->DetachAll();
    }

    void CObjectAdapterRegistry::DestroyInstance()
    {
        CObjectAdapterRegistry* instance = nullptr;
        {
            const std::lock_guard guard(s_AdapterRegistryInstanceLock);
            instance = s_AdapterRegistryInstance;
        }
        if (instance == nullptr)
            return;
        instance->DetachAll();
        {
            const std::lock_guard guard(s_AdapterRegistryInstanceLock);
            s_AdapterRegistryInstance = nullptr;
        }
        delete instance;
    }

    void CObjectAdapterRegistry::Add(IObjectAdapter* adapter)
    {
        if (adapter == nullptr)
            return;
        const Core::CAutoLock lock(m_Lock);
        m_Adapters.push_back(adapter);
    }

    void CObjectAdapterRegistry::Remove(IObjectAdapter* adapter)
    {
        const Core::CAutoLock lock(m_Lock);
        m_Adapters.erase(std::remove(m_Adapters.begin(), m_Adapters.end(), adapter), m_Adapters.end());
    }

    void CObjectAdapterRegistry::DetachAll()
    {
        std::vector<IObjectAdapter*> adapters;
        {
            const Core::CAutoLock lock(m_Lock);
            adapters.swap(m_Adapters);
        }
        for (IObjectAdapter* adapter : adapters)
        {
            adapter->Detach();
            delete adapter;
        }
    }
} // namespace Pellam::GUI
