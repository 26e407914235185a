/*
 * Plays an audio file in a loop and blends it, scaled by a trim gain, into the signal passing
 * through. SetInputProperties takes the parameters at once but hands a changed file to a
 * background task, where PrepareAudioData converts its rate if needed and fills a set of pending
 * fields. TakeNewData swaps these in at the start of a block, so ProcessFrame reads plain sample
 * pointers and does no file work. The lock m_worker.m_outputLock guards the hand-over, and what
 * the swap replaces is queued for the task to free. OnInit has to run before a file is heard,
 * since it creates the task.
 */
#include "Pellam/Audio/DSP/Filters/CAudioPlayer.h"

#include "Pellam/Audio/DSP/AudioFiles.h"
#include "Pellam/Audio/DSP/CAudioData.h"
#include "Pellam/Audio/DSP/CAudioFilePropertyLoader.h"
#include "Pellam/Audio/DSP/CFilterProductInfo.h"
#include "Pellam/Audio/DSP/Filters/BuiltInModuleInfo.h"
#include "Pellam/Audio/DSP/IAudioData.h"
#include "Pellam/Audio/DSP/IConstFilterPropertiesVariations.h"
#include "Pellam/Core/CAutoLock.h"
#include "Pellam/DataModel/CMTSharedMetadata.h"
#include "Pellam/DataModel/CParamValueToText.h"
#include "Pellam/DataModel/IDynamicPropertyValue.h"
#include "Pellam/DataModel/StandardMetadata.h"
#include "Pellam/Math/FunctionsLibrary.h"
#include "Pellam/System/IPoolWorkerTask.h"

#include <algorithm>
#include <memory>
#include <new>
#include <utility>

namespace Pellam::Audio::DSP::Filters
{
    namespace AudioPlayerModule
    {
        using DataModel::Objects::CCurveInfo;
        using DataModel::Objects::CCustomPropertyInfo;
        using DataModel::Objects::CParamInfo;
        using DataModel::Objects::CParamValueToText;

        // Room in the deferred list: what the audio thread gives up between two runs of the task (a copy and a
        // reference per hand-over, the previous value per new file).
        constexpr int kDeferredReleases = 64;

        // What a silent channel reads at every position.
        constexpr float kSilentSample = 0.0f;

        // The released converter has no owner left here, so freeing it is up to the CParamInfo
        // that receives the pointer.
        CParamInfo Param(int type, const char* name, const char* unit, double min, double max, double defaultValue,
                         const char* format)
        {
            return CParamInfo(type, min, max, defaultValue, name, unit, "",
                              std::make_unique<CParamValueToText>(format, false, "{value}").release());
        }

        // The order of the entries has to match the indices kTrim, kMix and kPlayFrom, by which
        // SetInputProperties and SetParamsVariation read the values. Ranges are in the units shown
        // to the user; the conversion to gains and fractions happens there.
        const CModuleParamsTable& GetParamsTable()
        {
            // A function-local static is built once, on first use and thread-safely, so instances
            // share one table.
            static const CModuleParamsTable table = [] {
                const CParamInfo infos[CAudioPlayer::kParamsCount] = {
                    Param(kRealParam, "Trim", "dB", -20.0, 20.0, 0.0, "%+.1f"),
                    Param(kRealParam, "Mix", "%", 0.0, 100.0, 100.0, "%.0f"),
                    Param(kRealParam, "Play From", "%", 0.0, 100.0, 0.0, "%.0f"),
                    Param(kIntegerParam, "Play Changed", nullptr, 0.0, 999.0, 0.0, "%.0f")};
                return CModuleParamsTable(infos, CAudioPlayer::kParamsCount);
            }();
            return table;
        }

