#pragma once

namespace Pellam::Graphics
{
    class IGraphicResourcesManager;
}

namespace Pellam::GUI
{
    class ICursor;

    // The resources of the interface: pictures through the graphic resources
    // manager and cursors loaded by name. One process-wide manager owns them; each
    // skin talks to it through a proxy of its own, so that a skin's resources can
    // go with it while other skins keep theirs.
    class IResourcesManager
    {
    public:
        virtual ~IResourcesManager() = default;

        virtual Graphics::IGraphicResourcesManager& GetGraphicResourcesManager() = 0;
        // A new cursor owned by the caller made from the file of that name (UTF-8),
        // or null.
        virtual ICursor* GetCursor(const char* name) = 0;
        // all: every cached resource goes; otherwise those that nobody but the cache
        // holds.
        virtual void Purge(bool all) = 0;
        virtual void PurgeToLimit() = 0;
    };

    // The process-wide manager, made on first use; any thread.
    IResourcesManager& GetResourcesManager();
} // namespace Pellam::GUI
