#pragma once

#include "Pellam/Audio/DSP/CBaseCoreDSPFilter.h"
#include "Pellam/Audio/DSP/CDynamicAudioStream.h"
#include "Pellam/Audio/DSP/CFilterWorkerContext.h"
#include "Pellam/Audio/DSP/CProcessInfo.h"
#include "Pellam/Audio/DSP/Filters/CConvolverProcessCommand.h"
#include "Pellam/Containers/ValueVector.h"
#include "Pellam/Core/CDirty.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/Core/WrappedPtr.h"
#include "Pellam/CoreUtilities/TDynamicCollection.h"
#include "Pellam/System/CCriticalSection.h"

#include <atomic>
#include <vector>

namespace Pellam::System
{
    class IWaitablePoolWorkerTask;
} // namespace Pellam::System

namespace Pellam::Audio::DSP::Algorithm
{
    class CPartitionedConvolver;
} // namespace Pellam::Audio::DSP::Algorithm

namespace Pellam::Audio::DSP::Filters
{
    // The built-in "Convolver": every channel convolved with a loaded impulse response, which eleven "IR"
    // parameters resample, trim, fade, reverse, normalise and mix with the dry signal. Publishes the prepared
    // impulse as "Waveform" and its magnitude response as "Spectrum".
    //
    // A job on the shared worker pool turns the impulse and the parameters into one ready convolver per channel
    // and new curves, and publishes them under the worker context's output lock. The audio thread takes a
    // publication at the start of a block and cross-fades from the previous convolvers over 40 ms, convolving the
    // channels (and both generations) in parallel on the real-time pool. Nothing the audio thread may still use is
    // deleted elsewhere: replaced objects go to the worker context's deferred list and die in the job's next run.
    //
    // A block longer than the maximum block size given to Init is convolved too, at the cost of growing the scratch
    // streams in the audio thread during a cross-fade.
    class CConvolver : public CBaseCoreDSPFilter
    {
    public:
        enum
        {
            kMix = 0,
            kShift = 1,
            kNormalize = 2,
            kGain = 3,
            kReverse = 4,
            kStart = 5,
            kLength = 6,
            kFadeIn = 7,
            kFadeInSpeed = 8,
            kFadeOut = 9,
            kFadeOutSpeed = 10,
            kParamsCount = 11
        };

        enum
        {
            kWaveform = 0,
            kSpectrum = 1,
            kCurvesCount = 2
        };

        explicit CConvolver(int channelsCount);
        // Copies the set-up and the curves' flags; the copy builds its own convolvers from the values it receives.
        CConvolver(const CConvolver& source);
        CConvolver& operator=(const CConvolver&) = delete;
        // Stops the job before anything goes.
        ~CConvolver() override;

        IFilter* Clone() const override;
        const IConstFilterProductInfo& GetProductInfo() const override;
        // Hands the values to the job.
        void SetInputProperties(const IConstFilterProperties& values) override;
        const IProcessInfo& GetProcessInfo() const override;
        // The longest impulse among the convolvers in use; any thread may ask.
        int GetTailSize() const override;
        void UpdateOutputs() override;
        // Moves the job's new curves to the outputs; may run on its own thread, also while the module is
        // initialised.
        void UpdateOutputObjects() override;
        const Containers::IConstValueVector<const Math::IFunction&>& GetOutputCurves() const override;
        Containers::IVector<Core::IDirty>& GetOutputCurvesDirtyFlags() override;

    protected:
        void ProcessSilence(int samplesCount) override;
        void OnInit(const CProcessingSettings& settings) override;
        void OnReset() override;
        void CoreProcess(const CProcessContext& context) override;

    private:
        using CConvolvers = std::vector<Algorithm::CPartitionedConvolver*>;
        using CDirtyFlags =
            CoreUtilities::TDynamicCollection<Core::CDirty, Core::IDirty, Containers::IVector<Core::IDirty>>;
        using COutputCurves = Containers::ValueVector<const Math::IFunction&, Core::WrappedPtr<const Math::IFunction>>;

        void SetupDescriptors();
        void SetInitialCurves();
        void TriggerJob();
        // The job: prepares the impulse, builds the convolvers and curves, publishes them.
        void PrepareImpulse();
        void PublishConvolvers(CConvolvers& convolvers);
        void PublishCurves(Math::IFunction* waveform, Math::IFunction* spectrum);
        // Audio thread: takes a publication, when there is one, at the start of a block.
        bool TakePublication();
        void RunCommands(int count);
        void UpdateTail();
        void DeleteConvolvers(CConvolvers& convolvers);
        void DeleteCommandTasks();

        Core::TCommand<CConvolver> m_workerCommand;
        CFilterWorkerContext m_worker;
        // Guards the worker task's pointer against output refreshes running during OnInit.
        System::CCriticalSection m_taskLock;
        double m_storedSampleRate;
        int m_maxBlockSize;
        // Published by the job, taken by the audio thread; under the output lock. The count is raised after the
        // slots are filled, so that a block finding it unchanged takes nothing and needs no lock.
        CConvolvers m_pendingConvolvers;
        std::atomic<int> m_published;
        Math::IFunction* m_newSpectrum;
        Math::IFunction* m_newWaveform;
        CProcessInfo m_processInfo;
        // The generation in use and, during a cross-fade, the previous one.
        CConvolvers m_convolvers[2];
        int m_active;
        float m_fadePosition;
        float m_fadeStep;
        int m_taken;
        std::vector<CDynamicAudioStream> m_scratch;
        std::vector<CConvolverProcessCommand> m_commands;
        std::vector<System::IWaitablePoolWorkerTask*> m_tasks;
        bool m_hadSamples;
        CDirtyFlags m_dirtyFlags;
        // Owned.
        Math::IFunction* m_curves[kCurvesCount];
        COutputCurves m_outputCurves;
        std::atomic<int> m_publishedTail;
    };
} // namespace Pellam::Audio::DSP::Filters
