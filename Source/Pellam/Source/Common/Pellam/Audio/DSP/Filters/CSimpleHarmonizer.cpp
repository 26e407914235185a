/*
 * Adds up to two pitch-shifted voices to the dry signal, steering both from one pitch estimate.
 * ProcessFrame sums the inputs, feeds the decimator and tracker, and turns a found note into one
 * increment per voice that all channels share. It then runs each channel through CVoicesKernel
 * inside the oversampler and adds the dry part. OnInit does the sizing, OnParamsChanged picks
 * modes and switches within those sizes, and UpdateGains derives spans and gains from the
 * settings, so it has to follow any change to them.
 */
#include "Pellam/Audio/DSP/Filters/CSimpleHarmonizer.h"

#include "Pellam/Audio/DSP/CFilterProductInfo.h"
#include "Pellam/Audio/DSP/Filters/PlainFrames.h"
#include "Pellam/Audio/DSP/ProcessInfoUtils.h"

#include <algorithm>
#include <cmath>

namespace Pellam::Audio::DSP::Filters
{
    CSimpleHarmonizer::CSimpleHarmonizer(int channelsCount)
        : m_frameProcessor({std::max(channelsCount, 0), std::max(channelsCount, 0), 0}),
          m_processInfo(ProcessInfoUtils::MakeSymmetricProcessInfo(channelsCount)), m_oversampler(1, 0),
          m_voice1(std::max(channelsCount, 0)), m_voice2(std::max(channelsCount, 0))
    {
        // One table serves all instances; it is built when the first one is constructed.
        static const CModuleParamsTable table = HarmonizerModule::MakeParamsTable();
        SetInputParamsInfo(table);
    }

    // Members are copied by hand, so a new member must be added to this list or a clone silently
    // starts with its default. IFilter is a virtual base and has to be initialised here too.
    CSimpleHarmonizer::CSimpleHarmonizer(const CSimpleHarmonizer& source)
        : IFilter(source), CBaseCoreDSPFilter(source), m_frameProcessor(source.m_frameProcessor),
          m_processInfo(source.m_processInfo), m_decimator(source.m_decimator), m_analysis(source.m_analysis),
          m_tracker(source.m_tracker), m_key(source.m_key), m_settings(source.m_settings),
          m_oversampler(source.m_oversampler), m_voice1(source.m_voice1), m_voice2(source.m_voice2),
          m_voice1On(source.m_voice1On), m_voice2On(source.m_voice2On),
          m_oversamplingFactor(source.m_oversamplingFactor), m_gains(source.m_gains)
    {}

    CSimpleHarmonizer::~CSimpleHarmonizer() = default;

    IFilter* CSimpleHarmonizer::Clone() const
    {
        return new CSimpleHarmonizer(*this);
    }

    const IConstFilterProductInfo& CSimpleHarmonizer::GetProductInfo() const
    {
        static const CFilterProductInfo info(kBuiltInMaker, "Harmonizer", "1.0", kBuiltInCopyright, "", kBuiltInNumber,
                                             "");
        return info;
    }

    const IProcessInfo& CSimpleHarmonizer::GetProcessInfo() const
    {
        return m_processInfo;
    }

    // The voices run side by side on the same input, so the tail is the longer of the two, not
    // their sum. The factor goes along because spans are counted in samples at the voices' rate.
    // With both voices off the tail is 0.
    int CSimpleHarmonizer::GetTailSize() const
    {
        int tail = 0;
        if (m_voice1On)
            tail = HarmonizerModule::GetVoicesTail(m_voice1.m_span, m_oversamplingFactor);
        if (m_voice2On)
            tail = std::max(tail, HarmonizerModule::GetVoicesTail(m_voice2.m_span, m_oversamplingFactor));
        return tail;
    }

    int CSimpleHarmonizer::GetDelayLineSize(int voice, int channel) const
    {
        return Voice(voice).GetChannel(channel).m_line.m_size;
    }

    // Row 0 is filled by OnParamsChanged; only the level 1 steps are taken here, and other levels
    // are ignored.
    void CSimpleHarmonizer::SetParamsVariation(const Containers::IConstValueVector<double>& values, int level)
    {
        if (level == 1)
            ReadSettings(values, 1);
    }

    void CSimpleHarmonizer::AdvanceVariation(int level)
    {
        if (level == 0)
            m_settings.Advance();
    }

