#pragma once

#include "Pellam/Audio/Plugin/IPresetFile.h"
#include "Pellam/Core/CCharString.h"
#include "Platform/AudioUnit/AudioUnitTypes.h"

namespace Pellam::Audio::AUHost
{
    // The ".aupreset" files of a hosted Audio Unit: its class information as a property list, passed to and from
    // the unit unchanged. Read in either property-list form, written as XML.
    class CAUPresetFile : public virtual Plugin::IPresetLoader, public virtual Plugin::IPresetSaver
    {
    public:
        explicit CAUPresetFile(Platform::AudioUnit::AudioUnit unit);
        CAUPresetFile(const CAUPresetFile&) = delete;
        CAUPresetFile& operator=(const CAUPresetFile&) = delete;
        ~CAUPresetFile() override = default;

        const char* GetFileTypes() const override { return "*.aupreset"; }
        const char* GetDefaultFolder() const override { return m_defaultFolder.GetCString(); }
        // True when the unit accepted the file's contents.
        bool Load(const char* path) override;
        // True when the whole file was written; an existing file is replaced only then.
        bool Save(const char* path) override;

    private:
        Platform::AudioUnit::AudioUnit m_audioUnit;
        Core::CCharString m_defaultFolder;
    };
} // namespace Pellam::Audio::AUHost
