#pragma once

#include "Pellam/Audio/DSP/IAudioInitConfig.h"

namespace Pellam::Audio::DSP
{
    // The framework's set-up derivation: raises the channel counts to a minimum, then fits them to what the
    // processor's main configuration does with channels (keeps, merges or splits them), setting bus counts for
    // processors that merge or split.
    class CAutoAudioIOMapper : public IAudioInitConfig
    {
    public:
        // The inner config is applied first; it is not owned, and copies share it.
        CAutoAudioIOMapper(int minInputsCount, int minOutputsCount, IAudioInitConfig* innerConfig);
        CAutoAudioIOMapper(const CAutoAudioIOMapper& other) = default;
        CAutoAudioIOMapper& operator=(const CAutoAudioIOMapper& other) = default;
        ~CAutoAudioIOMapper() override;

        CAudioInitSettings GetAudioInitSettings(const IProcessInfo& processInfo,
                                                const CAudioInitSettings& requested) const override;

        int m_minInputsCount;
        int m_minOutputsCount;
        IAudioInitConfig* m_innerConfig;
    };
} // namespace Pellam::Audio::DSP