    void CSimpleHarmonizer::ReadSettings(const Containers::IConstValueVector<double>& values, int row)
    {
        m_settings.Read(values, row, m_sampleRate);
    }

    // A span is one lookahead for each head, in samples at the voices' rate. With a lookahead of
    // 1000, a factor of 2 and one extra head, it is (1 + 1) * 2000 = 4000. The heads, the factor
    // and the settings must therefore be current before this runs.
    void CSimpleHarmonizer::UpdateGains()
    {
        const double lookahead = m_oversamplingFactor * m_settings.GetLookahead();
        m_voice1.m_span = (m_voice1.GetExtraHeadsCount() + 1) * lookahead;
        m_voice2.m_span = (m_voice2.GetExtraHeadsCount() + 1) * lookahead;
        m_settings.ComputeGains(m_frameProcessor.GetInputsCount(), m_frameProcessor.GetOutputsCount(), m_gains.data(),
                                static_cast<int>(m_gains.size()));
    }

    void CSimpleHarmonizer::OnParamsChanged(const Containers::IConstValueVector<double>& values)
    {
        // Without a sample rate, or with the wrong number of values, everything keeps its former
        // state.
        if (!HasSampleRate(m_sampleRate) || values.GetCount() != kParamsCount)
            return;
        using namespace HarmonizerParams;
        m_key = ToIntegerParam(values.GetValue(kKey), 0, 11);

        // The tracker is not resized here: the window is chosen with the lag count that OnInit
        // gave it.
        const HarmonizerModule::CAnalysisWindow window = HarmonizerModule::GetRangeAnalysisWindow(
            m_sampleRate, ToIntegerParam(values.GetValue(kRange), 0, 3), m_tracker.GetLagsCount());
        m_decimator.SetStagesCount(window.stagesCount);
        m_analysis.Apply(window);

        const bool voice1On = values.GetValue(kVoice1) > 0.5;
        // The kernel does not feed a voice that is off, so its lines still hold sound from before
        // the switch. They are cleared on the way in; on the way out nothing needs doing.
        if (voice1On != m_voice1On)
        {
            m_voice1On = voice1On;
            if (voice1On)
                m_voice1.ResetChannels();
        }
        const bool voice2On = values.GetValue(kVoice2) > 0.5;
        if (voice2On != m_voice2On)
        {
            m_voice2On = voice2On;
            if (voice2On)
                m_voice2.ResetChannels();
        }

        // The 2x stage stays allocated from Init; only whether the voices run through
        // it changes here.
        const int factor = values.GetValue(kAntialias) > 0.5 ? 2 : 1;
        // Samples already in the lines were written at the old rate and would play back at the
        // wrong pitch, so both voices and the oversampler start afresh.
        if (factor != m_oversamplingFactor)
        {
            HarmonizerModule::DesignVoicesOversampler(m_oversampler);
            m_oversamplingFactor = factor;
            m_oversampler.ResetStages();
            m_voice1.ResetChannels();
            m_voice2.ResetChannels();
        }

        const int mode = ToIntegerParam(values.GetValue(kMode), -1, 3);
        // Both voices take the mode even when off, and each is cleared only if its own SetMode
        // returns true.
        if (m_voice1.SetMode(mode))
            m_voice1.ResetChannels();
        if (m_voice2.SetMode(mode))
            m_voice2.ResetChannels();

        // Comes last because the spans depend on the factor and on the head counts set by the
        // mode.
        ReadSettings(values, 0);
        UpdateGains();
    }

    void CSimpleHarmonizer::OnInit(const CProcessingSettings&)
    {
        m_frameProcessor.SetChannelsCount(m_inputsCount, m_outputsCount);
        // Only channels that have both an input and an output get voices: 1 input and 2 outputs
        // give 1.
        const int channels = std::max(std::min(m_inputsCount, m_outputsCount), 0);

        const HarmonizerModule::CAnalysisSize size = HarmonizerModule::GetInitAnalysisSize(m_sampleRate);
        m_decimator.SetStagesCount(size.stagesCount);
        m_decimator.SetFilterOrder(3);
        m_analysis.Init(size);
        m_tracker.SetSize(size.lagsCount);

        // One 2x stage whether or not "Antialias" uses it, so that switching
        // allocates nothing.
        m_oversampler.Setup(channels, 1);
        HarmonizerModule::DesignVoicesOversampler(m_oversampler);

        // Both voices get their lines whether on or off, since OnParamsChanged never sizes them.
        const int lineLength = HarmonizerModule::GetVoiceLineLength(m_sampleRate);
        for (Algorithm::CMultiChannelPitchShifter* voice : {&m_voice1, &m_voice2})
        {
            voice->SetChannelsCount(channels);
            for (int c = 0; c < channels; ++c)
                voice->GetChannel(c).m_line.SetCount(lineLength);
        }
        m_gains.resize(static_cast<std::size_t>(channels));
    }

