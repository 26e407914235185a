#pragma once

#include "Pellam/Audio/MIDI/CMIDICCSetting.h"
#include "Pellam/Audio/Plugin/IAudioPluginDefaultSettings.h"
#include "Pellam/Audio/Plugin/MIDICCSettingsSerializers.h"
#include "Pellam/Core/CCharString.h"
#include "Pellam/CoreUtilities/TDynamicCollection.h"
#include "Pellam/DataModel/CParamInfo.h"
#include "Pellam/Serialization/ISerializable.h"
#include "Pellam/System/CCriticalSection.h"
#include "Pellam/System/CMTEventProvider.h"

#include <atomic>

namespace Pellam::Audio::Plugin
{
    class IAudioPluginDataPath;

    // The process-wide global settings, kept in the static configuration next to the data paths they read.
    //
    // The input assignments and their parameter descriptions are guarded by one lock, the output ones by another
    // and the skin file by a third; no operation holds two of them, and all are recursive, so a listener of a CC
    // event may read the assignments back. The refresh rates and the program change channel are atomic.
    class CAudioPluginDefaultSettings : public virtual Serialization::ISerializable,
                                        public virtual IAudioPluginDefaultSettings
    {
    public:
        using CCCSettingsCollection =
            CoreUtilities::TDynamicCollection<CMIDICCSetting, IMIDICCSetting, Containers::IVector<IMIDICCSetting>,
                                              CMIDICCSettings>;

        // dataPaths is borrowed and must outlive the settings. Nothing is read from disk yet.
        explicit CAudioPluginDefaultSettings(const IAudioPluginDataPath* dataPaths);
        ~CAudioPluginDefaultSettings() override;

        CAudioPluginDefaultSettings(const CAudioPluginDefaultSettings&) = delete;
        CAudioPluginDefaultSettings& operator=(const CAudioPluginDefaultSettings&) = delete;

        // Writes the settings document's attributes: "version", "skinFile", "inputCCSettings",
        // "outputCCSettings", "outputRefreshRate", "programChangeChannel". True when every write succeeded.
        bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
        // Reads them back; a missing attribute keeps the current value. Older documents lack the refresh rate
        // (version 2 and below) and the program change channel (3 and below): those get the default rate and -1.
        // The assignment counts never change. A stored rate that is not a positive number, or a channel outside
        // -1 to 16, is not taken and fails the read. Raises no event.
        bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

        // Copies the public input and output parameter descriptions and sizes the assignments to match, filled
        // with their factory defaults.
        void InitParams(const Containers::IConstVector<DataModel::Objects::IConstParamInfo>& inputParams,
                        const Containers::IConstVector<DataModel::Objects::IConstParamInfo>& outputParams);

        bool Load() override;
        bool Save() override;
        void SetSkinFile(const char* path) override;
        void SetInputCCSettings(const Containers::IConstVector<IMIDICCSetting>& settings) override;
        void SetOutputCCSettings(const Containers::IConstVector<IMIDICCSetting>& settings) override;
        void SetOutputRefreshRate(double rate) override;
        void SetProgramChangeChannel(int channel) override;
        void GetSkinFile(char*& path) const override;
        void GetInputCCSettings(Containers::IVector<IMIDICCSetting>& target) const override;
        void GetOutputCCSettings(Containers::IVector<IMIDICCSetting>& target) const override;
        double GetOutputRefreshRate() const override;
        int GetProgramChangeChannel() const override;
        void GetDefaultSkinFile(char*& path) const override;
        void GetDefaultInputCCSettings(Containers::IVector<IMIDICCSetting>& settings) const override;
        void GetDefaultOutputCCSettings(Containers::IVector<IMIDICCSetting>& settings) const override;

        // The factory default of the refresh rate, set by the plug-in internals from the product's configuration.
        // Raises no event.
        void SetDefaultOutputRefreshRate(double rate);

        double GetDefaultOutputRefreshRate() const override;
        Core::IEventProvider& GetInputCCSettingsChangedEvent() override;
        Core::IEventProvider& GetOutputCCSettingsChangedEvent() override;
        Core::IEventProvider& GetSettingsChangedEvent() override;
        Core::IEventProvider& GetOutputRefreshRateChangedEvent() override;

    private:
        using CParamInfos =
            Core::TDynamicVector<DataModel::Objects::CParamInfo, Core::CStepGrowthStrategy, Core::TEqualOperatorCopier>;

        static void CopyParamInfos(const Containers::IConstVector<DataModel::Objects::IConstParamInfo>& source,
                                   CParamInfos& target);

        CCCSettingsCollection m_InputCCSettings;
        CCCSettingsCollection m_OutputCCSettings;
        Core::CCharString m_SkinFile;
        const IAudioPluginDataPath* m_DataPaths;
        std::atomic<int> m_ProgramChangeChannel{-1};
        System::CMTEventProvider m_InputCCEvent;
        System::CMTEventProvider m_OutputCCEvent;
        System::CMTEventProvider m_SettingsEvent;
        System::CMTEventProvider m_OutputRefreshRateEvent;
        CParamInfos m_InputParamsInfo;
        CParamInfos m_OutputParamsInfo;
        mutable System::CCriticalSection m_InputLock;
        mutable System::CCriticalSection m_OutputLock;
        mutable System::CCriticalSection m_SkinLock;
        Core::CCharString m_DataFolder;
        std::atomic<double> m_OutputRefreshRate{50.0};
        std::atomic<double> m_DefaultOutputRefreshRate{50.0};
    };
} // namespace Pellam::Audio::Plugin
