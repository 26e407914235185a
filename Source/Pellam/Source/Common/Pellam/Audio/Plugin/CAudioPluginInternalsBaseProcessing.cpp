/*
 * Connects the plug-in's parameters and objects to its GUI and core, and carries values between
 * them around processing. SetupProcessing prepares the core and bypass manager, then hands over
 * the full set of input values; after that, CollectInputChanges gathers what differs, and
 * CollectBlockVariations turns it into ramps for a block. Results come back through
 * UpdateOutputObjects, which copies under a lock and notifies listeners after releasing it. Change
 * counters, dirty flags and the last collected values let unchanged data be skipped, so a set-up
 * has to reset them. Core calls that initialise, feed or update it run inside a CDSPScope.
 */
#include "Pellam/Audio/Plugin/CAudioPluginInternalsBase.h"

#include "Pellam/Audio/DSP/CFilterProductInfo.h"
#include "Pellam/Audio/DSP/IAudioInit.h"
#include "Pellam/Audio/DSP/IFilter.h"
#include "Pellam/Audio/DSP/IIOConfiguration.h"
#include "Pellam/Audio/DSP/IOutputDataSync.h"
#include "Pellam/Audio/DSP/IOutputObjectsChanges.h"
#include "Pellam/Audio/DSP/IProcessInfo.h"
#include "Pellam/Audio/DSP/ISampleRate.h"
#include "Pellam/Audio/DSP/ProcessInfoUtils.h"
#include "Pellam/Audio/Plugin/CAudioPluginDefaultSettings.h"
#include "Pellam/Audio/Plugin/CAudioProcessingState.h"
#include "Pellam/Audio/Plugin/IAudioPluginDataPath.h"
#include "Pellam/Audio/Plugin/IOChannelCounts.h"
#include "Pellam/Audio/Plugin/IPluginGUI.h"
#include "Pellam/Core/BlockPath.h"
#include "Pellam/Core/CAutoLock.h"
#include "Pellam/Core/IDirty.h"
#include "Pellam/DataModel/IConstParamInfo.h"
#include "Pellam/DataModel/TICaptureObject.h"
#include "Pellam/Runtime/IClonableNamedObjectsFactory.h"
#include "Pellam/Runtime/IDynamicObject.h"
#include "Pellam/System/CAutoTryLock.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace Pellam::Audio::Plugin
{
    namespace InternalsProcessingDetail
    {
        // The fade time is applied after each BypassManager Init in this code, both at set-up and
        // when the latency changes.
        constexpr double kBypassFadeMs = 10.0;

        // The largest change per second that a description's "max_slope" metadata allows; 0 without one.
        double MaxSlopePerSecond(const DataModel::Objects::IConstParamInfo& info)
        {
            const Runtime::IClonableNamedObjectsFactory* metadata = info.GetMetadata();
            if (metadata == nullptr)
                return 0.0;
            // The type ID asked for must match the cast, since the cast itself checks nothing. The
            // unique_ptr frees the created object on return.
            const std::unique_ptr<DataModel::IConstCaptureParam> slope(
                static_cast<DataModel::IConstCaptureParam*>(metadata->CreateObject(
                    "max_slope", Runtime::TTypeInfo<DataModel::IConstCaptureParam>::s_TypeID, nullptr)));
            return slope != nullptr ? slope->GetValue() : 0.0;
        }

        // Moves each entry's new value into its snapshot slot (one more reference, no copy) and marks it. The
        // caller holds the input-objects lock, which is the entries' own.
        template <class Factories, class Slots>
        bool TakeNewValues(Factories& factories, Slots& slots, Containers::IVector<Core::IDirty>& flags)
        {
            bool changed = false;
            // The shortest of the three lists sets the range, so a core with fewer slots than the
            // plug-in has entries is not indexed past its end.
            const int count = std::min({factories.GetCount(), slots.GetCount(), flags.GetCount()});
            for (int i = 0; i < count; ++i)
            {
                auto& entry = factories.GetFactory(i);
                if (!entry.HasNewValue())
                    continue;
                // An entry marked new but without an item leaves the slot's old value in place,
                // yet is still flagged and counted as a change.
                if (auto* item = entry.GetValueItem())
                    slots.SetValue(i, *item);
                flags.GetItem(i).SetDirty();
                entry.ClearNewValue();
                changed = true;
            }
            return changed;
        }

        // Points each capture whose core object changed at that object; marks hold which entries to notify once
        // the output-objects lock is released. The caller holds that lock.
        template <class Factories, class Values>
        void TakeChangedOutputs(Factories& factories, const Values& values, Containers::IVector<Core::IDirty>& flags,
                                bool* marks)
        {
            const int count = std::min({factories.GetCount(), values.GetCount(), flags.GetCount()});
            for (int i = 0; i < count; ++i)
            {
                Core::IDirty& flag = flags.GetItem(i);
                if (!flag.IsDirty())
                    continue;
                // The flag is consumed here, so the same change is not taken again by the next
                // update.
                flag.SetClean();
                // The value is borrowed, not copied: the entry refers to the core's own object,
                // which is why the swap needs the output-objects lock.
                factories.GetFactory(i).SetBorrowedValue(values.GetValue(i));
                marks[i] = true;
            }
        }

        // Expects marks to hold at least as many elements as there are factories.
        template <class Factories> void NotifyMarked(Factories& factories, bool* marks)
        {
            for (int i = 0; i < factories.GetCount(); ++i)
            {
                if (!marks[i])
                    continue;
                // Cleared before the listener runs, which leaves the array ready for the next
                // update.
                marks[i] = false;
                factories.GetFactory(i).NotifyValueChanged();
            }
        }

        // Rounds to the nearest integer for values of zero or more: 511.6 + 0.5 is cut to 512.
        // Truncation goes towards zero, so negative values would not round the same way.
        int ToInt(double value)
        {
            return static_cast<int>(value + 0.5);
        }
    } // namespace InternalsProcessingDetail

    // Fills the connections with pointers to this object's members and to the caller's parameters,
    // so all of these must outlive their use. It can be called again: the parameter list is
    // rebuilt and the change listeners are swapped. A null command just removes the previous one.
    void CAudioPluginInternalsBase::ConnectParams(CInputParams* inputParams, COutputParams* outputParams,
                                                  Core::ICommand* inputChangeCommand,
                                                  Core::ICommand* outputRefreshCommand,
                                                  const CParamChangeCounter* inputParamsChanges)
    {
        CGUIConnections& connections = m_Connections;
        connections.productInfo = &GetProductInfo();
        connections.customPropertyInitFactory = &m_CustomPropertyInitFactory;
        connections.processInfo = m_Core != nullptr ? &m_Core->GetProcessInfo() : nullptr;
        connections.SetHostContextName(m_FormatName);
        connections.connectedInputsCount = &m_InputsCount;
        connections.connectedOutputsCount = &m_OutputsCount;
        connections.inputBusesCount = &m_InputBusesCount;
        connections.outputBusesCount = &m_OutputBusesCount;
        connections.inputParams = inputParams;
        connections.inputStrings = &m_InputStrings;
        connections.inputCurves = &m_InputCurves;
        connections.inputSurfaces = &m_InputSurfaces;
        connections.inputCustomProperties = &m_InputCustomProperties;
        connections.outputParams = outputParams;
        connections.privateOutputParams = &m_PrivateOutputParams;
        connections.outputStrings = &m_OutputStrings;
        connections.outputCurves = &m_OutputCurves;
        connections.outputSurfaces = &m_OutputSurfaces;
        connections.outputCustomProperties = &m_OutputCustomProperties;
        connections.pluginModel = &m_Model;
        connections.pluginState = this;
        connections.undoHistory = &m_UndoHistory;
        connections.midiController = &GetMIDIController();
        connections.defaultSettings = &m_StaticSettings.GetDefaultSettings();
        connections.midiInputDefault = &GetMIDIInputDefault();
        connections.midiOutputDefault = &GetMIDIOutputDefault();
        connections.programChangeChannel = &GetProgramChangeChannel();
        connections.presetsManager = this;
        connections.filePaths = &m_StaticSettings.GetDataPaths();
        connections.sampleRate = &m_SampleRate;
        connections.maxBlockSize = &m_MaxBlockSize;
        connections.options = m_Options;
        connections.periodicCommand = nullptr;
        // The work command is offered only if custom properties or program changes are to be
        // handled through it; otherwise the pointer stays null.
        if (m_CustomPropertiesOnWorkCommand || m_ProgramChangeOnWorkCommand)
            connections.periodicCommand = &m_WorkCommand;
        connections.modelStateHolder = nullptr;
        // Spelt out: GCC warns about the virtual-base conversion inside a conditional expression.
        connections.dspStateFactory = nullptr;
        if (m_UsesDSPLock)
            connections.dspStateFactory = this;

        m_InputParams = inputParams;
        // The pointers are gathered once, so collecting values does not go through the parameter
        // container again.
        m_ParamSources.clear();
        if (inputParams != nullptr)
            for (int i = 0; i < inputParams->GetCount(); ++i)
                m_ParamSources.push_back(&inputParams->GetItem(i));
        // NaN compares unequal to every number, so the next collection takes each parameter,
        // whatever its value.
        m_CollectedParams.assign(m_ParamSources.size(), std::numeric_limits<double>::quiet_NaN());
        m_ParamChanges = inputParamsChanges;
        // Forces that comparison even if the new change counter happens to stand at the count seen
        // last.
        m_CompareParams = true;
        m_OutputParams = outputParams;
        m_MIDIControl.ConnectInputParams(inputParams);

        // Model and GUI get the connections only now that the fields are filled in.
        m_Model.SetGUIConnections(&m_Connections);
        if (m_GUI != nullptr)
            m_GUI->Connect(&m_Connections);

        // A second connection replaces the first command rather than adding to it.
        if (m_InputChangeCommand != nullptr)
        {
            for (int i = 0; i < m_InputStrings.GetCount(); ++i)
                m_InputStrings.GetFactory(i).GetValueChangedEvent().RemoveListener(*m_InputChangeCommand);
            for (int i = 0; i < m_InputCurves.GetCount(); ++i)
                m_InputCurves.GetFactory(i).GetValueChangedEvent().RemoveListener(*m_InputChangeCommand);
            for (int i = 0; i < m_InputSurfaces.GetCount(); ++i)
                m_InputSurfaces.GetFactory(i).GetValueChangedEvent().RemoveListener(*m_InputChangeCommand);
            for (int i = 0; i < m_InputCustomProperties.GetCount(); ++i)
                m_InputCustomProperties.GetFactory(i).GetValueChangedEvent().RemoveListener(*m_InputChangeCommand);
        }
        m_InputChangeCommand = inputChangeCommand;
        if (m_InputChangeCommand != nullptr)
        {
            for (int i = 0; i < m_InputStrings.GetCount(); ++i)
                m_InputStrings.GetFactory(i).GetValueChangedEvent().AddListener(*m_InputChangeCommand);
            for (int i = 0; i < m_InputCurves.GetCount(); ++i)
                m_InputCurves.GetFactory(i).GetValueChangedEvent().AddListener(*m_InputChangeCommand);
            for (int i = 0; i < m_InputSurfaces.GetCount(); ++i)
                m_InputSurfaces.GetFactory(i).GetValueChangedEvent().AddListener(*m_InputChangeCommand);
            for (int i = 0; i < m_InputCustomProperties.GetCount(); ++i)
                m_InputCustomProperties.GetFactory(i).GetValueChangedEvent().AddListener(*m_InputChangeCommand);
        }
        m_OutputRefreshCommand.store(outputRefreshCommand);
    }

    // Activity is raised before the wait for the lock and again after its release in
    // UnlockProcessing, so both ends of a locked stretch are signalled.
    PELLAM_BLOCK_PATH void CAudioPluginInternalsBase::LockProcessing()
    {
        Raise(m_ProcessingActivity);
        WakeHousekeeping();
        m_ProcessingLock.Lock();
        m_ProcessingLock.m_Value = true;
    }

    PELLAM_BLOCK_PATH void CAudioPluginInternalsBase::UnlockProcessing()
    {
        m_ProcessingLock.Unlock();
        Raise(m_ProcessingActivity);
    }

    // Order matters throughout: defaults are loaded before the core is initialised, channel counts
    // are read from the initialised core, custom properties are prepared with those counts, and
    // only then are the inputs collected and handed over. Latency and outputs are read last,
    // because the inputs may affect them. The processing lock is held for the whole method.
    void CAudioPluginInternalsBase::SetupProcessing(double sampleRate, const DSP::CProcessingSettings& settings)
    {
        namespace Detail = InternalsProcessingDetail;
        // The core's and the bypass manager's Init may throw (std::bad_alloc): the lock goes with the scope.
        const CProcessingScope processing(*this);
        m_SampleRate.SetValue(sampleRate);
        const int maxBlockSize = std::max(settings.maxBlockSize, 0);
        m_MaxBlockSize.SetValue(maxBlockSize);
        // Release hold and feedback: the controller unit keeps both.
        m_MIDIControl.SetupProcessing(sampleRate, maxBlockSize);
        // Sizes only: the snapshots keep the values the core holds, entries that did not change included.
        if (m_Core != nullptr)
            m_Variations.SetupCounts(*m_Core, settings.maxVariationsCount);
        // Forgetting the collected values makes the first collection afterwards copy every
        // parameter, changed or not.
        std::fill(m_CollectedParams.begin(), m_CollectedParams.end(), std::numeric_limits<double>::quiet_NaN());
        m_CompareParams = true;
        m_CompareInputObjects = true;
        // Without this, an unchanged count from the core would make the UpdateOutputObjects call
        // below skip its copy.
        m_OutputObjectsChangesValid.store(false);
        m_OutputDataSync.SetSampleRate(sampleRate);
        // Loaded at this point, the default values are part of the collection further down and
        // reach the core with it.
        if (settings.applyDefaults)
            LoadDefaultPreset();

        if (m_Core != nullptr)
        {
            DSP::CProcessingSettings coreSettings = settings;
            // The defaults were dealt with above, so the core's copy of the settings does not ask
            // for them again.
            coreSettings.applyDefaults = false;
            {
                const CDSPScope dsp(*this);
                m_Core->Init(sampleRate, coreSettings);
            }
            // A core's own refresh timer is part of it: asked once per set-up, not at every block.
            m_CoreOutputDataSync = m_Core->GetOutputDataSync();
            const DSP::IIOConfiguration& configuration = m_Core->GetCurrentIOConfiguration();
            // A count of -1 in the settings means that the core's current configuration decides.
            m_InputsCount.SetValue(settings.inputsCount == -1 ? configuration.GetInputsInfo().GetCount()
                                                              : settings.inputsCount);
            m_OutputsCount.SetValue(settings.outputsCount == -1 ? configuration.GetOutputsInfo().GetCount()
                                                                : settings.outputsCount);
            m_InputBusesCount.SetValue(DSP::ProcessInfoUtils::GetInputBusesCount(configuration));
            m_OutputBusesCount.SetValue(DSP::ProcessInfoUtils::GetOutputBusesCount(configuration));
        }

        // The limit is given per second but applied per sample, hence the division: 48 per second
        // at 48000 Hz becomes 0.001 per sample. A rate of zero would make it meaningless, so the
        // old limits then stay.
        if (sampleRate > 0.0 && m_Core != nullptr)
        {
            const CParamsInfo& infos = m_Core->GetParamsInfo();
            const int count = std::min(infos.GetCount(), m_MaxSlopes.GetCount());
            for (int i = 0; i < count; ++i)
                m_MaxSlopes.SetValue(i, Detail::MaxSlopePerSecond(infos.GetItem(i)) / sampleRate);
        }
        // Listing the limited parameters here spares CollectBlockVariations a pass over all of
        // them; a slope of 0 means no limit.
        m_SlopeLimitedParams.clear();
        for (int i = 0; i < m_MaxSlopes.GetCount(); ++i)
            if (m_MaxSlopes.GetValue(i) != 0.0)
                m_SlopeLimitedParams.push_back(i);

        m_BypassManager.Init(m_Core, sampleRate, settings.maxBlockSize);
        m_BypassManager.SetFadeTime(Detail::kBypassFadeMs);
        // Clearing this makes the collection below return the variations with all flags set, even
        // if no value changed.
        m_InputPropertiesPushed = false;
        // The next block with samples then counts as the first and starts at its target values
        // without a ramp.
        m_BlockSeen = false;

        // Has to come before the collection, so that the core receives the prepared copies and not
        // the values they replace.
        PrepareCustomPropertiesForSetup(sampleRate);
        if (const DSP::CFilterPropertiesVariations* changes = CollectInputChanges())
        {
            m_InputPropertiesPushed = true;
            if (m_Core != nullptr)
            {
                const CDSPScope dsp(*this);
                m_Core->SetInputProperties(changes->GetEndProperties());
            }
        }
        m_Variations.EndBlock(true);
        // The core's latency is compared only after it has its input values, since these can
        // change it.
        MatchBypassLatency();
        if (m_Core != nullptr)
        {
            const CDSPScope dsp(*this);
            m_Core->UpdateOutputs();
        }
        // Set-up waits for the output-objects lock, so the first outputs are not left out because
        // a reader holds it.
        UpdateOutputObjects(true);
        m_MIDIControl.ResetFeedbackValues();
        // Set last: until then ApplyLoadedState returns early and leaves loaded values to the
        // collection made by the set-up.
        m_SetupDone.store(true);
    }

    // Works on a copy of each property, so the value currently in use is not altered while it is
    // being prepared. A property with neither interface keeps its value, and the copy is freed.
    void CAudioPluginInternalsBase::PrepareCustomPropertiesForSetup(double sampleRate)
    {
        if (m_InputCustomProperties.GetCount() == 0)
            return;
        CAudioProcessingState state;
        GetProcessingState(state);
        Core::CAutoLock lock(m_InputObjectsLock);
        for (int i = 0; i < m_InputCustomProperties.GetCount(); ++i)
        {
            CMTRefCountCustomPropertyFactory& entry = m_InputCustomProperties.GetFactory(i);
            std::unique_ptr<DataModel::Objects::IDynamicPropertyValue> copy(entry.CreateValue());
            if (copy == nullptr)
                continue;
            bool prepared = false;
            if (DSP::ISampleRate* rate = Runtime::GetInterfaceOf<DSP::ISampleRate>(*copy))
            {
                // A property already at this rate is not counted as prepared on that account,
                // which avoids a needless replacement.
                if (rate->GetSampleRate() != sampleRate)
                {
                    rate->SetSampleRate(sampleRate);
                    prepared = true;
                }
            }
            if (DSP::IAudioInit* init = Runtime::GetInterfaceOf<DSP::IAudioInit>(*copy))
            {
                init->Init(state);
                prepared = true;
            }
            // The prepared copy replaces the value even when it compares equal: the core must receive it.
            if (prepared)
                entry.AdoptValue(*copy.release(), true);
        }
    }

    // Returns null if nothing has to be passed on. Changes are written into the end properties and
    // flagged there; the start properties are left to the callers. Parameters and objects are each
    // guarded by a counter, so an idle block costs little more than two readings.
    PELLAM_BLOCK_PATH DSP::CFilterPropertiesVariations* CAudioPluginInternalsBase::CollectInputChanges()
    {
        namespace Detail = InternalsProcessingDetail;
        DSP::CFilterProperties& end = m_Variations.GetEndProperties();
        bool changed = false;
        // Read before the values: a change counted after this reading is compared by the next collection.
        const std::uint64_t changesCount = m_ParamChanges != nullptr ? m_ParamChanges->Read() : 0;
        // Without a counter there is no cheap sign of change, so the values are compared at every
        // collection.
        if (m_InputParams != nullptr &&
            (m_ParamChanges == nullptr || m_CompareParams || changesCount != m_ParamChangesSeen))
        {
            m_ParamChangesSeen = changesCount;
            m_CompareParams = false;
            Containers::IValueVector<double>& values = end.GetParamsValues();
            Containers::IVector<Core::IDirty>& flags = end.GetDirtyFlags(DSP::kParams);
            // Public parameter 0 is "Bypass", which the bypass manager handles: core parameter i is i + 1. The end
            // values change only here between set-ups, so the values taken last stand for them.
            const int count =
                std::min({values.GetCount(), flags.GetCount(), static_cast<int>(m_ParamSources.size()) - 1});
            for (int i = 0; i < count; ++i)
            {
                const double value = m_ParamSources[static_cast<std::size_t>(i) + 1]->GetValue();
                double& collected = m_CollectedParams[static_cast<std::size_t>(i)];
                // This is false for the NaN stored by a set-up or a new connection, so such a
                // parameter counts as changed.
                if (value == collected)
                    continue;
                collected = value;
                values.SetValue(i, value);
                flags.GetItem(i).SetDirty();
                changed = true;
            }
        }
        // Read before the values, as the parameters' count.
        const std::uint64_t objectChanges = m_InputObjectChanges.Read();
        if (HasInputObjects() && (m_CompareInputObjects || objectChanges != m_InputObjectChangesSeen))
        {
            m_InputObjectChangesSeen = objectChanges;
            m_CompareInputObjects = false;
            Core::CAutoLock lock(m_InputObjectsLock);
            // The call stands to the left of the "or" in these four statements: with changed
            // first, a change found earlier would short-circuit it and leave the new values
            // untaken.
            changed =
                Detail::TakeNewValues(m_InputStrings, end.GetStrings(), end.GetDirtyFlags(DSP::kStrings)) || changed;
            changed = Detail::TakeNewValues(m_InputCurves, end.GetCurves(), end.GetDirtyFlags(DSP::kCurves)) || changed;
            changed =
                Detail::TakeNewValues(m_InputSurfaces, end.GetSurfaces(), end.GetDirtyFlags(DSP::kSurfaces)) || changed;
            changed = Detail::TakeNewValues(m_InputCustomProperties, end.GetCustomProperties(),
                                            end.GetDirtyFlags(DSP::kCustomProperties)) ||
                      changed;
        }
        if (!m_InputPropertiesPushed)
        {
            // The first collection after a set-up hands the core every value.
            end.SetAllDirty();
            return &m_Variations;
        }
        // A null result tells the callers to leave the core's input values as they are.
        return changed ? &m_Variations : nullptr;
    }

    // Ramps run from the previous block's values to the new ones and keep to the slope limits.
    // m_InputPropertiesPushed is not set here; while it is false, each collection returns every
    // value.
    DSP::CFilterPropertiesVariations* CAudioPluginInternalsBase::CollectBlockVariations(int samplesCount)
    {
        DSP::CFilterPropertiesVariations* variations = CollectInputChanges();
        if (variations != nullptr)
        {
            if (m_BlockSeen)
            {
                m_Variations.GetStartProperties().ClearDirtyFlags();
                m_Variations.ComputeVariations(samplesCount, &m_MaxSlopes);
                const Containers::IConstValueVector<double>& end = m_Variations.GetEndProperties().GetParamsValues();
                // Limited parameters are recorded at the value actually reached. With a limit of
                // 0.001 per sample, 100 samples take a parameter from 0 towards 1 only to 0.1;
                // storing 0.1 makes the next collection see the difference from 1 and go on.
                for (const int i : m_SlopeLimitedParams)
                    if (i < end.GetCount() && static_cast<std::size_t>(i) < m_CollectedParams.size())
                        m_CollectedParams[static_cast<std::size_t>(i)] = end.GetValue(i);
                // A value stopped short of its parameter goes on towards it in the next blocks.
                if (!m_SlopeLimitedParams.empty())
                    m_CompareParams = true;
            }
            else
            {
                // Start and end both hold the new values: the first block after a set-up starts at its targets.
                m_Variations.EndBlock(false);
            }
        }
        // Written once: blocks after the first may run without the processing lock while a loaded state reads it.
        if (samplesCount > 0 && !m_BlockSeen)
            m_BlockSeen = true;
        return variations;
    }

    // Hands the core the end values directly, with no ramp, so it suits moments when no audio has
    // been processed since the set-up. ApplyLoadedState makes sure of that before calling it.
    void CAudioPluginInternalsBase::ApplyInputChanges()
    {
        if (const DSP::CFilterPropertiesVariations* changes = CollectInputChanges())
        {
            // From here on, collections report differences only, as the core has received the full
            // set.
            m_InputPropertiesPushed = true;
            if (m_Core != nullptr)
            {
                const CDSPScope dsp(*this);
                m_Core->SetInputProperties(changes->GetEndProperties());
            }
        }
        // Runs even if nothing was collected, so the variations are closed in both cases.
        m_Variations.EndBlock(true);
    }

    // Initialises the bypass manager again only if the core reports another latency, since its
    // delay must match the core's for the two signals to line up. The fade time is set again after
    // Init, as in SetupProcessing.
    void CAudioPluginInternalsBase::MatchBypassLatency()
    {
        if (m_Core == nullptr || m_Core->GetLatency() == m_BypassManager.GetLatency())
            return;
        m_BypassManager.Init(m_Core, m_SampleRate.GetValue(), static_cast<int>(m_MaxBlockSize.GetValue()));
        m_BypassManager.SetFadeTime(InternalsProcessingDetail::kBypassFadeMs);
    }

    // Applies a loaded state at once if processing has not yet started. Before the set-up is done,
    // while the processing lock is taken or after the first block, it leaves the values for a
    // later collection.
    void CAudioPluginInternalsBase::ApplyLoadedState()
    {
        WakeHousekeeping();
        if (!m_SetupDone.load())
            return;
        // Only tried, so that loading a state does not wait for a block or a set-up in progress.
        const System::CAutoTryLock processing(m_ProcessingLock);
        if (!processing.IsLocked() || m_BlockSeen)
            return;
        ApplyInputChanges();
        MatchBypassLatency();
    }

    // Returns false only if wait is false and the output-objects lock is taken; the caller can
    // then try again. The private parameters have been updated even in that case. True also covers
    // having no core, no output objects or no change.
    bool CAudioPluginInternalsBase::UpdateOutputObjects(bool wait)
    {
        namespace Detail = InternalsProcessingDetail;
        if (m_Core == nullptr)
            return true;
        const Containers::IConstValueVector<double>& privateValues = m_Core->GetPrivateOutputParamsValues();
        const int privateCount = std::min(privateValues.GetCount(), m_PrivateOutputParams.GetCount());
        for (int i = 0; i < privateCount; ++i)
            m_PrivateOutputParams.m_Elements[i].SetValue(privateValues.GetValue(i));

        if (!HasOutputObjects())
            return true;
        // A core whose count stands where it stood at the last copy would leave every object and flag as it is.
        std::uint64_t changes = 0;
        if (m_OutputObjectsChanges != nullptr)
        {
            // The count is read before the copy. A change made during the copy raises the count
            // beyond the stored one, so the next call copies again instead of missing it.
            changes = m_OutputObjectsChanges->GetOutputObjectsChanges();
            // The acquire here pairs with the release below: whoever sees the valid flag also sees
            // the count stored before it, which is why the count itself can be relaxed.
            if (m_OutputObjectsChangesValid.load(std::memory_order_acquire) &&
                changes == m_OutputObjectsChangesSeen.load(std::memory_order_relaxed))
                return true;
        }

        bool* marks = m_OutputNotifyMarks.get();
        bool* stringMarks = marks;
        // One array serves the four kinds, laid end to end. With 2 strings, 3 curves and 1
        // surface, curves start at 2, surfaces at 5 and properties at 6. It must hold as many
        // marks as there are output objects in total.
        bool* curveMarks = stringMarks + m_OutputStrings.GetCount();
        bool* surfaceMarks = curveMarks + m_OutputCurves.GetCount();
        bool* propertyMarks = surfaceMarks + m_OutputSurfaces.GetCount();
        {
            const System::CAutoTryLock outputObjects(m_OutputObjectsLock, wait);
            if (!outputObjects.IsLocked())
                return false;
            {
                const CDSPScope dsp(*this);
                // The core refreshes its objects and dirty flags first; the four calls below
                // consume those flags.
                m_Core->UpdateOutputObjects();
            }
            Detail::TakeChangedOutputs(m_OutputStrings, m_Core->GetOutputStrings(),
                                       m_Core->GetOutputStringsDirtyFlags(), stringMarks);
            Detail::TakeChangedOutputs(m_OutputCurves, m_Core->GetOutputCurves(), m_Core->GetOutputCurvesDirtyFlags(),
                                       curveMarks);
            Detail::TakeChangedOutputs(m_OutputSurfaces, m_Core->GetOutputSurfaces(),
                                       m_Core->GetOutputSurfacesDirtyFlags(), surfaceMarks);
            Detail::TakeChangedOutputs(m_OutputCustomProperties, m_Core->GetOutputCustomProperties(),
                                       m_Core->GetOutputCustomPropertiesDirtyFlags(), propertyMarks);
            if (m_OutputObjectsChanges != nullptr)
            {
                // Stored only after the objects were taken, so a failed attempt at the lock does
                // not pass for a finished copy.
                m_OutputObjectsChangesSeen.store(changes, std::memory_order_relaxed);
                m_OutputObjectsChangesValid.store(true, std::memory_order_release);
            }
        }

        // Listeners run without the lock, so that they may copy the values out at once.
        Detail::NotifyMarked(m_OutputStrings, stringMarks);
        Detail::NotifyMarked(m_OutputCurves, curveMarks);
        Detail::NotifyMarked(m_OutputSurfaces, surfaceMarks);
        Detail::NotifyMarked(m_OutputCustomProperties, propertyMarks);
        return true;
    }

    // Takes the processing lock first and the DSP scope inside it, the same order as in
    // SetupProcessing.
    void CAudioPluginInternalsBase::UninitDSP()
    {
        const CProcessingScope processing(*this);
        if (m_Core != nullptr)
        {
            const CDSPScope dsp(*this);
            m_Core->Uninit();
        }
    }

    // During a set-up this is called after the rate, block size and channel counts are stored, so
    // custom properties are prepared with the new values.
    void CAudioPluginInternalsBase::GetProcessingState(CAudioProcessingState& state) const
    {
        namespace Detail = InternalsProcessingDetail;
        state.sampleRate = m_SampleRate.GetValue();
        // The block size is kept as a double and rounded back to an integer; SetupProcessing
        // stores no negative size, as ToInt requires.
        state.maxBlockSize = Detail::ToInt(m_MaxBlockSize.GetValue());
        state.inputsCount = m_InputsCount.GetValue();
        state.outputsCount = m_OutputsCount.GetValue();
        state.inputBusesCount = m_InputBusesCount.GetValue();
        state.outputBusesCount = m_OutputBusesCount.GetValue();
    }

    // Writes both counts or neither: if one pointer is null, the other target stays untouched.
    // Without a core it reports stereo in and out.
    void CAudioPluginInternalsBase::GetMainIOChannelCounts(int* inputs, int* outputs) const
    {
        if (inputs == nullptr || outputs == nullptr)
            return;
        if (m_Core == nullptr)
        {
            *inputs = 2;
            *outputs = 2;
            return;
        }
        // Qualified because the member of the same name would otherwise hide the free function.
        Plugin::GetMainIOChannelCounts(m_Core->GetProcessInfo(), inputs, outputs);
    }

    // The plug-in's own information comes before the core's. The fallback is a static object, so
    // the returned reference stays valid when there is neither.
    const DSP::IConstFilterProductInfo& CAudioPluginInternalsBase::GetProductInfo() const
    {
        if (m_ProductInfo != nullptr)
            return *m_ProductInfo;
        if (m_Core != nullptr)
            return m_Core->GetProductInfo();
        static const DSP::CFilterProductInfo empty("", "", "", "", "", 13, "");
        return empty;
    }
} // namespace Pellam::Audio::Plugin