        // One curve, the waveform: time runs from 0 to 1 over its width and values from -1 to 1.
        const CModuleCurvesTable& GetCurvesTable()
        {
            static const CModuleCurvesTable table = [] {
                const CParamInfo time(kRealParam, 0.0, 1.0, 0.0, "time", nullptr, "");
                const CParamInfo value(kRealParam, -1.0, 1.0, 0.0, "value", nullptr, "");
                const CCurveInfo curve("Waveform", "", time, value, nullptr);
                return CModuleCurvesTable(&curve, 1);
            }();
            return table;
        }

        const CCustomPropertyInfo& GetAudioInfo()
        {
            static const CCustomPropertyInfo info = [] {
                DataModel::Objects::CMTSharedMetadata metadata;
                DataModel::AddIsReferenceMetadata(metadata);
                // The file keeps its own rate: the module converts it.
                AddAudioFileLoaderFactories(metadata, false);
                return CCustomPropertyInfo(nullptr, nullptr, &metadata);
            }();
            return info;
        }

        // Callback for DeferRelease. The pointer must have gone in as an ICustomPropertyItem*,
        // because a cast back from void* adjusts nothing for a different base or derived type.
        void ReleaseItem(void* item)
        {
            static_cast<ICustomPropertyItem*>(item)->Release();
        }

        // Counterpart of ReleaseItem for resampled copies, which are owned outright and not
        // reference counted.
        void ReleaseData(void* data)
        {
            delete static_cast<CAudioData*>(data);
        }

        // True means that value 0 exists as well as being flagged, so callers may read
        // GetCustomProperties().GetValue(0) without a check of their own. The count tests come
        // before the accesses they protect.
        bool IsAudioPropertyDirty(const IConstFilterProperties& values)
        {
            const Containers::IConstVector<Core::IDirty>& flags = values.GetDirtyFlags(kCustomProperties);
            return flags.GetCount() > 0 && flags.GetItem(0).IsDirty() && values.GetCustomProperties().GetCount() > 0;
        }
    } // namespace AudioPlayerModule

    // Creates no task and loads nothing; until OnInit has run and a file has arrived, the channels
    // read silence. A negative channel count becomes 0 for the frame processor.
    CAudioPlayer::CAudioPlayer(int channelsCount)
        : m_processInfo(ProcessInfoUtils::MakeSymmetricProcessInfo(channelsCount)), m_position(0), m_length(0),
          m_copy(nullptr), m_reference(nullptr), m_pendingPosition(0), m_pendingLength(0), m_pendingCopy(nullptr),
          m_pendingReference(nullptr), m_newData(false), m_preparedRate(0.0),
          m_workerCommand(this, &CAudioPlayer::PrepareAudioData), m_waveformSource(nullptr), m_waveformChanged(false),
          m_frameProcessor({std::max(channelsCount, 0), std::max(channelsCount, 0), 0}), m_outputCurves(1),
          m_dirtyFlags(1)
    {
        SetInputParamsInfo(AudioPlayerModule::GetParamsTable());
        m_customPropertiesInfo.m_Elements.SetCount(1, true);
        m_customPropertiesInfo.m_Elements[0] = AudioPlayerModule::GetAudioInfo();
        SetOutputCurvesInfo(AudioPlayerModule::GetCurvesTable());
        // Last, because it sizes the tables from the output count of m_frameProcessor.
        Setup();
    }

    // The copy takes the settings of the source but none of its samples, references or pending
    // data, so the two never free the same object. Its worker command is bound to the new object,
    // and its tables start silent.
    CAudioPlayer::CAudioPlayer(const CAudioPlayer& source)
        : IFilter(source), CBaseCoreDSPFilter(source), m_processInfo(source.m_processInfo), m_position(0), m_length(0),
          m_copy(nullptr), m_reference(nullptr), m_pendingPosition(0), m_pendingLength(0), m_pendingCopy(nullptr),
          m_pendingReference(nullptr), m_newData(false), m_preparedRate(0.0),
          m_workerCommand(this, &CAudioPlayer::PrepareAudioData), m_waveformSource(nullptr), m_waveformChanged(false),
          m_frameProcessor(source.m_frameProcessor), m_outputCurves(1), m_dirtyFlags(1)
    {
        Setup();
        // Carries over an unread curve change, so a reader of the copy still sees the flag.
        if (source.m_dirtyFlags.m_Elements[0].IsDirty())
            m_dirtyFlags.GetItem(0).SetDirty();
    }

