#pragma once

namespace Pellam::Audio::Plugin
{
    // The package record of a product: who makes it, the package it ships in and the plug-in's name within that
    // package. Each text is never null.
    class IPackageInfo
    {
    public:
        virtual const char* GetManufacturer() const = 0;
        virtual const char* GetPackageName() const = 0;
        virtual const char* GetPluginName() const = 0;
        virtual ~IPackageInfo() = default;
    };
} // namespace Pellam::Audio::Plugin
