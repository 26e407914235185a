#pragma once

#include "Pellam/Audio/AUHost/CAUAudioProcessor.h"
#include "Pellam/Audio/AUHost/CAUEditorAdapter.h"
#include "Pellam/Audio/AUHost/CAUPresetFile.h"
#include "Pellam/Audio/DSP/CFilterProductInfo.h"
#include "Pellam/Audio/Plugin/IAudioPlugin.h"
#include "Pellam/Audio/Plugin/IPreset.h"
#include "Pellam/Core/CCharString.h"
#include "Pellam/Serialization/CMemDataObject.h"
#include "Platform/AudioUnit/AudioUnitTypes.h"

#include <memory>
#include <vector>

namespace Pellam::Audio::AUHost
{
    // One factory preset of a hosted unit, known by the number the unit gave it.
    class CAUPreset : public Plugin::IPreset
    {
    public:
        CAUPreset() = default;
        CAUPreset(Platform::AudioUnit::SInt32 number, Platform::AudioUnit::AudioUnit unit)
            : m_number(number), m_unit(unit)
        {}
        // The unit's name for the preset's number; the last name read when the unit no longer has it.
        const char* GetName() const override;
        // Makes the preset the unit's present one.
        bool Load() override;

        Platform::AudioUnit::SInt32 GetNumber() const { return m_number; }

    private:
        Platform::AudioUnit::SInt32 m_number = 0;
        Platform::AudioUnit::AudioUnit m_unit = nullptr;
        mutable Core::CCharString m_name;
    };

    class CAUPresets : public virtual Containers::IConstVector<Plugin::IPreset>
    {
    public:
        int GetCount() const override { return static_cast<int>(m_presets.size()); }
        const Plugin::IPreset& GetItem(int index) const override { return m_presets[static_cast<std::size_t>(index)]; }
        std::vector<CAUPreset> m_presets;
    };

    // One opened Audio Unit as a plug-in: its product record (kind from its type), its processor, factory presets,
    // ".aupreset" files and state record. The unit lives as long as the adapter; its processor disposes it.
    class CAUPluginAdapter : public Plugin::IAudioPlugin
    {
    public:
        // The state record's version.
        static constexpr int kStateVersion = 1;

        // Takes over an opened, uninitialised unit.
        CAUPluginAdapter(Platform::AudioUnit::AudioUnit unit, const char* pluginName, const char* manufacturerName,
                         const Platform::AudioUnit::AudioComponentDescription& description);
        CAUPluginAdapter(const CAUPluginAdapter&) = delete;
        CAUPluginAdapter& operator=(const CAUPluginAdapter&) = delete;
        ~CAUPluginAdapter() override;

        // "version", "bypassed", "auId.type", "auId.subType", "auId.manufacturer" and, when the unit gives its
        // class information, "chunk": that property list in the binary form.
        bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
        // False for a record of another unit, after its bypass state was applied.
        bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;
        const DSP::IConstFilterProductInfo* GetProductInfo() const override { return &m_productInfo; }
        Plugin::IAudioProcessor* GetAudioProcessor() override { return &m_processor; }
        // The unit's own view, when it offers one; otherwise null and the slot shows its generic editor.
        Plugin::IPluginEditor* GetEditor() override { return m_editor.get(); }
        const Containers::IConstVector<Plugin::IPreset>* GetPresets() const override { return &m_presets; }
        Plugin::IPresetLoader* GetPresetLoader() override { return &m_presetFile; }
        Plugin::IPresetSaver* GetPresetSaver() override { return &m_presetFile; }
        Plugin::IPresetsManager* GetPresetsManager() override { return nullptr; }

        // The kind number of the product record for a component type.
        static int KindCodeOfType(Platform::AudioUnit::OSType type);

        const Platform::AudioUnit::AudioComponentDescription& GetDescription() const { return m_description; }
        Platform::AudioUnit::AudioUnit GetUnit() const { return m_unit; }
        CAUAudioProcessor& GetProcessor() { return m_processor; }
        int GetStateVersion() const { return m_stateVersion; }

    private:
        DSP::CFilterProductInfo m_productInfo;
        Platform::AudioUnit::AudioUnit m_unit;
        Platform::AudioUnit::AudioComponentDescription m_description;
        CAUAudioProcessor m_processor;
        int m_stateVersion;
        CAUPresets m_presets;
        CAUPresetFile m_presetFile;
        // Last, so that it goes first: before the unit is disposed.
        std::unique_ptr<CAUEditorAdapter> m_editor;
    };

    // A state record kept while no instance of its unit exists.
    class CAUStateData : public virtual Serialization::ISerializable
    {
    public:
        CAUStateData() = default;
        CAUStateData(const CAUStateData& other) : ISerialize(), IDeSerialize(), ISerializable(), m_data(other.m_data) {}
        CAUStateData& operator=(const CAUStateData&) = delete;
        ~CAUStateData() override = default;

        bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
        bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

        Serialization::CMemDataObject m_data;
    };
} // namespace Pellam::Audio::AUHost
