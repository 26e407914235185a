#pragma once

#include "Pellam/Audio/Plugin/CAudioPluginInternalsBase.h"
#include "Pellam/Core/CCharString.h"

namespace Pellam::Audio::Plugin
{
    class IPackageInfo;

    // Gives every instance of one built-in module in the process (same package and plug-in name) one static
    // configuration: the first holder of a key makes it, every holder counts as one user, and the last one to
    // go deletes it. The registry behind it is process-wide and locked, so holders may come and go on any thread.
    //
    // The flags of the first holder of a key choose the layout of the configuration's folders; later holders'
    // flags are not compared with them.
    class CSharedAudioPluginConfigHolder
    {
    public:
        // Layouts, by flag bit: kExternalLayout wins over kNoUserFolders; neither gives the shared layout with
        // the module's user folders created.
        enum
        {
            kExternalLayout = 2,
            kNoUserFolders = 4
        };

        // package names the key (package name "/" plug-in name); null counts as a record of empty texts.
        CSharedAudioPluginConfigHolder(const IPackageInfo* package, int flags);
        CSharedAudioPluginConfigHolder(const CSharedAudioPluginConfigHolder&) = delete;
        CSharedAudioPluginConfigHolder& operator=(const CSharedAudioPluginConfigHolder&) = delete;
        // Gives up this holder's use of the configuration.
        virtual ~CSharedAudioPluginConfigHolder();

        // Never null while the holder lives.
        CAudioPluginInternalsBase::IStaticSettings* GetConfig() const { return m_Config; }
        const char* GetKey() const { return m_Key.GetCString(); }

        // How many holders share the configuration of key now; 0 when there is none.
        static int GetUsageCount(const char* key);

    private:
        Core::CCharString m_Key;
        // The registry's.
        CAudioPluginInternalsBase::IStaticSettings* m_Config;
        // Only for a holder made after the registry went at unload.
        bool m_OwnsConfig = false;
    };
} // namespace Pellam::Audio::Plugin
