/*
 * Turns each input channel's samples into levels and runs two envelope followers, a running
 * maximum and a clip flag over them, writing no audio. OnParamsChanged converts times into
 * per-sample coefficients and counts, CoreProcess feeds in the blocks, and UpdateOutputs converts
 * the linear state to clamped dB values. With a meter bank attached, ProcessChannel may just store
 * the levels and leave the followers to the bank. A block pending there has to be run before the
 * followers or the maximum are read or changed.
 */
#include "Pellam/Audio/DSP/Filters/CPeakMeter.h"

#include "Pellam/Audio/DSP/CFilterProductInfo.h"
#include "Pellam/Audio/DSP/CMeterBank.h"
#include "Pellam/Audio/DSP/Filters/BuiltInModuleInfo.h"
#include "Pellam/Audio/DSP/IAudioStream.h"
#include "Pellam/Audio/DSP/IConstFilterPropertiesVariations.h"
#include "Pellam/Audio/DSP/MeterKernels.h"
#include "Pellam/Core/BlockPath.h"
#include "Pellam/DataModel/CEnumToText.h"
#include "Pellam/DataModel/CParamValueToText.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <memory>

namespace Pellam::Audio::DSP::Filters
{
    namespace PeakMeterModule
    {
        using DataModel::Objects::CParamInfo;

        // 1000 · ln 10: a time in ms to the coefficient of a 20 dB fall in that time.
        constexpr double kThousandLn10 = 2302.5850929940457;
        // Turns decades into an exponent: 10^-x is e^(-x ln 10).
        constexpr double kLn10 = 2.302585092994046;

        CParamInfo MakeTimeInfo(double max, double defaultValue, const char* name, const char* unit)
        {
            // release() gives up ownership of the text object to the CParamInfo; nothing here
            // deletes it.
            return CParamInfo(
                kRealParam, 0.0, max, defaultValue, name, unit, "",
                std::make_unique<DataModel::Objects::CParamValueToText>("%.0f", false, "{value}").release());
        }

        // Built once on first use and shared by all meters. The entries must keep the order of the
        // parameter enum, since OnParamsChanged reads the values by index.
        const CModuleParamsTable& GetParamsTable()
        {
            static const CModuleParamsTable table = [] {
                const CParamInfo infos[CPeakMeter::kParamsCount] = {
                    MakeTimeInfo(1000.0, 0.0, "Attack", "ms"),
                    MakeTimeInfo(500.0, 0.0, "Hold", "ms"),
                    MakeTimeInfo(3000.0, 400.0, "Release", "ms"),
                    MakeTimeInfo(3000.0, 1500.0, "Meter Hold", "ms"),
                    MakeTimeInfo(60.0, 15.0, "Hold Reset Speed", "dB/s"),
                    CParamInfo(kTwoStateParam, 0.0, 1.0, 0.0, "Clip Reset", nullptr,
                               "Resets the Clip Memory when value changes"),
                    CParamInfo(kTwoStateParam, 0.0, 1.0, 0.0, "Max Peak Reset", nullptr,
                               "Resets the Max Value Memory when value changes")};
                return CModuleParamsTable(infos, CPeakMeter::kParamsCount);
            }();
            return table;
        }

        CModuleParamsTable MakeOutputsTable(const CPeakMeter::Create& create)
        {
            // A negative count becomes 0 and gives an empty table; the constructor limits its
            // other sizes the same way.
            const int channels = std::max(create.channelsCount, 0);
            std::vector<CParamInfo> infos;
            infos.reserve(static_cast<std::size_t>(channels) * CPeakMeter::kOutputsPerChannel);
            for (int c = 0; c < channels; ++c)
            {
                const auto dBText = [] {
                    return std::make_unique<DataModel::Objects::CParamValueToText>("%+.1f", false, "{value}").release();
                };
                // The four entries of a channel follow the order kPeak, kPeakHold, kPeakMax,
                // kClipped, because UpdateOutputs writes by that index: "Peak Max" of channel 1 is
                // value 1 * 4 + 2 = 6.
                infos.emplace_back(kRealParam, create.floor, create.ceiling, create.floor,
                                   CChannelName("Peak", c, channels > 1).text, "dB", "", dBText());
                infos.emplace_back(kRealParam, create.floor, create.ceiling, create.floor,
                                   CChannelName("Peak Hold", c, channels > 1).text, "dB", "", dBText());
                infos.emplace_back(kRealParam, create.floor, create.maxCeiling, create.floor,
                                   CChannelName("Peak Max", c, channels > 1).text, "dB", "", dBText());
                infos.emplace_back(kBooleanParam, 0.0, 1.0, 0.0, CChannelName("Clipped", c, channels > 1).text, nullptr,
                                   "", std::make_unique<DataModel::Objects::CEnumToText>("No Clip;Clip", 0).release());
            }
            return CModuleParamsTable(infos.data(), static_cast<int>(infos.size()));
        }

