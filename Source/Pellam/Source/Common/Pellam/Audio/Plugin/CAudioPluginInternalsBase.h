#pragma once

#include "Pellam/Audio/DSP/CFilterBypassManager.h"
#include "Pellam/Audio/DSP/CFilterPropertiesVariations.h"
#include "Pellam/Audio/DSP/COutputDataSync.h"
#include "Pellam/Audio/DSP/CParamsValues.h"
#include "Pellam/Audio/DSP/CPluginCoreConfig.h"
#include "Pellam/Audio/DSP/CProcessingSettings.h"
#include "Pellam/Audio/Plugin/CAudioPluginCustomPropertyInit.h"
#include "Pellam/Audio/Plugin/CAudioPluginModel.h"
#include "Pellam/Audio/Plugin/CGUIConnections.h"
#include "Pellam/Audio/Plugin/CPackageInfo.h"
#include "Pellam/Audio/Plugin/CParamChangeCounter.h"
#include "Pellam/Audio/Plugin/CPluginMIDIControl.h"
#include "Pellam/Audio/Plugin/IAudioPluginPropertyContext.h"
#include "Pellam/Audio/Plugin/ICustomPropertyFactory.h"
#include "Pellam/Audio/Plugin/IPresetsManager.h"
#include "Pellam/Audio/Plugin/PresetFolders.h"
#include "Pellam/Audio/Plugin/TMTCaptureObjectFactory.h"
#include "Pellam/Audio/Plugin/TMTRefCountCaptureObjectFactory.h"
#include "Pellam/Containers/TConstVectorMux.h"
#include "Pellam/Core/CCharString.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/Core/TNCDynamicVector.h"
#include "Pellam/CoreUtilities/TCollection.h"
#include "Pellam/CoreUtilities/TDynamicCollection.h"
#include "Pellam/DataModel/CParamInfo.h"
#include "Pellam/DataModel/CRealTimeCaptureParam.h"
#include "Pellam/DataModel/TValue.h"
#include "Pellam/Serialization/CIncrementalHistoryManager.h"
#include "Pellam/Serialization/ISerializable.h"
#include "Pellam/System/CCriticalSection.h"
#include "Pellam/System/CLockableBool.h"
#include "Pellam/System/CMTEventProvider.h"
#include "Pellam/System/CMemMessageLog.h"
#include "Pellam/System/CMessageLoop.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Pellam::Audio::DSP
{
    class CFilterProductInfo;
    class IConstFilterProductInfo;
    class IFilter;
    class INonFiniteInputSource;
    class IOutputDataSync;
    class IOutputObjectsChanges;
    class IProcessInfo;
} // namespace Pellam::Audio::DSP

namespace Pellam::Audio::MIDI
{
    class IConstMIDIEvent;
    class IMIDIEvent;
} // namespace Pellam::Audio::MIDI

namespace Pellam::Serialization
{
    class IReadDataStream;
}

namespace Pellam::Audio::Plugin
{
    class CAudioPluginDefaultSettings;
    class IAudioPluginDataPath;
    class IPluginGUI;

