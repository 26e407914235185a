#pragma once

#include "Pellam/Audio/DSP/CFilterProductInfo.h"
#include "Pellam/Audio/Plugin/IAudioPlugin.h"
#include "Pellam/Audio/VST3Host/CVST3PresetFile.h"
#include "Pellam/Containers/IConstVector.h"
#include "Pellam/Core/CCharString.h"
#include "Pellam/System/ModuleLoading.h"
#include "Platform/VST3/HostApplication.h"
#include "Platform/VST3/IPluginFactory.h"

#include <vector>

namespace Pellam::Audio::VST3Host
{
    class CVST3AudioProcessor;
    class CVST3ComponentHandler;
    class CVST3EditorAdapter;

    // The host object given to hosted plug-ins; only its name is this host's own.
    class CVST3HostApplication : public Platform::VST3::HostApplication
    {
    public:
        Platform::VST3::tresult getName(Platform::VST3::String128 name) override;
    };

    // The programs of a hosted plug-in's root program list.
    class CVST3Presets : public virtual Containers::IConstVector<Plugin::IPreset>
    {
    public:
        int GetCount() const override { return static_cast<int>(m_presets.size()); }
        const Plugin::IPreset& GetItem(int index) const override { return m_presets[static_cast<std::size_t>(index)]; }
        std::vector<CVST3Preset> m_presets;
    };

    // One hosted plug-in of the third-generation format as a plug-in: its bundle, component and controller, its
    // processor with its parameters, its component handler, its programs and preset files, its product record and
    // its state record, and its editor when the controller makes a view for Cocoa views.
    class CVST3PluginAdapter : public Plugin::IAudioPlugin
    {
    public:
        // Programs this host lists at most; a negative count is none.
        static constexpr int kMaxPrograms = 65536;

        // One audio module class of a bundle.
        struct ShellPluginInfo
        {
            Platform::VST3::FUID classID;
            Core::CCharString name;
        };

        // Walks the audio module classes of one bundle, in factory order.
        class CVST3ShellIterator
        {
        public:
            explicit CVST3ShellIterator(const char* path);
            CVST3ShellIterator(const CVST3ShellIterator&) = delete;
            CVST3ShellIterator& operator=(const CVST3ShellIterator&) = delete;
            virtual ~CVST3ShellIterator();

            virtual bool IsAtEnd() const { return m_index == -1; }
            virtual void MoveToEnd();
            virtual void MoveToFirst();
            virtual void MoveToNext();

            Core::CCharString m_path;
            System::CFBundleRef m_bundle = nullptr;
            Platform::VST3::IPluginFactory* m_factory = nullptr;
            int m_index = -1;
            Platform::VST3::PClassInfo m_classInfo = {};
        };

        // The class classID of the bundle at path, set up and connected; null, with every reference released,
        // when any step fails. The caller owns the result.
        static CVST3PluginAdapter* Create(const char* path, const Platform::VST3::FUID& classID);
        static std::vector<ShellPluginInfo> GetShellPlugins(const char* path);
        static bool HasClass(const char* path, const Platform::VST3::FUID& classID);
        // The number of a product record for the sub-categories of a class.
        static int GetCategoryNumber(const char* subCategories);

        CVST3PluginAdapter(Platform::VST3::IComponent* component, Platform::VST3::IAudioProcessor* processor,
                           Platform::VST3::IEditController* controller, CVST3HostApplication* hostApplication,
                           const Platform::VST3::FUID& classID, System::CFBundleRef bundle,
                           const DSP::IConstFilterProductInfo& record);
        CVST3PluginAdapter(const CVST3PluginAdapter&) = delete;
        CVST3PluginAdapter& operator=(const CVST3PluginAdapter&) = delete;
        ~CVST3PluginAdapter() override;

        bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
        bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;
        const DSP::IConstFilterProductInfo* GetProductInfo() const override { return &m_productInfo; }
        Plugin::IAudioProcessor* GetAudioProcessor() override;
        Plugin::IPluginEditor* GetEditor() override;
        const Containers::IConstVector<Plugin::IPreset>* GetPresets() const override { return &m_presets; }
        Plugin::IPresetLoader* GetPresetLoader() override { return &m_presetFile; }
        Plugin::IPresetSaver* GetPresetSaver() override { return &m_presetFile; }
        Plugin::IPresetsManager* GetPresetsManager() override { return nullptr; }

        CVST3AudioProcessor& GetProcessor() { return *m_audioProcessor; }
        Platform::VST3::IComponent* GetComponent() const { return m_component; }
        Platform::VST3::IEditController* GetController() const { return m_controller; }
        CVST3ComponentHandler* GetComponentHandler() const { return m_componentHandler; }
        const Platform::VST3::FUID& GetClassID() const { return m_classID; }

    private:
        void BuildPresets();

        DSP::CFilterProductInfo m_productInfo;
        System::CFBundleRef m_bundle;
        Platform::VST3::IComponent* m_component;
        Platform::VST3::IEditController* m_controller;
        CVST3AudioProcessor* m_audioProcessor;
        CVST3HostApplication* m_hostApplication;
        CVST3ComponentHandler* m_componentHandler;
        // One reference held, or null.
        CVST3EditorAdapter* m_editor = nullptr;
        CVST3Presets m_presets;
        CVST3PresetFile m_presetFile;
        Platform::VST3::FUID m_classID;
    };
} // namespace Pellam::Audio::VST3Host
