/*
 * Carries work from an audio thread to a pool task through two sets of state, pending and current.
 * SetPendingProperties, PushInput, MarkSilence and RequestReset gather into the pending set under
 * m_inputLock; TakePendingProperties moves it to the current set in one locked step, so the worker
 * can then compute without that lock. In the other direction, DeferRelease queues replaced objects
 * under m_outputLock and ReleaseDeferred frees them later. SetupStreams, InitProperties and
 * ReserveDeferred come first, since the later calls work within the room they make.
 */
#include "Pellam/Audio/DSP/CFilterWorkerContext.h"

#include "Pellam/Audio/DSP/AudioStreamOperations.h"
#include "Pellam/Audio/DSP/CProcessContext.h"
#include "Pellam/Audio/DSP/FilterPropertiesUtils.h"
#include "Pellam/Audio/DSP/IFilter.h"
#include "Pellam/Containers/TVectorAdapter.h"
#include "Pellam/Core/CAutoLock.h"
#include "Pellam/Core/ICommand.h"
#include "Pellam/Core/TIdentityConverter.h"
#include "Pellam/System/CWorkerThreadsPool.h"
#include "Pellam/System/IPoolWorkerTask.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstring>

namespace Pellam::Audio::DSP
{
    namespace
    {
        using CViews = Containers::TVectorAdapter<CAudioStream, IAudioStream, Core::Array<CAudioStream>,
                                                  Core::TIdentityConverter<IAudioStream, CAudioStream>>;

        constexpr int kDefaultStreamRoom = 256;

        int ClampToInt(long long value)
        {
            // The clamp works in 64 bits before the cast: 3000000000 becomes 2147483647 and a
            // negative value becomes 0.
            return static_cast<int>(std::clamp<long long>(value, 0, INT_MAX));
        }

        // The array's room becomes exactly size; the live elements that fit are kept.
        template <class T> void SetRoom(Core::Array<T>& array, int size)
        {
            if (size == array.m_Size)
                return;
            // The count is worked out before Resize and written back after it: shrinking 8 live
            // elements to a room of 5 leaves 5 counted.
            const int kept = std::min(array.m_Count, size);
            array.Resize(size);
            array.m_Size = size;
            array.m_Count = kept;
        }
    } // namespace

    CFilterWorkerContext::CFilterWorkerContext()
        : m_currentReset(false), m_task(nullptr), m_pendingReset(false), m_blocksFactor(0)
    {}

    CFilterWorkerContext::~CFilterWorkerContext()
    {
        // The worker uses the current members, so they are released only once the task is gone.
        // The deferred list comes last, because no later run will empty it.
        ReleaseWorkerTask();
        m_currentProperties.ReleaseItems();
        m_pendingProperties.ReleaseItems();
        ReleaseDeferred();
    }

    void CFilterWorkerContext::ReleaseWorkerTask()
    {
        // m_task reads null before the deletion starts. A second call deletes null, which does
        // nothing, so the destructor may follow an explicit call.
        System::IPoolWorkerTask* task = m_task;
        m_task = nullptr;
        // Leaving the pool waits for a run in progress.
        delete task;
    }

    void CFilterWorkerContext::SetupStreams(int channelsCount, int maxBlockSize, int blocksFactor)
    {
        const int channels = std::max(channelsCount, 0);
        // Multiplied in 64 bits so that two large ints cannot overflow: 512 samples with a factor
        // of 4 give room for 2048.
        const long long room = static_cast<long long>(maxBlockSize) * blocksFactor;
        const int samplesCount = room > 0 ? ClampToInt(room) : kDefaultStreamRoom;

        Core::CAutoLock lock(m_inputLock);
        m_blocksFactor = blocksFactor;
        for (CAudioSnapshot* snapshot : {&m_pendingAudio, &m_currentAudio})
        {
            snapshot->m_streams.m_Elements.SetCount(channels, false);
            for (int i = 0; i < channels; ++i)
                snapshot->m_streams.m_Elements[i].SetSamplesCount(samplesCount, false);
            snapshot->m_samplesCount = 0;
        }
        // PushInput needs one view per channel and works on the smaller of the stream and view
        // counts, so both are sized together here.
        m_pendingViews.SetCount(channels, CAudioStream());
    }