    // The plug-in core around one DSP core: it owns the core and publishes its parameters behind a "Bypass"
    // switch (public parameter 0; public parameter i is core parameter i - 1), carries the core's other inputs
    // and its outputs across threads, controls parameters by MIDI, keeps the factory and user presets, the undo
    // history and the plug-in model, and writes and reads the whole state as one document.
    //
    // Threads: a host adapter drives the block operations on the audio thread and set-up from any thread;
    // the presets, the state document and the GUI run on the interface thread; a private message loop purges
    // retired input values (100 ms), applies MIDI program changes (50 ms) and, once the host has stopped
    // processing for 1.5 s, does the per-block output and release duties itself (50 ms).
    //
    // Locks, all recursive, taken in this order: processing lock, then the input-objects or the output-objects
    // lock, then the DSP lock (taken only when the core keeps an internal state). The state lock, which guards
    // the program name, the preset path, the index and the preset lists, may be held when the DSP lock is taken,
    // never the reverse.
    class CAudioPluginInternalsBase : public virtual Serialization::ISerializable,
                                      public virtual IPresetsManager,
                                      public virtual ICustomPropertyFactory,
                                      public virtual IAudioPluginPropertyContext,
                                      private IMIDIProgramSelector
    {
    public:
        // What every instance of one plug-in in a process shares: the global settings and the data paths.
        class IStaticSettings
        {
        public:
            // The first call sizes the global settings for these parameter lists and reads the settings file;
            // later calls do nothing.
            virtual void Initialize(const Containers::IConstVector<DataModel::Objects::IConstParamInfo>& inputs,
                                    const Containers::IConstVector<DataModel::Objects::IConstParamInfo>& outputs) = 0;
            virtual CAudioPluginDefaultSettings& GetDefaultSettings() = 0;
            virtual const IAudioPluginDataPath& GetDataPaths() const = 0;
            virtual ~IStaticSettings() = default;
        };

        using CInputParams = Containers::IVector<DataModel::ICaptureParam>;
        using COutputParams = Containers::IVector<DataModel::IConstCaptureParam>;
        using CParamsInfo = Containers::IConstVector<DataModel::Objects::IConstParamInfo>;
        using CIntValue = Core::TValue<int, System::CMTEventProvider, std::equal_to<int>>;
        using CDoubleValue = Core::TValue<double, System::CMTEventProvider, std::equal_to<double>>;
        // Written after blocks on the audio thread (or by the idle duties, under the processing lock too) while
        // the interface and the plug-in model listen from their own threads.
        using CPrivateOutputParams = CoreUtilities::TDynamicCollection<
            DataModel::Objects::CRealTimeCaptureParam, DataModel::ICaptureParam,
            Containers::IVector<DataModel::ICaptureParam>,
            Core::TNCDynamicVector<DataModel::Objects::CRealTimeCaptureParam, Core::CStepGrowthStrategy>>;
        using COutputStrings =
            TConstMTCaptureObjectFactories<DataModel::Objects::IConstStringInfo, DataModel::Objects::CStringInfo>;
        using COutputCurves =
            TConstMTCaptureObjectFactories<DataModel::Objects::IConstCurveInfo, DataModel::Objects::CCurveInfo>;
        using COutputSurfaces =
            TConstMTCaptureObjectFactories<DataModel::Objects::IConstSurfaceInfo, DataModel::Objects::CSurfaceInfo>;
        using COutputCustomProperties = TConstMTCaptureObjectFactories<DataModel::Objects::IConstCustomPropertyInfo,
                                                                       DataModel::Objects::CCustomPropertyInfo>;

        // Takes over the configuration's core and GUI; copies its records and options. The static settings
        // outlive the internals. formatName ("RTAS", "SelfBuiltin", "Builtin"...) is cut to 255 characters.
        CAudioPluginInternalsBase(const CPluginCoreConfig& config, IStaticSettings& staticSettings,
                                  const char* formatName);
        CAudioPluginInternalsBase(const CAudioPluginInternalsBase&) = delete;
        CAudioPluginInternalsBase& operator=(const CAudioPluginInternalsBase&) = delete;
        // Shuts down when the adapter has not, then deletes the GUI and the core.
        ~CAudioPluginInternalsBase() override;

        // ---- Construction and public parameters.

        // "Bypass", then the core's parameter descriptions.
        const CParamsInfo& GetPublicParamsInfo() const { return m_PublicParamsInfo; }
        const CParamsInfo& GetOutputParamsInfo() const { return m_OutputParamsInfo; }
        // Null after Shutdown.
        DSP::IFilter* GetCore() const { return m_Core; }
        IPluginGUI* GetGUI() const { return m_GUI; }
        const char* GetFormatName() const { return m_FormatName; }
        const IPackageInfo& GetPackageInfo() const { return m_PackageInfo; }
        const CPluginCoreOptions& GetOptions() const { return m_Options; }
        IStaticSettings& GetStaticSettings() const { return m_StaticSettings; }
        IAudioPluginModel& GetModel() { return m_Model; }
        const CGUIConnections& GetConnections() const { return m_Connections; }
        Serialization::CIncrementalHistoryManager& GetUndoHistory() { return m_UndoHistory; }
        // Fired when an input object other than a parameter, the model or the GUI state changes.
        Core::IEventProvider& GetStateChangedEvent() { return m_StateChangedEvent; }

        CMTRefCountStringFactories& GetInputStrings() { return m_InputStrings; }
        CMTRefCountCurveFactories& GetInputCurves() { return m_InputCurves; }
        CMTRefCountSurfaceFactories& GetInputSurfaces() { return m_InputSurfaces; }
        CMTRefCountCustomPropertyFactories& GetInputCustomProperties() { return m_InputCustomProperties; }
        CPrivateOutputParams& GetPrivateOutputParams() { return m_PrivateOutputParams; }
        COutputStrings& GetOutputStrings() { return m_OutputStrings; }
        COutputCurves& GetOutputCurves() { return m_OutputCurves; }
        COutputSurfaces& GetOutputSurfaces() { return m_OutputSurfaces; }
        COutputCustomProperties& GetOutputCustomProperties() { return m_OutputCustomProperties; }

        // A new property over the core's internal state, read and written under the DSP lock.
        DataModel::ICaptureCustomProperty* CreateCustomProperty() override;

        // The controller value (0 to 127) mapped through the parameter's input assignment onto its range.
        double MIDIValueToParamValue(int paramIndex, int controllerValue);
        // Every input parameter ("Bypass" included) to its default, then ResetObjectsToDefaults.
        void ResetInputsToDefaults();
        // Every input string, curve and surface to its description's default; every custom property to a
        // default value prepared for the current processing state.
        void ResetObjectsToDefaults();

        // ---- MIDI control.

        CMIDIController& GetMIDIController() { return m_MIDIControl.GetController(); }
        CPluginMIDIControl::CBoolValue& GetMIDIInputDefault() { return m_MIDIControl.GetMIDIInputDefault(); }
        CPluginMIDIControl::CBoolValue& GetMIDIOutputDefault() { return m_MIDIControl.GetMIDIOutputDefault(); }
        CPluginMIDIControl::CIntValue& GetProgramChangeChannel() { return m_MIDIControl.GetProgramChangeChannel(); }
        // Audio thread, before the block, for each incoming event; true for a control change (copied into
        // message).
        bool ProcessMIDIInput(const MIDI::IConstMIDIEvent& event, SMIDICCMessageData& message);
        // Audio thread, at an output refresh: fills event with output outputIndex's control change when its
        // controller value changed.
        bool SendMIDIFeedback(int outputIndex, MIDI::IMIDIEvent& event);
        // Whether any output has an enabled MIDI assignment, that is whether SendMIDIFeedback can send at all.
        bool HasMIDIFeedbackAssignments() const { return m_MIDIControl.HasFeedbackAssignments(); }

        // ---- Processing.

        // Once, after construction: the host-side parameter collections ("Bypass" first; borrowed, they outlive
        // the connection), a command run on every change of an input object other than a parameter, and one run
        // after every output refresh that the idle watchdog makes (without it the watchdog stays idle). With a
        // change counter, which every input parameter counts on after each change of its value, a block in which
        // the count stayed the same reads no parameter; without one every block compares them all.
        void ConnectParams(CInputParams* inputParams, COutputParams* outputParams, Core::ICommand* inputChangeCommand,
                           Core::ICommand* outputRefreshCommand,
                           const CParamChangeCounter* inputParamsChanges = nullptr);
        // On every change of rate, block size or configuration: the core receives every input value before this
        // returns, and the next block starts at the target values.
        void SetupProcessing(double sampleRate, const DSP::CProcessingSettings& settings);
        void UninitDSP();

        void LockProcessing();
        void UnlockProcessing();
        // No-ops unless the core keeps an internal state; inline, as every block asks.
        void LockDSP() const
        {
            if (m_UsesDSPLock)
                m_DSPLock.Lock();
        }
        void UnlockDSP() const
        {
            if (m_UsesDSPLock)
                m_DSPLock.Unlock();
        }

        // The processing lock held over a scope, whichever way the scope ends.
        class CProcessingScope
        {
        public:
            explicit CProcessingScope(CAudioPluginInternalsBase& internals) : m_Internals(internals)
            {
                m_Internals.LockProcessing();
            }
            CProcessingScope(const CProcessingScope&) = delete;
            CProcessingScope& operator=(const CProcessingScope&) = delete;
            ~CProcessingScope() { m_Internals.UnlockProcessing(); }

        private:
            CAudioPluginInternalsBase& m_Internals;
        };

        // A block of an adapter whose library never lets a set-up overlap a block and that connects no output
        // refresh command. Between set-ups only a loaded state that waits for the first block (ApplyLoadedState)
        // takes the processing lock, so the scope holds it only until that block was seen; the blocks after it
        // mark the activity the lock would mark, without the lock.
        class CBlockScope
        {
        public:
            explicit CBlockScope(CAudioPluginInternalsBase& internals)
                : m_Internals(internals), m_Locked(internals.BeginBlock())
            {}
            CBlockScope(const CBlockScope&) = delete;
            CBlockScope& operator=(const CBlockScope&) = delete;
            ~CBlockScope() { m_Internals.EndBlock(m_Locked); }

        private:
            CAudioPluginInternalsBase& m_Internals;
            const bool m_Locked;
        };

        // The DSP lock held over a scope (nothing unless the core keeps an internal state).
        class CDSPScope
        {
        public:
            explicit CDSPScope(const CAudioPluginInternalsBase& internals) : m_Internals(internals)
            {
                m_Internals.LockDSP();
            }
            CDSPScope(const CDSPScope&) = delete;
            CDSPScope& operator=(const CDSPScope&) = delete;
            ~CDSPScope() { m_Internals.UnlockDSP(); }

        private:
            const CAudioPluginInternalsBase& m_Internals;
        };
        void LockOutputObjects() { m_OutputObjectsLock.Lock(); }
        void UnlockOutputObjects() { m_OutputObjectsLock.Unlock(); }

        // Before each block: counts the MIDI release countdowns down.
        void TickParamNotifications(int samplesCount) { m_MIDIControl.TickReleaseCountdowns(samplesCount); }
        // Before each block: the block's input variations, or null when nothing changed. The caller ends the
        // block on them (EndBlock with clearing) after processing. Inline where the change counters say that
        // nothing can have changed since the last block, as in most blocks.
        DSP::CFilterPropertiesVariations* GetBlockVariations(int samplesCount)
        {
            const bool paramsStill = m_InputParams == nullptr || (m_ParamChanges != nullptr && !m_CompareParams &&
                                                                  m_ParamChanges->Read() == m_ParamChangesSeen);
            if (m_BlockSeen && m_InputPropertiesPushed && paramsStill &&
                m_InputObjectChanges.Read() == m_InputObjectChangesSeen &&
                (!m_CompareInputObjects || !HasInputObjects()))
                return nullptr;
            return CollectBlockVariations(samplesCount);
        }
        // Outside blocks: hands pending input changes to the core at once.
        void ApplyInputChanges();
        // After a state was read: while no block has run since the set-up, its values reach the core at once and
        // the bypass manager takes the latency they give the core, so that a host hears the latency before the
        // first block and the first block is aligned. While a block or a set-up holds the processing lock nothing
        // happens here: the next block takes the values itself.
        void ApplyLoadedState();
        // After each block.
        void EndOfBlock(int samplesCount)
        {
            if (m_CoreOutputDataSync == nullptr)
                m_OutputDataSync.AddSamples(samplesCount);
            m_MIDIControl.TickReleaseCountdowns(samplesCount);
        }
        // The core's own refresh timer, else the internals'.
        DSP::IOutputDataSync& GetOutputDataSync()
        {
            return m_CoreOutputDataSync != nullptr ? *m_CoreOutputDataSync : m_OutputDataSync;
        }
        // After each block: whether the outputs are due for a refresh, the refresh timer restarted when they are.
        // Inline, and without virtual calls on the internals' own timer, as every block asks.
        bool TakeOutputRefreshDue()
        {
            if (m_CoreOutputDataSync != nullptr)
            {
                if (!m_CoreOutputDataSync->IsDue())
                    return false;
                m_CoreOutputDataSync->Restart();
                return true;
            }
            if (!m_OutputDataSync.COutputDataSync::IsDue())
                return false;
            m_OutputDataSync.COutputDataSync::Restart();
            return true;
        }
        // Copies the core's changed output objects into their captures; without wait, false when an interface
        // reader holds the output-objects lock (retry later).
        bool UpdateOutputObjects(bool wait);
        void SetOutputObjectsUpdatePending(bool pending) { m_OutputObjectsUpdatePending.store(pending); }
        bool IsOutputObjectsUpdatePending() const { return m_OutputObjectsUpdatePending.load(); }
        void GetProcessingState(CAudioProcessingState& state) const override;
        void GetMainIOChannelCounts(int* inputs, int* outputs) const;
        // The configured record, else the core's, else an empty one.
        const DSP::IConstFilterProductInfo& GetProductInfo() const;
        // Once; later calls do nothing. Stops the message loop, disconnects everything and deletes the core.
        void Shutdown();

        CDoubleValue& GetSampleRate() { return m_SampleRate; }
        CDoubleValue& GetMaxBlockSize() { return m_MaxBlockSize; }
        CIntValue& GetInputsCount() { return m_InputsCount; }
        CIntValue& GetOutputsCount() { return m_OutputsCount; }
        CIntValue& GetInputBusesCount() { return m_InputBusesCount; }
        CIntValue& GetOutputBusesCount() { return m_OutputBusesCount; }

        // Public so that adapters switch and run the core through it.
        DSP::CFilterBypassManager m_BypassManager;

        // ---- Messages.

        // What the plug-in met that its user should hear of (input samples that were not finite numbers, values of
        // a state that were not numbers, a typed text a control could not read), in logging order. The message
        // loop, state loads and the adapters write them; any thread reads a copy.
        std::vector<CoreUtilities::CMemMessageLog::CMessage> GetMessages() const;
        // Any thread but the audio thread: adds a message (0 error, 1 warning, 2 information). The log keeps the
        // first kMaxKeptMessages; one more says that it keeps no more.
        void LogMessage(int type, const char* text);
        // The same log for code that writes to an IMessageLog.
        Core::IMessageLog& GetMessageLog() { return m_MessageSink; }
        // Fired on the logging thread after a message was logged.
        Core::IEventProvider& GetMessageLoggedEvent() { return m_MessageLoggedEvent; }
        static constexpr int kMaxKeptMessages = 1000;
        // Whether the message loop's housekeeping ticks rest (stopped until a block or a request comes), and how
        // many times that loop has woken: what an idle instance costs.
        bool IsHousekeepingResting() const { return m_Resting.load(); }
        std::uint64_t GetMessageLoopWakeCount() const { return m_MessageLoop.GetWakeCount(); }
        // Any thread, the audio thread included: an input parameter changed. While the host does not process, the
        // housekeeping wakes so that the idle refresh applies it and shows it in the outputs.
        void NotifyInputParamChanged() { WakeHousekeeping(); }

        // ---- State document.

        bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
        // Always true: what is missing or unreadable falls back to defaults (complete streams) or stays
        // (incremental streams).
        bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;
        // SerializeTo, or nothing (and true) when the configuration turned saving off.
        bool SaveState(Serialization::IWriteDataStream& stream) const;
        bool LoadState(const Serialization::IReadDataStream& stream);
        bool IsLoadingState() const { return m_LoadingState.load(); }
        // Reads a ".preset" file; false, with nothing changed, when it cannot be read as a preset. index is the
        // preset's place in the preset lists, -1 to look it up.
        bool LoadPresetFile(const char* path, const char* context, int index);

        // ---- Presets.

        Containers::IVector<IPreset>& GetFactoryPresets() override { return m_FactoryPresets; }
        Containers::IFolder<int>& GetFactoryPresetsFolders() override { return m_FactoryPresetsFolder; }
        Containers::IVector<IPreset>& GetUserPresets() override { return m_UserPresets; }
        Containers::IFolder<int>& GetUserPresetsFolders() override { return m_UserPresetsFolder; }
        void RefreshUserPresets() override;
        char* GetCurrentPresetName() const override;
        char* GetCurrentPresetPath() const override;
        int GetCurrentPresetIndex() const override;
        bool LoadPreviousPreset() override;
        bool LoadNextPreset() override;
        Core::IEventProvider& GetCurrentPresetChangedEvent() override { return m_CurrentPresetEvent; }
        void SetCurrentPresetPath(const char* path) override;
        bool SavePreset(const char* path, const char* context) override;
        bool LoadPreset(const char* path, const char* context) override;
        bool SaveAsDefaultPreset() override;
        bool LoadDefaultPreset() override;
        bool ClearDefaultPreset() override;

        bool SelectPreset(int index);
        void SetCurrentPresetIndex(int index);
        void UpdateCurrentPresetIndex();
        // A MIDI program change: preset program of bank (bank 0: the factory presets; bank b: the user presets
        // of the b-th folder boundary on). Nothing outside the presets.
        void SelectProgram(int bank, int program) override;
        // The preset named "Default" that LoadDefaultPreset loads, or null.
        const CXMLPresetFile* GetDefaultPreset() const { return m_DefaultPreset; }
        int GetDefaultPresetMode() const { return m_Options.defaultPresetMode; }

        // ---- Property context of new custom property values.

        const IAudioPluginModel* GetPluginModel() const override { return &m_Model; }

    private:
        using CBypassParamsInfo =
            CoreUtilities::TCollection<DataModel::Objects::CParamInfo, DataModel::Objects::IConstParamInfo,
                                       Containers::IConstVector<DataModel::Objects::IConstParamInfo>>;

        // The core's output parameter values, or none once the core is gone.
        class COutputParamsValues : public Containers::IConstValueVector<double>
        {
        public:
            explicit COutputParamsValues(const CAudioPluginInternalsBase& owner) : m_Owner(owner) {}
            int GetCount() const override;
            double GetValue(int index) const override;

        private:
            const CAudioPluginInternalsBase& m_Owner;
        };

        static bool ApplyPresetDocument(CAudioPluginInternalsBase& internals,
                                        const Serialization::IReadDataStream& document, const char* path, int index);

        // Construction steps.
        void BuildPrivateOutputParams();
        void ConnectCustomPropertyEntries();
        void ChooseDefaultPresetMode();

        // Message-loop work: one tick runs the purge (every second tick), the idle watchdog and the program
        // changes, then lets the timer rest when nothing can come of the next ticks.
        void OnHousekeeping();
        void OnPurgeTask();
        void OnIdleWatchdog();
        void OnProgramChangeTask();
        // True when the ticks may stop until something wakes them: no block and no request for a while, no
        // idle duties left to run (the outputs refreshed since, no release counting down), no state being loaded.
        bool MayRest() const;
        // Stops the ticks unless a block or request came meanwhile. Message-loop thread.
        void Rest();
        // Any thread, the audio thread included (no lock, no allocation, no wait): marks activity and, when the
        // ticks rest, has the message loop start them again. Inline: every block runs it.
        void WakeHousekeeping()
        {
            Raise(m_IdleRefreshOwed);
            Raise(m_HousekeepingActivity);
            if (m_Resting.load() && m_Resting.exchange(false))
                m_MessageLoop.RequestWakeCommand();
        }
        // Sets a flag that another thread takes with an exchange. A flag found set is left alone: the store would
        // leave it as it is, at the price of a full barrier at every block.
        static void Raise(std::atomic<bool>& flag)
        {
            if (!flag.load(std::memory_order_relaxed))
                flag.store(true);
        }
        // A block's start and end for CBlockScope; true when the processing lock was taken. Inline: past the first
        // block they only mark the activity.
        bool BeginBlock()
        {
            if (!m_BlockSeen || m_OutputRefreshCommand.load() != nullptr)
            {
                LockProcessing();
                return true;
            }
            Raise(m_ProcessingActivity);
            WakeHousekeeping();
            return false;
        }
        void EndBlock(bool locked)
        {
            if (locked)
                UnlockProcessing();
            else
                Raise(m_ProcessingActivity);
        }
        // Message-loop thread, after a wake-up.
        void OnWakeFromRest();
        void OnWork();
        void OnStateChanged();
        void OnOutputRefreshRateChanged();
        void PurgeRetiredValues(bool withCustomProperties);
        void BindCustomPropertiesToThisThread();
        void DoIdleDuties();
        void RefreshOutputsWhenIdle();
        // Logs what the core has to report since the last tick.
        void LogCoreMessages();

        // Processing helpers.
        DSP::CFilterPropertiesVariations* CollectInputChanges();
        // GetBlockVariations past its shortcut.
        DSP::CFilterPropertiesVariations* CollectBlockVariations(int samplesCount);
        void PrepareCustomPropertiesForSetup(double sampleRate);
        // Before the first block: sets the bypass manager up again when the values handed over since the set-up
        // gave the core another latency, so that its dry line is sized for it.
        void MatchBypassLatency();
        bool HasInputObjects() const;
        bool HasOutputObjects() const;

        // State helpers.
        void CaptureInputs();
        void ReleaseInputs();
        void ReadPresetPath(const Serialization::IReadDataStream& stream, bool& pathChanged, bool& nameChanged);
        void SetCurrentPresetIndexLocked(int index);
        int FindBank(int presetIndex) const;
        void ChooseDefaultPreset();
        void FireCurrentPresetChanged() { m_CurrentPresetEvent.Notify(); }

        DSP::IFilter* m_Core;
        // The core as a module that replaces non-finite input, or null.
        DSP::INonFiniteInputSource* m_NonFiniteInputSource;
        IPluginGUI* m_GUI;
        CBypassParamsInfo m_BypassParamsInfo;
        Containers::TConstVectorMux<DataModel::Objects::IConstParamInfo> m_PublicParamsInfo;
        Containers::TConstVectorMux<DataModel::Objects::IConstParamInfo> m_OutputParamsInfo;
        COutputParamsValues m_OutputParamsValues;
        CGUIConnections m_Connections;
        char m_FormatName[256];
        CAudioPluginModel m_Model;
        std::unique_ptr<DSP::CFilterProductInfo> m_ProductInfo;
        // The controller, its default flags and program change channel, the release countdowns, the last
        // feedback values and the program change request.
        CPluginMIDIControl m_MIDIControl;
        CIntValue m_InputsCount;
        CIntValue m_OutputsCount;
        CIntValue m_InputBusesCount;
        CIntValue m_OutputBusesCount;
        CDoubleValue m_SampleRate;
        CDoubleValue m_MaxBlockSize;
        Serialization::CIncrementalHistoryManager m_UndoHistory;
        IStaticSettings& m_StaticSettings;
        DSP::CFilterPropertiesVariations m_Variations;
        // Largest change per sample of each core parameter; 0 is unlimited.
        DSP::CParamsValues m_MaxSlopes;
        std::atomic<bool> m_OutputObjectsUpdatePending{false};
        CPackageInfo m_PackageInfo;
        Core::CCharString m_ProgramName;
        Core::CCharString m_PresetPath;
        int m_PresetIndex = -1;
        System::CCriticalSection m_InputObjectsLock;
        mutable System::CCriticalSection m_DSPLock;
        System::CCriticalSection m_OutputObjectsLock;
        mutable System::CCriticalSection m_StateLock;
        bool m_UsesDSPLock = false;
        // The core as one that counts its output objects' changes, or null; the count as it stood at the last
        // copy of the objects, valid once a copy was made since the last set-up.
        const DSP::IOutputObjectsChanges* m_OutputObjectsChanges = nullptr;
        // The core's own output-data sync, or null when the internals' serves.
        DSP::IOutputDataSync* m_CoreOutputDataSync = nullptr;
        std::atomic<std::uint64_t> m_OutputObjectsChangesSeen{0};
        std::atomic<bool> m_OutputObjectsChangesValid{false};
        System::CMTEventProvider m_CurrentPresetEvent;
        CMTRefCountCurveFactories m_InputCurves;
        CMTRefCountStringFactories m_InputStrings;
        CMTRefCountSurfaceFactories m_InputSurfaces;
        CMTRefCountCustomPropertyFactories m_InputCustomProperties;
        CPrivateOutputParams m_PrivateOutputParams;
        COutputCurves m_OutputCurves;
        COutputStrings m_OutputStrings;
        COutputSurfaces m_OutputSurfaces;
        COutputCustomProperties m_OutputCustomProperties;
        // Entries whose listeners are to be told after the output-objects lock is released; sized once.
        std::unique_ptr<bool[]> m_OutputNotifyMarks;
        std::vector<int> m_FolderBoundaries;
        Core::TCommand<CAudioPluginInternalsBase> m_OutputRefreshRateCommand;
        DSP::COutputDataSync m_OutputDataSync;
        CPresetFiles m_FactoryPresets;
        CPresetFolder m_FactoryPresetsFolder;
        CPresetFiles m_UserPresets;
        CPresetFolder m_UserPresetsFolder;
        CXMLPresetFile* m_DefaultPreset = nullptr;
        bool m_InputPropertiesPushed = false;
        CPluginCoreOptions m_Options;
        // The two options take effect only with a GUI to run the work command; without one the message loop
        // does that work.
        bool m_CustomPropertiesOnWorkCommand = false;
        bool m_ProgramChangeOnWorkCommand = false;
        System::CMessageLoop m_MessageLoop;
        Core::TCommand<CAudioPluginInternalsBase> m_HousekeepingTask;
        Core::TCommand<CAudioPluginInternalsBase> m_WakeFromRestCommand;
        bool m_PurgeTaskScheduled = false;
        bool m_ProgramChangeTaskScheduled = false;
        Core::TCommand<CAudioPluginInternalsBase> m_WorkCommand;
        Core::TCommand<CAudioPluginInternalsBase> m_StateChangedCommand;
        System::CMTEventProvider m_StateChangedEvent;
        System::CLockableBool m_ProcessingLock;
        // The internals' log as an IMessageLog: every call under the messages lock.
        class CMessageSink : public virtual Core::IMessageLog
        {
        public:
            explicit CMessageSink(CAudioPluginInternalsBase& owner) : m_Owner(owner) {}
            void LogMessage(int type, const char* text, unsigned level) override;
            void Clear() override;
            void RemoveMessagesOfType(int type) override;
            int GetMessageCount() const override;
            int GetMessageCountOfType(int type) const override;

        private:
            CAudioPluginInternalsBase& m_Owner;
        };

        // Guards m_Messages; no other lock is taken while it is held.
        mutable System::CCriticalSection m_MessagesLock;
        CoreUtilities::CMemMessageLog m_Messages;
        CMessageSink m_MessageSink{*this};
        System::CMTEventProvider m_MessageLoggedEvent;
        // Set by every lock and unlock of the processing lock; the idle watchdog clears it.
        std::atomic<bool> m_ProcessingActivity{false};
        CAudioCustomPropInitFactory m_CustomPropertyInitFactory;

        // Processing side.
        CInputParams* m_InputParams = nullptr;
        // The connected parameters, and their values as the last collection took them (not-a-number: none taken
        // since the last set-up), so that a block compares each parameter with one call.
        std::vector<DataModel::ICaptureParam*> m_ParamSources;
        std::vector<double> m_CollectedParams;
        // The sources' change counter (null: none) and its count at the last comparison; while m_CompareParams is
        // set (after a connection or set-up, or when a block changed the values taken) the next block compares
        // whatever the count.
        const CParamChangeCounter* m_ParamChanges = nullptr;
        std::uint64_t m_ParamChangesSeen = 0;
        bool m_CompareParams = true;
        // The same for the input objects (texts, curves, surfaces, custom properties): counted by every change of
        // their values (and of the interface's and model's state), so that a block in which none changed neither
        // takes their lock nor asks each for a new value.
        CParamChangeCounter m_InputObjectChanges;
        std::uint64_t m_InputObjectChangesSeen = 0;
        bool m_CompareInputObjects = true;
        // Core parameters with a largest slope: a block may stop their end values short of the parameter, and
        // the values taken then follow the end values.
        std::vector<int> m_SlopeLimitedParams;
        COutputParams* m_OutputParams = nullptr;
        Core::ICommand* m_InputChangeCommand = nullptr;
        std::atomic<Core::ICommand*> m_OutputRefreshCommand{nullptr};
        // Cleared by a set-up, set by the first block after it (under the processing lock), then only read.
        bool m_BlockSeen = false;
        std::atomic<bool> m_SetupDone{false};
        std::atomic<bool> m_LoadingState{false};
        bool m_ShutDown = false;
        // Message-loop thread only.
        int m_IdleTicks = 0;
        // Housekeeping: set by every block and request, taken by each tick; the ticks rest while m_Resting
        // holds (each side writes its flag, then reads the other's, so that a block or request that comes as the
        // ticks stop either is seen by the last tick or wakes them). Ticks counts the ticks, QuietTicks those
        // since the last activity; message-loop thread only.
        std::atomic<bool> m_HousekeepingActivity{true};
        std::atomic<bool> m_Resting{false};
        // While the host does not process: set by every block and request, cleared as an idle refresh starts. The
        // ticks that refresh the outputs rest once the outputs show everything that came and no release counts
        // down (IdleCountdowns, as the last idle duties found it; message-loop thread only).
        std::atomic<bool> m_IdleRefreshOwed{true};
        bool m_IdleCountdowns = false;
        unsigned m_HousekeepingTicks = 0;
        int m_QuietTicks = 0;
    };
} // namespace Pellam::Audio::Plugin
