#pragma once

#include "Pellam/Containers/IConstVector.h"
#include "Pellam/Containers/IFolder.h"

namespace Pellam::Core
{
    class IEventProvider;
}

namespace Pellam::Audio::Plugin
{
    class IPreset;

    // The presets of a plug-in: the factory presets shipped with it and the user's own, each also as a folder
    // tree whose items are indexes into the list, and the current preset. Index i below the factory count F is
    // factory preset i; from F on it is user preset i - F; -1 is none.
    class IPresetsManager
    {
    public:
        virtual Containers::IVector<IPreset>& GetFactoryPresets() = 0;
        virtual Containers::IFolder<int>& GetFactoryPresetsFolders() = 0;
        virtual Containers::IVector<IPreset>& GetUserPresets() = 0;
        virtual Containers::IFolder<int>& GetUserPresetsFolders() = 0;
        // Scans the user presets folder again.
        virtual void RefreshUserPresets() = 0;
        // Each a new[] copy that the caller deletes; never null.
        virtual char* GetCurrentPresetName() const = 0;
        virtual char* GetCurrentPresetPath() const = 0;
        virtual int GetCurrentPresetIndex() const = 0;
        // Load the preset before or after the current one, going round at either end.
        virtual bool LoadPreviousPreset() = 0;
        virtual bool LoadNextPreset() = 0;
        // Notified whenever the current preset index is set.
        virtual Core::IEventProvider& GetCurrentPresetChangedEvent() = 0;
        virtual void SetCurrentPresetPath(const char* path) = 0;
        // context is the stream's "ApplicativeContext", "Preset" when null. True when the file was written.
        virtual bool SavePreset(const char* path, const char* context) = 0;
        // True when the file was read as a preset.
        virtual bool LoadPreset(const char* path, const char* context) = 0;
        virtual bool SaveAsDefaultPreset() = 0;
        // Loads the default preset, or resets every input to its default when there is none.
        virtual bool LoadDefaultPreset() = 0;
        virtual bool ClearDefaultPreset() = 0;
        virtual ~IPresetsManager() = default;
    };
} // namespace Pellam::Audio::Plugin
