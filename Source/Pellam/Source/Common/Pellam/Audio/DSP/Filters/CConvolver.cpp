/*
 * Convolves each channel with an impulse that a worker job prepares away from the audio thread.
 * New property values go to m_worker and trigger PrepareImpulse, which builds one convolver per
 * channel and two display curves and leaves them in pending slots under m_worker.m_outputLock.
 * CoreProcess notices a publication by its count, makes it the active one of two convolver
 * generations and cross-fades from the other; UpdateOutputObjects collects the curves. Replaced
 * objects are queued with DeferRelease and deleted when the job next runs. OnInit sizes the
 * per-channel lists and creates the tasks, so it has to precede processing.
 */
#include "Pellam/Audio/DSP/Filters/CConvolver.h"

#include "Pellam/Audio/DSP/AudioStreamOperations.h"
#include "Pellam/Audio/DSP/CAudioData.h"
#include "Pellam/Audio/DSP/CAudioDataCurve.h"
#include "Pellam/Audio/DSP/CAudioFilePropertyLoader.h"
#include "Pellam/Audio/DSP/CFilterProductInfo.h"
#include "Pellam/Audio/DSP/Filters/BuiltInModuleInfo.h"
#include "Pellam/Audio/DSP/Filters/CBgFFTConvolver.h"
#include "Pellam/Audio/DSP/Filters/CImpulseSettings.h"
#include "Pellam/Audio/DSP/IAudioData.h"
#include "Pellam/Audio/DSP/IConstFilterPropertiesVariations.h"
#include "Pellam/Core/CAutoLock.h"
#include "Pellam/DataModel/CEnumToText.h"
#include "Pellam/DataModel/CLinearPositionMapper.h"
#include "Pellam/DataModel/CMTSharedMetadata.h"
#include "Pellam/DataModel/CParamValueToText.h"
#include "Pellam/DataModel/IDynamicPropertyValue.h"
#include "Pellam/DataModel/StandardMetadata.h"
#include "Pellam/Math/CConstantFunction.h"
#include "Pellam/Math/CFunctionMTRefCountProxy.h"
#include "Pellam/System/CWorkerThreadsPool.h"
#include "Pellam/System/IPoolWorkerTask.h"
#include "Pellam/System/IWaitablePoolWorkerTask.h"

#include <algorithm>
#include <memory>
#include <new>
#include <utility>

namespace Pellam::Audio::DSP::Filters
{
    namespace ConvolverModule
    {
        using DataModel::Objects::CCurveInfo;
        using DataModel::Objects::CCustomPropertyInfo;
        using DataModel::Objects::CEnumToText;
        using DataModel::Objects::CParamInfo;
        using DataModel::Objects::CParamValueToText;

        // Cross-fades last 40 ms: the position moves by 25 / rate per sample.
        constexpr float kFadeRate = 25.0f;
        constexpr int kDefaultBlockSize = 512;
        constexpr float kSilenceThreshold = 1e-10f;

        CParamInfo Real(const char* name, double min, double max, double defaultValue, const char* unit,
                        const char* format, DataModel::Objects::IParamPositionMapper* mapper = nullptr)
        {
            // The unique_ptr gives up the text converter at once, so nothing in this function
            // deletes it.
            return CParamInfo(kRealParam, min, max, defaultValue, name, unit, "",
                              std::make_unique<CParamValueToText>(format, false, "{value}").release(), mapper);
        }

        // Values run from 0 to max, one text for each: "No;Energy;Amplitude" with max 2 covers 0,
        // 1 and 2, and a default of 1 reads "Energy". A further text needs a higher max.
        CParamInfo List(int type, const char* name, double max, double defaultValue, const char* texts)
        {
            return CParamInfo(type, 0.0, max, defaultValue, name, nullptr, "",
                              std::make_unique<CEnumToText>(texts, 0).release());
        }

