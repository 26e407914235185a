/*
 * Harmonizes every channel by itself: each has its own decimator, tracker and pair of voices, so
 * channels playing different notes get different shifts. Key, mode, settings, analysis bounds and
 * the oversampler are shared. ProcessFrame first tracks all channels and updates their increments,
 * then runs the voices through CVoicesKernel and adds the dry signal. OnInit sizes the per-channel
 * vectors together, and the rest of the code relies on their equal lengths. OnParamsChanged works
 * within those sizes and ends in UpdateGains, which needs the final mode and factor.
 */
#include "Pellam/Audio/DSP/Filters/CSimpleHarmonizerMultiMono.h"

#include "Pellam/Audio/DSP/CFilterProductInfo.h"
#include "Pellam/Audio/DSP/Filters/PlainFrames.h"
#include "Pellam/Audio/DSP/ProcessInfoUtils.h"

#include <algorithm>

namespace Pellam::Audio::DSP::Filters
{
    // A negative count becomes 0 for the frame processor and the voices. The decimators, trackers
    // and gains get their sizes in OnInit.
    CSimpleHarmonizerMultiMono::CSimpleHarmonizerMultiMono(int channelsCount)
        : m_frameProcessor({std::max(channelsCount, 0), std::max(channelsCount, 0), 0}),
          m_processInfo(ProcessInfoUtils::MakeSymmetricProcessInfo(channelsCount)), m_oversampler(1, 0),
          m_voice1(static_cast<std::size_t>(std::max(channelsCount, 0))),
          m_voice2(static_cast<std::size_t>(std::max(channelsCount, 0)))
    {
        static const CModuleParamsTable table = HarmonizerModule::MakeParamsTable();
        SetInputParamsInfo(table);
    }

    // The vectors copy element by element, so a clone owns its voices, trackers and gains. A
    // member missing from this list would start at its default in the clone, and the virtual base
    // IFilter must be copied here as well.
    CSimpleHarmonizerMultiMono::CSimpleHarmonizerMultiMono(const CSimpleHarmonizerMultiMono& source)
        : IFilter(source), CBaseCoreDSPFilter(source), m_frameProcessor(source.m_frameProcessor),
          m_processInfo(source.m_processInfo), m_decimator(source.m_decimator), m_analysis(source.m_analysis),
          m_tracker(source.m_tracker), m_key(source.m_key), m_settings(source.m_settings),
          m_oversampler(source.m_oversampler), m_voice1(source.m_voice1), m_voice2(source.m_voice2),
          m_voice1On(source.m_voice1On), m_voice2On(source.m_voice2On),
          m_oversamplingFactor(source.m_oversamplingFactor), m_gains(source.m_gains)
    {}

    CSimpleHarmonizerMultiMono::~CSimpleHarmonizerMultiMono() = default;

    IFilter* CSimpleHarmonizerMultiMono::Clone() const
    {
        return new CSimpleHarmonizerMultiMono(*this);
    }

    const IConstFilterProductInfo& CSimpleHarmonizerMultiMono::GetProductInfo() const
    {
        static const CFilterProductInfo info(kBuiltInMaker, "Harmonizer MC", "1.0", kBuiltInCopyright, "",
                                             kBuiltInNumber, "");
        return info;
    }

    const IProcessInfo& CSimpleHarmonizerMultiMono::GetProcessInfo() const
    {
        return m_processInfo;
    }

    // Takes the longest lag among the voices that are on, over all channels; with no channels or
    // no voice on it is 0.
    int CSimpleHarmonizerMultiMono::GetTailSize() const
    {
        int tail = 0;
        // One index serves both vectors because the constructor and OnInit give them the same
        // length.
        for (std::size_t c = 0; c < m_voice1.size(); ++c)
        {
            if (m_voice1On)
                tail = std::max(tail, HarmonizerModule::GetVoicesTail(m_voice1[c].m_span, m_oversamplingFactor));
            if (m_voice2On)
                tail = std::max(tail, HarmonizerModule::GetVoicesTail(m_voice2[c].m_span, m_oversamplingFactor));
        }
        return tail;
    }

    // Takes only the steps, at level 1, into row 1; the values themselves arrive in row 0 through
    // OnParamsChanged.
    void CSimpleHarmonizerMultiMono::SetParamsVariation(const Containers::IConstValueVector<double>& values, int level)
    {
        if (level == 1)
            ReadSettings(values, 1);
    }

    void CSimpleHarmonizerMultiMono::AdvanceVariation(int level)
    {
        if (level == 0)
            m_settings.Advance();
    }

    void CSimpleHarmonizerMultiMono::ReadSettings(const Containers::IConstValueVector<double>& values, int row)
    {
        m_settings.Read(values, row, m_sampleRate);
    }

