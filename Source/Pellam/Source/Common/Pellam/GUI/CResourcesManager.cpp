#include "Pellam/GUI/CResourcesManager.h"

#include "Pellam/Core/CAutoLock.h"
#include "Pellam/GUI/CCursor.h"
#include "Pellam/GUI/OSX/OSXSystemServices.h"

namespace Pellam::GUI
{
    CResourcesManager::CResourcesManager() : m_Cursors(11) {}

    CResourcesManager::~CResourcesManager()
    {
        Purge(true);
    }

    Platform::ObjC::id CResourcesManager::CreateNativeCursor(const char* name)
    {
        return OSXGUIUtils::CreateNativeCursorFromFile(name);
    }

    ICursor* CResourcesManager::GetCursor(const char* name)
    {
        if (name == nullptr || *name == '\0')
            return nullptr;
        const Core::CAutoLock lock(m_Lock);
        const Core::CCharString key(name);
        const auto found = m_Cursors.find(key);
        if (found != m_Cursors.end())
            return found->second->Clone();
        const Platform::ObjC::id nativeCursor = CreateNativeCursor(name);
        if (nativeCursor == nullptr)
            return nullptr;
        auto* cursor = new CCursor(nativeCursor);
        m_Cursors.emplace(key, cursor->Clone());
        return cursor;
    }

    void CResourcesManager::ClearCursors()
    {
        for (auto& entry : m_Cursors)
            delete entry.second;
        m_Cursors.clear();
    }

    void CResourcesManager::Purge(bool all)
    {
        const Core::CAutoLock lock(m_Lock);
        m_GraphicResources.Purge(all);
        ClearCursors();
    }

    void CResourcesManager::PurgeToLimit()
    {
        const Core::CAutoLock lock(m_Lock);
        m_GraphicResources.PurgeToLimit();
        ClearCursors();
    }

    IResourcesManager& GetResourcesManager()
    {
        static CResourcesManager manager;
        return manager;
    }

    namespace
    {
        // Made as the module loads, so that it is destroyed after whatever is made later: the interfaces that a
        // bundle's exit-time teardown destroys (instances a host left open) still purge their shares into it.
        [[maybe_unused]] const bool s_ManagerMade = (static_cast<void>(GetResourcesManager()), true);
    } // namespace

    CResourcesManagerProxy::CResourcesManagerProxy(IResourcesManager& shared)
        : m_Shared(shared), m_GraphicProxy(shared.GetGraphicResourcesManager())
    {}

    CResourcesManagerProxy::~CResourcesManagerProxy()
    {
        m_GraphicProxy.Purge(true);
        m_Shared.Purge(false);
    }

    void CResourcesManagerProxy::Purge(bool all)
    {
        m_GraphicProxy.Purge(all);
        m_Shared.Purge(false);
    }

    void CResourcesManagerProxy::PurgeToLimit()
    {
        m_GraphicProxy.PurgeToLimit();
        m_Shared.Purge(false);
    }
} // namespace Pellam::GUI