    CAudioPlayer::~CAudioPlayer()
    {
        // The task goes first: PrepareAudioData writes the fields that are freed below. The
        // deferred list is emptied last, for whatever is still queued in it.
        m_worker.ReleaseWorkerTask();
        if (m_waveformSource != nullptr)
            std::exchange(m_waveformSource, nullptr)->Release();
        DropData();
        m_worker.ReleaseDeferred();
    }

    // Shared by both constructors. Each instance enters its own m_curve in its own list, as the
    // copy constructor does not take over the list of the source.
    void CAudioPlayer::Setup()
    {
        m_outputCurves.SetValue(0, m_curve);
        const int outputs = m_frameProcessor.GetOutputsCount();
        m_table.assign(static_cast<std::size_t>(outputs), Silent());
        m_pendingTable.assign(static_cast<std::size_t>(outputs), Silent());
    }

    // With a stride of 0 each position lands on the same zero sample, so ProcessFrame needs no
    // test for missing channels or a missing file.
    CAudioPlayer::CChannelSource CAudioPlayer::Silent()
    {
        return {&AudioPlayerModule::kSilentSample, 0};
    }

    // Takes no lock, so neither the task nor the audio thread may be running. The tables still
    // point into the freed samples afterwards and must be reset before the next frame, as OnInit
    // does. Each pointer is left null, which makes a second call harmless.
    void CAudioPlayer::DropData()
    {
        delete std::exchange(m_copy, nullptr);
        delete std::exchange(m_pendingCopy, nullptr);
        if (m_reference != nullptr)
            std::exchange(m_reference, nullptr)->Release();
        if (m_pendingReference != nullptr)
            std::exchange(m_pendingReference, nullptr)->Release();
    }

    IFilter* CAudioPlayer::Clone() const
    {
        return new CAudioPlayer(*this);
    }

    const IConstFilterProductInfo& CAudioPlayer::GetProductInfo() const
    {
        static const CFilterProductInfo info(kBuiltInMaker, "Audio Player", "1.0", kBuiltInCopyright, "",
                                             kBuiltInNumber, "");
        return info;
    }

    // Called for new values and again by CoreProcess at the end of a block with variations. A list
    // that is too short leaves the parameters as they were, and the file part runs only when the
    // audio property is flagged.
    void CAudioPlayer::SetInputProperties(const IConstFilterProperties& values)
    {
        const Containers::IConstValueVector<double>& params = values.GetParamsValues();
        if (params.GetCount() >= kParamsCount)
        {
            // Trim is kept as a linear factor and percentages as fractions, so a Mix of 25 becomes
            // 0.25 and ProcessFrame just multiplies.
            m_params.trimGain = Math::FunctionsLibrary::FromdB(params.GetValue(kTrim));
            m_params.mix = params.GetValue(kMix) * 0.01;
            m_params.playFrom = params.GetValue(kPlayFrom) * 0.01;
        }
        if (!AudioPlayerModule::IsAudioPropertyDirty(values))
            return;

        ICustomPropertyItem* source = &values.GetCustomProperties().GetValue(0);
        // This reference belongs to m_waveformSource. It is taken before the old value is given
        // up, so setting the same item again cannot drop its last reference.
        source->AddRef();
        {
            // The previous value may hold the last reference to a file: it goes to the task, never dies here.
            Core::CAutoLock lock(m_worker.m_outputLock);
            ICustomPropertyItem* previous = std::exchange(m_waveformSource, source);
            if (previous != nullptr)
                m_worker.DeferRelease(previous, &AudioPlayerModule::ReleaseItem);
            m_waveformChanged = true;
        }
        // No task before the first Init: the values wait for it.
        if (m_worker.SetPendingProperties(values) && m_worker.m_task != nullptr)
            m_worker.m_task->Trigger();
    }