    // Each voice gets its own span from its own head count. A lookahead of 480 at a factor of 2 is
    // 960 samples at the voices' rate, and two extra heads make the span 3 * 960 = 2880.
    void CSimpleHarmonizerMultiMono::UpdateGains()
    {
        const double lookahead = m_oversamplingFactor * m_settings.GetLookahead();
        for (std::vector<Algorithm::CPitchShiftVoice>* voices : {&m_voice1, &m_voice2})
            for (Algorithm::CPitchShiftVoice& voice : *voices)
                voice.m_span = (voice.GetExtraHeadsCount() + 1) * lookahead;
        m_settings.ComputeGains(m_frameProcessor.GetInputsCount(), m_frameProcessor.GetOutputsCount(), m_gains.data(),
                                static_cast<int>(m_gains.size()));
    }

    // Only the channel part is reset. The increment and the span lie in the voice itself and
    // survive, so a cleared voice goes on with its last ratio.
    void CSimpleHarmonizerMultiMono::ResetChannels(std::vector<Algorithm::CPitchShiftVoice>& voices)
    {
        for (Algorithm::CPitchShiftVoice& voice : voices)
            voice.m_channel.Reset();
    }

    void CSimpleHarmonizerMultiMono::OnParamsChanged(const Containers::IConstValueVector<double>& values)
    {
        // Leaves everything as it was when there is no sample rate yet or the number of values
        // does not match.
        if (!HasSampleRate(m_sampleRate) || values.GetCount() != kParamsCount)
            return;
        using namespace HarmonizerParams;
        m_key = ToIntegerParam(values.GetValue(kKey), 0, 11);

        // OnInit gives all trackers the same size, so the first speaks for the rest. With no
        // channels there is none to ask, and 0 is passed.
        const int lags = m_tracker.empty() ? 0 : m_tracker.front().GetLagsCount();
        const HarmonizerModule::CAnalysisWindow window =
            HarmonizerModule::GetRangeAnalysisWindow(m_sampleRate, ToIntegerParam(values.GetValue(kRange), 0, 3), lags);
        // All decimators take the same number of stages, because the single m_analysis describes
        // the reduced rate and lag range for every channel.
        for (CPitchDecimator& decimator : m_decimator)
            decimator.SetStagesCount(window.stagesCount);
        m_analysis.Apply(window);

        const bool voice1On = values.GetValue(kVoice1) > 0.5;
        // While a voice is off the kernel writes nothing to its lines, so they are cleared when it
        // comes back to keep old sound from being heard.
        if (voice1On != m_voice1On)
        {
            m_voice1On = voice1On;
            if (voice1On)
                ResetChannels(m_voice1);
        }
        const bool voice2On = values.GetValue(kVoice2) > 0.5;
        if (voice2On != m_voice2On)
        {
            m_voice2On = voice2On;
            if (voice2On)
                ResetChannels(m_voice2);
        }

        // The 2x stage stays allocated from Init; only whether the voices run through
        // it changes here.
        const int factor = values.GetValue(kAntialias) > 0.5 ? 2 : 1;
        // The lines hold samples at the former rate, which would sound at the wrong pitch at the
        // new one; every voice is cleared along with the oversampler. The spans follow in
        // UpdateGains below.
        if (factor != m_oversamplingFactor)
        {
            HarmonizerModule::DesignVoicesOversampler(m_oversampler);
            m_oversamplingFactor = factor;
            m_oversampler.ResetStages();
            ResetChannels(m_voice1);
            ResetChannels(m_voice2);
        }

        // Each channel's voices take the mode; their lines are kept even when the
        // number of heads changes.
        const int mode = ToIntegerParam(values.GetValue(kMode), -1, 3);
        const int count = std::min(m_frameProcessor.GetOutputsCount(), static_cast<int>(m_voice1.size()));
        for (int c = 0; c < count; ++c)
        {
            // Set for both voices whether on or off, so one switched on later already has the
            // right heads.
            m_voice1[static_cast<std::size_t>(c)].SetMode(mode);
            m_voice2[static_cast<std::size_t>(c)].SetMode(mode);
        }

        // Has to come after the modes and the factor, since both enter the spans.
        ReadSettings(values, 0);
        UpdateGains();
    }