        // The parameter within its range; NaN reads as the low end.
        double Limit(double value, double low, double high)
        {
            return value >= low ? std::min(value, high) : low;
        }

        // The whole samples in a time, saturated to what an int holds: a rate of billions of hertz would
        // overflow the counts.
        int SamplesIn(double milliseconds, double sampleRate, double rounding = 0.0)
        {
            // A rounding of 0.5 gives the nearest count, 0 cuts the fraction off: 0.99 ms at 44100
            // Hz is 43.66 samples, so 44 with it and 43 without.
            const double samples = milliseconds * 0.001 * sampleRate + rounding;
            // The negated comparison also catches NaN, which would pass a plain "less than 1" test
            // and reach the cast.
            if (!(samples >= 1.0))
                return 0;
            return samples < static_cast<double>(INT_MAX) ? static_cast<int>(samples) : INT_MAX;
        }

        // A coefficient of e^(-1000 ln 10 / (fs · ms)): 20 dB of fall in that time; 0 (no smoothing) for a time
        // shorter than a sample.
        double FallCoefficient(double sampleRate, double milliseconds)
        {
            // The zero count also keeps a time of 0 out of the division. For 400 ms at 48000 Hz
            // the exponent is -2302.585 / 19200000, and after 19200 samples the level has been
            // multiplied by e^-2.302585 = 0.1, which is 20 dB down.
            return SamplesIn(milliseconds, sampleRate) == 0 ? 0.0
                                                            : std::exp(-kThousandLn10 / (sampleRate * milliseconds));
        }

        double TodB(double value, double floor)
        {
            // Zero has no logarithm, so an empty meter reads as the floor.
            return value > 0.0 ? 20.0 * std::log10(value) : floor;
        }

        // Levels per pass of a meter that runs on its own.
        constexpr int kLevelsRoom = 256;
    } // namespace PeakMeterModule

    CPeakMeter::CPeakMeter() : CPeakMeter(Create()) {}

    // The layout has inputs but no outputs. Multiplying by 0.05 divides the dB by 20, so a floor
    // of -60 dB becomes a level of 0.001, which CoreProcess compares with the envelopes without
    // taking a logarithm.
    CPeakMeter::CPeakMeter(const Create& create)
        : m_processInfo(std::max(create.channelsCount, 0), 0),
          m_channels(static_cast<std::size_t>(std::max(create.channelsCount, 0))), m_floor(create.floor),
          m_floorLevel(std::pow(10.0, create.floor * 0.05)), m_ceiling(create.ceiling), m_maxCeiling(create.maxCeiling),
          m_outputValues(std::max(create.channelsCount, 0) * kOutputsPerChannel, nullptr)
    {
        SetInputParamsInfo(PeakMeterModule::GetParamsTable());
        const CModuleParamsTable outputs = PeakMeterModule::MakeOutputsTable(create);
        // The table goes into either the private or the public list. The two value getters test
        // which list has entries to decide whether m_outputValues is theirs to return, so filling
        // both would publish the same values twice.
        if (create.privateOutputs)
        {
            // The base has no setter for the private list.
            m_privateOutputParamsInfo.m_Elements.SetCount(outputs.GetCount(), true);
            for (int i = 0; i < outputs.GetCount(); ++i)
                m_privateOutputParamsInfo.m_Elements[i] = outputs.GetItem(i);
        }
        else
            SetOutputParamsInfo(outputs);
    }

