#pragma once

#include "Pellam/GUI/OSXRuntime/IObjectAdapter.h"
#include "Pellam/System/CCriticalSection.h"

#include <vector>

namespace Pellam::GUI
{
    // The live object adapters of this module, in the order they were added; those still listed when the module
    // unloads are detached (their foreign objects get their classes back) and deleted. An adapter adds itself as
    // it is made and removes itself as it is destroyed. One per module, made on first use; any thread.
    class CObjectAdapterRegistry
    {
    public:
        static CObjectAdapterRegistry& GetInstance();
        // DetachAll on the module's registry if there is one, without making one.
        static void DetachAllLive();

        CObjectAdapterRegistry(const CObjectAdapterRegistry&) = delete;
        CObjectAdapterRegistry& operator=(const CObjectAdapterRegistry&) = delete;

        void Add(IObjectAdapter* adapter);
        // Every entry holding the adapter.
        void Remove(IObjectAdapter* adapter);
        // Detaches and deletes, in order, every adapter listed; they are taken off the list first, so that their
        // destructors' Remove finds nothing and adapters added meanwhile wait for the next call.
        void DetachAll();

    private:
        CObjectAdapterRegistry() = default;
        ~CObjectAdapterRegistry() = default;
        static void DestroyInstance();

        System::CCriticalSection m_Lock;
        std::vector<IObjectAdapter*> m_Adapters;
    };
} // namespace Pellam::GUI
