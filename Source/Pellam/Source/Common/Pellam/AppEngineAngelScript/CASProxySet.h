#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace Pellam::AppEngineAngelScript
{
    class CASProxyBase;

    // The owner of the proxies of one published object tree, or of one collection element: their storage blocks
    // and a single reference count shared by every script handle to any of them. When the count reaches 0 the
    // set disconnects and destroys all its proxies at once and frees their blocks. The count is a plain integer:
    // proxies live on the thread that runs the scripts.
    class CASProxySet
    {
    public:
        // Room for that many blocks is reserved.
        explicit CASProxySet(int blockCapacity);
        CASProxySet(const CASProxySet&) = delete;
        CASProxySet& operator=(const CASProxySet&) = delete;

        int AddRef();
        // Destroys the set when the count reaches 0.
        int Release();
        int GetRefCount() const { return m_RefCount; }

        // Takes ownership of one proxy's storage, a zero-filled array made with new std::byte[].
        void AddBlock(std::byte* block);
        // Called by every proxy's constructor.
        void AddProxy(CASProxyBase* proxy);
        // Every proxy drops its model object, in the order they were made; they stay valid script objects.
        void DisconnectAll();

        // What the set stands for as a whole: the proxy of a collection element, or the root array of a tree.
        void SetRoot(void* root) { m_pRoot = root; }
        void* GetRoot() const { return m_pRoot; }
        CASProxyBase* GetRootProxy() const { return static_cast<CASProxyBase*>(m_pRoot); }
        void SetInitialized() { m_bInitialized = true; }
        bool IsInitialized() const { return m_bInitialized; }

    private:
        ~CASProxySet();

        std::vector<CASProxyBase*> m_Proxies;
        int m_RefCount;
        std::vector<std::unique_ptr<std::byte[]>> m_Blocks;
        void* m_pRoot;
        bool m_bInitialized;
        // Set while the set destroys itself: a proxy's release of a handle to a sibling then changes nothing.
        bool m_bDestroying;
    };
} // namespace Pellam::AppEngineAngelScript