    // The bank attachment is left out: the copy starts with a null bank and lane 0, and runs its
    // own meters until AttachMeterBank is called on it. Envelopes, maxima and clip flags do come
    // along.
    CPeakMeter::CPeakMeter(const CPeakMeter& source)
        : IFilter(source), CBaseCoreDSPFilter(source), m_processInfo(source.m_processInfo),
          m_holdLength(source.m_holdLength), m_releaseLength(source.m_releaseLength),
          m_meterHoldLength(source.m_meterHoldLength), m_fallLength(source.m_fallLength), m_channels(source.m_channels),
          m_lastClipReset(source.m_lastClipReset), m_lastMaxPeakReset(source.m_lastMaxPeakReset),
          m_floor(source.m_floor), m_floorLevel(source.m_floorLevel), m_ceiling(source.m_ceiling),
          m_maxCeiling(source.m_maxCeiling), m_outputValues(source.m_outputValues)
    {}

    CPeakMeter::~CPeakMeter() = default;

    IFilter* CPeakMeter::Clone() const
    {
        return new CPeakMeter(*this);
    }

    const IConstFilterProductInfo& CPeakMeter::GetProductInfo() const
    {
        static const CFilterProductInfo info(kBuiltInMaker, "Peak Meter", "1.0", kBuiltInCopyright, "Peak Level Meter",
                                             kBuiltInNumber, "");
        return info;
    }

    const IProcessInfo& CPeakMeter::GetProcessInfo() const
    {
        return m_processInfo;
    }

    int CPeakMeter::GetTailSize() const
    {
        // The lengths are samples per 20 dB, so dB times 0.05 gives the number of such falls. With
        // the defaults at 48000 Hz, release takes 19200 * 0.05 * 70 = 67200 samples. The held peak
        // takes 72000 of hold plus about 64000 * 3 of fall, about 264000 in all, which is the
        // longer and stays under the 480000 of ten seconds.
        const double range = m_ceiling - m_floor;
        const double release =
            m_releaseLength != 0 ? std::trunc(m_releaseLength * 0.05 * std::fabs(range + 10.0)) : 0.0;
        const double fall = m_fallLength != 0 ? std::trunc(m_fallLength * 0.05 * std::fabs(range)) : 0.0;
        const double longest = std::max(m_holdLength + release, m_meterHoldLength + fall);
        const double tail = std::min(std::trunc(10.0 * m_sampleRate), longest);
        // The sums are kept in double up to here, since a saturated length times the range would
        // overflow an int.
        return static_cast<int>(std::clamp(tail, 0.0, static_cast<double>(INT_MAX)));
    }

    const Containers::IConstValueVector<double>& CPeakMeter::GetOutputParamsValues() const
    {
        return m_outputParamsInfo.GetCount() > 0 ? m_outputValues : CBaseCoreDSPFilter::GetOutputParamsValues();
    }

    const Containers::IConstValueVector<double>& CPeakMeter::GetPrivateOutputParamsValues() const
    {
        return m_privateOutputParamsInfo.GetCount() > 0 ? m_outputValues
                                                        : CBaseCoreDSPFilter::GetPrivateOutputParamsValues();
    }

    void CPeakMeter::UpdateOutputs()
    {
        const int channels = std::min(m_processInfo.GetInputsInfo().GetCount(), static_cast<int>(m_channels.size()));
        for (int c = 0; c < channels; ++c)
        {
            RunPending(c);
            const SChannel& meters = m_channels[c];
            const int first = c * kOutputsPerChannel;
            // The clamp cuts what the followers may exceed: with the default limits an envelope of
            // 2.0 is +6.02 dB and reads 0 here, while the same level in "Peak Max" reads +6.02
            // because its top is +10.
            m_outputValues.SetValue(first + kPeak, std::clamp(PeakMeterModule::TodB(meters.detector.envelope, m_floor),
                                                              m_floor, m_ceiling));
            m_outputValues.SetValue(first + kPeakHold, std::clamp(PeakMeterModule::TodB(meters.held.envelope, m_floor),
                                                                  m_floor, m_ceiling));
            m_outputValues.SetValue(first + kPeakMax,
                                    std::clamp(PeakMeterModule::TodB(meters.maximum, m_floor), m_floor, m_maxCeiling));
            m_outputValues.SetValue(first + kClipped, meters.clipped ? 1.0 : 0.0);
        }
    }

