#include "Pellam/Audio/Plugin/CPackageInfo.h"

namespace Pellam::Audio::Plugin
{
    CPackageInfo::CPackageInfo(const char* manufacturer, const char* packageName, const char* pluginName)
        : m_Manufacturer(manufacturer), m_PackageName(packageName), m_PluginName(pluginName)
    {}

    void CPackageInfo::CopyFrom(const IPackageInfo& source)
    {
        // A record copied onto itself must not read texts it has just replaced.
        if (&source == this)
            return;
        m_Manufacturer = source.GetManufacturer();
        m_PackageName = source.GetPackageName();
        m_PluginName = source.GetPluginName();
    }
} // namespace Pellam::Audio::Plugin
