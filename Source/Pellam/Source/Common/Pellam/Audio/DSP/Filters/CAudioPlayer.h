#pragma once

#include "Pellam/Audio/DSP/CAudioDataCurve.h"
#include "Pellam/Audio/DSP/CBaseCoreDSPFilter.h"
#include "Pellam/Audio/DSP/CFilterWorkerContext.h"
#include "Pellam/Audio/DSP/CProcessInfo.h"
#include "Pellam/Audio/DSP/IConstFilterProperties.h"
#include "Pellam/Audio/DSP/TFrameProcessor.h"
#include "Pellam/Containers/ValueVector.h"
#include "Pellam/Core/CDirty.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/Core/WrappedPtr.h"
#include "Pellam/CoreUtilities/TDynamicCollection.h"

#include <cstdint>
#include <vector>

namespace Pellam::Audio::DSP
{
    class CAudioData;
} // namespace Pellam::Audio::DSP

namespace Pellam::Audio::DSP::Filters
{
    // The built-in "Audio Player": plays the audio file of its audio property in an endless loop from its first
    // sample and moves every output channel from its input towards the file by "Mix", the file's level set by
    // "Trim". A mono file plays on every output; further outputs of a file with fewer channels get no file signal.
    // Publishes the file as its "Waveform" curve, at the file's own rate.
    //
    // A task of the shared worker pool resamples a new file to the processing rate and builds the table of
    // channel sources; the audio thread takes the result under the worker context's output lock at the start of a
    // block and hands what it gives up (the previous copy, the property's reference) to the deferred list, which
    // the task empties.
    class CAudioPlayer : public CBaseCoreDSPFilter
    {
    public:
        enum
        {
            kTrim = 0,
            kMix = 1,
            kPlayFrom = 2,
            kPlayChanged = 3,
            kParamsCount = 4
        };

        explicit CAudioPlayer(int channelsCount);
        // Copies the set-up and the curve's flag; the copy starts without data, waiting for its audio property.
        CAudioPlayer(const CAudioPlayer& source);
        CAudioPlayer& operator=(const CAudioPlayer&) = delete;
        // Stops the task before anything goes.
        ~CAudioPlayer() override;

        IFilter* Clone() const override;
        const IConstFilterProductInfo& GetProductInfo() const override;
        // Takes the parameters as they are, and hands a changed audio property to the task.
        void SetInputProperties(const IConstFilterProperties& values) override;
        const IProcessInfo& GetProcessInfo() const override;
        void UpdateOutputs() override;
        // Shows the file last given; may run on its own thread.
        void UpdateOutputObjects() override;
        const Containers::IConstValueVector<const Math::IFunction&>& GetOutputCurves() const override;
        Containers::IVector<Core::IDirty>& GetOutputCurvesDirtyFlags() override;

        // Frame processor hooks: one ramp level; the trim gain ramps by a factor per sample (linear in dB).
        void SetParamsVariation(const Containers::IConstValueVector<double>& values, int level);
        void AdvanceVariation(int level);
        void ApplyParamsVariation() {}
        void ProcessFrame(double* frame);

    protected:
        void ProcessSilence(int samplesCount) override;
        void OnInit(const CProcessingSettings& settings) override;
        void OnReset() override;
        void CoreProcess(const CProcessContext& context) override;
        // The file plays on through silent input.
        bool ShouldProcessWhileSilent() override;

    private:
        struct CParams
        {
            double trimGain = 1.0;
            double mix = 1.0;
            double playFrom = 0.0;
        };

        struct CChannelSource
        {
            const float* samples = nullptr;
            int stride = 0;
        };

        using CDirtyFlags =
            CoreUtilities::TDynamicCollection<Core::CDirty, Core::IDirty, Containers::IVector<Core::IDirty>>;
        using COutputCurves = Containers::ValueVector<const Math::IFunction&, Core::WrappedPtr<const Math::IFunction>>;

        void Setup();
        // The task's body.
        void PrepareAudioData();
        void TakeNewData();
        void DropData();
        static CChannelSource Silent();

        CProcessInfo m_processInfo;
        CParams m_params;
        CParams m_steps;
        std::vector<CChannelSource> m_table;
        std::int64_t m_position;
        std::int64_t m_length;
        // Whichever keeps the samples that the table points into alive: a resampled copy, or the property's value.
        CAudioData* m_copy;
        ICustomPropertyItem* m_reference;
        // The hand-over from the task, under the worker context's output lock.
        std::vector<CChannelSource> m_pendingTable;
        std::int64_t m_pendingPosition;
        std::int64_t m_pendingLength;
        CAudioData* m_pendingCopy;
        ICustomPropertyItem* m_pendingReference;
        bool m_newData;
        // The rate the task resamples to, set while the task is stopped (the base's rate changes before OnInit).
        double m_preparedRate;
        CFilterWorkerContext m_worker;
        Core::TCommand<CAudioPlayer> m_workerCommand;
        // The property's value last given, and whether the curve shows it yet; under the output lock.
        ICustomPropertyItem* m_waveformSource;
        bool m_waveformChanged;
        TFrameProcessor<double> m_frameProcessor;
        CAudioDataCurve m_curve;
        COutputCurves m_outputCurves;
        CDirtyFlags m_dirtyFlags;
    };
} // namespace Pellam::Audio::DSP::Filters
