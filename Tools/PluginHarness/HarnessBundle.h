#pragma once

#include "Platform/RTAS/RTASHostProtocol.h"

#include <string>

namespace PluginHarness
{
    // A plug-in bundle loaded as a host loads one: its symbols kept to itself, its protocol table asked for once.
    class CBundle
    {
    public:
        CBundle() = default;
        CBundle(const CBundle&) = delete;
        CBundle& operator=(const CBundle&) = delete;
        // Unloads it, unless it is to stay until the process ends.
        ~CBundle()
        {
            if (!m_KeepLoaded)
                Unload();
        }

        // False with a message in error when the file does not load, has no entry or speaks another protocol.
        bool Load(const std::string& path, std::string& error);
        // False when the dynamic linker refused to unload it.
        bool Unload();
        bool IsLoaded() const { return m_Handle != nullptr; }
        // As hosts keep their plug-ins: the bundle stays loaded after this object is gone.
        void KeepLoaded() { m_KeepLoaded = true; }
        const RTASPlugInInterface& Table() const { return *m_Table; }
        const std::string& Path() const { return m_Path; }

        // Whether the process maps the file at path, whoever loaded it.
        static bool IsMapped(const std::string& path);

    private:
        std::string m_Path;
        void* m_Handle = nullptr;
        const RTASPlugInInterface* m_Table = nullptr;
        bool m_KeepLoaded = false;
    };
} // namespace PluginHarness
