/*
 * Asks the plug-in which speaker arrangements it takes and turns one of them into active buses and
 * buffer records. NegotiateConfigurations notes the plug-in's own defaults as entry 0, then tries
 * standard arrangements and lets AddConfigurations note each new layout. Configurations and
 * arrangement sets grow in step, so one index picks the matching pair. ApplyConfiguration relies
 * on that and on the bus counts and buffer records left by the negotiation, which therefore has to
 * run first. In a set the input buses come before the output buses.
 */
#include "Pellam/Audio/DSP/CProcessingSettings.h"
#include "Pellam/Audio/DSP/ProcessInfoUtils.h"
#include "Pellam/Audio/VST3Host/CVST3AudioProcessor.h"
#include "Platform/VST3/String128.h"

#include <algorithm>
#include <bit>

namespace Pellam::Audio::VST3Host
{
    namespace VST3 = Platform::VST3;

    namespace VST3AudioProcessorBusesDetail
    {
        // The channels of each bus of a configuration, inputs then outputs: enough to tell layouts apart.
        struct CLayout
        {
            std::vector<int> inputs;
            std::vector<int> outputs;
            bool operator==(const CLayout&) const = default;
        };

        // The count comes from the plug-in and sizes vectors and loops: -1 becomes 0 and 40
        // becomes 16.
        int ClampBusCount(std::int32_t count)
        {
            return std::clamp<std::int32_t>(count, 0, CVST3AudioProcessor::kMaxBuses);
        }

        int ClampChannels(std::int32_t count)
        {
            return std::clamp<std::int32_t>(count, 0, CVST3AudioProcessor::kMaxBusChannels);
        }
    } // namespace VST3AudioProcessorBusesDetail

    // The table entry at index n has n bits set, and the values for larger counts keep to this up
    // to 64, so GetChannelCount gives back the count asked for. SizeBusBuffers depends on it when
    // it sizes the pointer arrays. 15 channels miss the table and get 0x7FFF.
    VST3::SpeakerArrangement CVST3AudioProcessor::GetStandardArrangement(int channels)
    {
        static constexpr VST3::SpeakerArrangement kTable[] = {
            0x0,  0x80000, 0x3,     0x7,     0x107,   0x37,    0x3F,    0x13F,
            0xFF, 0x2D037, 0x2D03F, 0x2D83F, 0x2F83F, 0x2FE37, 0x2FE3F,
        };
        if (channels <= 0)
            return 0;
        if (channels < static_cast<int>(std::size(kTable)))
            return kTable[channels];
        if (channels == 24)
            return 0x7307FFFF;
        // Shifting a 64-bit mask by 64 or more is undefined, so such counts take every bit: 100
        // channels give an arrangement of 64.
        if (channels >= 64)
            return ~VST3::SpeakerArrangement(0);
        return (VST3::SpeakerArrangement(1) << channels) - 1;
    }

    // Each set bit stands for one speaker: 0x3F gives 6. The cast is there because std::popcount
    // takes unsigned types only.
    int CVST3AudioProcessor::GetChannelCount(VST3::SpeakerArrangement arrangement)
    {
        return std::popcount(static_cast<std::uint64_t>(arrangement));
    }

    // Describes the leading buses of each side as the plug-in reports them at this moment. The
    // channel counts can depend on the arrangement it accepted last, so a caller has to ask before
    // trying another one. Without a component the configuration is left as it came.
    void CVST3AudioProcessor::FillConfigurationBuses(DSP::CIOConfiguration& configuration, int inputBuses,
                                                     int outputBuses)
    {
        namespace Detail = VST3AudioProcessorBusesDetail;
        if (m_component == nullptr)
            return;
        std::vector<DSP::CBusInfo> buses[2];
        const int counts[2] = {inputBuses, outputBuses};
        const VST3::BusDirection directions[2] = {VST3::kInput, VST3::kOutput};
        for (int side = 0; side < 2; ++side)
        {
            for (int i = 0; i < counts[side]; ++i)
            {
                // Zeroed for each bus, so a getBusInfo call that writes nothing leaves an unnamed
                // bus of no channels.
                VST3::BusInfo info{};
                m_component->getBusInfo(VST3::kAudio, directions[side], i, info);
                buses[side].emplace_back(VST3::ToUTF8(info.name).c_str(), Detail::ClampChannels(info.channelCount));
            }
        }
        configuration = DSP::CIOConfiguration(inputBuses, outputBuses, buses[0].empty() ? nullptr : buses[0].data(),
                                              buses[1].empty() ? nullptr : buses[1].data(), "");
    }