        const CModuleParamsTable& GetParamsTable()
        {
            // The lambda runs once, on the first call, and later calls return the same table. The
            // array takes its size from kParamsCount, so a row too many does not compile.
            static const CModuleParamsTable table = [] {
                const CParamInfo infos[CConvolver::kParamsCount] = {
                    Real("IR Mix", 0.0, 100.0, 100.0, "%", "%.0f"), Real("IR Shift", -2.0, 2.0, 0.0, "Oct", "%+.2f"),
                    List(kIntegerParam, "IR Normalize", 2.0, 1.0, "No;Energy;Amplitude"),
                    Real("IR Gain", -20.0, 20.0, 0.0, "dB", "%+.1f"),
                    List(kBooleanParam, "IR Reverse", 1.0, 0.0, "No;Yes"),
                    Real("IR Start", 0.0, 100.0, 0.0, "%", "%.1f"), Real("IR Length", 0.0, 100.0, 100.0, "%", "%.1f"),
                    Real("IR Fade In", 0.0, 100.0, 0.0, "%", "%.1f"),
                    Real("IR Fade In Speed", -100.0, 100.0, 0.0, "%", "%.0f"),
                    // Shown reversed: the control's lowest position reads 100 %.
                    Real("IR Fade Out", 0.0, 100.0, 0.0, "%", "%.0f",
                         std::make_unique<DataModel::Objects::CLinearPositionMapper>(kRealParam, 100.0, 0.0).release()),
                    Real("IR Fade Out Speed", -100.0, 100.0, 0.0, "%", "%.0f")};
                return CModuleParamsTable(infos, CConvolver::kParamsCount);
            }();
            return table;
        }

        // Shared placeholder for a missing waveform. The module deletes the curves it holds, so it
        // takes a Clone() of this static object and never the object itself.
        const Math::CConstantFunction& Zero()
        {
            static const Math::CConstantFunction function(0.0);
            return function;
        }

        const Math::CConstantFunction& One()
        {
            static const Math::CConstantFunction function(1.0);
            return function;
        }

        const CModuleCurvesTable& GetCurvesTable()
        {
            static const CModuleCurvesTable table = [] {
                const CParamInfo time(kRealParam, 0.0, 1.0, 0.0, "time", "", "");
                const CParamInfo level(kRealParam, -1.0, 1.0, 0.0, "value", "", "");
                const CParamInfo frequency(kRealParam, 20.0, 22000.0, 0.0, "frequency", "", "");
                const CParamInfo magnitude(kRealParam, 0.0, 1.0, 1.0, "value", "", "");
                // The defaults are the same constants SetInitialCurves starts from: a flat zero
                // waveform and a spectrum of 1 at every frequency.
                const CCurveInfo curves[CConvolver::kCurvesCount] = {
                    CCurveInfo("Waveform", "", time, level, &Zero()),
                    CCurveInfo("Spectrum", "", frequency, magnitude, &One())};
                return CModuleCurvesTable(curves, CConvolver::kCurvesCount);
            }();
            return table;
        }

        const CCustomPropertyInfo& GetImpulseInfo()
        {
            static const CCustomPropertyInfo info = [] {
                DataModel::Objects::CMTSharedMetadata metadata;
                DataModel::AddIsReferenceMetadata(metadata);
                // The file keeps its own rate: the job converts it.
                AddAudioFileLoaderFactories(metadata, false);
                // A preset replaces the impulse.
                DataModel::AddLockedMetadata(metadata, false);
                return CCustomPropertyInfo("", "", &metadata);
            }();
            return info;
        }

        // DeferRelease takes an untyped pointer with a matching delete function. The cast is right
        // only for a pointer that was queued as CPartitionedConvolver*, which is how the lists
        // hold background convolvers too.
        void ReleaseConvolver(void* convolver)
        {
            delete static_cast<Algorithm::CPartitionedConvolver*>(convolver);
        }

        void ReleaseFunction(void* function)
        {
            delete static_cast<Math::IFunction*>(function);
        }

        // Takes ownership of the function and returns a proxy the caller must delete. The function
        // stays in a unique_ptr until the proxy exists, so it is not leaked if that allocation
        // throws.
        Math::IFunction* Wrap(Math::IFunction* function)
        {
            std::unique_ptr<Math::IFunction> owned(function);
            auto proxy = std::make_unique<Math::CFunctionMTRefCountProxy>(owned.get());
            owned.release();
            return proxy.release();
        }

