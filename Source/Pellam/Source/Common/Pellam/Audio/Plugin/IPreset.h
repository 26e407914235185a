#pragma once

namespace Pellam::Audio::Plugin
{
    // One preset of a plug-in: the plug-in's own presets and those of hosted plug-ins.
    class IPreset
    {
    public:
        // The display name; never null.
        virtual const char* GetName() const = 0;
        // Applies the preset to its plug-in.
        virtual bool Load() = 0;
        virtual ~IPreset() = default;
    };
} // namespace Pellam::Audio::Plugin
