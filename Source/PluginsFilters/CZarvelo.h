#pragma once

#include "Pellam/Audio/DSP/CMeterBank.h"
#include "Pellam/Audio/DSP/Filters/CGain.h"
#include "Pellam/Audio/DSP/Filters/CPeakMeter.h"
#include "Pellam/Audio/DSP/Filters/CSpectrumAnalyzer.h"
#include "PluginsFilters/CMixerChannel.h"
#include "PluginsFilters/TZarveloTopObject.h"

namespace PluginsFilters
{
    // The product's DSP object: the multiband core, then the output gain, the peak meter and the spectrum
    // analyser, in series. Its public lists are the core's entries followed by the output stage's and its own:
    // the analyser's "Analysis" switch, the "Params Mapping" property and the macro controls (TZarveloTopObject).
    class CZarvelo : public TZarveloTopObject<CMixerChannel>
    {
    public:
        // Sub-filter indexes, in processing order.
        enum
        {
            kCoreItem = 0,
            kGainItem = 1,
            kPeakMeterItem = 2,
            kAnalyzerItem = 3,
            kItemsCount = 4
        };

        CZarvelo();
        // The core, analyser and peak meter are copies of the source's; the output gain is a fresh one. The copy
        // holds no mapping until its next values.
        CZarvelo(const CZarvelo& source);
        CZarvelo& operator=(const CZarvelo&) = delete;
        // Releases the held mapping.
        ~CZarvelo() override;

        IFilter* Clone() const override;
        // The strips' meters and the output meter share one bank, run after every block: one pass over the block
        // for all of them.
        void Init(double sampleRate, const Pellam::Audio::DSP::CProcessingSettings& settings) override;
        void Process(const Pellam::Audio::DSP::CProcessContext& context) override;
        bool ProcessSilentInput(const Pellam::Audio::DSP::CProcessContext& context) override;

    private:
        void BuildLists();

        Pellam::Audio::DSP::Filters::CSpectrumAnalyzer m_Analyzer;
        Pellam::Audio::DSP::Filters::CGain m_Gain;
        Pellam::Audio::DSP::Filters::CPeakMeter m_PeakMeter;
        Pellam::Audio::DSP::CMeterBank m_MeterBank;
    };
} // namespace PluginsFilters