    void CPeakMeter::OnParamsChanged(const Containers::IConstValueVector<double>& values)
    {
        const double fs = m_sampleRate;
        // Without a sample rate no time can be turned into samples, and a list of the wrong length
        // is ignored as a whole. In both cases the previous ballistics stay in force.
        if (!HasSampleRate(fs) || values.GetCount() != kParamsCount)
            return;
        using PeakMeterModule::Limit;
        // Times outside their ranges (or negative) would make the meters run away or overflow their counts.
        const double attack = Limit(values.GetValue(kAttack), 0.0, 1000.0);
        const double hold = Limit(values.GetValue(kHold), 0.0, 500.0);
        const double release = Limit(values.GetValue(kRelease), 0.0, 3000.0);
        const double meterHold = Limit(values.GetValue(kMeterHold), 0.0, 3000.0);
        const double speed = Limit(values.GetValue(kHoldResetSpeed), 0.0, 60.0);

        // The samples so far count with the ballistics they came with.
        RunAllPending();
        m_holdLength = PeakMeterModule::SamplesIn(hold, fs, 0.5);
        m_releaseLength = PeakMeterModule::SamplesIn(release, fs);
        m_meterHoldLength = PeakMeterModule::SamplesIn(meterHold, fs);
        const double releaseCoefficient = PeakMeterModule::FallCoefficient(fs, release);
        const double attackCoefficient = PeakMeterModule::FallCoefficient(fs, attack);
        // A decade of level is 20 dB, so the speed in dB/s over 20 is decades per second. The
        // default 15 dB/s at 48000 Hz gives 0.000015625 per sample, about 64000 samples for 20 dB.
        const double decadesPerSample = speed / (20.0 * fs);
        m_fallLength =
            decadesPerSample == 0.0 ? 0 : static_cast<int>(std::min(1.0 / decadesPerSample, double(INT_MAX)));
        // A speed of 0 gives a coefficient of 1: the held peak does not fall at all, and
        // GetTailSize counts no fall for it.
        const double fallCoefficient =
            decadesPerSample == 0.0 ? 1.0 : std::exp(-decadesPerSample * PeakMeterModule::kLn10);
        for (SChannel& meters : m_channels)
        {
            meters.detector.attackCoefficient = attackCoefficient;
            meters.detector.releaseCoefficient = releaseCoefficient;
            meters.detector.holdLength = m_holdLength;
            // The held peak rises at once.
            meters.held.attackCoefficient = 0.0;
            meters.held.releaseCoefficient = fallCoefficient;
            meters.held.holdLength = m_meterHoldLength;
        }

        // Every change across the middle, either way, clears the memory once.
        const bool clipReset = values.GetValue(kClipReset) > 0.5;
        if (clipReset != m_lastClipReset)
        {
            m_lastClipReset = clipReset;
            for (SChannel& meters : m_channels)
                meters.clipped = false;
        }
        const bool maxPeakReset = values.GetValue(kMaxPeakReset) > 0.5;
        if (maxPeakReset != m_lastMaxPeakReset)
        {
            m_lastMaxPeakReset = maxPeakReset;
            // Zero reads as the floor. The pending blocks were run above, so an older block can't
            // bring the cleared peak back afterwards.
            for (SChannel& meters : m_channels)
                meters.maximum = 0.0;
        }
    }

    void CPeakMeter::OnReset()
    {
        // This has to come before the clearing: a block run later would feed old samples into the
        // emptied followers. It also lets the last peaks reach the maximum, which outlives the
        // reset.
        RunAllPending();
        for (SChannel& meters : m_channels)
        {
            meters.detector.Clear();
            meters.held.Clear();
        }
    }