    void CFilterWorkerContext::InitProperties(const IFilter& filter)
    {
        Core::CAutoLock lock(m_inputLock);
        // Both sides take their counts from the same filter, so that the later copy from pending
        // to current runs between sets of the same shape.
        m_pendingProperties.SetCountsFromFilter(filter);
        m_currentProperties.SetCountsFromFilter(filter);
    }

    void CFilterWorkerContext::ReserveDeferred(int capacity)
    {
        Core::CAutoLock lock(m_outputLock);
        // The room is never less than the number waiting, since SetRoom would cut off the surplus
        // entries and their objects would not be released.
        SetRoom(m_deferred, std::max(capacity, m_deferred.GetCount()));
    }

    void CFilterWorkerContext::CreateWorkerTask(Core::ICommand* command)
    {
        if (m_task != nullptr)
            return;
        m_task = System::CWorkerThreadsPool::GetSharedPool().CreateTask(command, 0);
    }

    bool CFilterWorkerContext::SetPendingProperties(const IConstFilterProperties& values)
    {
        Core::CAutoLock lock(m_inputLock);
        return m_pendingProperties.MergeChanged(values);
    }

    bool CFilterWorkerContext::PushInput(const CProcessContext& context)
    {
        const int samplesCount = context.samplesCount;
        // An empty input list has nothing to append: it would only count samples nobody wrote.
        if (context.inputs == nullptr || samplesCount <= 0 || context.inputs->GetCount() <= 0)
            return false;

        Core::CAutoLock lock(m_inputLock);
        long long limit = static_cast<long long>(samplesCount) * m_blocksFactor;
        const int channels = std::min(m_pendingAudio.m_streams.GetCount(), m_pendingViews.GetCount());
        if (m_pendingAudio.m_streams.GetCount() > 0)
            limit = std::max<long long>(limit, m_pendingAudio.m_streams.m_Elements[0].m_samples.GetCapacity());
        // Counted silence and real samples do not share a run: the silence is dropped as soon as
        // audio arrives, and the block starts at position 0.
        if (m_pendingAudio.m_silent)
        {
            m_pendingAudio.m_samplesCount = 0;
            m_pendingAudio.m_silent = false;
        }
        // With blocks of 512, a factor of 4 and room for 2048, a block arriving at 1792 would end
        // at 2304. The 1792 waiting samples are then given up and the block takes positions 0 to
        // 511.
        long long end = static_cast<long long>(m_pendingAudio.m_samplesCount) + samplesCount;
        if (end > limit)
        {
            m_pendingAudio.m_samplesCount = 0;
            end = samplesCount;
        }

        for (int i = 0; i < channels; ++i)
        {
            CDynamicAudioStream& stream = m_pendingAudio.m_streams.m_Elements[i];
            // The stream is resized before its data pointer is read, because growing may move the
            // buffer. The view then covers just the new block, starting at the old sample count.
            stream.SetSamplesCount(static_cast<int>(end), false);
            CAudioStream& view = m_pendingViews[i];
            view.m_buffer = stream.GetWritableData();
            view.m_offset = m_pendingAudio.m_samplesCount;
            view.m_samplesCount = samplesCount;
            view.m_stride = stream.GetStride();
            view.m_ownsBuffer = false;
            view.m_silent = false;
        }
        CViews views(&m_pendingViews, 0, channels);
        CopyAudioStreams(*context.inputs, views, samplesCount);
        m_pendingAudio.m_samplesCount = static_cast<int>(end);
        return true;
    }

    bool CFilterWorkerContext::MarkSilence(int samplesCount)
    {
        if (samplesCount <= 0)
            return false;
        Core::CAutoLock lock(m_inputLock);
        // The flag covers the whole pending run: 512 samples pushed earlier plus 512 of silence
        // become 1024 silent samples. The streams are not written.
        m_pendingAudio.m_silent = true;
        // Silence is counted without a limit; the count stops at the largest int rather than wrapping.
        m_pendingAudio.m_samplesCount =
            ClampToInt(static_cast<long long>(m_pendingAudio.m_samplesCount) + samplesCount);
        return true;
    }

    void CFilterWorkerContext::RequestReset()
    {
        Core::CAutoLock lock(m_inputLock);
        m_pendingReset = true;
    }