        // A ready convolver for one channel of the prepared impulse, or null when it cannot be built.
        Algorithm::CPartitionedConvolver* MakeConvolver(const IAudioStream& channel, int maxBlockSize, int& length)
        {
            // The length counts from the first sample, so only the quiet end of the impulse is
            // cut. It goes out to the caller even when the result is null.
            length = GetNonSilentLength(channel, kSilenceThreshold);
            const CConvolverLayout layout = ChooseConvolverLayout(length, maxBlockSize);
            std::unique_ptr<Algorithm::CPartitionedConvolver> convolver;
            if (layout.background)
            {
                auto background = std::make_unique<CBgFFTConvolver>();
                background->CreateTask();
                convolver = std::move(background);
            }
            else
                convolver = std::make_unique<Algorithm::CPartitionedConvolver>();
            // A failed Init returns null and the unique_ptr deletes the half-made convolver; the
            // caller treats the null as a channel without convolution.
            if (!convolver->Init(maxBlockSize, layout.tailBlockSize, channel.GetData(), length, channel.GetStride()))
                return nullptr;
            return convolver.release();
        }
    } // namespace ConvolverModule

    // A fade position of 1 means that no cross-fade is running. The convolver lists stay empty
    // until OnInit knows the channel count, sample rate and block size.
    CConvolver::CConvolver(int channelsCount)
        : m_workerCommand(this, &CConvolver::PrepareImpulse), m_storedSampleRate(0.0), m_maxBlockSize(0),
          m_published(0), m_newSpectrum(nullptr), m_newWaveform(nullptr),
          m_processInfo(ProcessInfoUtils::MakeSymmetricProcessInfo(channelsCount)), m_active(0), m_fadePosition(1.0f),
          m_fadeStep(0.0f), m_taken(0), m_hadSamples(false), m_dirtyFlags(kCurvesCount), m_curves{},
          m_outputCurves(kCurvesCount), m_publishedTail(0)
    {
        SetupDescriptors();
        SetInitialCurves();
    }

    // Convolvers, pending results and curves are not shared with the source. The copy starts from
    // the placeholder curves with a stored rate and block size of 0, so its first OnInit counts as
    // a change and it gets convolvers of its own from its own job.
    CConvolver::CConvolver(const CConvolver& source)
        : IFilter(source), CBaseCoreDSPFilter(source), m_workerCommand(this, &CConvolver::PrepareImpulse),
          m_storedSampleRate(0.0), m_maxBlockSize(0), m_published(0), m_newSpectrum(nullptr), m_newWaveform(nullptr),
          m_processInfo(source.m_processInfo), m_active(source.m_active), m_fadePosition(1.0f), m_fadeStep(0.0f),
          m_taken(0), m_hadSamples(false), m_dirtyFlags(kCurvesCount), m_curves{}, m_outputCurves(kCurvesCount),
          m_publishedTail(0)
    {
        SetInitialCurves();
        for (int i = 0; i < kCurvesCount; ++i)
            if (source.m_dirtyFlags.m_Elements[i].IsDirty())
                m_dirtyFlags.GetItem(i).SetDirty();
    }

    CConvolver::~CConvolver()
    {
        {
            // The worker task goes first, because the job writes the pending convolvers and curves
            // that are deleted below without a lock.
            Core::CAutoLock lock(m_taskLock);
            m_worker.ReleaseWorkerTask();
        }
        DeleteCommandTasks();
        DeleteConvolvers(m_pendingConvolvers);
        delete m_newWaveform;
        delete m_newSpectrum;
        for (Math::IFunction* curve : m_curves)
            delete curve;
        DeleteConvolvers(m_convolvers[0]);
        DeleteConvolvers(m_convolvers[1]);
        // Frees what was queued after the job's last run; no later job will do it.
        m_worker.ReleaseDeferred();
    }

    void CConvolver::SetupDescriptors()
    {
        SetInputParamsInfo(ConvolverModule::GetParamsTable());
        m_customPropertiesInfo.m_Elements.SetCount(1, true);
        m_customPropertiesInfo.m_Elements[0] = ConvolverModule::GetImpulseInfo();
        SetOutputCurvesInfo(ConvolverModule::GetCurvesTable());
    }

    void CConvolver::SetInitialCurves()
    {
        m_curves[kWaveform] = ConvolverModule::Zero().Clone();
        m_curves[kSpectrum] = ConvolverModule::One().Clone();
        for (int i = 0; i < kCurvesCount; ++i)
            m_outputCurves.SetValue(i, *m_curves[i]);
    }