    // Names are left out of the comparison: only channel totals, bus counts and each bus's first
    // channel and size make a layout.
    bool CVST3AudioProcessor::IsSameLayout(const DSP::IIOConfiguration& a, const DSP::IIOConfiguration& b)
    {
        // Equal bus counts have to be settled first, as the lambda below indexes y by the count of
        // x.
        if (a.GetInputsInfo().GetCount() != b.GetInputsInfo().GetCount() ||
            a.GetOutputsInfo().GetCount() != b.GetOutputsInfo().GetCount() ||
            a.GetInputBuses().GetCount() != b.GetInputBuses().GetCount() ||
            a.GetOutputBuses().GetCount() != b.GetOutputBuses().GetCount())
            return false;
        const auto sameBuses = [](const Containers::IConstVector<DSP::IBusInfo>& x,
                                  const Containers::IConstVector<DSP::IBusInfo>& y) {
            for (int i = 0; i < x.GetCount(); ++i)
                if (x.GetItem(i).GetFirstChannel() != y.GetItem(i).GetFirstChannel() ||
                    x.GetItem(i).GetChannelsCount() != y.GetItem(i).GetChannelsCount())
                    return false;
            return true;
        };
        return sameBuses(a.GetInputBuses(), b.GetInputBuses()) && sameBuses(a.GetOutputBuses(), b.GetOutputBuses());
    }

    // inputCount and outputCount are the leading buses in use for an arrangement the plug-in has
    // just accepted. Smaller numbers of them make candidates as well: 2 inputs and 1 output give
    // the pairs (1, 1) and (2, 1).
    void CVST3AudioProcessor::AddConfigurations(const VST3::SpeakerArrangement* inputs, int inputCount,
                                                const VST3::SpeakerArrangement* outputs, int outputCount)
    {
        const int inputBuses = m_audioInputBusCount;
        const int outputBuses = m_audioOutputBusCount;
        // A side without buses starts at 0 and still runs once; starting at 1 would yield no
        // candidate for a plug-in that has outputs only.
        for (int ai = std::min(1, inputCount); ai <= inputCount; ++ai)
        {
            for (int bi = std::min(1, outputCount); bi <= outputCount; ++bi)
            {
                DSP::CIOConfiguration candidate;
                FillConfigurationBuses(candidate, ai, bi);
                // Different trials can lead to the same layout. The first arrangement found for it
                // stays and later ones are dropped.
                const bool known =
                    std::any_of(m_configurations.begin(), m_configurations.end(),
                                [&](const DSP::CIOConfiguration& c) { return IsSameLayout(c, candidate); });
                if (known)
                    continue;
                m_configurations.push_back(candidate);
                // The set covers every bus of the plug-in, not just those in use: beyond ai or bi
                // a bus is inactive but keeps its arrangement where the caller gave one. It is
                // added in the same pass as the configuration, which keeps the two lists aligned.
                CArrangementSet set(static_cast<std::size_t>(inputBuses + outputBuses));
                for (int i = 0; i < inputBuses; ++i)
                    set[static_cast<std::size_t>(i)] = {i < ai, i < inputCount ? inputs[i] : 0};
                for (int j = 0; j < outputBuses; ++j)
                    set[static_cast<std::size_t>(inputBuses + j)] = {j < bi, j < outputCount ? outputs[j] : 0};
                m_arrangementSets.push_back(std::move(set));
            }
        }
    }

