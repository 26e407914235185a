#pragma once

#include "Pellam/Audio/DSP/Filters/CSpectrumAnalyzer.h"
#include "PluginsFilters/CStereoMixerChannel.h"
#include "PluginsFilters/TZarveloTopObject.h"

namespace PluginsFilters
{
    // The DSP object of the stereo build: the multiband core over stereo strips, a master strip and a
    // two-channel spectrum analyser, in series. Of the master only "Gain", a "Spread" that can only narrow the
    // image (-100 % mono to 0 unchanged), "Reset Max" and the meters are public: it stays centred and never holds
    // a plug-in. The public lists: the core's, the master's, "Analysis", then the macro controls
    // (TZarveloTopObject).
    class CStereoZarvelo : public TZarveloTopObject<CStereoMixerChannel>
    {
    public:
        // Sub-filter indexes, in processing order.
        enum
        {
            kCoreItem = 0,
            kMasterItem = 1,
            kAnalyzerItem = 2,
            kItemsCount = 3,
            kItemsCapacity = 4
        };

        CStereoZarvelo();
        // The core and the analyser are copies of the source's; the master strip is new. The copy holds no
        // mapping until its next values.
        CStereoZarvelo(const CStereoZarvelo& source);
        CStereoZarvelo& operator=(const CStereoZarvelo&) = delete;
        ~CStereoZarvelo() override;

        IFilter* Clone() const override;

        CStereoMixerChannel& GetMaster() { return m_Master; }
        const CStereoMixerChannel& GetMaster() const { return m_Master; }
        const Pellam::Audio::DSP::Filters::CSpectrumAnalyzer& GetAnalyzer() const { return m_Analyzer; }

    private:
        void BuildLists();

        CStereoMixerChannel m_Master;
        Pellam::Audio::DSP::Filters::CSpectrumAnalyzer m_Analyzer;
    };
} // namespace PluginsFilters