    // Entries become null but the list keeps its size, which OnInit later compares with the new
    // channel count. Null entries are harmless.
    void CConvolver::DeleteConvolvers(CConvolvers& convolvers)
    {
        for (Algorithm::CPartitionedConvolver*& convolver : convolvers)
            delete std::exchange(convolver, nullptr);
    }

    // Each task was created with the address of an element of m_commands, so the tasks have to go
    // before that list is reassigned.
    void CConvolver::DeleteCommandTasks()
    {
        for (System::IWaitablePoolWorkerTask* task : m_tasks)
            delete task;
        m_tasks.clear();
    }

    IFilter* CConvolver::Clone() const
    {
        return new CConvolver(*this);
    }

    const IConstFilterProductInfo& CConvolver::GetProductInfo() const
    {
        static const CFilterProductInfo info(kBuiltInMaker, "Convolver", "1.0", kBuiltInCopyright, "", kBuiltInNumber,
                                             "");
        return info;
    }

    void CConvolver::SetInputProperties(const IConstFilterProperties& values)
    {
        if (m_worker.SetPendingProperties(values))
            TriggerJob();
    }

    void CConvolver::TriggerJob()
    {
        // No task before the first Init: the values wait for it.
        if (m_worker.m_task != nullptr)
            m_worker.m_task->Trigger();
    }

    const IProcessInfo& CConvolver::GetProcessInfo() const
    {
        return m_processInfo;
    }

    // Reads an atomic copy, so a caller on another thread does not touch the convolver lists.
    int CConvolver::GetTailSize() const
    {
        return m_publishedTail.load(std::memory_order_relaxed);
    }

    // The tail is the longest impulse in the active generation: lengths of 3000 and 4500 give
    // 4500, and a list of nulls gives 0. It has to run after m_active or the active list changes.
    void CConvolver::UpdateTail()
    {
        int tail = 0;
        for (const Algorithm::CPartitionedConvolver* convolver : m_convolvers[m_active])
            if (convolver != nullptr)
                tail = std::max(tail, convolver->GetImpulseLength());
        m_publishedTail.store(tail, std::memory_order_relaxed);
    }

    void CConvolver::UpdateOutputs() {}

    void CConvolver::UpdateOutputObjects()
    {
        bool replaced = false;
        {
            // Guards the two slots against PublishCurves. The scope ends before m_taskLock is
            // taken, so this method never holds both locks.
            Core::CAutoLock lock(m_worker.m_outputLock);
            for (auto [slot, index] :
                 {std::pair{&m_newWaveform, int(kWaveform)}, std::pair{&m_newSpectrum, int(kSpectrum)}})
            {
                if (*slot == nullptr)
                    continue;
                // The old curve is queued, not deleted here. The output list is then pointed at
                // the new one, since it refers to the curve held in m_curves.
                m_worker.DeferRelease(m_curves[index], &ConvolverModule::ReleaseFunction);
                m_curves[index] = std::exchange(*slot, nullptr);
                m_outputCurves.SetValue(index, *m_curves[index]);
                m_dirtyFlags.GetItem(index).SetDirty();
                replaced = true;
            }
        }
        // Without a new curve nothing was queued, so the job is not woken.
        if (!replaced)
            return;
        // The job releases the old curves.
        Core::CAutoLock lock(m_taskLock);
        TriggerJob();
    }

    const Containers::IConstValueVector<const Math::IFunction&>& CConvolver::GetOutputCurves() const
    {
        return m_outputCurves;
    }

    Containers::IVector<Core::IDirty>& CConvolver::GetOutputCurvesDirtyFlags()
    {
        return m_dirtyFlags;
    }

    void CConvolver::ProcessSilence(int) {}