    PELLAM_BLOCK_PATH void CPeakMeter::CoreProcess(const CProcessContext& context)
    {
        const int channels = static_cast<int>(m_channels.size());
        // The loop below asks for one input per channel, so a block with fewer is skipped whole
        // and the meters stand still.
        if (context.inputs == nullptr || context.outputs == nullptr || context.inputs->GetCount() < channels)
            return;
        // The whole block is metered with the properties of its start; those of its end are set
        // once all channels are done.
        if (context.variations != nullptr)
            SetInputProperties(context.variations->GetStartProperties());

        const double floorLevel = m_floorLevel;
        for (int c = 0; c < channels; ++c)
        {
            const IAudioStream& stream = context.inputs->GetItem(c);
            if (stream.IsSilent())
            {
                // The comparison below needs envelopes that include the previous block, which the
                // bank may still hold.
                RunPending(c);
                // Both followers must have come down to the floor before the channel is skipped.
                // Until then silence is processed like any other input, as that is what makes the
                // meters fall.
                if (m_channels[c].detector.envelope <= floorLevel && m_channels[c].held.envelope <= floorLevel)
                    continue;
            }
            ProcessChannel(c, stream, context.samplesCount);
        }

        if (context.variations != nullptr)
            SetInputProperties(context.variations->GetEndProperties());
    }

    PELLAM_BLOCK_PATH void CPeakMeter::ProcessChannel(int channel, const IAudioStream& stream, int samplesCount)
    {
        SChannel& meters = m_channels[channel];
        // A stream without memory reads as silence.
        const float* data = stream.GetData();
        // With a stride of 0 the kernel reads the single zero again for each sample, so no buffer
        // of zeros is needed. For the same reason the count below is cut to the stream's length
        // just for other strides.
        const int stride = data != nullptr ? stream.GetStride() : 0;
        const float silence = 0.0f;
        if (data == nullptr)
            data = &silence;
        const int count = stride != 0 ? std::min(samplesCount, stream.GetSamplesCount()) : samplesCount;

        // The pointers lead into m_channels, which keeps its size after construction, so they stay
        // valid for a bank that runs the lane after this call has returned.
        const CMeterLane lane{&meters.detector, &meters.held, &meters.maximum};
        const CMeterKernels& kernels = GetMeterKernels();
        const int bankLane = m_firstLane + channel;
        if (double* levels = m_meterBank != nullptr ? m_meterBank->GetLevels(bankLane, count) : nullptr)
        {
            // The levels kernel writes them one after another.
            static_assert(CMeterBank::kLevelsStride == 1);
            // The clip flag is not part of the lane, so it is set now even when the followers run
            // later. It is only ever raised here; OnParamsChanged lowers it.
            if (kernels.levels(data, stride, count, levels))
                meters.clipped = true;
            m_meterBank->SetPending(bankLane, lane, count);
            return;
        }
        // Reached without a bank or when the bank gave no room for the levels. It may still hold
        // the block before this one, which has to go through the followers first to keep the time
        // order.
        RunPending(channel);
        double levels[PeakMeterModule::kLevelsRoom];
        // The levels go through a fixed stack buffer, so no memory is allocated: 600 samples run
        // as 256, 256 and 88. The followers carry their state from pass to pass.
        for (int first = 0; first < count; first += PeakMeterModule::kLevelsRoom)
        {
            const int pass = std::min(PeakMeterModule::kLevelsRoom, count - first);
            // The offset is computed in ptrdiff_t because first * stride could overflow an int.
            if (kernels.levels(data + static_cast<std::ptrdiff_t>(first) * stride, stride, pass, levels))
                meters.clipped = true;
            kernels.meters(&lane, 1, levels, 1, pass);
        }
    }

    void CPeakMeter::AttachMeterBank(CMeterBank* bank, int firstLane)
    {
        // Pending blocks are run while the old bank and lane are still set; after the switch
        // RunPending would ask the new bank, and those blocks would be lost to the meters.
        RunAllPending();
        m_meterBank = bank;
        m_firstLane = firstLane;
    }

    void CPeakMeter::RunPending(int channel)
    {
        if (m_meterBank != nullptr)
            m_meterBank->RunLane(m_firstLane + channel);
    }

    void CPeakMeter::RunAllPending()
    {
        if (m_meterBank == nullptr)
            return;
        for (int c = 0; c < static_cast<int>(m_channels.size()); ++c)
            RunPending(c);
    }
} // namespace Pellam::Audio::DSP::Filters