    const IProcessInfo& CAudioPlayer::GetProcessInfo() const
    {
        return m_processInfo;
    }

    void CAudioPlayer::UpdateOutputs() {}

    // Brings the waveform curve up to date with the latest file; several changes between two calls
    // result in one update. Without a change it returns early and leaves the dirty flag alone.
    void CAudioPlayer::UpdateOutputObjects()
    {
        ICustomPropertyItem* source = nullptr;
        {
            Core::CAutoLock lock(m_worker.m_outputLock);
            if (!m_waveformChanged)
                return;
            m_waveformChanged = false;
            source = m_waveformSource;
            // Kept alive while the curve takes it, whatever the audio thread does meanwhile.
            if (source != nullptr)
                source->AddRef();
        }
        m_dirtyFlags.GetItem(0).SetDirty();
        // Done outside the lock, so a SetInputProperties call on the audio thread does not wait
        // while the curve takes the data. A null source is passed on as it is.
        m_curve.SetAudioData(source);
        if (source != nullptr)
            source->Release();
    }

    const Containers::IConstValueVector<const Math::IFunction&>& CAudioPlayer::GetOutputCurves() const
    {
        return m_outputCurves;
    }

    Containers::IVector<Core::IDirty>& CAudioPlayer::GetOutputCurvesDirtyFlags()
    {
        return m_dirtyFlags;
    }

    // Stores the increments that AdvanceVariation applies; levels other than 1 are ignored.
    void CAudioPlayer::SetParamsVariation(const Containers::IConstValueVector<double>& values, int level)
    {
        if (level != 1)
            return;
        // Without a readable increment the block keeps its start values.
        if (values.GetCount() < kParamsCount)
        {
            // The neutral step is 1 for the gain, which is multiplied, and 0 for the values that
            // are added to.
            m_steps.trimGain = 1.0;
            m_steps.mix = 0.0;
            m_steps.playFrom = 0.0;
            return;
        }
        // Adding decibels is multiplying gains, so an increment in dB turns into a factor and the
        // ramp stays even in dB.
        m_steps.trimGain = Math::FunctionsLibrary::FromdB(values.GetValue(kTrim));
        m_steps.mix = values.GetValue(kMix) * 0.01;
        m_steps.playFrom = values.GetValue(kPlayFrom) * 0.01;
    }

    void CAudioPlayer::AdvanceVariation(int level)
    {
        if (level != 0)
            return;
        m_params.trimGain *= m_steps.trimGain;
        m_params.mix += m_steps.mix;
        m_params.playFrom += m_steps.playFrom;
    }

    // Blends one frame in place: an input of 0.5, a sample of 0.2, a gain of 2 and a mix of 0.25
    // give 0.5 + (0.4 - 0.5) * 0.25 = 0.475. A silent channel still takes part, so at full mix it
    // mutes its input.
    void CAudioPlayer::ProcessFrame(double* frame)
    {
        const int outputs = static_cast<int>(m_table.size());
        const double gain = m_params.trimGain;
        const double mix = m_params.mix;
        for (int j = 0; j < outputs; ++j)
        {
            const CChannelSource& source = m_table[j];
            // The stride steps over the other channels of interleaved data: position 3 at stride 2
            // reads samples[6]. The product is formed in pointer width, so a long file does not
            // overflow an int.
            const double sample = source.samples[static_cast<std::ptrdiff_t>(m_position) * source.stride];
            frame[j] = frame[j] + (sample * gain - frame[j]) * mix;
        }
        // Moves once per frame, after the channels have read, so they stay aligned. A length of 3
        // gives positions 0, 1, 2, 0; with no data the position stays put.
        if (m_length > 0)
            m_position = m_position >= m_length - 1 ? 0 : m_position + 1;
    }