    void CConvolver::OnInit(const CProcessingSettings& settings)
    {
        {
            // An output refresh running now must not trigger a task being deleted.
            Core::CAutoLock lock(m_taskLock);
            m_worker.ReleaseWorkerTask();
        }
        DeleteCommandTasks();

        // The larger of the two counts gives every input and output a slot. The 0 keeps a negative
        // count from turning into a huge size in the casts below.
        const int channels = std::max({m_inputsCount, m_outputsCount, 0});
        // The comparison is with the values of the previous OnInit.
        bool changed =
            channels != static_cast<int>(m_convolvers[m_active].size()) || m_sampleRate != m_storedSampleRate;
        m_storedSampleRate = m_sampleRate;
        const int block = settings.maxBlockSize < 1 ? ConvolverModule::kDefaultBlockSize : settings.maxBlockSize;
        changed = changed || block != m_maxBlockSize;
        m_maxBlockSize = block;

        // The inactive generation serves only as the source of a fade, and a fade under way is
        // dropped here.
        DeleteConvolvers(m_convolvers[1 - m_active]);
        // There are three outcomes: discard everything when the setup or the values changed, put
        // an untaken publication in place, or keep the active convolvers as they are.
        if (changed || m_worker.HasPendingChanges())
        {
            // Convolvers for another rate, block or channel count (or for stale values) pass audio through until
            // the job publishes new ones.
            DeleteConvolvers(m_convolvers[m_active]);
            m_convolvers[0].assign(static_cast<std::size_t>(channels), nullptr);
            m_convolvers[1].assign(static_cast<std::size_t>(channels), nullptr);
            // Curves not yet collected belong to the discarded setup. Another thread may be
            // collecting them in UpdateOutputObjects, hence the lock.
            Core::CAutoLock lock(m_worker.m_outputLock);
            delete std::exchange(m_newSpectrum, nullptr);
            delete std::exchange(m_newWaveform, nullptr);
        }
        else if (m_published.load(std::memory_order_relaxed) != m_taken && !m_pendingConvolvers.empty())
        {
            // A publication not taken yet is put in place without a cross-fade.
            DeleteConvolvers(m_convolvers[m_active]);
            // The pointers are copied and the pending entries then set to null, so each convolver
            // keeps a single owner and the deletion of the pending list further down does not
            // reach it.
            m_convolvers[m_active] = m_pendingConvolvers;
            std::fill(m_pendingConvolvers.begin(), m_pendingConvolvers.end(), nullptr);
            m_convolvers[m_active].resize(static_cast<std::size_t>(channels), nullptr);
        }
        m_convolvers[1 - m_active].assign(static_cast<std::size_t>(channels), nullptr);

        m_hadSamples = false;
        m_fadePosition = 1.0f;
        // At 48000 Hz the step is 25 / 48000, about 0.00052, so a fade takes 1920 samples. Without
        // a valid rate the step is 1, the whole fade in one sample.
        m_fadeStep = m_sampleRate > 0.0 ? static_cast<float>(ConvolverModule::kFadeRate / m_sampleRate) : 1.0f;
        m_taken = 0;

        // Two streams and two commands per channel, because a fade runs both generations. Channel
        // i then uses slot 2i for the old one and 2i + 1 for the new; outside a fade it uses slot
        // i.
        m_scratch.resize(static_cast<std::size_t>(2 * channels));
        for (CDynamicAudioStream& stream : m_scratch)
            stream.SetSamplesCount(block, false);
        m_commands.assign(static_cast<std::size_t>(2 * channels), CConvolverProcessCommand());
        m_tasks.reserve(m_commands.size());
        // The tasks keep the addresses of these commands, so m_commands must not be resized while
        // they exist.
        for (CConvolverProcessCommand& command : m_commands)
            m_tasks.push_back(System::CWorkerThreadsPool::GetHighPriorityPool().CreateWaitableTask(&command, 0));

        DeleteConvolvers(m_pendingConvolvers);
        m_pendingConvolvers.assign(static_cast<std::size_t>(channels), nullptr);
        // Goes back to 0 together with m_taken; if only one were reset, the next block would see a
        // publication that is not there.
        m_published.store(0, std::memory_order_relaxed);
        UpdateTail();

        m_worker.ReleaseDeferred();
        // Room is reserved in advance because the audio thread queues old convolvers too. Two
        // channels give 64 + 128 = 192 entries; from 13 channels on, the term 10 * channels is the
        // larger one, so 20 channels give 264.
        m_worker.ReserveDeferred(64 + std::max(128, 10 * channels));
        m_worker.InitProperties(*this);
        Core::CAutoLock lock(m_taskLock);
        // Created last: the job reads the stored rate, the block size and the size of the pending
        // list, all set above.
        m_worker.CreateWorkerTask(&m_workerCommand);
    }