    // Clears the sound held in the voices and the oversampler; the decimator, tracker and settings
    // are not touched here.
    void CSimpleHarmonizer::OnReset()
    {
        m_voice1.ResetChannels();
        m_oversampler.ResetStages();
        m_voice2.ResetChannels();
    }

    // Runs at the voices' rate, so twice per host sample with the 2x stage. Process works in
    // place, hence a fresh copy of x for each voice: the second shifts the input, not the first
    // voice's output. The result holds the voices alone and is 0 when both are off; ProcessFrame
    // adds the dry signal outside the oversampler.
    void CSimpleHarmonizer::CVoicesKernel::operator()(int channel, double& sample)
    {
        const CHarmonizerGains& gains = module.m_gains[static_cast<std::size_t>(channel)];
        const double x = sample;
        double w = 0.0;
        if (module.m_voice1On)
        {
            double v = x;
            module.m_voice1.Process(module.m_voice1.GetChannel(channel), &v);
            w = v * gains.voice1;
        }
        if (module.m_voice2On)
        {
            double v = x;
            module.m_voice2.Process(module.m_voice2.GetChannel(channel), &v);
            w += v * gains.voice2;
        }
        sample = w;
    }

    // The analysis comes first, while the frame still holds the input, so a new increment already
    // applies to this frame's output.
    void CSimpleHarmonizer::ProcessFrame(double* frame)
    {
        const int inputs = m_frameProcessor.GetInputsCount();
        double x = 0.0;
        for (int c = 0; c < inputs; ++c)
            x += frame[c];
        // The tracker advances only on frames where the decimator returns true.
        if (m_decimator.Process(x))
        {
            const int pitchClass = m_analysis.Track(m_tracker, x, m_key);
            // A negative class means no clear note, and the increments then stay as they were. A
            // voice that is off is not updated either.
            if (pitchClass >= 0)
            {
                if (m_voice1On)
                    m_voice1.m_increment = HarmonizerModule::GetHarmonyIncrement(m_settings.GetShift(0), pitchClass);
                if (m_voice2On)
                    m_voice2.m_increment = HarmonizerModule::GetHarmonyIncrement(m_settings.GetShift(1), pitchClass);
            }
        }

        // Outputs beyond the channels the voices were sized for keep the silence they
        // were given.
        const int count = std::min(m_frameProcessor.GetOutputsCount(), static_cast<int>(m_gains.size()));
        // Level 1 goes through the 2x stage, level 0 runs the kernel at the host rate.
        const int level = m_oversamplingFactor == 2 ? 1 : 0;
        CVoicesKernel kernel{*this};
        for (int j = 0; j < count; ++j)
        {
            const double y = frame[j];
            double w = y;
            m_oversampler.ProcessSample(kernel, j, &w, level);
            // The dry part uses the saved input: y = 0.8, a dry gain of 0.5 and voices at 0.1 give
            // 0.8 * 0.5 + 0.1 = 0.5.
            frame[j] = y * m_gains[static_cast<std::size_t>(j)].dry + w;
        }
    }

    void CSimpleHarmonizer::CoreProcess(const CProcessContext& context)
    {
        RunFrameBlock(*this, *this, m_frameProcessor, context);
        // The phases come back into a span that shrank, rather than running down to
        // it a span per sample.
        for (Algorithm::CMultiChannelPitchShifter* voice : {&m_voice1, &m_voice2})
        {
            // A zero span has nothing to fold into, and fmod by 0 would leave NaN in the phase.
            if (voice->m_span == 0.0)
                continue;
            const int count = std::min(m_frameProcessor.GetOutputsCount(), voice->GetChannelsCount());
            for (int c = 0; c < count; ++c)
            {
                double& phase = voice->GetChannel(c).m_phase;
                // A phase of 3700 in a span that shrank to 1500 becomes 700; one already inside
                // the span is unchanged.
                phase = std::fmod(phase, voice->m_span);
            }
        }
    }
} // namespace Pellam::Audio::DSP::Filters