    void CVST3AudioProcessor::NegotiateConfigurations()
    {
        namespace Detail = VST3AudioProcessorBusesDetail;
        if (m_component == nullptr || m_processor == nullptr)
            return;
        const int inputBuses = Detail::ClampBusCount(m_component->getBusCount(VST3::kAudio, VST3::kInput));
        const int outputBuses = Detail::ClampBusCount(m_component->getBusCount(VST3::kAudio, VST3::kOutput));
        m_audioInputBusCount = inputBuses;
        m_audioOutputBusCount = outputBuses;
        m_eventInputBusCount = Detail::ClampBusCount(m_component->getBusCount(VST3::kEvent, VST3::kInput));
        m_eventOutputBusCount = Detail::ClampBusCount(m_component->getBusCount(VST3::kEvent, VST3::kOutput));
        m_inputBuffers.assign(static_cast<std::size_t>(inputBuses), VST3::AudioBusBuffers{});
        m_emptyInputBuffers.assign(static_cast<std::size_t>(inputBuses), VST3::AudioBusBuffers{});
        m_outputBuffers.assign(static_cast<std::size_t>(outputBuses), VST3::AudioBusBuffers{});
        m_emptyOutputBuffers.assign(static_cast<std::size_t>(outputBuses), VST3::AudioBusBuffers{});

        // The first bus of a side has a slot of its own and all further buses share a second one.
        // A slot has 8 choices, so one input and one output bus give 64 candidates, and several on
        // both sides give 4096.
        const int slots = (inputBuses > 0) + (inputBuses > 1) + (outputBuses > 0) + (outputBuses > 1);
        const int candidates = 1 << (3 * slots);
        m_configurations.assign(1, DSP::CIOConfiguration());
        m_arrangementSets.assign(1, CArrangementSet(static_cast<std::size_t>(inputBuses + outputBuses)));
        // The reference holds only until AddConfigurations grows the list, so the defaults are
        // completed before the trials start.
        CArrangementSet& defaults = m_arrangementSets[0];

        int busesOfSide[2] = {0, 0};
        const VST3::BusDirection directions[2] = {VST3::kInput, VST3::kOutput};
        const int sideCounts[2] = {inputBuses, outputBuses};
        for (int side = 0; side < 2; ++side)
        {
            int lastActive = -1;
            for (int i = 0; i < sideCounts[side]; ++i)
            {
                CBusArrangement& entry = defaults[static_cast<std::size_t>(side == 0 ? i : inputBuses + i)];
                VST3::BusInfo info{};
                m_component->getBusInfo(VST3::kAudio, directions[side], i, info);
                VST3::SpeakerArrangement arrangement = 0;
                if (m_processor->getBusArrangement(directions[side], i, arrangement) == VST3::kResultOk)
                    entry.arrangement = arrangement;
                else
                    entry.arrangement = GetStandardArrangement(Detail::ClampChannels(info.channelCount));
                if ((info.flags & VST3::BusInfo::kDefaultActive) == 0)
                    entry.active = false;
                else
                    lastActive = i;
            }
            // A configuration names a leading run of buses, so the count reaches to the last
            // default-active one: active, inactive, active gives 3, with the middle bus marked
            // inactive in the set. No active bus gives 0.
            busesOfSide[side] = lastActive + 1;
        }
        // Read before the trials below, since an accepted arrangement can change what getBusInfo
        // reports.
        FillConfigurationBuses(m_configurations[0], busesOfSide[0], busesOfSide[1]);

        std::vector<VST3::SpeakerArrangement> inputs(static_cast<std::size_t>(inputBuses));
        std::vector<VST3::SpeakerArrangement> outputs(static_cast<std::size_t>(outputBuses));
        for (int c = 0; c < candidates; ++c)
        {
            // Each slot's digit (base 8) picks the standard arrangement of 1 to 8 channels.
            VST3::SpeakerArrangement slot[4] = {};
            // With two slots, c = 13 splits into the digits 5 and 1, that is 6 channels for the
            // first slot and 2 for the second.
            for (int p = 0; p < slots; ++p)
                slot[p] = GetStandardArrangement(((c >> (3 * p)) & 7) + 1);
            // Slots are handed out in the order they were counted. With no input buses the first
            // output takes slot 0.
            int p = 0;
            const VST3::SpeakerArrangement firstInput = inputBuses > 0 ? slot[p++] : 0;
            const VST3::SpeakerArrangement otherInputs = inputBuses > 1 ? slot[p++] : 0;
            const VST3::SpeakerArrangement firstOutput = outputBuses > 0 ? slot[p++] : 0;
            const VST3::SpeakerArrangement otherOutputs = outputBuses > 1 ? slot[p++] : 0;
            for (int a = std::min(1, inputBuses); a <= inputBuses; ++a)
            {
                for (int b = std::min(1, outputBuses); b <= outputBuses; ++b)
                {
                    for (int i = 0; i < inputBuses; ++i)
                        inputs[static_cast<std::size_t>(i)] = i < a ? (i == 0 ? firstInput : otherInputs) : 0;
                    for (int j = 0; j < outputBuses; ++j)
                        outputs[static_cast<std::size_t>(j)] = j < b ? (j == 0 ? firstOutput : otherOutputs) : 0;
                    if (m_processor->setBusArrangements(inputs.data(), inputBuses, outputs.data(), outputBuses) ==
                        VST3::kResultOk)
                        AddConfigurations(inputs.data(), a, outputs.data(), b);
                }
            }
        }

        m_processInfo = DSP::CProcessInfo(static_cast<int>(m_configurations.size()), m_configurations.data(), -1);
        m_processInfo.UpdateBuses();
        m_processInfo.UpdateMaxChannels();
        // This list served the search only. The arrangement sets stay, for ApplyConfiguration
        // looks them up by the configuration's index.
        m_configurations.clear();
        m_configurations.shrink_to_fit();
    }

