#pragma once

#include "Pellam/Audio/Plugin/IPackageInfo.h"
#include "Pellam/Core/CCharString.h"

namespace Pellam::Audio::Plugin
{
    // A package record held by value: the product's own, built at load time, and the copy each built-in module's
    // factory keeps. Null texts are stored as "". No change event: it is filled once and only read afterwards.
    class CPackageInfo : public virtual IPackageInfo
    {
    public:
        CPackageInfo(const char* manufacturer, const char* packageName, const char* pluginName);
        ~CPackageInfo() override = default;

        // The three texts of source, in field order.
        void CopyFrom(const IPackageInfo& source);

        const char* GetManufacturer() const override { return m_Manufacturer.GetCString(); }
        const char* GetPackageName() const override { return m_PackageName.GetCString(); }
        const char* GetPluginName() const override { return m_PluginName.GetCString(); }

    private:
        Core::CCharString m_Manufacturer;
        Core::CCharString m_PackageName;
        Core::CCharString m_PluginName;
    };
} // namespace Pellam::Audio::Plugin
