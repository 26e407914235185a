#include "Pellam/Audio/DSP/CAutoAudioIOMapper.h"

#include "Pellam/Audio/DSP/IProcessInfo.h"

#include <algorithm>

namespace Pellam::Audio::DSP
{
    CAutoAudioIOMapper::CAutoAudioIOMapper(int minInputsCount, int minOutputsCount, IAudioInitConfig* innerConfig)
        : m_minInputsCount(minInputsCount), m_minOutputsCount(minOutputsCount), m_innerConfig(innerConfig)
    {}

    CAutoAudioIOMapper::~CAutoAudioIOMapper() = default;

    CAudioInitSettings CAutoAudioIOMapper::GetAudioInitSettings(const IProcessInfo& processInfo,
                                                                const CAudioInitSettings& requested) const
    {
        CAudioInitSettings asked = requested;
        if (m_innerConfig != nullptr)
            asked = m_innerConfig->GetAudioInitSettings(processInfo, asked);

        CAudioInitSettings result = asked;
        result.inputsCount = std::max(asked.inputsCount, m_minInputsCount);
        result.outputsCount = std::max(asked.outputsCount, m_minOutputsCount);
        const int inputs = result.inputsCount;
        const int outputs = result.outputsCount;
        const IIOConfiguration& main = processInfo;
        const int mainInputs = main.GetInputsInfo().GetCount();
        const int mainOutputs = main.GetOutputsInfo().GetCount();

        if (outputs < inputs)
        {
            if (mainInputs <= mainOutputs)
            {
                // The processor cannot fold channels together: give it only as many as it may return.
                result.inputsCount = outputs;
                result.inputBusesCount = 1;
                result.outputBusesCount = 1;
            }
            else if (inputs > 0 && result.inputBusesCount <= 1)
            {
                // The extra inputs reach a channel-reducing processor as a side chain.
                result.inputBusesCount = 2;
            }
        }
        else if (outputs > inputs)
        {
            if (mainInputs >= mainOutputs)
            {
                result.inputsCount = inputs;
                result.outputsCount = inputs;
                result.inputBusesCount = 1;
                result.outputBusesCount = 1;
            }
            else if (outputs > 0 && result.outputBusesCount <= 1)
            {
                result.outputBusesCount = inputs != 0 ? outputs / inputs : 2;
            }
        }

        // A mono-to-stereo request is run as stereo throughout.
        if (asked.inputsCount == 1 && asked.outputsCount == 2)
        {
            result.inputsCount = 2;
            result.outputsCount = 2;
            result.inputBusesCount = 1;
            result.outputBusesCount = 1;
        }
        return result;
    }
} // namespace Pellam::Audio::DSP
