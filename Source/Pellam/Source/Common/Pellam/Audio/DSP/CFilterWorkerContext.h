#pragma once

#include "Pellam/Audio/DSP/CAudioStream.h"
#include "Pellam/Audio/DSP/CDynamicAudioStream.h"
#include "Pellam/Audio/DSP/CFilterProperties.h"
#include "Pellam/Containers/IConstVector.h"
#include "Pellam/Core/Array.h"
#include "Pellam/CoreUtilities/TDynamicCollection.h"
#include "Pellam/System/CCriticalSection.h"

namespace Pellam::Core
{
    class ICommand;
} // namespace Pellam::Core

namespace Pellam::System
{
    class IPoolWorkerTask;
} // namespace Pellam::System

namespace Pellam::Audio::DSP
{
    class IConstFilterProperties;
    class IFilter;
    struct CProcessContext;

    // What a module embeds to move heavy work onto a task of the shared worker pool. The audio thread posts
    // input values and input audio as pending; the worker takes them as current, works, hands its results back
    // under m_outputLock and releases, through the deferred list, what the results replaced.
    //
    // Threads: set-up while processing is stopped; the audio-thread operations allocate nothing once the
    // set-up sized everything (a block longer than the maximum block size is the exception); the worker owns
    // the current members. The shared items of the property snapshots (texts, curves, surfaces, custom property
    // values) are referenced and released on both threads, so only items whose counts are atomic
    // (Core::MTRefCountItem) may reach the context.
    class CFilterWorkerContext
    {
    public:
        using CAudioChannels =
            CoreUtilities::TDynamicCollection<CDynamicAudioStream, IAudioStream, Containers::IVector<IAudioStream>>;

        struct CAudioSnapshot
        {
            CAudioChannels m_streams;
            int m_samplesCount = 0;
            // The samples stand for silence; their content has no meaning.
            bool m_silent = false;
        };

        struct CDeferredRelease
        {
            void* m_object = nullptr;
            void (*m_release)(void*) = nullptr;
        };

        CFilterWorkerContext();
        CFilterWorkerContext(const CFilterWorkerContext&) = delete;
        CFilterWorkerContext& operator=(const CFilterWorkerContext&) = delete;
        // Deletes the task first, so that no run outlives the context.
        ~CFilterWorkerContext();

        // Set-up.
        void ReleaseWorkerTask();
        // Room for maxBlockSize × blocksFactor samples per channel (256 when that is not positive) on both sides.
        void SetupStreams(int channelsCount, int maxBlockSize, int blocksFactor);
        void InitProperties(const IFilter& filter);
        // The capacity becomes the larger of capacity and the number of objects waiting.
        void ReserveDeferred(int capacity);
        // Once: a second call keeps the first task. The command is not owned.
        void CreateWorkerTask(Core::ICommand* command);

        // Audio thread; after any of them reported a change the module triggers m_task.
        // Takes every value flagged dirty in values; true when anything was taken.
        bool SetPendingProperties(const IConstFilterProperties& values);
        // Appends the block's input audio. Pending audio beyond maximum block × factor samples (or the room of the
        // streams, when larger) is dropped and the block starts a new run.
        bool PushInput(const CProcessContext& context);
        // Counts samplesCount samples of silence; false for a count that is not positive.
        bool MarkSilence(int samplesCount);
        void RequestReset();
        bool HasPendingChanges();

        // Worker thread.
        void TakePendingProperties();
        void ReleaseCurrentItems();
        // Calls the release functions in the order of deferral, with no lock held.
        void ReleaseDeferred();

        // Any thread handing an object over, holding m_outputLock. A full list grows by one entry, which
        // allocates: modules reserve room ahead.
        void DeferRelease(void* object, void (*release)(void*));

        CAudioSnapshot m_currentAudio;
        CFilterProperties m_currentProperties;
        bool m_currentReset;
        System::CCriticalSection m_outputLock;
        System::IPoolWorkerTask* m_task;
        System::CCriticalSection m_inputLock;
        CAudioSnapshot m_pendingAudio;
        CFilterProperties m_pendingProperties;
        bool m_pendingReset;
        Core::Array<CDeferredRelease> m_deferred;
        Core::Array<CAudioStream> m_pendingViews;
        int m_blocksFactor;
    };
} // namespace Pellam::Audio::DSP
