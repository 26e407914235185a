#pragma once

#include "Pellam/Audio/DSP/CFilterProductInfo.h"
#include "Pellam/Audio/Plugin/IAudioPlugin.h"
#include "Pellam/Audio/Plugin/IPreset.h"
#include "Pellam/Audio/VSTHost/CVSTAudioProcessor.h"
#include "Pellam/Audio/VSTHost/CVSTEditorAdapter.h"
#include "Pellam/Audio/VSTHost/CVSTPresetFile.h"
#include "Pellam/Core/CCharString.h"
#include "Pellam/Serialization/CMemDataObject.h"
#include "Pellam/System/CCriticalSection.h"
#include "Pellam/System/ModuleLoading.h"
#include "Platform/VST2/VST2Effect.h"

#include <atomic>
#include <memory>
#include <utility>
#include <vector>

namespace Pellam::Audio::VSTHost
{
    // One program of a hosted plug-in, as the plug-in's preset list shows it.
    class CVSTPreset : public Plugin::IPreset
    {
    public:
        CVSTPreset() = default;
        CVSTPreset(int index, Platform::VST2::CEffect* effect) : m_index(index), m_effect(effect) {}
        const char* GetName() const override;
        // Makes the program current; nothing for a program the plug-in does not have.
        bool Load() override;

    private:
        int m_index = 0;
        Platform::VST2::CEffect* m_effect = nullptr;
        mutable char m_name[97] = {};
    };

    // The programs of a hosted plug-in.
    class CVSTPresets : public virtual Containers::IConstVector<Plugin::IPreset>
    {
    public:
        int GetCount() const override { return static_cast<int>(m_presets.size()); }
        const Plugin::IPreset& GetItem(int index) const override { return m_presets[static_cast<std::size_t>(index)]; }
        std::vector<CVSTPreset> m_presets;
    };

    // One instance of a hosted plug-in of the second-generation format as a plug-in: its product record, its
    // processor with its parameters, its programs, its preset files and its state record. Entry points of every
    // plug-in bundle run one at a time under one process-wide lock.
    class CVSTPluginAdapter : public Plugin::IAudioPlugin
    {
    public:
        // The counts a plug-in may declare; one beyond them is refused at load.
        static constexpr int kMaxChannels = CVSTAudioProcessor::kMaxChannels;
        static constexpr int kMaxParamsOrPrograms = 65536;

        // Walks the plug-ins a bundle offers: one for a plain bundle (identifier 0), each sub-plug-in of a shell.
        class CVSTShellIterator
        {
        public:
            explicit CVSTShellIterator(const char* path);
            CVSTShellIterator(const CVSTShellIterator&) = delete;
            CVSTShellIterator& operator=(const CVSTShellIterator&) = delete;
            virtual ~CVSTShellIterator();

            virtual bool IsAtEnd() const { return m_currentID == -1; }
            virtual void MoveToEnd();
            virtual void MoveToFirst();
            virtual void MoveToNext();

            int m_currentID = -1;
            Core::CCharString m_currentName;

        private:
            System::CFBundleRef m_module = nullptr;
            Platform::VST2::CEffect* m_effect = nullptr;
            Core::CCharString m_path;
            bool m_isShell = false;
        };

        // The instance at path (shellPluginID 0: the bundle's own plug-in, else that sub-plug-in of a shell); null
        // when the bundle, its entry point or the effect is missing, or the effect declares impossible counts.
        static CVSTPluginAdapter* CreateFromFile(const char* path, int shellPluginID);
        static std::vector<std::pair<int, Core::CCharString>> ListShellPlugins(const char* path);
        // The bundle instantiates with that identifier and reports it as its own.
        static bool LoadsWithID(const char* path, int uniqueID);
        // Every entry-point call of the process holds it.
        static System::CCriticalSection& GetVSTEntryLock();
        static std::intptr_t HostCallback(Platform::VST2::CEffect* effect, std::int32_t opcode, std::int32_t index,
                                          std::intptr_t value, void* pointer, float option);

        CVSTPluginAdapter(Platform::VST2::CEffect* effect, System::CFBundleRef module, const char* fallbackName);
        CVSTPluginAdapter(const CVSTPluginAdapter&) = delete;
        CVSTPluginAdapter& operator=(const CVSTPluginAdapter&) = delete;
        ~CVSTPluginAdapter() override;

        bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
        bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;
        const DSP::IConstFilterProductInfo* GetProductInfo() const override { return &m_productInfo; }
        Plugin::IAudioProcessor* GetAudioProcessor() override { return &m_processor; }
        // Present when the effect says it has an editor.
        Plugin::IPluginEditor* GetEditor() override { return m_editor.get(); }
        const Containers::IConstVector<Plugin::IPreset>* GetPresets() const override { return &m_programs; }
        Plugin::IPresetLoader* GetPresetLoader() override { return &m_presetFile; }
        Plugin::IPresetSaver* GetPresetSaver() override { return &m_presetFile; }
        Plugin::IPresetsManager* GetPresetsManager() override { return nullptr; }

        int GetUniqueID() const { return m_effect->uniqueID; }
        Platform::VST2::CEffect* GetEffect() const { return m_effect; }
        CVSTAudioProcessor& GetProcessor() { return m_processor; }
        CVSTEditorAdapter* GetEditorAdapter() { return m_editor.get(); }
        bool IsOpen() const { return m_open.load(); }
        int GetStateVersion() const { return m_stateVersion; }

    private:
        std::atomic<bool> m_open;
        DSP::CFilterProductInfo m_productInfo;
        System::CFBundleRef m_module;
        Platform::VST2::CEffect* m_effect;
        CVSTAudioProcessor m_processor;
        std::unique_ptr<CVSTEditorAdapter> m_editor;
        int m_stateVersion;
        CVSTPresets m_programs;
        CVSTPresetFile m_presetFile;
    };

    // A state record held while no instance of its plug-in exists.
    class CVSTStateData : public virtual Serialization::ISerializable
    {
    public:
        CVSTStateData() = default;
        CVSTStateData(const CVSTStateData& other) : ISerialize(), IDeSerialize(), ISerializable(), m_data(other.m_data)
        {}
        CVSTStateData& operator=(const CVSTStateData&) = delete;
        ~CVSTStateData() override = default;

        bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
        bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

        Serialization::CMemDataObject m_data;
    };

    // The effect's host back pointer, read and written across threads.
    CVSTPluginAdapter* GetOwningAdapter(Platform::VST2::CEffect* effect);
    void SetOwningAdapter(Platform::VST2::CEffect* effect, CVSTPluginAdapter* adapter);
} // namespace Pellam::Audio::VSTHost