    void CAudioPlayer::ProcessSilence(int) {}

    // The output comes from the file and not just from the input, so silence at the input must not
    // stop the processing.
    bool CAudioPlayer::ShouldProcessWhileSilent()
    {
        return true;
    }

    // Starts over for a new rate or channel layout: data prepared for the old rate is dropped.
    void CAudioPlayer::OnInit(const CProcessingSettings&)
    {
        // Must come first, since a running PrepareAudioData reads m_preparedRate and the size of
        // m_pendingTable, both of which change below.
        m_worker.ReleaseWorkerTask();
        m_preparedRate = m_sampleRate;
        m_frameProcessor.SetChannelsCount(m_inputsCount, m_outputsCount);
        // The task is gone and the audio thread stopped: nobody else reaches the data now.
        DropData();
        const std::size_t outputs = static_cast<std::size_t>(m_frameProcessor.GetOutputsCount());
        m_table.assign(outputs, Silent());
        m_pendingTable.assign(outputs, Silent());
        m_position = 0;
        m_length = 0;
        m_pendingPosition = 0;
        m_pendingLength = 0;
        m_newData = false;
        m_worker.ReleaseDeferred();
        m_worker.ReserveDeferred(AudioPlayerModule::kDeferredReleases);
        m_worker.InitProperties(*this);
        // Last, so the task finds the rate, the tables and the empty pending fields in place
        // whenever it first runs.
        m_worker.CreateWorkerTask(&m_workerCommand);
    }

    void CAudioPlayer::OnReset() {}

    // Runs at the start of each block and returns at once when nothing is waiting. Table,
    // position, length and owners change together under the lock, so a block never mixes two
    // files.
    void CAudioPlayer::TakeNewData()
    {
        bool released = false;
        {
            Core::CAutoLock lock(m_worker.m_outputLock);
            if (!m_newData)
                return;
            // What kept the old samples alive dies on the task, not here.
            if (m_reference != nullptr)
            {
                m_worker.DeferRelease(m_reference, &AudioPlayerModule::ReleaseItem);
                released = true;
            }
            if (m_copy != nullptr)
            {
                m_worker.DeferRelease(m_copy, &AudioPlayerModule::ReleaseData);
                released = true;
            }
            const std::size_t count = std::min(m_table.size(), m_pendingTable.size());
            // Copies into storage that already exists, so the audio thread allocates nothing here.
            std::copy_n(m_pendingTable.begin(), count, m_table.begin());
            m_position = m_pendingPosition;
            m_length = m_pendingLength;
            // Ownership moves along with the pointers. Leaving the pending ones null keeps a later
            // hand-over or DropData from freeing the same data twice.
            m_copy = std::exchange(m_pendingCopy, nullptr);
            m_reference = std::exchange(m_pendingReference, nullptr);
            m_newData = false;
        }
        // Wakes the task just to free what was queued, since no new file may come to do so.
        // Triggered after the lock is released.
        if (released && m_worker.m_task != nullptr)
            m_worker.m_task->Trigger();
    }

    void CAudioPlayer::CoreProcess(const CProcessContext& context)
    {
        // Before the frames, so the whole block plays from one table.
        TakeNewData();
        if (!m_frameProcessor.Prepare(*this, context))
            return;
        m_frameProcessor.Process(*this, *this, context);
        // Puts the parameters exactly on their end values, removing the rounding error the
        // repeated steps have gathered, and passes on a file change that came with the variations.
        if (context.variations != nullptr)
            SetInputProperties(context.variations->GetEndProperties());
    }