    // first is where this side begins in the set. A negative wanted sets no limit; otherwise buses
    // are activated until the channels counted reach it. With two stereo buses and wanted = 2 the
    // first is active and the second is not, yet the answer is 4, since inactive buses are counted
    // too.
    int CVST3AudioProcessor::SizeBusBuffers(CBusBuffers& buffers, CBusBuffers& empty, int first, int count, int wanted,
                                            VST3::BusDirection direction, const CArrangementSet& set)
    {
        int total = 0;
        for (int i = 0; i < count; ++i)
        {
            const CBusArrangement entry = static_cast<std::size_t>(first + i) < set.size()
                                              ? set[static_cast<std::size_t>(first + i)]
                                              : CBusArrangement{false, 0};
            const bool active = entry.active && (wanted < 0 || total < wanted);
            m_component->activateBus(VST3::kAudio, direction, i, active);
            const int channels = GetChannelCount(entry.arrangement);
            VST3::AudioBusBuffers& bus = buffers[static_cast<std::size_t>(i)];
            VST3::AudioBusBuffers& idle = empty[static_cast<std::size_t>(i)];
            // m_channelPointers owns the arrays and the records only point to them. Growth of the
            // vector moves the owners but not the arrays, so records filled earlier stay valid.
            m_channelPointers.push_back(std::make_unique<float*[]>(static_cast<std::size_t>(std::max(channels, 1))));
            bus.numChannels = channels;
            bus.silenceFlags = 0;
            bus.channelBuffers32 = m_channelPointers.back().get();
            m_channelPointers.push_back(std::make_unique<float*[]>(static_cast<std::size_t>(std::max(channels, 1))));
            idle.numChannels = channels;
            idle.silenceFlags = 0;
            idle.channelBuffers32 = m_channelPointers.back().get();
            total += channels;
        }
        return total;
    }

    // Needs a processor and a component, and buffers that no block is using, as it replaces the
    // pointer arrays of all buses.
    void CVST3AudioProcessor::ApplyConfiguration(const DSP::CProcessingSettings& settings)
    {
        const int count = m_processInfo.GetIOConfigurations().GetCount();
        int index = 0;
        if (settings.ioConfigurationIndex >= 0 && settings.ioConfigurationIndex < count)
        {
            index = settings.ioConfigurationIndex;
            m_currentConfiguration = &m_processInfo.GetIOConfigurations().GetItem(index);
        }
        else
        {
            const int found = DSP::ProcessInfoUtils::FindIOConfiguration(m_processInfo, -1, -1, m_audioInputBusCount,
                                                                         m_audioOutputBusCount);
            // An unsuccessful search ends at entry 0, the plug-in's own defaults.
            index = found >= 0 && found < count ? found : 0;
        }
        // Outlives the reference below, which binds to it when the index has no set; all
        // arrangements then stay 0 and every bus is switched off.
        const CArrangementSet none;
        const CArrangementSet& set = static_cast<std::size_t>(index) < m_arrangementSets.size()
                                         ? m_arrangementSets[static_cast<std::size_t>(index)]
                                         : none;
        std::vector<VST3::SpeakerArrangement> inputs(static_cast<std::size_t>(m_audioInputBusCount));
        std::vector<VST3::SpeakerArrangement> outputs(static_cast<std::size_t>(m_audioOutputBusCount));
        for (int i = 0; i < m_audioInputBusCount && static_cast<std::size_t>(i) < set.size(); ++i)
            inputs[static_cast<std::size_t>(i)] = set[static_cast<std::size_t>(i)].arrangement;
        for (int j = 0; j < m_audioOutputBusCount && static_cast<std::size_t>(m_audioInputBusCount + j) < set.size();
             ++j)
            outputs[static_cast<std::size_t>(j)] = set[static_cast<std::size_t>(m_audioInputBusCount + j)].arrangement;
        m_processor->setBusArrangements(inputs.data(), m_audioInputBusCount, outputs.data(), m_audioOutputBusCount);

        // This frees the arrays that the records still point to; the two calls that follow give
        // every record a new one.
        m_channelPointers.clear();
        m_inputChannelCount = SizeBusBuffers(m_inputBuffers, m_emptyInputBuffers, 0, m_audioInputBusCount,
                                             settings.inputsCount, VST3::kInput, set);
        m_outputChannelCount = SizeBusBuffers(m_outputBuffers, m_emptyOutputBuffers, m_audioInputBusCount,
                                              m_audioOutputBusCount, settings.outputsCount, VST3::kOutput, set);
    }
} // namespace Pellam::Audio::VST3Host