    void CSimpleHarmonizerMultiMono::OnInit(const CProcessingSettings&)
    {
        m_frameProcessor.SetChannelsCount(m_inputsCount, m_outputsCount);
        // A channel needs an input and an output to be processed: 2 inputs and 1 output leave one
        // channel.
        const int channels = std::max(std::min(m_inputsCount, m_outputsCount), 0);
        const std::size_t count = static_cast<std::size_t>(channels);

        const HarmonizerModule::CAnalysisSize size = HarmonizerModule::GetInitAnalysisSize(m_sampleRate);
        // Resizing keeps elements that already exist, so on a repeated Init the loop sets up all
        // of them, not just the added ones.
        m_decimator.resize(count);
        for (CPitchDecimator& decimator : m_decimator)
        {
            decimator.SetStagesCount(size.stagesCount);
            decimator.SetFilterOrder(3);
        }
        m_analysis.Init(size);
        m_tracker.resize(count);
        for (CAutocorrelationPitchTracker& tracker : m_tracker)
            tracker.SetSize(size.lagsCount);

        // One 2x stage whether or not "Antialias" uses it, so that switching
        // allocates nothing.
        m_oversampler.Setup(channels, 1);
        HarmonizerModule::DesignVoicesOversampler(m_oversampler);

        // Lines are sized for both voices of every channel here and nowhere else, so switching a
        // voice on does not resize them.
        const int lineLength = HarmonizerModule::GetVoiceLineLength(m_sampleRate);
        for (std::vector<Algorithm::CPitchShiftVoice>* voices : {&m_voice1, &m_voice2})
        {
            voices->resize(count);
            for (Algorithm::CPitchShiftVoice& voice : *voices)
                voice.m_channel.m_line.SetCount(lineLength);
        }
        m_gains.resize(count);
    }

    // Drops the sound held in the voices and the oversampler, while the trackers, decimators and
    // increments carry on.
    void CSimpleHarmonizerMultiMono::OnReset()
    {
        ResetChannels(m_voice1);
        m_oversampler.ResetStages();
        ResetChannels(m_voice2);
    }

    // Called by the oversampler at the voices' rate, with the channel number selecting the gains
    // and both voices. Each voice shifts its own copy of x, as Process overwrites its argument.
    // What is left in the sample is the weighted sum of the voices without the dry signal, or 0
    // with both off.
    void CSimpleHarmonizerMultiMono::CVoicesKernel::operator()(int channel, double& sample)
    {
        const std::size_t c = static_cast<std::size_t>(channel);
        const CHarmonizerGains& gains = module.m_gains[c];
        const double x = sample;
        double w = 0.0;
        if (module.m_voice1On)
        {
            Algorithm::CPitchShiftVoice& voice = module.m_voice1[c];
            double v = x;
            voice.Process(voice.m_channel, &v);
            w = v * gains.voice1;
        }
        if (module.m_voice2On)
        {
            Algorithm::CPitchShiftVoice& voice = module.m_voice2[c];
            double v = x;
            voice.Process(voice.m_channel, &v);
            w += v * gains.voice2;
        }
        sample = w;
    }

    void CSimpleHarmonizerMultiMono::ProcessFrame(double* frame)
    {
        // The gains were sized together with the decimators, trackers and voices, so this bound
        // covers them all. Outputs past it are left alone.
        const int count = std::min(m_frameProcessor.GetOutputsCount(), static_cast<int>(m_gains.size()));
        for (int i = 0; i < count; ++i)
        {
            const std::size_t c = static_cast<std::size_t>(i);
            double x = frame[i];
            // No reduced-rate sample is due on this frame, so the channel keeps its increments;
            // the voices below still run.
            if (!m_decimator[c].Process(x))
                continue;
            const int pitchClass = m_analysis.Track(m_tracker[c], x, m_key);
            // Without a clear note the last ratios are held.
            if (pitchClass < 0)
                continue;
            // The interval depends on the channel's own note: in C major a third up is four
            // semitones from C but three from E, so two channels on those notes run at different
            // increments.
            if (m_voice1On)
                m_voice1[c].m_increment = HarmonizerModule::GetHarmonyIncrement(m_settings.GetShift(0), pitchClass);
            if (m_voice2On)
                m_voice2[c].m_increment = HarmonizerModule::GetHarmonyIncrement(m_settings.GetShift(1), pitchClass);
        }

        // Picks the path through the oversampler: 1 uses the 2x stage, 0 stays at the host rate.
        const int level = m_oversamplingFactor == 2 ? 1 : 0;
        CVoicesKernel kernel{*this};
        for (int j = 0; j < count; ++j)
        {
            // Kept apart from w, which ProcessSample overwrites, so that the dry part is the
            // unprocessed input.
            const double y = frame[j];
            double w = y;
            m_oversampler.ProcessSample(kernel, j, &w, level);
            frame[j] = y * m_gains[static_cast<std::size_t>(j)].dry + w;
        }
    }

    void CSimpleHarmonizerMultiMono::CoreProcess(const CProcessContext& context)
    {
        // The module is passed as its own hooks, so the block comes back through the variation
        // methods and ProcessFrame.
        RunFrameBlock(*this, *this, m_frameProcessor, context);
    }
} // namespace Pellam::Audio::DSP::Filters