    // Body of the task. The slow work goes into locals without the lock, and the result is
    // published in one step at the end. A run without a changed file just frees the deferred
    // items.
    void CAudioPlayer::PrepareAudioData()
    {
        m_worker.TakePendingProperties();
        const CFilterProperties& current = m_worker.m_currentProperties;
        if (AudioPlayerModule::IsAudioPropertyDirty(current))
        {
            const std::size_t outputs = m_pendingTable.size();
            // Starts silent, so an output that is not filled below needs no further handling.
            std::vector<CChannelSource> table(outputs, Silent());
            std::int64_t length = 0;
            std::unique_ptr<CAudioData> copy;
            ICustomPropertyItem* reference = nullptr;
            try
            {
                ICustomPropertyItem& item = current.GetCustomProperties().GetValue(0);
                const auto* data = static_cast<const IAudioData*>(
                    item.GetValue().GetInterface(Runtime::TTypeInfo<IAudioData>::s_TypeID));
                // Stays null when the property holds no audio. The silent table is then published
                // all the same, which is how clearing the file stops the old one.
                const IAudioData* source = nullptr;
                if (data != nullptr)
                {
                    const double rate = data->GetSampleRate();
                    if (rate < m_preparedRate || rate > m_preparedRate)
                    {
                        // Another rate needs a converted copy, which this module owns. At a
                        // matching rate the table points straight into the samples of the item,
                        // and the reference taken on it keeps them alive.
                        copy.reset(ResampleAudioData(*data, m_preparedRate, 1));
                        source = copy.get();
                    }
                    else
                    {
                        item.AddRef();
                        reference = &item;
                        source = data;
                    }
                }
                if (source != nullptr)
                {
                    const Containers::IConstVector<IAudioStream>& channels = source->GetChannels();
                    const int count = channels.GetCount();
                    length = std::max<std::int64_t>(source->GetSamplesCount(), 0);
                    for (std::size_t i = 0; i < outputs; ++i)
                    {
                        // A mono file feeds every output. Otherwise channels map one to one: a
                        // stereo file on four outputs fills 0 and 1 and leaves 2 and 3 silent.
                        const int channel = count == 1 ? 0 : static_cast<int>(i);
                        if (channel >= count)
                            break;
                        const IAudioStream& stream = channels.GetItem(channel);
                        // A channel without samples stays silent and does not shorten the common
                        // length.
                        if (stream.GetData() == nullptr)
                            continue;
                        table[i] = {stream.GetData(), stream.GetStride()};
                        // A channel shorter than the data is never read past its end.
                        length = std::min<std::int64_t>(length, stream.GetSamplesCount());
                    }
                }
            }
            catch (const std::bad_alloc&)
            {
                // Too large to prepare: the file is silent.
                std::fill(table.begin(), table.end(), Silent());
                // Undoes whatever was set before the allocation failed, including the length and
                // the reference, so no part of the file is published.
                length = 0;
                copy.reset();
                if (reference != nullptr)
                    std::exchange(reference, nullptr)->Release();
            }

            // Held to the end of this block, just for moving pointers and copying the table, so
            // the audio thread waits briefly at most.
            Core::CAutoLock lock(m_worker.m_outputLock);
            // A hand-over the audio thread has not taken is replaced.
            if (m_pendingReference != nullptr)
                m_worker.DeferRelease(m_pendingReference, &AudioPlayerModule::ReleaseItem);
            if (m_pendingCopy != nullptr)
                m_worker.DeferRelease(m_pendingCopy, &AudioPlayerModule::ReleaseData);
            std::copy(table.begin(), table.end(), m_pendingTable.begin());
            m_pendingCopy = copy.release();
            m_pendingReference = reference;
            m_pendingPosition = 0;
            m_pendingLength = length;
            // Set last under the same lock that TakeNewData takes before reading it.
            m_newData = true;
        }
        // Without this, a later run triggered merely to free old data would prepare the same file
        // again and restart it from position 0.
        m_worker.m_currentProperties.ClearDirtyFlags();
        // The lock has been released by now, so destroying large buffers here does not hold up the
        // audio thread.
        m_worker.ReleaseDeferred();
    }
} // namespace Pellam::Audio::DSP::Filters
