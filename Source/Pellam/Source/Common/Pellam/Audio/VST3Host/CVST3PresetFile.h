#pragma once

#include "Pellam/Audio/Plugin/IPreset.h"
#include "Pellam/Audio/Plugin/IPresetFile.h"
#include "Pellam/Core/CCharString.h"
#include "Platform/VST3/IEditController.h"

namespace Pellam::Audio::VST3Host
{
    // One program of a hosted plug-in's root program list: loading it sets the program-change parameter to the
    // program's normalised value on the controller and passes it on to the processing side.
    class CVST3Preset : public Plugin::IPreset
    {
    public:
        const char* GetName() const override { return m_name.GetCString(); }
        bool Load() override;

        Platform::VST3::int32 m_paramID = -1;
        double m_value = 0.0;
        Platform::VST3::IEditController* m_controller = nullptr;
        Platform::VST3::IComponentHandler* m_componentHandler = nullptr;
        Core::CCharString m_name;
    };

    // The ".vstpreset" files of a hosted plug-in: its class ID and the states of its component and controller.
    // A file of another class or a damaged one changes nothing. Saving goes to a temporary file renamed over the
    // target once complete, so a failing plug-in never costs the user an existing preset.
    class CVST3PresetFile : public virtual Plugin::IPresetLoader, public virtual Plugin::IPresetSaver
    {
    public:
        CVST3PresetFile(const Platform::VST3::FUID& classID, Platform::VST3::IComponent* component,
                        Platform::VST3::IEditController* controller);
        CVST3PresetFile(const CVST3PresetFile&) = delete;
        CVST3PresetFile& operator=(const CVST3PresetFile&) = delete;
        ~CVST3PresetFile() override = default;

        // Forgets component and controller, before they are terminated.
        void Detach();

        const char* GetFileTypes() const override { return "*.vstpreset"; }
        const char* GetDefaultFolder() const override { return m_defaultFolder.GetCString(); }
        bool Load(const char* path) override;
        bool Save(const char* path) override;

    private:
        Platform::VST3::IComponent* m_component;
        Platform::VST3::IEditController* m_controller;
        Platform::VST3::FUID m_classID;
        Core::CCharString m_defaultFolder;
    };
} // namespace Pellam::Audio::VST3Host