    void CConvolver::OnReset()
    {
        // Both generations are reset, since both are heard during a fade. The fade position and a
        // pending publication stay as they are.
        for (CConvolvers& convolvers : m_convolvers)
            for (Algorithm::CPartitionedConvolver* convolver : convolvers)
                if (convolver != nullptr)
                    convolver->Reset();
    }

    // The result does not say whether a publication was taken. It is true only when old convolvers
    // were queued and the job should run to delete them.
    bool CConvolver::TakePublication()
    {
        // The usual block: nothing new, no lock.
        if (m_published.load(std::memory_order_acquire) == m_taken)
            return false;
        bool changed = false;
        Core::CAutoLock lock(m_worker.m_outputLock);
        // Read again under the lock, so that the count matches the pending list. Several
        // publications since the last look count as one: with 5 published and 2 taken, the set of
        // the fifth is used and m_taken becomes 5.
        const int published = m_published.load(std::memory_order_relaxed);
        if (published == m_taken)
            return false;
        // Before any audio has flowed the switch is immediate.
        m_fadePosition = m_hadSamples ? 0.0f : 1.0f;
        m_taken = published;
        // The generation in use becomes the previous one and is kept, as the fade still needs it.
        // Its convolvers are queued for deletion when the next publication is taken.
        m_active = 1 - m_active;
        CConvolvers& active = m_convolvers[m_active];
        const std::size_t count = std::min(m_pendingConvolvers.size(), active.size());
        for (std::size_t i = 0; i < count; ++i)
        {
            // Left from two publications back.
            if (active[i] != nullptr)
            {
                m_worker.DeferRelease(active[i], &ConvolverModule::ReleaseConvolver);
                changed = true;
            }
            active[i] = std::exchange(m_pendingConvolvers[i], nullptr);
        }
        UpdateTail();
        return changed;
    }

    void CConvolver::CoreProcess(const CProcessContext& context)
    {
        bool changed = false;
        if (context.variations != nullptr)
        {
            changed = m_worker.SetPendingProperties(context.variations->GetStartProperties());
            // The call stands before the "||" so that it runs even when the start values already
            // reported a change.
            changed = m_worker.SetPendingProperties(context.variations->GetEndProperties()) || changed;
        }
        // A publication waits until the running fade has ended. Taking it earlier would replace
        // the set that is still fading out and make the sound jump. The exact comparison relies on
        // the fade stopping at 1.
        if (m_fadePosition == 1.0f)
            changed = TakePublication() || changed;
        if (changed)
            TriggerJob();

        const int samplesCount = context.samplesCount;
        const int channels = static_cast<int>(m_commands.size() / 2);
        // The commands and scratch streams were sized for the channels: shorter stream lists leave the block as
        // it is.
        if (context.inputs != nullptr && context.outputs != nullptr && context.inputs->GetCount() >= channels &&
            context.outputs->GetCount() >= channels && samplesCount > 0)
        {
            const CConvolvers& active = m_convolvers[m_active];
            const CConvolvers& previous = m_convolvers[1 - m_active];
            if (m_fadePosition != 1.0f)
            {
                for (int i = 0; i < channels; ++i)
                {
                    const IAudioStream& input = context.inputs->GetItem(i);
                    for (int generation = 0; generation < 2; ++generation)
                    {
                        CConvolverProcessCommand& command = m_commands[2 * i + generation];
                        const CConvolvers& convolvers = generation == 0 ? previous : active;
                        CDynamicAudioStream& scratch = m_scratch[2 * i + generation];
                        scratch.SetSamplesCount(samplesCount, false);
                        command.m_input = &input;
                        command.m_output = &scratch;
                        // A null convolver lets the channel's input through, so the first impulse
                        // published while audio runs fades in from the unprocessed signal.
                        command.m_convolver = i < static_cast<int>(convolvers.size()) ? convolvers[i] : nullptr;
                        command.m_samplesCount = samplesCount;
                    }
                }
                // All commands write to scratch streams of their own, so here inputs and outputs
                // may overlap. The call returns when both generations are complete, as the mixing
                // needs.
                RunCommands(2 * channels);
                float position = m_fadePosition;
                for (int i = 0; i < channels; ++i)
                {
                    // Every channel starts from the same position, which keeps them in step; the
                    // end position is stored once, after the loop. With 512 samples at 48000 Hz a
                    // block adds about 0.267, so the fade ends in the fourth block.
                    position = m_fadePosition;
                    CrossFadeAudioStream(m_scratch[2 * i], m_scratch[2 * i + 1], context.outputs->GetItem(i),
                                         samplesCount, &position, m_fadeStep);
                }
                // Without channels there is nothing to fade.
                m_fadePosition = channels > 0 ? position : 1.0f;
            }
            else
            {
                // Channels whose streams overlap another channel's are convolved into scratch streams first, so
                // that running them side by side never reads what another has written.
                bool separate = true;
                // A channel's own input and output are not compared, so processing in place does
                // not force the detour through scratch streams.
                for (int i = 0; i < channels && separate; ++i)
                    for (int j = 0; j < channels && separate; ++j)
                        if (i != j && DoAudioStreamsOverlap(context.outputs->GetItem(i), context.inputs->GetItem(j)))
                            separate = false;
                for (int i = 0; i < channels; ++i)
                {
                    CConvolverProcessCommand& command = m_commands[i];
                    command.m_input = &context.inputs->GetItem(i);
                    if (separate)
                        command.m_output = &context.outputs->GetItem(i);
                    else
                    {
                        m_scratch[i].SetSamplesCount(samplesCount, false);
                        command.m_output = &m_scratch[i];
                    }
                    command.m_convolver = i < static_cast<int>(active.size()) ? active[i] : nullptr;
                    command.m_samplesCount = samplesCount;
                }
                // A single channel gains nothing from the pool and runs directly on this thread.
                if (channels == 1)
                    m_commands[0].Execute();
                else
                    RunCommands(channels);
                // Copied only after every channel is done, because an output written earlier could
                // still be another channel's input.
                if (!separate)
                    for (int i = 0; i < channels; ++i)
                        CopyAudioStream(m_scratch[i], context.outputs->GetItem(i), samplesCount);
            }
        }
        // Describes the latest block only. After an empty block it is false again, and a
        // publication taken in the next block switches without a fade.
        m_hadSamples = samplesCount != 0;
    }

