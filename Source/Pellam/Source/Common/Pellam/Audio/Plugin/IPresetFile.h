#pragma once

namespace Pellam::Audio::Plugin
{
    // Reads a plug-in's preset files of its own format into the plug-in.
    class IPresetLoader
    {
    public:
        // Patterns separated by ";", as the file dialogs take them ("*.fxp;*.fxb").
        virtual const char* GetFileTypes() const = 0;
        virtual const char* GetDefaultFolder() const = 0;
        // True when the file was applied to the plug-in.
        virtual bool Load(const char* path) = 0;
        virtual ~IPresetLoader() = default;
    };

    // Writes the plug-in's state as a preset file of its own format.
    class IPresetSaver
    {
    public:
        virtual const char* GetFileTypes() const = 0;
        virtual const char* GetDefaultFolder() const = 0;
        // True when the whole file was written.
        virtual bool Save(const char* path) = 0;
        virtual ~IPresetSaver() = default;
    };
} // namespace Pellam::Audio::Plugin
