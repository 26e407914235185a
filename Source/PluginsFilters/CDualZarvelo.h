#pragma once

#include "Pellam/Audio/DSP/Filters/CMSEncoder.h"
#include "Pellam/Audio/DSP/Filters/CSpectrumAnalyzer.h"
#include "PluginsFilters/CDualMixerChannel.h"
#include "PluginsFilters/TZarveloTopObject.h"

namespace PluginsFilters
{
    // The DSP object of the dual-mono build: a mid/side encoder, the multiband core over two-channel strips, a
    // master strip, a two-channel spectrum analyser and a mid/side decoder, in series. "M/S" switches the encoder
    // and the decoder together (off by default: the chain works on left and right); the master strip gives
    // per-channel gain, pan, mute and meters, but never holds a plug-in. The public lists: "M/S", the core's, the
    // master's parameters and meters, "Analysis", then the macro controls (TZarveloTopObject).
    class CDualZarvelo : public TZarveloTopObject<CDualMixerChannel>
    {
    public:
        // Sub-filter indexes, in processing order.
        enum
        {
            kEncoderItem = 0,
            kCoreItem = 1,
            kMasterItem = 2,
            kAnalyzerItem = 3,
            kDecoderItem = 4,
            kItemsCount = 5,
            kItemsCapacity = 6
        };

        CDualZarvelo();
        // The core and the analyser are copies of the source's; the master strip, the encoder and the decoder are
        // new. The copy holds no mapping until its next values.
        CDualZarvelo(const CDualZarvelo& source);
        CDualZarvelo& operator=(const CDualZarvelo&) = delete;
        ~CDualZarvelo() override;

        IFilter* Clone() const override;

        CDualMixerChannel& GetMaster() { return m_Master; }
        const CDualMixerChannel& GetMaster() const { return m_Master; }
        const Pellam::Audio::DSP::Filters::CSpectrumAnalyzer& GetAnalyzer() const { return m_Analyzer; }
        // Public index of "M/S".
        int GetMidSideIndex() const { return m_MidSideIndex; }

    private:
        void BuildLists();

        CDualMixerChannel m_Master;
        Pellam::Audio::DSP::Filters::CSpectrumAnalyzer m_Analyzer;
        Pellam::Audio::DSP::Filters::CMSEncoder m_Encoder;
        Pellam::Audio::DSP::Filters::CMSDecoder m_Decoder;
        int m_MidSideIndex = -1;
    };
} // namespace PluginsFilters