    void CConvolver::RunCommands(int count)
    {
        // Every command with a convolver is offered to the pool, then run here unless a pool thread took it, then
        // waited for: with no pool thread free the audio thread does all the work itself.
        for (int i = 0; i < count; ++i)
        {
            if (m_commands[i].m_convolver != nullptr)
                m_tasks[i]->Trigger();
            else
                m_commands[i].Execute();
        }
        // A separate loop, so that all the work is on offer before this thread starts on any of
        // it; running each command right after its Trigger would leave the pool little to share.
        for (int i = 0; i < count; ++i)
            if (m_commands[i].m_convolver != nullptr)
                m_tasks[i]->RunIfPending();
        // The caller reads the outputs as soon as this method returns, so commands taken by pool
        // threads must have finished.
        for (int i = 0; i < count; ++i)
            if (m_commands[i].m_convolver != nullptr)
                m_tasks[i]->Wait();
    }

    void CConvolver::PrepareImpulse()
    {
        m_worker.TakePendingProperties();
        CImpulseSettings settings;
        // Without readable settings or an impulse nothing is published: the convolvers and curves
        // in use stay, and only the queued objects are released at the end.
        if (ReadImpulseSettings(m_worker.m_currentProperties, settings) && settings.impulse != nullptr)
        {
            // The pending list has one entry per channel, sized by OnInit before the task is
            // created.
            const int channels = static_cast<int>(m_pendingConvolvers.size());
            CConvolvers convolvers(static_cast<std::size_t>(channels), nullptr);
            std::unique_ptr<Math::IFunction> waveform;
            std::unique_ptr<Math::IFunction> spectrum;
            try
            {
                const IAudioData* loaded = static_cast<const IAudioData*>(
                    settings.impulse->GetValue().GetInterface(Runtime::TTypeInfo<IAudioData>::s_TypeID));
                CPreparedImpulse prepared;
                // If the data is missing or cannot be prepared, the lists stay empty and are still
                // published, so the channels go over to passing their input through and the curves
                // to the placeholders.
                if (loaded != nullptr && Filters::PrepareImpulseData(*loaded, settings, m_storedSampleRate, prepared))
                {
                    const Containers::IConstVector<IAudioStream>& streams = prepared.data->GetChannels();
                    const int impulseChannels = streams.GetCount();
                    int longest = 0;
                    // Extra impulse channels are ignored, and extra filter channels stay null: a
                    // stereo impulse on four channels convolves the first two and lets the other
                    // two through. Only a mono impulse is spread over all channels.
                    for (int i = 0; i < channels && i < impulseChannels; ++i)
                    {
                        int length = 0;
                        convolvers[i] = ConvolverModule::MakeConvolver(streams.GetItem(i), m_maxBlockSize, length);
                        longest = std::max(longest, length);
                    }
                    // A mono impulse serves every channel, each with a plain copy of the first convolver.
                    if (impulseChannels == 1 && convolvers[0] != nullptr)
                        for (int i = 1; i < channels; ++i)
                            convolvers[i] = new Algorithm::CPartitionedConvolver(*convolvers[0]);

                    // An impulse that is silent throughout has length 0 and gets the flat
                    // placeholder spectrum.
                    if (longest > 0 && impulseChannels > 0)
                        spectrum.reset(MakeImpulseSpectrum(*prepared.data, longest, m_storedSampleRate));
                    auto curve = std::make_unique<CAudioDataCurve>();
                    if (prepared.copy != nullptr)
                    {
                        // The count has to be read before release(), which leaves prepared.copy
                        // null.
                        curve->SetMaxSamplesCount(prepared.copy->m_samplesCount);
                        curve->SetOwnedAudioData(prepared.copy.release());
                    }
                    else
                        curve->SetAudioData(settings.impulse);
                    waveform.reset(ConvolverModule::Wrap(curve.release()));
                }
            }
            catch (const std::bad_alloc&)
            {
                // Too large to prepare: the channels pass their input through.
                DeleteConvolvers(convolvers);
                // Drops curves made before memory ran out, so that the placeholders below match
                // the missing convolvers.
                waveform.reset();
                spectrum.reset();
            }
            if (waveform == nullptr)
                waveform.reset(ConvolverModule::Wrap(ConvolverModule::Zero().Clone()));
            if (spectrum == nullptr)
                spectrum.reset(ConvolverModule::Wrap(ConvolverModule::One().Clone()));

            // Ownership moves into the pending list here, leaving nulls in the local one. The
            // curves follow under a lock of their own, so the audio can switch shortly before the
            // display does.
            PublishConvolvers(convolvers);
            PublishCurves(waveform.release(), spectrum.release());
            m_worker.m_currentProperties.ClearDirtyFlags();
        }
        // Runs even when nothing was built; TakePublication and UpdateOutputObjects trigger the
        // job for this step.
        m_worker.ReleaseDeferred();
    }