    bool CFilterWorkerContext::HasPendingChanges()
    {
        Core::CAutoLock lock(m_inputLock);
        // Looks at the property flags alone; waiting audio or a requested reset does not make this
        // true.
        return IsAnyPropertyDirty(m_pendingProperties);
    }

    void CFilterWorkerContext::TakePendingProperties()
    {
        Core::CAutoLock lock(m_inputLock);
        // Values, reset request and audio are taken under one lock, so they belong to the same
        // moment. The pending flags are cleared after the copy, and a change or reset posted later
        // waits for the next take.
        m_currentProperties = m_pendingProperties;
        m_currentReset = m_pendingReset;
        m_pendingProperties.ClearDirtyFlags();
        m_pendingReset = false;

        const int count = m_pendingAudio.m_samplesCount;
        const int channels = m_pendingAudio.m_streams.GetCount();
        m_currentAudio.m_samplesCount = count;
        // The list only grows here; surplus current streams stay and are resized like the others.
        if (m_currentAudio.m_streams.GetCount() < channels)
            m_currentAudio.m_streams.m_Elements.SetCount(channels, false);
        // Counted silence may exceed what the pending streams hold.
        int copied = count;
        // The shortest pending stream decides how much can be copied: with 3000 samples counted
        // and streams of 2048, 2048 are copied and the other 952 are zeroed below.
        for (int i = 0; i < channels; ++i)
            copied = std::min(copied, m_pendingAudio.m_streams.m_Elements[i].GetSamplesCount());
        for (int i = 0; i < m_currentAudio.m_streams.GetCount(); ++i)
            m_currentAudio.m_streams.m_Elements[i].SetSamplesCount(count, false);
        CopyAudioStreams(m_pendingAudio.m_streams, m_currentAudio.m_streams, copied);
        // Samples that could not be copied are given as zeros rather than as whatever the memory held.
        if (copied < count)
            for (int i = 0; i < m_currentAudio.m_streams.GetCount(); ++i)
                std::memset(m_currentAudio.m_streams.m_Elements[i].GetWritableData() + copied, 0,
                            static_cast<std::size_t>(count - copied) * sizeof(float));

        m_currentAudio.m_silent = m_pendingAudio.m_silent;
        // Only the count goes back, so the next block is written from position 0. m_silent may
        // stay set: PushInput clears it and MarkSilence sets it anyway.
        m_pendingAudio.m_samplesCount = 0;
    }

    void CFilterWorkerContext::ReleaseCurrentItems()
    {
        m_currentProperties.ReleaseItems();
    }

    void CFilterWorkerContext::ReleaseDeferred()
    {
        // The local list is made outside the lock, then again with more room should the list have grown
        // meanwhile, so that nobody waiting for the lock waits for an allocation.
        Core::Array<CDeferredRelease> local;
        // With 5 entries waiting, the first pass finds no room in local, notes the size of the
        // list and reserves that much. A later pass copies the entries and empties the list in one
        // locked step, so each is released once. An empty list ends the loop at the first pass.
        for (;;)
        {
            int room = 0;
            {
                Core::CAutoLock lock(m_outputLock);
                const int count = m_deferred.GetCount();
                if (count <= local.GetSize())
                {
                    local.SetCount(count, CDeferredRelease());
                    for (int i = 0; i < count; ++i)
                        local[i] = m_deferred[i];
                    m_deferred.SetCount(0, CDeferredRelease());
                    break;
                }
                room = m_deferred.GetSize();
            }
            local.Reserve(room);
        }
        for (int i = 0; i < local.GetCount(); ++i)
            if (local[i].m_release != nullptr)
                local[i].m_release(local[i].m_object);
    }

    void CFilterWorkerContext::DeferRelease(void* object, void (*release)(void*))
    {
        // The caller's hold on the lock is enough; taking it again costs nothing and keeps a careless caller safe.
        Core::CAutoLock lock(m_outputLock);
        CDeferredRelease entry;
        entry.m_object = object;
        entry.m_release = release;
        // entry is the fill value for the one element added at the end, which keeps the list in
        // order of deferral.
        m_deferred.SetCount(m_deferred.GetCount() + 1, entry);
    }
} // namespace Pellam::Audio::DSP
