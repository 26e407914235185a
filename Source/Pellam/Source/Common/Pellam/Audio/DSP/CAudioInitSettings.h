#pragma once

namespace Pellam::Audio::DSP
{
    // The audio set-up that an owner asks for a processor it holds, and what an IAudioInitConfig makes of it.
    struct CAudioInitSettings
    {
        double sampleRate = 0.0;
        int maxBlockSize = 0;
        int inputsCount = 0;
        int outputsCount = 0;
        // 0: no preference.
        int inputBusesCount = 0;
        int outputBusesCount = 0;
    };
} // namespace Pellam::Audio::DSP
