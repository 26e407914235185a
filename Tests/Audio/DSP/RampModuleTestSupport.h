/*
 * Provides a filter module with easily predicted output, sample buffers for it and a host that
 * drives it block by block. The host writes parameter values into its variations, computes the
 * ramps, calls the module's Process and then ends the block. Inside the module, CoreProcess hands
 * the context to the frame processor, whose hooks load ramp increments, advance them, apply the
 * result and compute frames in place. The hooks also record calls and arguments, with stamps from
 * one shared clock, so tests can check order as well as counts.
 */
#pragma once

#include "Pellam/Audio/DSP/CAudioStreams.h"
#include "Pellam/Audio/DSP/CBaseCoreDSPFilter.h"
#include "Pellam/Audio/DSP/CFilterProductInfo.h"
#include "Pellam/Audio/DSP/CFilterPropertiesVariations.h"
#include "Pellam/Audio/DSP/CProcessInfo.h"
#include "Pellam/Audio/DSP/IAudioStream.h"
#include "Pellam/Audio/DSP/TFrameProcessor.h"
#include "Pellam/CoreUtilities/TCollection.h"
#include "Pellam/DataModel/CParamInfo.h"
#include "Pellam/DataModel/CStringInfo.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace PellamTest
{
    namespace DSP = Pellam::Audio::DSP;

    // A module on the base class and the double frame processor: every output channel is
    // gain × input + offset + feedback × its previous output. Gain and offset are parameters that ramp inside
    // blocks (two ramp levels, both additive); feedback is a fixed setting that gives the kernel a memory. It
    // records what the base and the frame processor call, without allocating.
    class CRampModule : public DSP::CBaseCoreDSPFilter
    {
    public:
        enum
        {
            kGain = 0,
            kOffset = 1,
            kParamsCount = 2,
            // Level 0 holds the current values, level 1 their increments and level 2 the
            // increments of level 1.
            kLevels = 2
        };

        // The symmetric process info and the frame processor start with the same channel count;
        // OnInit later sets the processor to the counts the base has then.
        explicit CRampModule(int channelsCount = 2, std::uint8_t k = 0)
            : m_processInfo(DSP::ProcessInfoUtils::MakeSymmetricProcessInfo(channelsCount)),
              m_frameProcessor({channelsCount, channelsCount, k})
        {
            SetInputParamsInfo(GetParamsTable());
        }

        CRampModule(const CRampModule&) = default;

        // The copy carries over everything, including levels, feedback memory and recorded calls.
        // The caller owns the returned module.
        IFilter* Clone() const override { return new CRampModule(*this); }

        const DSP::IConstFilterProductInfo& GetProductInfo() const override
        {
            static const DSP::CFilterProductInfo info("Maker", "Ramp Test", "1.0", "Copyright", "", 13, "");
            return info;
        }

        const DSP::IProcessInfo& GetProcessInfo() const override { return m_processInfo; }

        int GetTailSize() const override
        {
            // The counter is mutable because this query is const; the answer itself comes from the
            // base.
            ++m_tailQueries;
            return DSP::CBaseCoreDSPFilter::GetTailSize();
        }

        // Frame processor hooks.
        void SetParamsVariation(const Pellam::Containers::IConstValueVector<double>& values, int level)
        {
            // Level 0 is refused too, because current values arrive through OnParamsChanged. A
            // refused level is only counted.
            if (level < 1 || level > kLevels)
            {
                ++m_ignoredLevels;
                return;
            }
            // With fewer values than parameters the remaining entries keep their old increments;
            // surplus values are dropped.
            const int count = std::min<int>(values.GetCount(), kParamsCount);
            for (int p = 0; p < count; ++p)
                m_levels[level][p] = values.GetValue(p);
        }

        // Adds the increments one level up. With gain levels 1, 0.5 and 0.25, advancing level 0
        // gives 1.5 and then advancing level 1 gives 0.75. In the reverse order the gain would
        // become 1.75, so the order of the calls matters.
        void AdvanceVariation(int level)
        {
            // The last level has no increments above it, and advancing it would read past the
            // array.
            if (level < 0 || level >= kLevels)
                return;
            for (int p = 0; p < kParamsCount; ++p)
                m_levels[level][p] += m_levels[level + 1][p];
        }

        // ProcessFrame works with m_gain and m_offset, so advanced levels have no effect on the
        // sound until this copies level 0 into them.
        void ApplyParamsVariation()
        {
            ++m_applyCount;
            m_gain = m_levels[0][kGain];
            m_offset = m_levels[0][kOffset];
        }

        // Works in place, so the frame needs room for the larger of the input and output counts.
        // Channels from the ninth on are left unchanged because the memory holds eight.
        void ProcessFrame(double* frame)
        {
            const int count = m_frameProcessor.GetInputsCount() > m_frameProcessor.GetOutputsCount()
                                  ? m_frameProcessor.GetInputsCount()
                                  : m_frameProcessor.GetOutputsCount();
            for (int c = 0; c < count && c < kMaxChannels; ++c)
            {
                // With gain 2, offset 0.5 and feedback 0.5, the inputs 1 and 0 give 2 + 0.5 = 2.5
                // and then 0 + 0.5 + 1.25 = 1.75.
                const double y = frame[c] * m_gain + m_offset + m_feedback * m_memory[c];
                m_memory[c] = y;
                frame[c] = y;
            }
        }

        // Adds one input string, for tests of what the base ignores.
        void AddStringInput()
        {
            m_stringsInfo.m_Elements.SetCount(1, true);
            m_stringsInfo.m_Elements[0] = Pellam::DataModel::Objects::CStringInfo("Name", "", "text");
        }

        // Tail and latency are fields of the base class, written directly here, whereas feedback
        // and the silence answer belong to this module.
        void SetTail(int tail) { m_tailSize = tail; }
        void SetLatency(int latency) { m_latency = latency; }
        void SetFeedback(double feedback) { m_feedback = feedback; }
        void SetProcessWhileSilent(bool process) { m_processWhileSilent = process; }
        void
        InstallOutputParams(const Pellam::Containers::IConstVector<Pellam::DataModel::Objects::IConstParamInfo>& infos)
        {
            SetOutputParamsInfo(infos);
        }
        // Replaces the gain and offset table from the constructor. The value hooks read at most
        // the first two entries, so tables of other lengths stay within the arrays.
        void
        InstallInputParams(const Pellam::Containers::IConstVector<Pellam::DataModel::Objects::IConstParamInfo>& infos)
        {
            SetInputParamsInfo(infos);
        }

        // These getters show the base's own state, so tests can see what it holds between calls.
        double GetSampleRate() const { return m_sampleRate; }
        int GetInputsCount() const { return m_inputsCount; }
        int GetOutputsCount() const { return m_outputsCount; }
        std::int64_t GetSilentSamplesCount() const { return m_silentSamplesCount; }
        bool HasProcessed() const { return m_hasProcessed; }
        bool IsBypassed() const { return m_bypassed; }
        double GetGain() const { return m_gain; }
        double GetOffset() const { return m_offset; }
        // The level must be 0 to 2 and the parameter 0 or 1; neither is checked.
        double GetLevel(int level, int param) const { return m_levels[level][param]; }
        const DSP::TFrameProcessor<double>& GetFrameProcessor() const { return m_frameProcessor; }

        // Calls, each with the order stamp of the last call.
        struct CCall
        {
            int count = 0;
            // Zero means not called yet. A larger stamp means a later call, across different hooks
            // as well.
            int stamp = 0;
        };

        CCall m_onInit;
        CCall m_onReset;
        CCall m_paramsChanged;
        CCall m_processSilence;
        CCall m_coreProcess;
        CCall m_preProcess;
        CCall m_updatePrivateOutputs;
        CCall m_updateOutputs;
        CCall m_shouldProcessWhileSilent;

        // What the hooks saw.
        double m_onInitSampleRate = 0.0;
        int m_onInitInputs = 0;
        int m_onInitOutputs = 0;
        int m_onInitMaxBlockSize = 0;
        double m_changedValues[kParamsCount] = {};
        // Kept from the first call since construction or since ForgetChangedValues, while
        // m_changedValues follows the latest one.
        double m_firstChangedValues[kParamsCount] = {};
        // Starts at -1 so that a call with zero samples can be told from no call.
        int m_silenceSamples = -1;
        // The recorded pointers belong to the caller and serve to compare identities; what they
        // point to may be gone after the block.
        const Pellam::Containers::IVector<DSP::IAudioStream>* m_coreInputs = nullptr;
        int m_coreInputsCount = -1;
        bool m_coreInputsSilent = false;
        int m_coreInputsStride = -1;
        const Pellam::Containers::IVector<DSP::IAudioStream>* m_preInputs = nullptr;
        const Pellam::Containers::IVector<DSP::IAudioStream>* m_preOutputs = nullptr;
        int m_preSamples = -1;
        const DSP::IConstFilterPropertiesVariations* m_preVariations = nullptr;
        int m_applyCount = 0;
        int m_ignoredLevels = 0;
        mutable int m_tailQueries = 0;

        // Lets a test note the call counts of the changed-values hook from one moment.
        void ForgetChangedValues() { m_paramsChanged = CCall(); }

    protected:
        // Sets the values at once, without a ramp: level 0 and the working gain and offset change
        // together, while the increments in levels 1 and 2 stay.
        void OnParamsChanged(const Pellam::Containers::IConstValueVector<double>& values) override
        {
            Stamp(m_paramsChanged);
            for (int p = 0; p < kParamsCount && p < values.GetCount(); ++p)
            {
                m_levels[0][p] = values.GetValue(p);
                m_changedValues[p] = values.GetValue(p);
                // Stamp has already counted this call, so the first one shows as 1 here.
                if (m_paramsChanged.count == 1)
                    m_firstChangedValues[p] = values.GetValue(p);
            }
            m_gain = m_levels[0][kGain];
            m_offset = m_levels[0][kOffset];
        }

        // Only records the call; the feedback memory keeps its values through silence.
        void ProcessSilence(int samplesCount) override
        {
            Stamp(m_processSilence);
            m_silenceSamples = samplesCount;
        }

        void OnUpdatePrivateOutputs() override { Stamp(m_updatePrivateOutputs); }
        void OnUpdateOutputs() override { Stamp(m_updateOutputs); }

        void OnInit(const DSP::CProcessingSettings& settings) override
        {
            Stamp(m_onInit);
            // Rate and channel counts are read from the base's fields, not from the settings,
            // which shows whether the base had filled them before calling this hook.
            m_onInitSampleRate = m_sampleRate;
            m_onInitInputs = m_inputsCount;
            m_onInitOutputs = m_outputsCount;
            m_onInitMaxBlockSize = settings.maxBlockSize;
            // ProcessFrame takes its channel count from the frame processor, so the processor must
            // follow the counts of this initialization.
            m_frameProcessor.SetChannelsCount(m_inputsCount, m_outputsCount);
        }

        // Clears the feedback memory so that earlier output does not leak into the next block.
        // Gain, offset and their increments stay.
        void OnReset() override
        {
            Stamp(m_onReset);
            std::fill(std::begin(m_memory), std::end(m_memory), 0.0);
        }

        void CoreProcess(const DSP::CProcessContext& context) override
        {
            Stamp(m_coreProcess);
            m_coreInputs = context.inputs;
            m_coreInputsCount = context.inputs != nullptr ? context.inputs->GetCount() : -1;
            // Starts true and is cleared by the first input that is not silent, so null or empty
            // inputs also count as silent. The stride kept is that of the last channel.
            m_coreInputsSilent = true;
            m_coreInputsStride = -1;
            if (context.inputs != nullptr)
            {
                for (int c = 0; c < context.inputs->GetCount(); ++c)
                {
                    m_coreInputsSilent = m_coreInputsSilent && context.inputs->GetItem(c).IsSilent();
                    m_coreInputsStride = context.inputs->GetItem(c).GetStride();
                }
            }

            // The inputs are recorded before this point, so tests see them even when the processor
            // declines the block. The end values are then not taken over.
            if (!m_frameProcessor.Prepare(*this, context))
                return;
            m_frameProcessor.Process(*this, *this, context);
            // Comes after processing, because the block has to ramp from its start values before
            // the end values become the current ones.
            if (context.variations != nullptr)
                SetInputProperties(context.variations->GetEndProperties());
        }

        // The answer is whatever the test chose with SetProcessWhileSilent; the stamp shows if and
        // when the base asked.
        bool ShouldProcessWhileSilent() override
        {
            Stamp(m_shouldProcessWhileSilent);
            return m_processWhileSilent;
        }

        // Keeps the arguments as received, so a test can compare them with what CoreProcess is
        // given.
        void PreProcess(Pellam::Containers::IVector<DSP::IAudioStream>* inputs,
                        Pellam::Containers::IVector<DSP::IAudioStream>* outputs, int samplesCount,
                        const DSP::IConstFilterPropertiesVariations* variations) override
        {
            Stamp(m_preProcess);
            m_preInputs = inputs;
            m_preOutputs = outputs;
            m_preSamples = samplesCount;
            m_preVariations = variations;
        }

    private:
        static constexpr int kMaxChannels = 8;

        using CParamsTable = Pellam::CoreUtilities::TCollection<
            Pellam::DataModel::Objects::CParamInfo, Pellam::DataModel::Objects::IConstParamInfo,
            Pellam::Containers::IConstVector<Pellam::DataModel::Objects::IConstParamInfo>>;

        static const CParamsTable& GetParamsTable()
        {
            using Pellam::DataModel::Objects::CParamInfo;
            // The order must match kGain and kOffset, since those constants index the values and
            // levels.
            static const CParamInfo infos[kParamsCount] = {CParamInfo(2, 0.0, 4.0, 1.0, "Gain"),
                                                           CParamInfo(2, -1.0, 1.0, 0.0, "Offset")};
            // Both statics are built on first use and shared by all modules of this class.
            static const CParamsTable table(infos, kParamsCount);
            return table;
        }

        void Stamp(CCall& call)
        {
            ++call.count;
            // The clock is raised before use, so the first stamp is 1 and 0 stays free for a hook
            // that was not called.
            call.stamp = ++m_clock;
        }

        DSP::CProcessInfo m_processInfo;
        DSP::TFrameProcessor<double> m_frameProcessor;
        // One row more than kLevels, because row 0 holds the values and rows 1 and 2 hold the
        // increments.
        double m_levels[kLevels + 1][kParamsCount] = {};
        double m_gain = 0.0;
        double m_offset = 0.0;
        double m_feedback = 0.0;
        double m_memory[kMaxChannels] = {};
        bool m_processWhileSilent = false;
        int m_clock = 0;
    };

    // Channels of float samples owned by the test, shown to modules as a stream vector whose views can be moved
    // along the buffers block by block without allocating.
    class CTestChannels
    {
    public:
        // The members are built in the order of their declaration, so the pointer array exists
        // before the streams receive it. Its entries are null until the View call below sets them.
        CTestChannels(int channelsCount, int samplesCount)
            : m_samples(channelsCount, std::vector<float>(samplesCount, 0.0f)), m_pointers(channelsCount),
              m_streams(m_pointers.data(), channelsCount)
        {
            View(0, samplesCount);
        }

        // The streams show samples first ... first + count - 1 of every channel.
        void View(int first, int count)
        {
            // View(64, 32) points each channel at sample 64 and shows samples 64 to 95. The range
            // must lie within the buffers, as nothing checks it.
            for (std::size_t c = 0; c < m_samples.size(); ++c)
                m_pointers[c] = m_samples[c].data() + first;
            m_streams.SetBuffers(m_pointers.data(), count);
        }

        // Writing samples is visible through the streams at once. Resizing the vector can move its
        // storage, after which View must be called again.
        std::vector<float>& operator[](int channel) { return m_samples[channel]; }
        DSP::CAudioStreams& GetStreams() { return m_streams; }

    private:
        std::vector<std::vector<float>> m_samples;
        std::vector<float*> m_pointers;
        DSP::CAudioStreams m_streams;
    };

    // The owner side of the block protocol: values written into the end snapshot between blocks, the
    // variations computed before the block and ended after it.
    class CRampHost
    {
    public:
        // Keeps a reference to the module, which must therefore outlive the host.
        explicit CRampHost(DSP::IFilter& module, int maxVariationsCount = 1) : m_module(module)
        {
            m_variations.Setup(module, maxVariationsCount);
        }

        // The value becomes the target the next block ramps to. Value and dirty flag are stored
        // apart, so both are set here.
        void SetParam(int index, double value)
        {
            DSP::CFilterProperties& end = m_variations.GetEndProperties();
            end.GetParamsValues().SetValue(index, value);
            end.GetDirtyFlags(DSP::kParams).GetItem(index).SetDirty();
        }

        // The value applied at the next block's first sample, without a ramp.
        void SetStartParam(int index, double value)
        {
            DSP::CFilterProperties& start = m_variations.GetStartProperties();
            start.GetParamsValues().SetValue(index, value);
            start.GetDirtyFlags(DSP::kParams).GetItem(index).SetDirty();
            // The end gets the same value as the start, which leaves no difference to ramp over.
            // Only the start is marked dirty.
            DSP::CFilterProperties& end = m_variations.GetEndProperties();
            end.GetParamsValues().SetValue(index, value);
        }

        // For tests that call Process themselves: the block must be processed after this and
        // closed with EndBlock. Null inputs or outputs are passed on as they are.
        DSP::CProcessContext BeginBlock(DSP::CAudioStreams* inputs, DSP::CAudioStreams* outputs, int samplesCount,
                                        const Pellam::Containers::IConstValueVector<double>* maxRates = nullptr)
        {
            // The ramps are computed for this block length, so the context carries the same
            // samplesCount.
            m_variations.ComputeVariations(samplesCount, maxRates);
            DSP::CProcessContext context;
            context.inputs = inputs;
            context.outputs = outputs;
            context.samplesCount = samplesCount;
            // Points at the host's own variations, so the context is usable only while the host
            // lives and before the next block is computed.
            context.variations = &m_variations;
            return context;
        }

        void EndBlock() { m_variations.EndBlock(true); }

        // Runs one whole cycle, so values set before it are reached by the ramp within this block
        // unless maxRates limits them.
        void Block(DSP::CAudioStreams* inputs, DSP::CAudioStreams* outputs, int samplesCount,
                   const Pellam::Containers::IConstValueVector<double>* maxRates = nullptr)
        {
            const DSP::CProcessContext context = BeginBlock(inputs, outputs, samplesCount, maxRates);
            m_module.Process(context);
            EndBlock();
        }

        DSP::CFilterPropertiesVariations& GetVariations() { return m_variations; }

    private:
        DSP::IFilter& m_module;
        DSP::CFilterPropertiesVariations m_variations;
    };
} // namespace PellamTest
