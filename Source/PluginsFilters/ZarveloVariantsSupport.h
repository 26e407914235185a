#pragma once

#include "Pellam/Audio/DSP/Filters/CSpectrumAnalyzer.h"

namespace PluginsFilters::ZarveloVariantsSupport
{
    // The analyser of the two-channel builds: both channels apart, over the crossovers' range.
    inline Pellam::Audio::DSP::Filters::CSpectrumAnalyzer::Create TwoChannelAnalyzerSettings()
    {
        Pellam::Audio::DSP::Filters::CSpectrumAnalyzer::Create create;
        create.channelsCount = 2;
        create.minFrequency = 20.0;
        create.maxFrequency = 22000.0;
        create.minGain = -120.0;
        create.mixChannels = false;
        create.phase = -1.0;
        return create;
    }
} // namespace PluginsFilters::ZarveloVariantsSupport