    void CConvolver::PublishConvolvers(CConvolvers& convolvers)
    {
        Core::CAutoLock lock(m_worker.m_outputLock);
        const std::size_t count = std::min(convolvers.size(), m_pendingConvolvers.size());
        for (std::size_t i = 0; i < count; ++i)
        {
            // Published before and never taken.
            if (m_pendingConvolvers[i] != nullptr)
                m_worker.DeferRelease(m_pendingConvolvers[i], &ConvolverModule::ReleaseConvolver);
            // Null entries are stored too, which is how a channel goes back to passing its input
            // through.
            m_pendingConvolvers[i] = std::exchange(convolvers[i], nullptr);
        }
        // Counted once for the whole set, after all entries are in place. The release order pairs
        // with the acquire load in TakePublication, which looks at the count without the lock.
        m_published.fetch_add(1, std::memory_order_release);
    }

    // Takes ownership of both functions. A curve that was published earlier but never collected is
    // queued for release, so only the newest one reaches the display.
    void CConvolver::PublishCurves(Math::IFunction* waveform, Math::IFunction* spectrum)
    {
        Core::CAutoLock lock(m_worker.m_outputLock);
        for (auto [slot, function] : {std::pair{&m_newWaveform, waveform}, std::pair{&m_newSpectrum, spectrum}})
        {
            if (*slot != nullptr)
                m_worker.DeferRelease(*slot, &ConvolverModule::ReleaseFunction);
            *slot = function;
        }
    }
} // namespace Pellam::Audio::DSP::Filters
