#pragma once

#include "Pellam/Core/CCharString.h"
#include "Pellam/Core/CCharStringHash.h"
#include "Pellam/GUI/IResourcesManager.h"
#include "Pellam/Graphics/CGraphicResourcesManager.h"
#include "Pellam/System/CCriticalSection.h"
#include "Platform/ObjC/ObjCTypes.h"

#include <unordered_map>

namespace Pellam::GUI
{
    // The process-wide manager: the graphic resources manager and a cache of
    // cursors by name. Cursors that the system cannot make are not cached, so the
    // next request asks again. Its operations run under its lock and may be called
    // from any thread.
    class CResourcesManager : public IResourcesManager
    {
    public:
        CResourcesManager();
        // Purges everything first.
        ~CResourcesManager() override;

        CResourcesManager(const CResourcesManager&) = delete;
        CResourcesManager& operator=(const CResourcesManager&) = delete;

        Graphics::IGraphicResourcesManager& GetGraphicResourcesManager() override { return m_GraphicResources; }
        // "" gives null; a cached cursor comes back as a clone sharing its native
        // cursor.
        ICursor* GetCursor(const char* name) override;
        // The graphic resources with the flag; the cached cursors all go (copies
        // handed out keep their own share).
        void Purge(bool all) override;
        void PurgeToLimit() override;

    protected:
        // The system's cursor for the file, retained for the caller; nil when it
        // makes none.
        virtual Platform::ObjC::id CreateNativeCursor(const char* name);

    private:
        void ClearCursors();

        std::unordered_map<Core::CCharString, ICursor*, CoreUtilities::CCharStringHash,
                           CoreUtilities::CCharStringEquals>
            m_Cursors;
        Graphics::CGraphicResourcesManager m_GraphicResources;
        System::CCriticalSection m_Lock;
    };

    // A skin's view of the shared manager: pictures through a graphic proxy of its
    // own, cursors from the shared manager. Used on the interface thread.
    class CResourcesManagerProxy : public IResourcesManager
    {
    public:
        // The shared manager outlives the proxy.
        explicit CResourcesManagerProxy(IResourcesManager& shared);
        // Lets go of everything the proxy's users held, then of what only the shared
        // manager still keeps.
        ~CResourcesManagerProxy() override;

        CResourcesManagerProxy(const CResourcesManagerProxy&) = delete;
        CResourcesManagerProxy& operator=(const CResourcesManagerProxy&) = delete;

        Graphics::IGraphicResourcesManager& GetGraphicResourcesManager() override { return m_GraphicProxy; }
        ICursor* GetCursor(const char* name) override { return m_Shared.GetCursor(name); }
        void Purge(bool all) override;
        void PurgeToLimit() override;

    private:
        IResourcesManager& m_Shared;
        Graphics::CGraphicResourcesManagerProxy m_GraphicProxy;
    };
} // namespace Pellam::GUI
